// help.h - the help engine behind WinHelp: what the viewer shows, and the viewer's
// state (the topic on show, the way back, who asked for help).
//
// platform/help: WinHelp and its help files. Part of the core: the viewer
// window is the backend's.
//
// WinHelp (help/winhelp.cpp) turns a call into a HelpView with lookupHelp() and hands
// it to present(); the viewer window (qt/help_viewer.cpp) only shows shownTopic() and
// passes the user's clicks back through the navigation calls below. So everything
// but the drawing is here, free of the desktop, and a test sees through shownTopic() what the
// user sees. The help file format is described in help/helpfile.cpp.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::help {

struct HelpView {
  std::string file;    // the help file's name as asked for, without directories ("VELLUMAT.hlp")
  std::string path;    // where it was found; "" when it was not
  std::string title;   // the topic's title, or what went wrong
  std::string html;    // the complete page shown
  bool error = false;  // the page says that a file, topic or keyword was not found
};

// --- building pages -----------------------------------------------------------

// The page for one WinHelp request: HELP_CONTEXT (data = context number), HELP_INDEX
// and HELP_HELPONHELP (the contents), HELP_KEY (keyword). Missing files, topics and
// keywords give an error page that says so.
HelpView lookupHelp(const std::string& file, uint16_t command, uint32_t data, const std::string& keyword);
// The page a link of `from` leads to (href as written in the help file).
HelpView followLink(const HelpView& from, const std::string& href);
// The viewer's search box: the topics whose keyword is `text`; else every topic
// whose title, keywords or text hold all of its words, best first, each with the
// words around the first one found. An empty text gives the keyword index.
HelpView searchHelp(const HelpView& from, const std::string& text);
// The keyword index of the file `from` shows.
HelpView keywordIndex(const HelpView& from);
// The contents of the file `from` shows.
HelpView contentsOf(const HelpView& from);
// HELP_SETINDEX: the topic with this context number becomes the file's contents.
void setIndexTopic(const std::string& file, uint32_t context);

// Where a bare help file name is looked for: beside the running program, in
// ../share/vellumate from the program's folder (an installed program), in
// $VELLUMATE_BIN, then in the current directory.
std::vector<std::string> helpSearchPath();

// --- the viewer's state ---------------------------------------------------------

// The page on show, or nullptr while the viewer is closed.
const HelpView* shownTopic();
// Shows a page; the page shown before it is kept for Back, and the way Forward is
// forgotten.
void present(const HelpView& view);
bool canGoBack();
void goBack();
// After Back, the pages left behind, one at a time.
bool canGoForward();
void goForward();
// Closes the viewer and forgets its pages and requesters.
void closeViewer();
// The user closed the viewer window.
void viewerClosedByUser();

// Who asked for help: the viewer stays open until each of them has sent HELP_QUIT.
void addRequester(uint16_t hwnd, bool isWindow);
// Removes hwnd, and every requester that was a window and no longer is
// (`alive` tells); true when nobody is left.
bool removeRequester(uint16_t hwnd, bool (*alive)(uint16_t));

}  // namespace platform::help
