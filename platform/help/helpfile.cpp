// helpfile.cpp - reading help files. Start with parseHelpFile().
//
// The help file format
// --------------------
// A help file is one HTML document, UTF-8, readable in any text editor and shown
// as it stands by any browser. Each topic is a <section> element of the body:
//
//   <!DOCTYPE html>
//   <html><head><meta charset="utf-8"><title>Vellumate Help</title>
//   <style> h1 { font-size: 14pt; } </style></head>
//   <body>
//   <section data-index id="contents">
//     <h1>Contents</h1>
//     <p><a href="#open">Opening a card</a></p>
//     <ul data-topics></ul>
//   </section>
//   <section id="open" data-context="1100" data-keywords="open;files;.vmd">
//     <h1>Open</h1>
//     <p>...</p> <p>See also <a href="#1200">Save</a>.</p>
//   </section>
//   </body></html>
//
// Attributes of a topic's <section>, all optional:
//   data-context   the context numbers a program asks for with HELP_CONTEXT,
//                  decimal (or 0x hexadecimal), several separated by blanks or commas.
//                  When two topics claim a number, the first one in the file has it.
//   data-keywords  keywords for HELP_KEY and the viewer's search, separated by ";";
//                  blanks at either end do not count, and case does not matter.
//   data-index     marks the contents topic that HELP_INDEX shows. Without one, the
//                  topic with context 0 is the contents; without that, the viewer
//                  makes a list of all topics.
//   id             the topic's name for links.
// The topic's title is the text of its first <h1>, <h2> or <h3>. Sections do not
// nest: a topic ends at the first </section> after it. Text outside the sections
// is not shown; the <style> elements of the document apply to every topic.
//
// Links, in href:
//   #name          a topic of the same file, by id, by context number or as topic-N
//                  (the Nth topic of the file, counted from 1)
//   FILE#name      a topic of another help file, looked up like the file itself
//   FILE           the contents of another help file
//   keyword:word   the topics that carry a keyword
//   contents:      the contents of the file shown;  index: its keyword index
// An element marked data-topics (for instance <ul data-topics></ul>) is filled with
// a link to every topic of the file, in the order of their titles.
#include "help/helpfile.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <sstream>

#include "kernel/file.h"

namespace platform::help {

namespace {

constexpr size_t kMaxHelpFileBytes = 16 << 20;  // a larger file is no help file of ours

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// Position of the next opening tag `name` (lower case) at or after `from` in the
// lower-cased text, or npos. "<section" does not match "<sections".
size_t findTag(const std::string& lower, const std::string& name, size_t from) {
  std::string open = "<" + name;
  for (size_t p = lower.find(open, from); p != std::string::npos; p = lower.find(open, p + 1)) {
    size_t after = p + open.size();
    if (after >= lower.size() || isSpace(lower[after]) || lower[after] == '>' || lower[after] == '/')
      return p;
  }
  return std::string::npos;
}

// End of the tag that starts at `p` (the position after its '>'), honouring quotes.
size_t tagEnd(const std::string& text, size_t p) {
  char quote = 0;
  for (size_t i = p; i < text.size(); ++i) {
    char c = text[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      return i + 1;
    }
  }
  return std::string::npos;
}

struct Attribute {
  std::string name;  // lower case
  std::string value;
  bool hasValue = false;
};

// The attributes of the tag text between the tag name and '>'.
std::vector<Attribute> parseAttributes(const std::string& tag) {
  std::vector<Attribute> out;
  size_t i = 0, n = tag.size();
  while (i < n) {
    while (i < n && (isSpace(tag[i]) || tag[i] == '/')) ++i;
    if (i >= n || tag[i] == '>') break;
    Attribute a;
    while (i < n && !isSpace(tag[i]) && tag[i] != '=' && tag[i] != '>' && tag[i] != '/')
      a.name += static_cast<char>(std::tolower(static_cast<unsigned char>(tag[i++])));
    while (i < n && isSpace(tag[i])) ++i;
    if (i < n && tag[i] == '=') {
      ++i;
      while (i < n && isSpace(tag[i])) ++i;
      a.hasValue = true;
      if (i < n && (tag[i] == '"' || tag[i] == '\'')) {
        char q = tag[i++];
        while (i < n && tag[i] != q) a.value += tag[i++];
        if (i < n) ++i;
      } else {
        while (i < n && !isSpace(tag[i]) && tag[i] != '>') a.value += tag[i++];
      }
    }
    if (!a.name.empty()) out.push_back(a);
  }
  return out;
}

// The few entities a help file's text uses, and numeric ones.
std::string decodeEntities(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '&') {
      out += s[i];
      continue;
    }
    size_t semi = s.find(';', i);
    if (semi == std::string::npos || semi - i > 10) {
      out += s[i];
      continue;
    }
    std::string name = s.substr(i + 1, semi - i - 1);
    std::string rep;
    if (name == "amp")
      rep = "&";
    else if (name == "lt")
      rep = "<";
    else if (name == "gt")
      rep = ">";
    else if (name == "quot")
      rep = "\"";
    else if (name == "apos")
      rep = "'";
    else if (name == "nbsp")
      rep = " ";
    else if (!name.empty() && name[0] == '#') {
      unsigned long cp = 0;
      try {
        cp = (name.size() > 1 && (name[1] == 'x' || name[1] == 'X')) ? std::stoul(name.substr(2), nullptr, 16)
                                                                     : std::stoul(name.substr(1));
      } catch (...) {
        cp = 0;
      }
      if (cp == 0 || cp > 0x10FFFF) {
        out += s[i];
        continue;
      }
      if (cp < 0x80) {
        rep = static_cast<char>(cp);
      } else if (cp < 0x800) {
        rep += static_cast<char>(0xC0 | (cp >> 6));
        rep += static_cast<char>(0x80 | (cp & 0x3F));
      } else if (cp < 0x10000) {
        rep += static_cast<char>(0xE0 | (cp >> 12));
        rep += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        rep += static_cast<char>(0x80 | (cp & 0x3F));
      } else {
        rep += static_cast<char>(0xF0 | (cp >> 18));
        rep += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        rep += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        rep += static_cast<char>(0x80 | (cp & 0x3F));
      }
    } else {
      out += s[i];
      continue;
    }
    out += rep;
    i = semi;
  }
  return out;
}

std::vector<uint32_t> parseContexts(const std::string& v) {
  std::vector<uint32_t> out;
  std::string item;
  auto flush = [&] {
    if (item.empty()) return;
    try {
      size_t used = 0;
      unsigned long n = std::stoul(item, &used, 0);
      if (used == item.size() && n <= 0xFFFFFFFFul) out.push_back(static_cast<uint32_t>(n));
    } catch (...) {
    }
    item.clear();
  };
  for (char c : v) {
    if (isSpace(c) || c == ',' || c == ';')
      flush();
    else
      item += c;
  }
  flush();
  return out;
}

std::vector<std::string> parseKeywords(const std::string& v) {
  std::vector<std::string> out;
  std::stringstream ss(v);
  std::string item;
  while (std::getline(ss, item, ';')) {
    item = trim(decodeEntities(item));
    if (!item.empty()) out.push_back(item);
  }
  return out;
}

std::string searchableText(const std::string& text);

// The first heading of a topic.
std::string findTitle(const std::string& html) {
  std::string lower = searchableText(html);
  size_t best = std::string::npos;
  std::string level;
  for (const char* h : {"h1", "h2", "h3"}) {
    size_t p = findTag(lower, h, 0);
    if (p < best) {
      best = p;
      level = h;
    }
  }
  if (best == std::string::npos) return "";
  size_t start = tagEnd(html, best);
  if (start == std::string::npos) return "";
  size_t end = lower.find("</" + level, start);
  if (end == std::string::npos) end = html.size();
  return plainText(html.substr(start, end - start));
}

// The text in lower case with its comments blanked out, so that no tag is found
// inside a comment; positions stay those of the text.
std::string searchableText(const std::string& text) {
  std::string lower = lowerAscii(text);
  for (size_t p = lower.find("<!--"); p != std::string::npos; p = lower.find("<!--", p)) {
    size_t end = lower.find("-->", p + 4);
    end = end == std::string::npos ? lower.size() : end + 3;
    std::fill(lower.begin() + static_cast<std::ptrdiff_t>(p),
              lower.begin() + static_cast<std::ptrdiff_t>(end), ' ');
    p = end;
  }
  return lower;
}

}  // namespace

std::string trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && isSpace(s[b])) ++b;
  while (e > b && isSpace(s[e - 1])) --e;
  return s.substr(b, e - b);
}

std::string plainText(const std::string& html, bool tagsSeparate) {
  std::string text;
  bool inTag = false;
  for (char c : html) {
    if (c == '<') {
      inTag = true;
    } else if (c == '>') {
      inTag = false;
      if (tagsSeparate) text += ' ';
    } else if (!inTag) {
      text += c;
    }
  }
  text = decodeEntities(text);
  std::string out;
  bool blank = false;
  for (char c : text) {
    if (isSpace(c)) {
      blank = !out.empty();
      continue;
    }
    if (blank) out += ' ';
    blank = false;
    out += c;
  }
  return out;
}

std::string lowerAscii(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

std::string escapeHtml(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::optional<HelpFile> parseHelpFile(const std::string& text) {
  std::string lower = searchableText(text);
  HelpFile file;

  size_t t = findTag(lower, "title", 0);
  if (t != std::string::npos) {
    size_t start = tagEnd(text, t);
    size_t end = start == std::string::npos ? std::string::npos : lower.find("</title", start);
    if (end != std::string::npos) file.title = plainText(text.substr(start, end - start));
  }
  for (size_t p = findTag(lower, "style", 0); p != std::string::npos; p = findTag(lower, "style", p + 1)) {
    size_t start = tagEnd(text, p);
    if (start == std::string::npos) break;
    size_t end = lower.find("</style", start);
    if (end == std::string::npos) break;
    file.style += text.substr(start, end - start);
  }

  size_t pos = 0;
  while ((pos = findTag(lower, "section", pos)) != std::string::npos) {
    size_t bodyStart = tagEnd(text, pos);
    if (bodyStart == std::string::npos) break;
    size_t nameEnd = pos + std::string("<section").size();
    HelpTopic topic;
    for (const Attribute& a : parseAttributes(text.substr(nameEnd, bodyStart - 1 - nameEnd))) {
      if (a.name == "data-context")
        topic.contexts = parseContexts(a.value);
      else if (a.name == "data-keywords")
        topic.keywords = parseKeywords(a.value);
      else if (a.name == "data-index")
        topic.index = true;
      else if (a.name == "id")
        topic.id = trim(a.value);
    }
    size_t bodyEnd = lower.find("</section", bodyStart);
    if (bodyEnd == std::string::npos) bodyEnd = text.size();
    topic.html = text.substr(bodyStart, bodyEnd - bodyStart);
    topic.title = findTitle(topic.html);
    if (topic.title.empty()) topic.title = "Untitled topic";
    if (!topic.id.empty())
      topic.anchor = topic.id;
    else if (!topic.contexts.empty())
      topic.anchor = std::to_string(topic.contexts.front());
    else
      topic.anchor = "topic-" + std::to_string(file.topics.size() + 1);
    file.topics.push_back(std::move(topic));
    pos = bodyEnd;
  }
  if (file.topics.empty()) return std::nullopt;
  return file;
}

// Only a regular file is read; a FIFO or a device is refused at once, without
// waiting in open() or read().
std::optional<HelpFile> loadHelpFile(const std::string& path, bool* readable) {
  std::optional<std::string> text = readRegularFile(path, kMaxHelpFileBytes);
  if (readable) *readable = text.has_value();
  if (!text) return std::nullopt;
  return parseHelpFile(*text);
}

const HelpTopic* HelpFile::byContext(uint32_t context) const {
  for (const HelpTopic& t : topics)
    if (std::find(t.contexts.begin(), t.contexts.end(), context) != t.contexts.end()) return &t;
  return nullptr;
}

const HelpTopic* HelpFile::byAnchor(const std::string& anchor) const {
  if (anchor.empty()) return nullptr;
  for (const HelpTopic& t : topics)
    if (t.id == anchor) return &t;
  for (const HelpTopic& t : topics)
    if (t.anchor == anchor) return &t;
  std::vector<uint32_t> n = parseContexts(anchor);
  if (n.size() == 1 && std::to_string(n[0]) == anchor) return byContext(n[0]);
  return nullptr;
}

std::vector<const HelpTopic*> HelpFile::byKeyword(const std::string& keyword) const {
  std::vector<const HelpTopic*> out;
  std::string key = lowerAscii(trim(keyword));
  if (key.empty()) return out;
  for (const HelpTopic& t : topics)
    for (const std::string& k : t.keywords)
      if (lowerAscii(k) == key) {
        out.push_back(&t);
        break;
      }
  return out;
}

const HelpTopic* HelpFile::contents() const {
  for (const HelpTopic& t : topics)
    if (t.index) return &t;
  return byContext(0);
}

std::string findHelpFile(const std::string& name, const std::vector<std::string>& dirs) {
  namespace fs = std::filesystem;
  if (name.empty()) return "";
  std::error_code ec;
  auto lookIn = [&](const fs::path& dir, const std::string& base) -> std::string {
    fs::path exact = dir / base;
    if (fs::is_regular_file(exact, ec)) return exact.string();
    std::string want = lowerAscii(base);
    fs::directory_iterator it(dir.empty() ? fs::path(".") : dir, ec);
    if (ec) return "";
    std::vector<std::string> matches;
    for (const fs::directory_entry& e : it) {
      std::string fname = e.path().filename().string();
      if (lowerAscii(fname) == want && e.is_regular_file(ec)) matches.push_back((dir / fname).string());
    }
    if (matches.empty()) return "";
    std::sort(matches.begin(), matches.end());  // the same choice on every run
    return matches.front();
  };
  fs::path p(name);
  if (p.has_parent_path()) return lookIn(p.parent_path(), p.filename().string());
  for (const std::string& d : dirs) {
    if (d.empty()) continue;
    std::string found = lookIn(fs::path(d), name);
    if (!found.empty()) return found;
  }
  return "";
}

}  // namespace platform::help
