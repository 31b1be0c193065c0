// help.cpp - the pages of the help viewer and its state; see help.h. Start with
// lookupHelp(), which answers one WinHelp request.
#include "help/help.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>

#include "help/helpfile.h"
#include "win16.h"

namespace platform::help {

namespace {

constexpr size_t kMaxHistory = 200;

// The look of the pages the viewer makes itself (errors, lists); a help file's own
// <style> comes after it and may change it.
const char* const kBaseStyle =
    "body { font-family: \"DejaVu Sans\", sans-serif; }\n"
    "h1 { font-size: 15pt; margin-bottom: 6px; }\n"
    "h2 { font-size: 12pt; }\n"
    "p.error { font-weight: bold; }\n";

struct Loaded {
  std::string name;  // as asked for, without directories
  std::string path;  // "" when not found
  std::optional<HelpFile> file;
  bool readable = false;
};

std::optional<HelpView> current;
std::vector<HelpView> history;

struct Requester {
  uint16_t hwnd;
  bool isWindow;  // it was a live window when it asked
};
std::vector<Requester> requesters;

// HELP_SETINDEX: the contents topic a program chose for a file, by lower-case name.
std::map<std::string, uint32_t> indexOverrides;

std::string baseName(const std::string& file) {
  return std::filesystem::path(file).filename().string();
}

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
    std::string lower = lowerAscii(out);
    size_t mark = lower.find("data-topics", from);
    if (mark == std::string::npos) break;
    size_t open = lower.rfind('<', mark);
    size_t close = lower.find('>', mark);
    if (open == std::string::npos || close == std::string::npos) break;
    size_t nameEnd = open + 1;
    while (nameEnd < lower.size() && std::isalnum(static_cast<unsigned char>(lower[nameEnd]))) ++nameEnd;
    std::string tag = lower.substr(open + 1, nameEnd - open - 1);
    size_t end = lower.find("</" + tag, close);
    if (tag.empty() || end == std::string::npos) break;
    std::string items = topicList(f);
    if (tag != "ul" && tag != "ol") items = "<ul>\n" + items + "</ul>\n";
    out = out.substr(0, close + 1) + "\n" + items + out.substr(end);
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
  l.path = from.path;
  if (!l.path.empty()) l.file = loadHelpFile(l.path, &l.readable);
  return l;
}

}  // namespace

std::vector<std::string> helpSearchPath() {
  std::vector<std::string> dirs;
  std::string prog = platform::qt::programDirectory();
  if (!prog.empty()) {
    dirs.push_back(prog);
    dirs.push_back(prog + "/../share/vellumate");
  }
  if (const char* bin = std::getenv("VELLUMATE_BIN"); bin && *bin) dirs.push_back(bin);
  dirs.push_back(".");
  return dirs;
}

HelpView lookupHelp(const std::string& file, uint16_t command, uint32_t data, const std::string& keyword) {
  Loaded l = load(file, helpSearchPath());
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
  std::string want = lowerAscii(text);
  while (!want.empty() && want.front() == ' ') want.erase(want.begin());
  while (!want.empty() && want.back() == ' ') want.pop_back();
  if (want.empty()) return keywordIndex(from);
  if (!l.file->byKeyword(want).empty()) return keywordView(l, text);
  std::vector<const HelpTopic*> found;
  for (const HelpTopic& t : l.file->topics) {
    bool hit = lowerAscii(t.title).find(want) != std::string::npos;
    for (const std::string& k : t.keywords) hit = hit || lowerAscii(k).find(want) != std::string::npos;
    if (hit) found.push_back(&t);
  }
  if (found.empty())
    return errorView(l, "Nothing found", "No help topic matches \"" + text + "\" in " + l.name + ".",
                     "<p><a href=\"index:\">Show the index of keywords</a></p>");
  return listView(l, "Topics matching \"" + text + "\"", "Choose one of these topics:", found);
}

HelpView followLink(const HelpView& from, const std::string& rawHref) {
  std::string href = rawHref;
  while (!href.empty() && href.front() == ' ') href.erase(href.begin());
  while (!href.empty() && href.back() == ' ') href.pop_back();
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
  if (colon != std::string::npos && (hash == std::string::npos || colon < hash)) {
    Loaded l = reload(from);
    return errorView(l, "Link not followed", "This link leads out of the help files: " + href);
  }

  std::string filePart = percentDecode(href.substr(0, hash));
  std::string anchor = hash == std::string::npos ? "" : percentDecode(href.substr(hash + 1));
  Loaded l;
  if (filePart.empty()) {
    l = reload(from);
  } else {
    std::vector<std::string> dirs;
    if (!from.path.empty()) dirs.push_back(std::filesystem::path(from.path).parent_path().string());
    for (const std::string& d : helpSearchPath()) dirs.push_back(d);
    l = load(filePart, dirs);
  }
  if (auto problem = fileProblem(l)) return *problem;
  if (anchor.empty()) return contentsView(l);
  if (const HelpTopic* t = l.file->byAnchor(anchor)) return topicView(l, *t);
  return errorView(l, "Topic not found", "There is no help topic \"" + anchor + "\" in " + l.name + ".",
                   "<p><a href=\"contents:\">Show the contents of " + escapeHtml(l.name) + "</a></p>");
}

void setIndexTopic(const std::string& file, uint32_t context) {
  indexOverrides[lowerAscii(baseName(file))] = context;
}

// --- the viewer's state ---------------------------------------------------------

const HelpView* shownTopic() {
  return current ? &*current : nullptr;
}

void present(const HelpView& view) {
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
  current = std::move(history.back());
  history.pop_back();
}

void closeViewer() {
  current.reset();
  history.clear();
  requesters.clear();
  platform::qt::hideHelpViewer();
}

void viewerClosedByUser() {
  current.reset();
  history.clear();
  requesters.clear();
}

void addRequester(uint16_t hwnd, bool isWindow) {
  for (const Requester& r : requesters)
    if (r.hwnd == hwnd) return;
  requesters.push_back({hwnd, isWindow});
}

bool removeRequester(uint16_t hwnd, bool (*alive)(uint16_t)) {
  std::erase_if(requesters, [&](const Requester& r) {
    return r.hwnd == hwnd || (r.isWindow && alive && !alive(r.hwnd));
  });
  return requesters.empty();
}

}  // namespace platform::help
