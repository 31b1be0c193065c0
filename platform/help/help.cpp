// help.cpp - the pages of the help viewer and its state; see help.h. Start with
// lookupHelp(), which answers one WinHelp request.
#include "help/help.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>

#include "backend/backend.h"
#include "help/helpfile.h"
#include "kernel/session.h"
#include "win16.h"

namespace platform::help {

namespace {

// present() drops the oldest page beyond this number.
constexpr size_t kMaxHistory = 200;

// The look of the pages the viewer makes itself (errors, lists); a help file's own
// <style> comes after it and may change it.
const char* const kBaseStyle =
    "body { font-family: \"DejaVu Sans\", sans-serif; }\n"
    "h1 { font-size: 15pt; margin-bottom: 6px; }\n"
    "h2 { font-size: 12pt; }\n"
    "p.error { font-weight: bold; }\n";

// The outcome of looking for a help file. An empty path, readable being false and an empty file
// are three different failures, and fileProblem() turns each into its own page.
struct Loaded {
  std::string name;  // as asked for, without directories
  std::string path;  // "" when not found
  // The page builders other than errorView() use this without a test, so fileProblem() must have
  // returned nothing before they are called.
  std::optional<HelpFile> file;
  bool readable = false;
};

// The page being shown, or nothing while the viewer has none; Back and Forward both need one.
std::optional<HelpView> current;
std::vector<HelpView> history;  // the way back, the latest page last
std::vector<HelpView> ahead;    // the way forward again after Back, the nearest last

struct Requester {
  uint16_t hwnd;
  bool isWindow;  // it was a live window when it asked
};
// Who has asked for help and not yet withdrawn, one entry for each hwnd. removeRequester() tells
// its caller when the list runs empty.
std::vector<Requester> requesters;

// HELP_SETINDEX: the contents topic a program chose for a file, by lower-case name.
std::map<std::string, uint32_t> indexOverrides;

std::string baseName(const std::string& file) {
  return std::filesystem::path(file).filename().string();
}

// Both style and body go in as they are, so plain text must pass through escapeHtml() before it
// gets here.
std::string page(const std::string& style, const std::string& body) {
  return "<html><head><meta charset=\"utf-8\"><style>\n" + std::string(kBaseStyle) + style +
         "</style></head><body>\n" + body + "\n</body></html>";
}

Loaded load(const std::string& file, const std::vector<std::string>& dirs) {
  Loaded l;
  l.name = baseName(file);
  l.path = findHelpFile(file, dirs);
  if (!l.path.empty()) l.file = loadHelpFile(l.path, &l.readable);
  return l;
}

// The title and message are plain text and are escaped here; extra is finished HTML. The path is
// kept only when the file was loaded, and the file's style is used then too.
HelpView errorView(const Loaded& l, const std::string& title, const std::string& message,
                   const std::string& extra = "") {
  HelpView v;
  v.file = l.name;
  v.path = l.file ? l.path : "";
  v.title = title;
  v.error = true;
  v.html = page(l.file ? l.file->style : "", "<h1>" + escapeHtml(title) + "</h1>\n<p class=\"error\">" +
                                                 escapeHtml(message) + "</p>\n" + extra);
  return v;
}

// Why a file could not be used, or nothing when it can.
std::optional<HelpView> fileProblem(const Loaded& l) {
  // The order matters: each test relies on the ones before it. A file that was never found is also
  // not readable, and would get the wrong message if that were tested first.
  if (l.name.empty()) return errorView(l, "Help", "No help file was named.");
  if (l.path.empty())
    return errorView(l, "Help file not found", "The help file " + l.name + " was not found.",
                     "<p>Help files are looked for beside the program, in ../share/vellumate "
                     "from the program's folder, and in the current folder.</p>");
  if (!l.readable)
    return errorView(l, "Help file not readable", "The help file " + l.name + " could not be read.");
  if (!l.file) return errorView(l, "Not a help file", l.name + " is not a help file.");
  return std::nullopt;
}

std::string topicLink(const HelpTopic& t) {
  return "<a href=\"#" + escapeHtml(t.anchor) + "\">" + escapeHtml(t.title) + "</a>";
}

std::string percentDecode(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // Only a % with two hex digits after it is decoded: "a%20b" becomes "a b", while "50%" and
    // "%zz" stay as they are.
    if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
      out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

// A link to every topic, by title.
std::string topicList(const HelpFile& f) {
  std::vector<const HelpTopic*> all;
  for (const HelpTopic& t : f.topics)
    if (!t.index) all.push_back(&t);
  // Case is ignored, and topics with equal titles keep their order in the file.
  std::stable_sort(all.begin(), all.end(), [](const HelpTopic* a, const HelpTopic* b) {
    return lowerAscii(a->title) < lowerAscii(b->title);
  });
  std::string items;
  for (const HelpTopic* t : all) items += "<li>" + topicLink(*t) + "</li>\n";
  return items;
}

// Fills each element marked data-topics with the list of topics.
std::string fillTopicLists(const std::string& html, const HelpFile& f) {
  std::string out = html;
  size_t from = 0;
  for (;;) {
    // The search runs on a lower-case copy, but its positions are used to cut out, so lowerAscii()
    // must keep the length. The copy is made again each round because the insertion moves what
    // follows.
    std::string lower = lowerAscii(out);
    size_t mark = lower.find("data-topics", from);
    if (mark == std::string::npos) break;
    size_t open = lower.rfind('<', mark);
    size_t close = lower.find('>', mark);
    if (open == std::string::npos || close == std::string::npos) break;
    size_t nameEnd = open + 1;
    while (nameEnd < lower.size() && std::isalnum(static_cast<unsigned char>(lower[nameEnd]))) ++nameEnd;
    std::string tag = lower.substr(open + 1, nameEnd - open - 1);
    // What stood between the opening tag and this closing tag is replaced by the list. Without a
    // closing tag the rest of the page is left as it is.
    size_t end = lower.find("</" + tag, close);
    if (tag.empty() || end == std::string::npos) break;
    std::string items = topicList(f);
    // List items need a list around them: a ul or ol already is one, while a div gets a ul of its
    // own.
    if (tag != "ul" && tag != "ol") items = "<ul>\n" + items + "</ul>\n";
    out = out.substr(0, close + 1) + "\n" + items + out.substr(end);
    // Go on at the closing tag, behind the inserted items and the line break before them, so a
    // topic title that contains the marker is not taken for another one.
    from = close + 1 + items.size() + 1;
  }
  return out;
}

HelpView topicView(const Loaded& l, const HelpTopic& t) {
  HelpView v;
  v.file = l.name;
  v.path = l.path;
  v.title = t.title;
  v.html = page(l.file->style, fillTopicLists(t.html, *l.file));
  return v;
}

HelpView contentsView(const Loaded& l) {
  const HelpFile& f = *l.file;
  auto o = indexOverrides.find(lowerAscii(l.name));
  // A topic chosen through setIndexTopic() comes first, then the file's own contents topic, then a
  // list made here. A chosen number that the file does not have falls through to the next choice.
  const HelpTopic* t = o != indexOverrides.end() ? f.byContext(o->second) : nullptr;
  if (t == nullptr) t = f.contents();
  if (t) return topicView(l, *t);
  HelpView v;
  v.file = l.name;
  v.path = l.path;
  v.title = f.title.empty() ? l.name : f.title;
  v.html = page(f.style, "<h1>" + escapeHtml(v.title) + "</h1>\n<ul>\n" + topicList(f) + "</ul>");
  return v;
}

HelpView listView(const Loaded& l, const std::string& title, const std::string& intro,
                  const std::vector<const HelpTopic*>& topics) {
  HelpView v;
  v.file = l.name;
  v.path = l.path;
  v.title = title;
  std::string items;
  for (const HelpTopic* t : topics) items += "<li>" + topicLink(*t) + "</li>\n";
  v.html = page(l.file->style, "<h1>" + escapeHtml(title) + "</h1>\n<p>" + escapeHtml(intro) +
                                   "</p>\n<ul>\n" + items + "</ul>");
  return v;
}

HelpView keywordView(const Loaded& l, const std::string& keyword) {
  std::vector<const HelpTopic*> found = l.file->byKeyword(keyword);
  // A single match is shown at once; a list to choose from is made only for two or more.
  if (found.size() == 1) return topicView(l, *found.front());
  if (found.size() > 1)
    return listView(l, "Topics for \"" + keyword + "\"", "Choose one of these topics:", found);
  return errorView(l, "Keyword not found",
                   "There is no help topic for the keyword \"" + keyword + "\" in " + l.name + ".",
                   "<p><a href=\"index:\">Show the index of keywords</a></p>");
}

// The file a view shows, loaded again (a help file may change while it is read).
Loaded reload(const HelpView& from) {
  Loaded l;
  l.name = from.file;
  // The path is taken from the view and not searched for again, so links stay in the same file. A
  // view without a path ends in fileProblem() as a file not found.
  l.path = from.path;
  if (!l.path.empty()) l.file = loadHelpFile(l.path, &l.readable);
  return l;
}

// The words of a search, lower case; blanks separate them.
std::vector<std::string> searchWords(const std::string& text) {
  std::vector<std::string> words;
  std::string w;
  // The blank added at the end makes the loop store the last word too. Runs of blanks give no
  // empty words, which occurrences() relies on.
  for (char c : lowerAscii(text) + " ") {
    if (c == ' ' || c == '\t') {
      if (!w.empty()) words.push_back(w);
      w.clear();
    } else {
      w += c;
    }
  }
  return words;
}

size_t occurrences(const std::string& haystack, const std::string& word) {
  size_t n = 0;
  // Matches do not overlap: "aa" occurs twice in "aaaa". The word must not be empty, or the search
  // would never move forward.
  for (size_t p = haystack.find(word); p != std::string::npos; p = haystack.find(word, p + word.size())) ++n;
  return n;
}

// Some words of the text around the first place a search word appears, that word
// in bold, as HTML.
std::string snippet(const std::string& body, const std::vector<std::string>& words) {
  constexpr size_t kAround = 60;
  std::string lower = lowerAscii(body);
  size_t at = std::string::npos, len = 0;
  for (const std::string& w : words) {
    size_t p = lower.find(w);
    // The earliest match of all the words wins, whatever order they were typed in.
    if (p != std::string::npos && p < at) {
      at = p;
      len = w.size();
    }
  }
  // The words may stand only in the title or keywords; the hit then has no snippet.
  if (at == std::string::npos) return "";
  // The cut moves forward to a blank so that no word is split. For a match at 100 the search
  // starts at 40; if there is no blank before the match, the snippet starts with the match itself.
  size_t from = at > kAround ? body.find(' ', at - kAround) : 0;
  if (from == std::string::npos || from > at) from = at;
  // The end moves back to a blank in the same way: a match at 100 of length 5 looks back from 165.
  // When the text ends within that distance, or the only blank lies before the end of the match,
  // the rest of the text is taken.
  size_t to = body.rfind(' ', at + len + kAround);
  if (to == std::string::npos || to < at + len || at + len + kAround >= body.size()) to = body.size();
  return std::string(from > 0 ? "... " : "") + escapeHtml(body.substr(from, at - from)) + "<b>" +
         escapeHtml(body.substr(at, len)) + "</b>" + escapeHtml(body.substr(at + len, to - at - len)) +
         (to < body.size() ? " ..." : "");
}

}  // namespace

std::vector<std::string> helpSearchPath() {
  std::vector<std::string> dirs;
  std::string prog = platform::backend::programDirectory();
  // Without a program directory these two are left out, as the second would otherwise start at the
  // root.
  if (!prog.empty()) {
    dirs.push_back(prog);
    dirs.push_back(prog + "/../share/vellumate");
  }
  if (const char* bin = std::getenv("VELLUMATE_BIN"); bin && *bin) dirs.push_back(bin);
  dirs.push_back(".");
  return dirs;
}

// Builds the page only; the viewer's state changes when the result goes to present(). data counts
// only for HELP_CONTEXT and keyword only for HELP_KEY, and every failure comes back as an error
// page.
HelpView lookupHelp(const std::string& file, uint16_t command, uint32_t data, const std::string& keyword) {
  Loaded l = load(file, helpSearchPath());
  trace("WinHelp: %s is %s", file.c_str(), l.path.empty() ? "not found" : l.path.c_str());
  if (auto problem = fileProblem(l)) return *problem;
  switch (command) {
    case HELP_CONTEXT:
      if (const HelpTopic* t = l.file->byContext(data)) return topicView(l, *t);
      return errorView(l, "Topic not found",
                       "There is no help topic number " + std::to_string(data) + " in " + l.name + ".",
                       "<p><a href=\"contents:\">Show the contents of " + escapeHtml(l.name) + "</a></p>");
    case HELP_INDEX:
    case HELP_HELPONHELP:
      return contentsView(l);
    case HELP_KEY:
      return keywordView(l, keyword);
    default:
      return errorView(l, "Help", "This help request (" + std::to_string(command) + ") is not understood.");
  }
}

HelpView contentsOf(const HelpView& from) {
  Loaded l = reload(from);
  if (auto problem = fileProblem(l)) return *problem;
  return contentsView(l);
}

HelpView keywordIndex(const HelpView& from) {
  Loaded l = reload(from);
  if (auto problem = fileProblem(l)) return *problem;
  // emplace keeps the first spelling, so "Print" and a later "print" share one entry, and the
  // map's order sorts the index without regard to case.
  std::map<std::string, std::string> keys;  // lower case -> as first written
  for (const HelpTopic& t : l.file->topics)
    for (const std::string& k : t.keywords) keys.emplace(lowerAscii(k), k);
  std::string items;
  for (const auto& [lower, k] : keys)
    items += "<li><a href=\"keyword:" + escapeHtml(k) + "\">" + escapeHtml(k) + "</a></li>\n";
  HelpView v;
  v.file = l.name;
  v.path = l.path;
  v.title = "Index";
  v.html = page(l.file->style,
                "<h1>Index</h1>\n<p>Choose a keyword to see its topics.</p>\n<ul>\n" + items + "</ul>");
  return v;
}

HelpView searchHelp(const HelpView& from, const std::string& text) {
  Loaded l = reload(from);
  if (auto problem = fileProblem(l)) return *problem;
  std::vector<std::string> words = searchWords(text);
  // A search for nothing but blanks shows the index of keywords.
  if (words.empty()) return keywordIndex(from);
  // A text that is a keyword as a whole goes straight to its topics, without a search through the
  // text.
  if (!l.file->byKeyword(trim(text)).empty()) return keywordView(l, trim(text));

  // Every word must be somewhere in the topic: its title, keywords or text. Topics
  // whose title holds the words come first, then those that hold them most often.
  struct Hit {
    // Points into l.file, which lives until the page has been built.
    const HelpTopic* topic;
    bool inTitle;
    size_t count;
    std::string snippet;
  };
  std::vector<Hit> hits;
  for (const HelpTopic& t : l.file->topics) {
    if (t.index) continue;
    std::string body = plainText(t.html, true);
    // The line breaks keep the end of one part and the start of the next from making up a word
    // together.
    std::string haystack = lowerAscii(t.title + "\n" + body);
    for (const std::string& k : t.keywords) haystack += "\n" + lowerAscii(k);
    bool all = true, inTitle = true;
    size_t count = 0;
    for (const std::string& w : words) {
      // Parts of words count too: "print" is found in "printer". If two words occur 3 and 2 times,
      // the topic's count is 5.
      size_t n = occurrences(haystack, w);
      if (n == 0) all = false;
      if (lowerAscii(t.title).find(w) == std::string::npos) inTitle = false;
      count += n;
    }
    // The snippet shows the text under the title, not the title again.
    if (body.rfind(t.title, 0) == 0) body = trim(body.substr(t.title.size()));
    if (all) hits.push_back({&t, inTitle, count, snippet(body, words)});
  }
  // A title that holds all the words outranks any count: such a topic with count 1 comes before
  // one with count 20 that has them only in its text. Ties keep the order of the file.
  std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
    if (a.inTitle != b.inTitle) return a.inTitle;
    return a.count > b.count;
  });
  std::string shown = trim(text);
  if (hits.empty())
    return errorView(l, "Nothing found", "No help topic matches \"" + shown + "\" in " + l.name + ".",
                     "<p><a href=\"index:\">Show the index of keywords</a></p>");
  std::string items;
  for (const Hit& h : hits) {
    items += "<li>" + topicLink(*h.topic);
    if (!h.snippet.empty()) items += "<br><small>" + h.snippet + "</small>";
    items += "</li>\n";
  }
  HelpView v;
  v.file = l.name;
  v.path = l.path;
  v.title = "Topics matching \"" + shown + "\"";
  std::string count = hits.size() == 1 ? "One topic holds" : std::to_string(hits.size()) + " topics hold";
  v.html = page(l.file->style, "<h1>" + escapeHtml(v.title) + "</h1>\n<p>" + count +
                                   (words.size() == 1 ? " this word" : " all these words") +
                                   ". Choose one of them:</p>\n<ul>\n" + items + "</ul>");
  return v;
}

HelpView followLink(const HelpView& from, const std::string& rawHref) {
  std::string href = rawHref;
  while (!href.empty() && href.front() == ' ') href.erase(href.begin());
  while (!href.empty() && href.back() == ' ') href.pop_back();
  // The lower-case copy only serves to recognise the prefixes; keywords, file names and anchors
  // are taken from href in their own case.
  std::string lower = lowerAscii(href);
  if (lower.rfind("keyword:", 0) == 0) {
    Loaded l = reload(from);
    if (auto problem = fileProblem(l)) return *problem;
    return keywordView(l, percentDecode(href.substr(8)));
  }
  if (lower == "contents:") return contentsOf(from);
  if (lower == "index:") return keywordIndex(from);

  size_t colon = href.find(':');
  size_t hash = href.find('#');
  // A colon before any # marks some other kind of link, such as "mailto:someone". In "#a:b" the
  // colon belongs to the anchor and the link is followed.
  if (colon != std::string::npos && (hash == std::string::npos || colon < hash)) {
    Loaded l = reload(from);
    return errorView(l, "Link not followed", "This link leads out of the help files: " + href);
  }

  // The link is split before it is decoded, so a %23 in a file name does not act as the separator.
  // "other.hlp#intro" gives "other.hlp" and "intro"; without a # the whole link is the file name.
  std::string filePart = percentDecode(href.substr(0, hash));
  std::string anchor = hash == std::string::npos ? "" : percentDecode(href.substr(hash + 1));
  Loaded l;
  if (filePart.empty()) {
    l = reload(from);
  } else {
    std::vector<std::string> dirs;
    // The folder of the file being read is put ahead of the usual ones, so help files that lie
    // together find each other.
    if (!from.path.empty()) dirs.push_back(std::filesystem::path(from.path).parent_path().string());
    for (const std::string& d : helpSearchPath()) dirs.push_back(d);
    l = load(filePart, dirs);
  }
  if (auto problem = fileProblem(l)) return *problem;
  // A link to a file without an anchor opens its contents page.
  if (anchor.empty()) return contentsView(l);
  if (const HelpTopic* t = l.file->byAnchor(anchor)) return topicView(l, *t);
  return errorView(l, "Topic not found", "There is no help topic \"" + anchor + "\" in " + l.name + ".",
                   "<p><a href=\"contents:\">Show the contents of " + escapeHtml(l.name) + "</a></p>");
}

void setIndexTopic(const std::string& file, uint32_t context) {
  // The key is made as contentsView() looks it up: no directories, lower case. A later call for
  // the same name replaces the earlier one, and the number is not checked until a contents page is
  // built.
  indexOverrides[lowerAscii(baseName(file))] = context;
}

// --- the viewer's state ---------------------------------------------------------

const HelpView* shownTopic() {
  // The pointer leads to the viewer's own page, so moving to another page changes what it shows
  // and closing the viewer ends it.
  return current ? &*current : nullptr;
}

void present(const HelpView& view) {
  // A new page ends the way forward. After pages A, B and C, going back twice and presenting D
  // leaves A behind D, while B and C are gone.
  ahead.clear();
  if (current) {
    history.push_back(std::move(*current));
    if (history.size() > kMaxHistory) history.erase(history.begin());
  }
  current = view;
}

bool canGoBack() {
  return current && !history.empty();
}

void goBack() {
  if (!canGoBack()) return;
  // The shown page must be moved to ahead before it is overwritten. Pages only change places
  // between the two lists here and in goForward(), so history cannot outgrow the limit that
  // present() sets.
  ahead.push_back(std::move(*current));
  current = std::move(history.back());
  history.pop_back();
}

bool canGoForward() {
  return current && !ahead.empty();
}

void goForward() {
  if (!canGoForward()) return;
  history.push_back(std::move(*current));
  current = std::move(ahead.back());
  ahead.pop_back();
}

// Forgets the pages and requesters and hides the window. The topics set by setIndexTopic() stay
// for the next time.
void closeViewer() {
  current.reset();
  history.clear();
  ahead.clear();
  requesters.clear();
  platform::backend::hideHelpViewer();
}

// Clears the same state as closeViewer() but does not ask the backend to hide the window.
void viewerClosedByUser() {
  current.reset();
  history.clear();
  ahead.clear();
  requesters.clear();
}

void addRequester(uint16_t hwnd, bool isWindow) {
  // The first entry for an hwnd stands; asking again does not change its isWindow.
  for (const Requester& r : requesters)
    if (r.hwnd == hwnd) return;
  requesters.push_back({hwnd, isWindow});
}

bool removeRequester(uint16_t hwnd, bool (*alive)(uint16_t)) {
  // Besides hwnd this drops requesters whose window has gone since they asked. One that was no
  // window when it asked is never tested with alive and goes only by its own hwnd; a null alive
  // skips the test for all.
  std::erase_if(requesters, [&](const Requester& r) {
    return r.hwnd == hwnd || (r.isWindow && alive && !alive(r.hwnd));
  });
  // True means nobody needs the viewer any longer, also when the list was already empty.
  return requesters.empty();
}

}  // namespace platform::help
