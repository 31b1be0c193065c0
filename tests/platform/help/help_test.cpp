// help_test.cpp - WinHelp, the help viewer window and the program's help files.
//
// The tests run in the build's bin folder, where the help files are copied beside
// the programs, and read the viewer's state both through the engine (shownTopic) and
// through the real Qt window (its title, page text and buttons).
#include "help/help.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

#include "help/helpfile.h"
#include "resources/vellumat_res.h"
#include "testing/harness.h"

namespace fs = std::filesystem;
using platform::help::HelpView;
using platform::help::shownTopic;

namespace {

// Window handles in name only: no window is created for them. The quit tests need them to differ,
// because requests for help are kept for each caller.
const HWND kMain = 0x0101;
const HWND kDialog = 0x0202;

// Looked up afresh on each call, so no test holds on to a viewer that has gone. Qt lists hidden
// top-level windows too, so a result other than null does not mean that the user can see the
// viewer; viewerShown also asks isVisible.
QWidget* viewer() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == "win16HelpViewer") return w;
  return nullptr;
}

bool viewerShown() {
  return viewer() != nullptr && viewer()->isVisible();
}

std::string windowTitle() {
  return viewer() ? viewer()->windowTitle().toStdString() : "";
}

// The text as the reader sees it, without tags and with entities decoded, so expected strings are
// written plainly. A closed viewer gives an empty string, which makes a later check fail instead
// of crashing.
std::string pageText() {
  if (!viewer()) return "";
  return viewer()->findChild<QTextBrowser*>("page")->toPlainText().toStdString();
}

// The ASSERT leaves only this helper, not the test that called it. Qt ignores click() on a
// disabled button, so a wrongly disabled button shows up as an unchanged title in the check that
// follows.
void click(const char* button) {
  ASSERT_TRUE(viewer());
  viewer()->findChild<QPushButton*>(button)->click();
}

// Emits the signal the browser sends for a real click. The link therefore need not be on the page
// shown, which lets tests follow targets such as "#nowhere".
void clickLink(const char* href) {
  ASSERT_TRUE(viewer());
  emit viewer()->findChild<QTextBrowser*>("page")->anchorClicked(QUrl(QString::fromUtf8(href)));
}

std::string shownTitle() {
  return shownTopic() ? shownTopic()->title : "(viewer closed)";
}

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// A folder of its own, removed at the end of the test.
struct TempDir {
  // mkdtemp writes the real name over the X's, so the template must be a writable array and not a
  // string literal. The path copies the name before the array goes out of scope.
  fs::path path;
  TempDir() {
    char tmpl[] = "/tmp/vellumate-help-XXXXXX";
    path = mkdtemp(tmpl);
  }
  ~TempDir() {
    // With an error code remove_all reports a file system failure instead of throwing it, which a
    // destructor must not let out.
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  // The stream is a temporary, closed at the end of the statement, so the whole text is in the
  // file before the next call reads it.
  void write(const std::string& name, const std::string& text) const { std::ofstream(path / name) << text; }
};

// Changes the current folder for one test.
struct InFolder {
  // Member initialisers run before the constructor's body, so this holds the old folder and not
  // the new one.
  fs::path saved = fs::current_path();
  explicit InFolder(const fs::path& p) { fs::current_path(p); }
  ~InFolder() { fs::current_path(saved); }
};

// The smallest useful help file: one topic, asked for by number 7 and recognised by its title
// "Seven".
const char* const kSmallFile =
    "<html><body><section id='start' data-context='7'><h1>Seven</h1><p>Lucky.</p></section></body></html>";

}  // namespace

TEST(WinHelp, RecordsEveryCallAsMade) {
  platform::testing::Session s;
  static const char keys[] = "keys";
  EXPECT_TRUE(WinHelp(kMain, "VELLUMAT.hlp", HELP_CONTEXT, IDM_FILE_OPEN));
  // HELP_KEY passes its keyword through the number argument, as a pointer cast to DWORD. The text
  // must therefore stay alive during the call.
  EXPECT_TRUE(WinHelp(kDialog, "VELLUMAT.hlp", HELP_KEY, static_cast<DWORD>(MAKEFARPTR(keys))));
  EXPECT_TRUE(WinHelp(kMain, "NOSUCH.HLP", HELP_INDEX, 0));
  EXPECT_TRUE(WinHelp(kMain, nullptr, HELP_QUIT, 0));

  const auto& r = s.records().help;
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[0].hwnd, kMain);
  EXPECT_EQ(r[0].file, "VELLUMAT.hlp");
  EXPECT_EQ(r[0].command, HELP_CONTEXT);
  // The number behind IDM_FILE_OPEN. The link tests use the same number as the anchor "#1100".
  EXPECT_EQ(r[0].data, 1100u);
  EXPECT_EQ(r[1].hwnd, kDialog);
  EXPECT_EQ(r[1].command, HELP_KEY);
  EXPECT_EQ(r[1].keyword, "keys");
  EXPECT_EQ(r[2].file, "NOSUCH.HLP");  // recorded even though the file is missing
  // A null file name is recorded as an empty string.
  EXPECT_EQ(r[3].file, "");
  EXPECT_EQ(r[3].command, HELP_QUIT);
}

// Every number the program asks for, with the topic it must find: proves that
// VELLUMAT.hlp is complete and that each number leads to the right topic.
TEST(WinHelp, EveryContextNumberOfTheProgramShowsItsTopic) {
  platform::testing::Session s;
  struct Case {
    // One topic may answer to several numbers: the first and the fourth recent file both lead to
    // "Recent cards".
    DWORD context;
    const char* title;
  } cases[] = {
      {IDM_FILE, "File menu"},
      {IDM_FILE_NEW, "New"},
      {IDM_FILE_OPEN, "Open..."},
      {IDM_FILE_SAVE, "Save"},
      {IDM_FILE_SAVEAS, "Save as..."},
      {IDM_FILE_PRINT, "Print..."},
      {IDM_FILE_PREVIEW, "Print preview..."},
      {IDM_FILE_PRINTSETUP, "Printer setup..."},
      {IDM_FILE_RECENT1, "Recent cards"},
      {IDM_FILE_RECENT4, "Recent cards"},
      {IDM_FILE_EXIT, "Exit"},
      {IDM_EDIT, "Edit menu"},
      {IDM_EDIT_UNDO, "Undo"},
      {IDM_EDIT_REDO, "Redo"},
      {IDM_EDIT_PASTE, "Paste"},
      {IDM_EDIT_DELETE, "Delete"},
      {IDM_EDIT_ADDTEXT, "Add text..."},
      {IDM_EDIT_AUTONUMBER, "Auto number..."},
      {IDM_EDIT_AUTOTEXT, "Auto text"},
      {IDM_EDIT_AUTOTEXTFILE, "Auto text file..."},
      {IDM_OPTIONS, "Options menu"},
      {IDM_OPTIONS_BUSINESS, "Business card"},
      {IDM_OPTIONS_INDEX, "Index card"},
      {IDM_OPTIONS_INVITATION, "Invitation"},
      {IDM_OPTIONS_SNAP, "Snap to grid"},
      {IDM_FONT, "Font menu"},
      {IDM_FONT_SELECT, "Select font..."},
      {IDM_HELP, "Help menu"},
      {IDM_HELP_HELPFORHELP, "Help for help"},
      {IDM_HELP_EXTENDED, "Working with Vellumate"},
      {IDM_HELP_KEYS, "Keyboard keys"},
      {IDM_HELP_INDEX, "Help index"},
      {IDM_HELP_ABOUT, "About..."},
      {HELPID_ABOUT, "About Vellumate"},
      {HELPID_FILEOPEN, "Vellumate Open"},
      {HELPID_SAVEAS, "Vellumate Save As"},
      {HELPID_SELFONT, "Select Font"},
      {HELPID_PRABORT, "Printing"},
      {HELPID_PRREQ, "Vellumate Print"},
      {HELPID_TEXTEDIT, "Edit Text"},
      {HELPID_TEXT4, "Add Text"},
      {HELPID_INTRO, "Choosing the card type at start-up"},
      {HELPID_AUTOINC, "Auto Numbering"},
      {HELPID_PFEED, "Load Paper into Manual Feed"},
      {HELPID_PREVIEW, "Vellumate Print Preview"},
  };
  // The viewer stays open from case to case, so each call has to replace the page of the one
  // before. The engine's title, the window's title and the page text are all compared, so the
  // engine and the window cannot drift apart unnoticed.
  for (const Case& c : cases) {
    EXPECT_TRUE(WinHelp(kMain, "VELLUMAT.hlp", HELP_CONTEXT, c.context)) << "case " << c.context;
    ASSERT_TRUE(shownTopic()) << "case " << c.context;
    // WinHelp returns true even when it can only show a problem page, so its result proves little;
    // this flag tells a real topic from an error.
    EXPECT_FALSE(shownTopic()->error) << "case " << c.context << ": " << pageText();
    EXPECT_EQ(shownTitle(), c.title) << "case " << c.context;
    EXPECT_TRUE(viewerShown()) << "case " << c.context;
    EXPECT_EQ(windowTitle(), "VELLUMAT.hlp - Help") << "case " << c.context;
    EXPECT_TRUE(contains(pageText(), c.title)) << "case " << c.context << ": got " << pageText();
  }
}

TEST(WinHelp, KeysKeywordShowsTheKeyboardTopic) {
  platform::testing::Session s;
  // Keywords match in any case and with spaces around them.
  for (const char* keyword : {"keys", "KEYS", " Keys "}) {
    EXPECT_TRUE(WinHelp(kMain, "VELLUMAT.hlp", HELP_KEY, static_cast<DWORD>(MAKEFARPTR(keyword))));
    EXPECT_EQ(shownTitle(), "Keyboard keys") << "case \"" << keyword << "\"";
    std::string text = pageText();
    for (const char* key : {"Ctrl+N", "Ctrl+S", "Shift+Ins", "Del", "Clear", "F1", "Alt+F", "Tab", "Esc"})
      EXPECT_TRUE(contains(text, key)) << "case \"" << keyword << "\": the page does not mention " << key;
  }
}

TEST(WinHelp, KeywordOfSeveralTopicsOffersAListToChooseFrom) {
  platform::testing::Session s;
  EXPECT_TRUE(WinHelp(kMain, "VELLUMAT.hlp", HELP_KEY, static_cast<DWORD>(MAKEFARPTR("auto text"))));
  ASSERT_TRUE(shownTopic());
  // Several matches are no error: the page shown is a list of links.
  EXPECT_FALSE(shownTopic()->error);
  std::string text = pageText();
  EXPECT_TRUE(contains(text, "Auto text file...")) << text;
  // The line break matters: "Auto text" alone would also be found inside "Auto text file...", and
  // the check would pass with the shorter title missing.
  EXPECT_TRUE(contains(text, "Auto text\n")) << text;
  // A topic's context number works as an anchor too, so the list can link to a topic by number.
  clickLink("#2350");
  EXPECT_EQ(shownTitle(), "Auto text file...");
}

TEST(WinHelp, IndexShowsTheContentsWithEveryTopic) {
  platform::testing::Session s;
  EXPECT_TRUE(WinHelp(kMain, "VELLUMAT.hlp", HELP_INDEX, 0));
  EXPECT_EQ(shownTitle(), "Vellumate Help: Contents");
  // Reads the file the viewer has open and takes the expected titles from it, so a topic added to
  // the help file is checked without a change here.
  auto file = platform::help::loadHelpFile(shownTopic()->path);
  ASSERT_TRUE(file);
  std::string text = pageText();
  for (const auto& t : file->topics)
    EXPECT_TRUE(contains(text, t.title)) << "the index does not list " << t.title;

  // Help for help: the viewer's own guide, by the program's call and by the command.
  EXPECT_TRUE(WinHelp(kMain, "WINHELP.HLP", HELP_INDEX, 0));
  EXPECT_EQ(shownTitle(), "How to Use Help");
  EXPECT_EQ(windowTitle(), "WINHELP.HLP - Help");
  EXPECT_TRUE(WinHelp(kMain, "VELLUMAT.hlp", HELP_CONTEXT, IDM_FILE));
  // The call before this one goes back to VELLUMAT.hlp, since the guide was already on show and
  // the title check would otherwise prove nothing. This command needs no file name, whereas
  // HELP_CONTEXT without one is a problem.
  EXPECT_TRUE(WinHelp(kMain, nullptr, HELP_HELPONHELP, 0));
  EXPECT_EQ(shownTitle(), "How to Use Help");

  // A program may choose another contents topic.
  EXPECT_TRUE(WinHelp(kMain, "VELLUMAT.hlp", HELP_SETINDEX, IDM_EDIT));
  // HELP_SETINDEX gives the topic's number; the next HELP_INDEX for the file shows that topic
  // instead of the file's own contents page.
  EXPECT_TRUE(WinHelp(kMain, "VELLUMAT.hlp", HELP_INDEX, 0));
  EXPECT_EQ(shownTitle(), "Edit menu");
}

TEST(WinHelp, ProblemsAreSaidInTheViewer) {
  platform::testing::Session s;
  TempDir dir;
  dir.write("PLAIN.HLP", "just some words, no topics\n");
  // Kept in a variable because the table below stores only a pointer to its characters.
  std::string plain = (dir.path / "PLAIN.HLP").string();
  struct Case {
    const char* name;
    const char* file;
    WORD command;
    const char* keyword;
    DWORD context;
    std::string message;
  } cases[] = {
      {"missing file", "NOSUCH.hlp", HELP_CONTEXT, nullptr, 1000, "The help file NOSUCH.hlp was not found."},
      {"missing file index", "NOSUCH.hlp", HELP_INDEX, nullptr, 0, "The help file NOSUCH.hlp was not found."},
      {"missing topic", "VELLUMAT.hlp", HELP_CONTEXT, nullptr, 1234,
       "There is no help topic number 1234 in VELLUMAT.hlp."},
      {"unknown keyword", "VELLUMAT.hlp", HELP_KEY, "zebra", 0,
       "There is no help topic for the keyword \"zebra\" in VELLUMAT.hlp."},
      {"no file named", nullptr, HELP_CONTEXT, nullptr, 1000, "No help file was named."},
      {"not a help file", plain.c_str(), HELP_CONTEXT, nullptr, 1, "PLAIN.HLP is not a help file."},
  };
  for (const Case& c : cases) {
    // The same argument carries either a keyword's address or a topic number. A null keyword in
    // the table means that the number is used.
    DWORD data = c.keyword ? static_cast<DWORD>(MAKEFARPTR(c.keyword)) : c.context;
    // A problem still counts as a successful call: the user reads about it in the viewer, and the
    // caller gets true.
    EXPECT_TRUE(WinHelp(kMain, c.file, c.command, data)) << "case " << c.name;
    ASSERT_TRUE(shownTopic()) << "case " << c.name;
    EXPECT_TRUE(shownTopic()->error) << "case " << c.name;
    EXPECT_TRUE(viewerShown()) << "case " << c.name;
    EXPECT_TRUE(contains(pageText(), c.message)) << "case " << c.name << ": got " << pageText();
  }

  // From a missing topic the contents are one click away.
  EXPECT_TRUE(WinHelp(kMain, "VELLUMAT.hlp", HELP_CONTEXT, 1234));
  // The call above also brings VELLUMAT.hlp back after PLAIN.HLP of the last case, so "contents:"
  // leads to the contents of that file.
  clickLink("contents:");
  EXPECT_EQ(shownTitle(), "Vellumate Help: Contents");
}

TEST(WinHelp, QuitClosesTheViewerOnceEveryCallerHasQuit) {
  platform::testing::Session s;
  EXPECT_TRUE(WinHelp(kMain, nullptr, HELP_QUIT, 0));  // nobody asked yet: nothing happens
  EXPECT_FALSE(viewerShown());

  EXPECT_TRUE(WinHelp(kMain, "VELLUMAT.hlp", HELP_CONTEXT, IDM_FILE));
  EXPECT_TRUE(WinHelp(kDialog, "VELLUMAT.hlp", HELP_CONTEXT, HELPID_ABOUT));
  // Two callers have asked by now, so one quit leaves one request open. The page stays on the
  // dialog's topic and does not fall back to the main window's.
  EXPECT_TRUE(WinHelp(kDialog, nullptr, HELP_QUIT, 0));
  EXPECT_TRUE(viewerShown()) << "the main window still needs help";
  EXPECT_EQ(shownTitle(), "About Vellumate");
  EXPECT_TRUE(WinHelp(kMain, nullptr, HELP_QUIT, 0));
  EXPECT_FALSE(viewerShown());
  // Quitting clears the engine's state as well as hiding the window.
  EXPECT_EQ(shownTopic(), nullptr);

  // Opened again, the viewer starts afresh: nothing to go back to.
  EXPECT_TRUE(WinHelp(kMain, "VELLUMAT.hlp", HELP_CONTEXT, IDM_EDIT));
  EXPECT_TRUE(viewerShown());
  EXPECT_FALSE(platform::help::canGoBack());
}

TEST(WinHelp, ClosedByTheUserTheViewerForgetsItsCallers) {
  platform::testing::Session s;
  EXPECT_TRUE(WinHelp(kMain, "VELLUMAT.hlp", HELP_CONTEXT, IDM_FILE));
  EXPECT_TRUE(WinHelp(kDialog, "VELLUMAT.hlp", HELP_CONTEXT, HELPID_ABOUT));
  // Closes the window as the user would, without HELP_QUIT from either caller. Both requests must
  // go with it: if the dialog's were kept, the single quit at the end of this test would leave the
  // viewer open.
  viewer()->close();
  EXPECT_FALSE(viewerShown());
  EXPECT_EQ(shownTopic(), nullptr);

  EXPECT_TRUE(WinHelp(kMain, "VELLUMAT.hlp", HELP_CONTEXT, IDM_EDIT));
  EXPECT_FALSE(platform::help::canGoBack());
  EXPECT_TRUE(WinHelp(kMain, nullptr, HELP_QUIT, 0));  // the dialog's old request is gone
  EXPECT_FALSE(viewerShown());
}

TEST(WinHelp, FindsTheFileWhateverTheCaseOfItsName) {
  platform::testing::Session s;
  for (const char* name : {"VELLUMAT.hlp", "vellumat.HLP", "Vellumat.Hlp", "winhelp.hlp"}) {
    EXPECT_TRUE(WinHelp(kMain, name, HELP_INDEX, 0));
    ASSERT_TRUE(shownTopic()) << "case " << name;
    EXPECT_FALSE(shownTopic()->error) << "case " << name << ": " << pageText();
    // The title bar repeats the name as the caller wrote it, not as it is spelled on disk.
    EXPECT_EQ(windowTitle(), std::string(name) + " - Help") << "case " << name;
  }
  // A name with a folder is taken from that folder, its last part in any case.
  TempDir dir;
  // The name on disk differs in case from the one asked for below, so an exact match cannot find
  // it.
  dir.write("Small.Hlp", kSmallFile);
  std::string asked = (dir.path / "SMALL.HLP").string();
  EXPECT_TRUE(WinHelp(kMain, asked.c_str(), HELP_CONTEXT, 7));
  EXPECT_EQ(shownTitle(), "Seven");
}

TEST(WinHelp, BareNamesAreLookedForInVellumateBinAndTheCurrentFolder) {
  platform::testing::Session s;
  TempDir bin, cwd;
  // Each file lies in one folder only, so each case proves one place of the search. The second is
  // also stored in lower case and asked for in capitals.
  bin.write("INBIN.HLP", kSmallFile);
  cwd.write("inhere.hlp", kSmallFile);
  setenv("VELLUMATE_BIN", bin.path.c_str(), 1);
  // Declared after the folders and so destroyed before them: the test has left the folder by the
  // time it is removed.
  InFolder in(cwd.path);
  for (const char* name : {"INBIN.HLP", "INHERE.HLP"}) {
    EXPECT_TRUE(WinHelp(kMain, name, HELP_CONTEXT, 7));
    EXPECT_EQ(shownTitle(), "Seven") << "case " << name << ": " << pageText();
  }
}

TEST(HelpViewer, LinksLeadToTopicsAndBackReturnsAlongTheWay) {
  platform::testing::Session s;
  EXPECT_TRUE(WinHelp(kMain, "VELLUMAT.hlp", HELP_INDEX, 0));
  ASSERT_TRUE(viewer());
  EXPECT_EQ(viewer()->size(), QSize(600, 450));
  // The same window serves the whole test, so the button can be looked up once and asked again
  // after each page.
  auto* back = viewer()->findChild<QPushButton*>("back");
  EXPECT_FALSE(back->isEnabled());

  // Four pages follow one another: the contents, "Open...", "Vellumate Open" and "Going back".
  // Three steps back therefore use up the history, and the button must then be disabled.
  clickLink("#1100");
  EXPECT_EQ(shownTitle(), "Open...");
  clickLink("#11000");
  EXPECT_EQ(shownTitle(), "Vellumate Open");
  clickLink("WINHELP.HLP#back");  // into the other file
  EXPECT_EQ(shownTitle(), "Going back");
  EXPECT_EQ(windowTitle(), "WINHELP.HLP - Help");
  EXPECT_TRUE(back->isEnabled());

  click("back");
  EXPECT_EQ(shownTitle(), "Vellumate Open");
  // Back returns to the file as well as the topic, so the name in the title bar changes with it.
  EXPECT_EQ(windowTitle(), "VELLUMAT.hlp - Help");
  click("back");
  EXPECT_EQ(shownTitle(), "Open...");
  click("back");
  EXPECT_EQ(shownTitle(), "Vellumate Help: Contents");
  EXPECT_FALSE(back->isEnabled());

  click("contents");
  EXPECT_EQ(shownTitle(), "Vellumate Help: Contents");
  // An unknown anchor is quoted in the message as text, where an unknown context number is given
  // as a number.
  clickLink("#nowhere");
  EXPECT_TRUE(contains(pageText(), "There is no help topic \"nowhere\" in VELLUMAT.hlp."));
}

TEST(HelpViewer, KeywordBoxAndIndexFindTopics) {
  platform::testing::Session s;
  EXPECT_TRUE(WinHelp(kMain, "VELLUMAT.hlp", HELP_CONTEXT, IDM_FILE));
  ASSERT_TRUE(viewer());
  auto* box = viewer()->findChild<QLineEdit*>("keyword");
  struct Case {
    const char* typed;
    const char* title;  // of the page shown
    const char* shows;  // text on it
  } cases[] = {
      {"paste", "Paste", "clipboard"},
      {"SNAP", "Snap to grid", "1/16 inch"},
      {"calibration", "Print preview...", "printer's paper"},
      {"numb", "Topics matching \"numb\"", "Auto Numbering"},
      {"xyzzy", "Nothing found", "No help topic matches \"xyzzy\" in VELLUMAT.hlp."},
      {"", "Index", "keys"},
  };
  // The search has four outcomes. "paste", "SNAP" and "calibration" open their topic at once;
  // "numb", only the beginning of a word, gives a list; "xyzzy" says that nothing was found; an
  // empty box shows the keyword index.
  for (const Case& c : cases) {
    box->setText(c.typed);
    click("search");
    EXPECT_EQ(shownTitle(), c.title) << "case \"" << c.typed << "\"";
    EXPECT_TRUE(contains(pageText(), c.shows)) << "case \"" << c.typed << "\": got " << pageText();
  }

  click("index");
  EXPECT_EQ(shownTitle(), "Index");
  // Index entries use links of the form "keyword:" followed by the word, which act like a keyword
  // request.
  clickLink("keyword:keys");
  EXPECT_EQ(shownTitle(), "Keyboard keys");
}

// Every link of both help files leads somewhere: no topic sends the user to an
// error page.
TEST(HelpFiles, EveryLinkLeadsToATopic) {
  platform::testing::Session s;
  // Only links in double quotes are seen here, so the help files have to write them that way to be
  // checked. The first group holds the target.
  const std::regex href("href=\"([^\"]*)\"");
  for (const char* name : {"VELLUMAT.hlp", "WINHELP.HLP"}) {
    // Each link is followed from this first view and not from the page the previous link led to,
    // so a bare "#" anchor is always resolved in the file under test.
    HelpView start = platform::help::lookupHelp(name, HELP_INDEX, 0, "");
    ASSERT_FALSE(start.error) << name;
    auto file = platform::help::loadHelpFile(start.path);
    ASSERT_TRUE(file) << name;
    std::set<std::string> checked;
    for (const auto& topic : file->topics) {
      for (std::sregex_iterator it(topic.html.begin(), topic.html.end(), href), end; it != end; ++it) {
        std::string link = (*it)[1];
        // A target used by many topics is followed once.
        if (!checked.insert(link).second) continue;
        HelpView to = platform::help::followLink(start, link);
        EXPECT_FALSE(to.error) << name << ": the link " << link << " in \"" << topic.title << "\" leads to "
                               << to.title;
      }
    }
    // Without this the test would also pass if the pattern matched no link at all.
    EXPECT_FALSE(checked.empty()) << name;
  }
}

TEST(HelpFileFormat, ReadsTopicsWithTheirNumbersKeywordsAndTitles) {
  // The sample mixes what the reader must cope with: tags in capitals, attribute values with
  // double, single or no quotes, attributes without a value, entities, and a heading broken over
  // two lines.
  auto file = platform::help::parseHelpFile(
      "<!DOCTYPE html><html><head><title>Demo &amp; Co</title><style>p { x: 1; }</style></head><body>\n"
      "<!-- a <section data-context=\"99\"> in a comment is no topic </section> -->\n"
      "<SECTION data-index id=contents><h1>All</h1><ul data-topics></ul></SECTION>\n"
      "<section data-context=\"5000, 5050\" data-keywords=' Open ; FILES ;'>\n"
      "  <p>before</p><h2>Open <i>a</i>\n card &lt;now&gt;</h2></section>\n"
      "<section data-context=\"5050\" id=\"second\"><h3>Second</h3></section>\n"
      "<section><p>no heading</p></section>\n"
      "</body></html>");
  ASSERT_TRUE(file);
  EXPECT_EQ(file->title, "Demo & Co");
  EXPECT_EQ(file->style, "p { x: 1; }");
  // Five sections are written, but the one inside the comment does not count.
  ASSERT_EQ(file->topics.size(), 4u);
  // The lookups return pointers into the file's own list of topics, so they are valid only while
  // the file is.
  EXPECT_EQ(file->contents(), &file->topics[0]);

  const auto& open = file->topics[1];
  // The title comes from the first heading: inner tags are dropped, the line break and the space
  // after it become one space, and entities are decoded last, so "<now>" is text and not a tag.
  EXPECT_EQ(open.title, "Open a card <now>");
  EXPECT_EQ(open.contexts, (std::vector<uint32_t>{5000, 5050}));
  // Split at semicolons and trimmed, with the empty piece after the last one dropped. The case is
  // kept as written; byKeyword ignores it when it compares.
  EXPECT_EQ(open.keywords, (std::vector<std::string>{"Open", "FILES"}));
  EXPECT_EQ(file->byContext(5050), &open) << "the first topic with a number has it";
  EXPECT_EQ(file->byContext(99), nullptr);
  EXPECT_EQ(file->byKeyword("files").size(), 1u);
  EXPECT_EQ(file->byAnchor("second"), &file->topics[2]);
  // An anchor may be a section's id, one of its context numbers or, as in the next check, "topic-"
  // with its place in the file counted from one: "topic-4" is topics[3].
  EXPECT_EQ(file->byAnchor("5000"), &open);
  EXPECT_EQ(file->byAnchor("topic-4"), &file->topics[3]);
  EXPECT_EQ(file->topics[3].title, "Untitled topic");

  // A file without a single section gives no result at all, not an empty list of topics.
  EXPECT_FALSE(platform::help::parseHelpFile("<html><body><p>no topics</p></body></html>"));
}

namespace {

// The contents topic holds both "brown" and "fox" on purpose: if it were searched, it would turn
// up in the lists. Alpha has both words too, Fox hunting lacks "brown" and Colours lacks "fox".
const char* const kSearchFile =
    "<html><body>"
    "<section data-index><h1>Contents</h1><p>brown fox, purple, every word</p></section>"
    "<section id='a' data-keywords='animals'><h1>Alpha</h1><p>The quick brown fox jumps over the "
    "lazy dog.</p></section>"
    "<section id='b'><h1>Fox hunting</h1><p>Hunting a fox is not allowed; R&amp;D forbids it. "
    "A fox, a fox and a fox.</p></section>"
    "<section id='c'><h1>Colours</h1><p>Brown paper.</p></section>"
    "</body></html>";

std::vector<std::string> listedTopics() {
  std::vector<std::string> titles;
  const std::regex link("<a href=\"#[^\"]*\">([^<]*)</a>");
  // A copy in a variable, because the iterators below point into the string while they run.
  const std::string html = shownTopic() ? shownTopic()->html : "";
  for (std::sregex_iterator it(html.begin(), html.end(), link), end; it != end; ++it)
    titles.push_back((*it)[1]);
  return titles;
}

// An empty list gives an empty string, which the cases below use for a page that lists no topics.
std::string joined(const std::vector<std::string>& v) {
  std::string s;
  for (const std::string& x : v) s += (s.empty() ? "" : ", ") + x;
  return s;
}

}  // namespace

// The search box finds words anywhere in the text of every topic (not the contents),
// ranks topics whose title holds them first, and shows where each word was found.
TEST(HelpViewer, SearchFindsWordsInTheTextOfEveryTopic) {
  platform::testing::Session s;
  TempDir dir;
  dir.write("SEARCH.HLP", kSearchFile);
  std::string file = (dir.path / "SEARCH.HLP").string();
  EXPECT_TRUE(WinHelp(kMain, file.c_str(), HELP_INDEX, 0));
  ASSERT_TRUE(viewer());
  auto* box = viewer()->findChild<QLineEdit*>("keyword");
  struct Case {
    const char* typed;
    const char* title;   // of the page shown
    const char* topics;  // listed, in order
  } cases[] = {
      {"brown fox", "Topics matching \"brown fox\"", "Alpha"},   // both words, not the contents
      {"FOX", "Topics matching \"FOX\"", "Fox hunting, Alpha"},  // the title first
      {"brown", "Topics matching \"brown\"", "Alpha, Colours"},
      {"r&d", "Topics matching \"r&d\"", "Fox hunting"},  // entities read as the reader sees them
      {"lazy cat", "Nothing found", ""},
      {"  animals ", "Alpha", ""},  // a keyword shows its topic at once
  };
  // For "FOX" the title match moves Fox hunting ahead of Alpha, although Alpha comes first in the
  // file. "lazy cat" finds nothing, since Alpha has only one of the two words and a topic must
  // hold both.
  for (const Case& c : cases) {
    box->setText(c.typed);
    click("search");
    EXPECT_EQ(shownTitle(), c.title) << "case \"" << c.typed << "\"";
    EXPECT_EQ(joined(listedTopics()), c.topics) << "case \"" << c.typed << "\"";
  }

  box->setText("lazy");
  click("search");
  // Looks at the HTML and not the page text, because the bold tags around the word found are part
  // of what is checked.
  EXPECT_TRUE(contains(shownTopic()->html, "quick brown fox jumps over the <b>lazy</b> dog."))
      << shownTopic()->html;
  // A word found only in the text gives a list even when one topic holds it; a keyword such as
  // "animals" opens its topic directly.
  EXPECT_TRUE(contains(pageText(), "One topic holds this word")) << pageText();
  clickLink("#a");
  EXPECT_EQ(shownTitle(), "Alpha");
}

TEST(HelpViewer, SearchReachesTheTextOfTheProgramsHelp) {
  platform::testing::Session s;
  EXPECT_TRUE(WinHelp(kMain, "VELLUMAT.hlp", HELP_INDEX, 0));
  ASSERT_TRUE(viewer());
  viewer()->findChild<QLineEdit*>("keyword")->setText("notch guides");
  click("search");
  EXPECT_EQ(shownTitle(), "Topics matching \"notch guides\"");
  // Asks only that the topic is among those listed, so other topics may use the same words without
  // breaking the test.
  EXPECT_TRUE(contains(joined(listedTopics()), "Working with Vellumate")) << joined(listedTopics());
  viewer()->findChild<QLineEdit*>("keyword")->setText("on the printer's paper");
  click("search");
  EXPECT_EQ(shownTitle(), "Topics matching \"on the printer's paper\"");
  EXPECT_TRUE(contains(joined(listedTopics()), "Vellumate Print Preview")) << joined(listedTopics());
}

// Forward retraces what Back undid, until a new page is shown.
TEST(HelpViewer, ForwardGoesAgainWhereBackCameFrom) {
  platform::testing::Session s;
  EXPECT_TRUE(WinHelp(kMain, "VELLUMAT.hlp", HELP_INDEX, 0));
  ASSERT_TRUE(viewer());
  auto* forward = viewer()->findChild<QPushButton*>("forward");
  ASSERT_TRUE(forward);
  EXPECT_FALSE(forward->isEnabled());
  clickLink("#1100");
  clickLink("#11000");
  // Two steps back from the third page reach the first, which leaves two pages ahead: "Open..." by
  // the button, then "Vellumate Open" by the key.
  click("back");
  click("back");
  EXPECT_EQ(shownTitle(), "Vellumate Help: Contents");
  EXPECT_TRUE(forward->isEnabled());
  click("forward");
  EXPECT_EQ(shownTitle(), "Open...");
  // Sent straight to the viewer, so the shortcut is tested here without regard to the keyboard
  // focus.
  QKeyEvent altRight(QEvent::KeyPress, Qt::Key_Right, Qt::AltModifier);
  QApplication::sendEvent(viewer(), &altRight);
  EXPECT_EQ(shownTitle(), "Vellumate Open");
  EXPECT_FALSE(forward->isEnabled());

  click("back");
  EXPECT_TRUE(forward->isEnabled());
  clickLink("#1200");  // a new page: the way forward is gone
  EXPECT_EQ(shownTitle(), "Save");
  EXPECT_FALSE(forward->isEnabled());
  // The page left by the link is the one to return to; "Vellumate Open", dropped from the way
  // forward, must not come back.
  click("back");
  EXPECT_EQ(shownTitle(), "Open...");
}

// Alt+Left and Alt+Right go back and forward wherever the keyboard focus is in the
// viewer: in the page a link was just clicked in, in the keyword box, on a button.
TEST(HelpViewer, AltArrowsGoBackAndForwardFromEveryPartOfTheViewer) {
  platform::testing::Session s;
  EXPECT_TRUE(WinHelp(kMain, "VELLUMAT.hlp", HELP_INDEX, 0));
  ASSERT_TRUE(viewer());
  for (const char* part : {"page", "keyword", "contents"}) {
    SCOPED_TRACE(part);
    // Each round starts from the contents and goes one link further, so Alt+Left has a known page
    // to reach whatever the round before left in the history.
    click("contents");
    clickLink("#1100");
    EXPECT_EQ(shownTitle(), "Open...");
    auto* focus = viewer()->findChild<QWidget*>(part);
    ASSERT_TRUE(focus);
    QApplication::processEvents();
    // The focus decides which widget gets the key first. QTextBrowser handles Alt with the arrow
    // keys itself, so the page needs its own round beside the box and the button.
    focus->setFocus();
    s.key(VK_LEFT, platform::testing::Session::Alt);
    EXPECT_EQ(shownTitle(), "Vellumate Help: Contents");
    s.key(VK_RIGHT, platform::testing::Session::Alt);
    EXPECT_EQ(shownTitle(), "Open...");
  }
}

// A FIFO in the help file's place is unreadable at once.
TEST(HelpFileFormat, AHelpFileThatIsAFifoIsUnreadableWithoutWaiting) {
  TempDir dir;
  fs::path help = dir.path / "VELLUMAT.hlp";
  // Opening a FIFO to read normally waits until someone opens it to write. Nobody does here, so a
  // loader that simply opened the file would hang the test. The mode lets the owner read it, so
  // permissions are not what makes it unreadable.
  ASSERT_EQ(mkfifo(help.c_str(), 0600), 0);
  // Starts as true so that the last check proves the loader has set it.
  bool readable = true;
  EXPECT_FALSE(platform::help::loadHelpFile(help.string(), &readable).has_value());
  EXPECT_FALSE(readable);
}
