// profile.cpp - the layer's win.ini: GetProfileString, GetProfileInt, WriteProfileString.
//
// The file is ${XDG_CONFIG_HOME:-~/.config}/vellumate/win.ini. The first time any
// call finds it missing, with no vellumate/ folder yet, it is made a copy of the
// file that earlier versions kept in win16/ beside it (which is left as it is);
// without one, or when only the file was deleted, it is created with the defaults
// below. It is read afresh on every call, so an edit made on disk while a
// program runs is seen at once. A file that
// cannot be read, or that holds a line which is no section, key=value, comment or
// blank, counts as empty: reads give the caller's default, and writes refuse to
// touch it rather than lose what the user wrote. Section and key names match
// without regard to case; values are trimmed, and a value in matching quotes loses
// them. A write replaces the file in one step, as a program's save replaces its
// file (kernel/file.cpp), keeping its mode and owner and following a link.
//
// Only a regular file of at most kMaxFileBytes counts: a FIFO or a device named
// win.ini (or a link to one) is opened without blocking and refused at once, and a
// larger file is not read at all (reads give the defaults, writes leave it alone),
// so a runaway win.ini costs neither time nor memory. The watch on the file
// (backend) reads it through the same reader. The user is told once why win.ini
// was not read, and again only after it has been read well in between. A UTF-8
// byte-order mark at its start is passed over, and kept when the file is written.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "backend/backend.h"
#include "kernel/file.h"
#include "kernel/session.h"
#include "win16.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kMaxFileBytes = 1 << 20;  // a win.ini larger than this is not read
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

std::string toldProblem;  // what the user was last told of win.ini; "" once it read well

// A new win.ini names the printer the start of the session says (boot/boot.cpp).
std::string defaults() {
  return "[windows]\ndevice=" + platform::defaultPrinter() + "\n";
}

// The user's settings folder, "" when there is none.
std::string configHome() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && *xdg) return xdg;
  const char* home = std::getenv("HOME");
  if (!home || !*home) return "";
  return std::string(home) + "/.config";
}

std::string iniPath() {
  std::string base = configHome();
  return base.empty() ? "" : base + "/" WIN16_SETTINGS_NAME "/win.ini";
}

// What a new win.ini starts with: the one earlier versions kept, else the defaults.
std::string firstContent() {
  std::optional<std::string> earlier =
      platform::readRegularFile(configHome() + "/win16/win.ini", kMaxFileBytes);
  return earlier ? *earlier : defaults();
}

std::string trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

bool sameName(const std::string& a, const char* b) {
  size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

struct Line {
  enum Kind { Blank, Comment, Section, Key } kind = Blank;
  std::string text;  // the line as in the file
  std::string name;  // section or key name
  std::string value;
};

// Tells the user, once for each new problem, that win.ini was not read and why.
void tellProblem(const std::string& path, const std::string& why) {
  if (why == toldProblem) return;
  toldProblem = why;
  if (!why.empty()) platform::tellUser(path + " was not read: " + why + ". The programs use their defaults.");
}

std::string refusalText(platform::ReadRefusal why) {
  switch (why) {
    case platform::ReadRefusal::NotAFile:
      return "it is not a regular file (a pipe, a device or a folder)";
    case platform::ReadRefusal::TooLarge:
      return "it is larger than 1 MB";
    default:
      return "it cannot be read";
  }
}

// win.ini's bytes as read, within the bound; nothing when it cannot be read.
std::optional<std::string> readBounded(const std::string& path, platform::ReadRefusal* why) {
  return platform::readRegularFile(path, kMaxFileBytes, why);
}

std::optional<std::string> currentBytes(const std::string& path) {
  return readBounded(path, nullptr);
}

struct Loaded {
  std::vector<Line> lines;
  bool byteOrderMark = false;
};

// The lines of win.ini, creating the file first when it is missing; nothing when it
// cannot be read or is malformed.
std::optional<Loaded> load() {
  std::string path = iniPath();
  if (path.empty()) return std::nullopt;
  std::error_code ec;
  if (!fs::exists(path, ec)) {
    // The earlier file is taken over only with the new folder, at the first use:
    // a user who deletes win.ini to start afresh gets the defaults, not it again.
    bool firstUse = !fs::exists(fs::path(path).parent_path(), ec);
    fs::create_directories(fs::path(path).parent_path(), ec);
    if (!platform::replaceFile(path, firstUse ? firstContent() : defaults())) {
      tellProblem(path, "it is missing and could not be made");
      return std::nullopt;
    }
  }
  platform::backend::watchProfile(path, currentBytes);
  platform::ReadRefusal refusal;
  std::optional<std::string> read = readBounded(path, &refusal);
  if (!read) {
    tellProblem(path, refusalText(refusal));
    return std::nullopt;
  }
  std::string& all = *read;
  if (all.find('\0') != std::string::npos) {
    tellProblem(path, "it holds zero bytes, so it is no text file");
    return std::nullopt;
  }
  Loaded loaded;
  if (all.compare(0, 3, kByteOrderMark) == 0) {
    all.erase(0, 3);
    loaded.byteOrderMark = true;
  }

  std::vector<Line>& lines = loaded.lines;
  bool inSection = false;
  // Line by line without a string stream, whose locale the programs have no other
  // use for: setting it up touches a good part of the C++ library's pages.
  std::string raw;
  for (size_t at = 0, end; at < all.size(); at = end + 1) {
    end = all.find('\n', at);
    if (end == std::string::npos) end = all.size();
    raw.assign(all, at, end - at);
    // The text keeps a CRLF line's CR, so a rewrite gives back the line's bytes.
    Line l;
    l.text = raw;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    std::string t = trim(raw);
    std::string bad = "line " + std::to_string(lines.size() + 1) + " is ";
    if (t.empty()) {
      l.kind = Line::Blank;
    } else if (t[0] == ';' || t[0] == '#') {
      l.kind = Line::Comment;
    } else if (t[0] == '[') {
      if (t.back() != ']' || t.size() < 3) {
        tellProblem(path, bad + "no [section] name");
        return std::nullopt;
      }
      l.kind = Line::Section;
      l.name = trim(t.substr(1, t.size() - 2));
      inSection = true;
    } else {
      size_t eq = t.find('=');
      if (eq == std::string::npos || !inSection || trim(t.substr(0, eq)).empty()) {
        tellProblem(path, bad + (inSection ? "neither a [section], a key=value line nor a comment"
                                           : "a setting before the first [section]"));
        return std::nullopt;
      }
      l.kind = Line::Key;
      l.name = trim(t.substr(0, eq));
      l.value = trim(t.substr(eq + 1));
      if (l.value.size() >= 2 && (l.value[0] == '"' || l.value[0] == '\'') && l.value.back() == l.value[0])
        l.value = l.value.substr(1, l.value.size() - 2);
    }
    lines.push_back(std::move(l));
  }
  tellProblem(path, "");
  return loaded;
}

// Copies a list of names, each ended by a NUL, with one more NUL at the end. When
// they do not all fit, the last one is cut and two NULs end the buffer.
int16_t copyList(const std::vector<std::string>& names, LPSTR buf, int16_t size) {
  size_t cap = static_cast<size_t>(size);
  if (cap < 2) {
    buf[0] = '\0';
    return 0;
  }
  size_t pos = 0;
  for (const std::string& s : names) {
    if (pos + s.size() + 1 > cap - 1) {
      size_t room = cap - 2 > pos ? cap - 2 - pos : 0;
      std::memcpy(buf + pos, s.data(), room);
      buf[cap - 2] = '\0';
      buf[cap - 1] = '\0';
      return static_cast<int16_t>(cap - 2);
    }
    std::memcpy(buf + pos, s.data(), s.size());
    buf[pos + s.size()] = '\0';
    pos += s.size() + 1;
  }
  buf[pos] = '\0';
  if (pos == 0) buf[1] = '\0';
  return static_cast<int16_t>(pos);
}

int16_t copyText(const std::string& s, LPSTR buf, int16_t size) {
  size_t n = s.size();
  if (n > static_cast<size_t>(size - 1)) n = static_cast<size_t>(size - 1);
  std::memcpy(buf, s.data(), n);
  buf[n] = '\0';
  return static_cast<int16_t>(n);
}

const std::string* findValue(const std::vector<Line>& lines, const char* app, const char* key) {
  bool in = false;
  for (const Line& l : lines) {
    if (l.kind == Line::Section)
      in = sameName(l.name, app);
    else if (in && l.kind == Line::Key && sameName(l.name, key))
      return &l.value;
  }
  return nullptr;
}

bool hasLineBreak(const char* s) {
  return s && std::strpbrk(s, "\r\n") != nullptr;
}

}  // namespace

int16_t FAR PASCAL GetProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault,
                                    LPSTR lpReturnedString, int16_t nSize) {
  if (lpReturnedString == nullptr || nSize <= 0) return 0;
  std::vector<Line> lines = load().value_or(Loaded{}).lines;
  if (lpAppName == nullptr || lpKeyName == nullptr) {
    std::vector<std::string> names;
    bool in = false;
    for (const Line& l : lines) {
      if (l.kind == Line::Section) {
        in = lpAppName && sameName(l.name, lpAppName);
        if (!lpAppName) names.push_back(l.name);
      } else if (in && l.kind == Line::Key) {
        bool seen = false;
        for (const std::string& n : names) seen = seen || sameName(n, l.name.c_str());
        if (!seen) names.push_back(l.name);
      }
    }
    return copyList(names, lpReturnedString, nSize);
  }
  const std::string* v = findValue(lines, lpAppName, lpKeyName);
  return copyText(v ? *v : trim(lpDefault ? lpDefault : ""), lpReturnedString, nSize);
}

WORD FAR PASCAL GetProfileInt(LPCSTR lpAppName, LPCSTR lpKeyName, int16_t nDefault) {
  if (!lpAppName || !lpKeyName) return static_cast<WORD>(nDefault);
  std::vector<Line> lines = load().value_or(Loaded{}).lines;
  const std::string* v = findValue(lines, lpAppName, lpKeyName);
  if (!v) return static_cast<WORD>(nDefault);
  // The leading digits count; a value that starts otherwise (or is negative) is 0.
  unsigned long n = 0;
  for (char c : *v) {
    if (c < '0' || c > '9') break;
    n = (n * 10 + static_cast<unsigned long>(c - '0')) & 0xFFFFFFFFul;
  }
  return static_cast<WORD>(n);
}

BOOL FAR PASCAL WriteProfileString(LPCSTR lpApplicationName, LPCSTR lpKeyName, LPCSTR lpString) {
  // Nothing is cached, so the "flush" form has nothing to do.
  if (lpApplicationName == nullptr) return lpKeyName == nullptr && lpString == nullptr;
  std::string app = trim(lpApplicationName);
  std::string key = lpKeyName ? trim(lpKeyName) : "";
  // A name or value that would change the file's structure is refused.
  if (app.empty() || app.find(']') != std::string::npos || hasLineBreak(lpApplicationName)) return FALSE;
  if (lpKeyName && (key.empty() || key.find('=') != std::string::npos || key[0] == '[' || key[0] == ';' ||
                    key[0] == '#' || hasLineBreak(lpKeyName)))
    return FALSE;
  if (hasLineBreak(lpString)) return FALSE;

  std::optional<Loaded> loaded = load();
  if (!loaded) return FALSE;
  std::vector<Line>& lines = loaded->lines;

  // The first section of this name: [begin, end) holds its header and its lines.
  size_t begin = lines.size(), end = lines.size();
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].kind != Line::Section) continue;
    if (begin == lines.size()) {
      if (sameName(lines[i].name, app.c_str())) begin = i;
    } else {
      end = i;
      break;
    }
  }
  std::vector<std::string> out;
  for (const Line& l : lines) out.push_back(l.text);
  // New lines end as the file's first line does: CR LF in a file written so.
  std::string cr = !lines.empty() && !lines[0].text.empty() && lines[0].text.back() == '\r' ? "\r" : "";

  if (lpKeyName == nullptr) {
    if (begin < lines.size())
      out.erase(out.begin() + static_cast<long>(begin), out.begin() + static_cast<long>(end));
  } else if (begin == lines.size()) {
    if (lpString) {
      if (!lines.empty() && lines.back().kind != Line::Blank) out.push_back(cr);
      out.push_back("[" + app + "]" + cr);
      out.push_back(key + "=" + lpString + cr);
    }
  } else {
    std::optional<size_t> found;
    size_t lastContent = begin;
    for (size_t i = begin + 1; i < end; ++i) {
      if (lines[i].kind != Line::Blank) lastContent = i;
      if (lines[i].kind == Line::Key && sameName(lines[i].name, key.c_str()) && !found) found = i;
    }
    if (!lpString) {
      for (size_t i = end; i-- > begin + 1;)
        if (lines[i].kind == Line::Key && sameName(lines[i].name, key.c_str()))
          out.erase(out.begin() + static_cast<long>(i));
    } else if (found) {
      bool crlf = !lines[*found].text.empty() && lines[*found].text.back() == '\r';
      out[*found] = lines[*found].name + "=" + lpString + (crlf ? "\r" : "");
    } else {
      out.insert(out.begin() + static_cast<long>(lastContent + 1), key + "=" + lpString + cr);
    }
  }

  // A write that changes no line leaves the file as it is: a program that stores
  // its settings again as they stand (a card reopened at the top of its recent
  // list) costs no replacement of the file.
  if (std::equal(out.begin(), out.end(), lines.begin(), lines.end(),
                 [](const std::string& o, const Line& l) { return o == l.text; }))
    return TRUE;
  std::string text = loaded->byteOrderMark ? kByteOrderMark : "";
  for (const std::string& l : out) text += l + "\n";
  return platform::replaceFile(iniPath(), text) ? TRUE : FALSE;
}
