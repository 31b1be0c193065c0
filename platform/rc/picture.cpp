// picture.cpp - reading and checking the XPM pictures of a script; see picture.h.
// Start with readPicture(): the strings of the file, then header, colour lines and
// rows in the order of the file.
#include "picture.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string_view>

#include "tokens.h"

namespace rc {

namespace {

// Turns a picture file into a list of string literals, each with its starting line, then checks
// them by position: string 0 is the header, the next ncolors are colours, the next h are rows.
// readPicture() drives this; cStrings() splits the file and small helpers judge words, numbers and
// colour names. The header comes first because its counts fix how many strings follow and how wide
// a key is. The colour pass then fills the key set in which the row pass looks up its pixels. The
// first fault throws.
struct Line {
  std::string text;
  int at;  // the line of the file the string starts on
};

// The string literals of a C file.
std::vector<Line> cStrings(const std::string& src) {
  // Neighbouring literals stay separate entries, one per picture line, and the C declaration
  // around them is passed over unparsed. Newlines inside comments must be counted too, or later
  // faults would name the wrong line.
  std::vector<Line> out;
  int line = 1;
  for (size_t i = 0; i < src.size();) {
    char c = src[i];
    if (c == '\n') {
      ++line, ++i;
    } else if (src.compare(i, 2, "/*") == 0) {
      size_t e = src.find("*/", i + 2);
      // An unclosed comment runs to the end of the file, so no string is found after it.
      e = e == std::string::npos ? src.size() : e + 2;
      line += static_cast<int>(
          std::count(src.begin() + static_cast<long>(i), src.begin() + static_cast<long>(e), '\n'));
      i = e;
    } else if (src.compare(i, 2, "//") == 0) {
      while (i < src.size() && src[i] != '\n') ++i;
    } else if (c == '"') {
      std::string s;
      int at = line;
      ++i;
      while (i < src.size() && src[i] != '"' && src[i] != '\n') {
        if (src[i] == '\\' && i + 1 < src.size()) {
          char e = src[i + 1];
          // An escape other than \n and \t gives the escaped character itself: "a\"b" yields the
          // three characters a"b, so row widths are counted after decoding.
          s += e == 'n' ? '\n' : e == 't' ? '\t' : e;
          i += 2;
        } else {
          s += src[i++];
        }
      }
      if (i < src.size() && src[i] == '"') ++i;
      out.push_back({std::move(s), at});
    } else {
      ++i;
    }
  }
  return out;
}

std::string lower(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return r;
}

// Accepts only a string that is a decimal number from end to end: "12x", "+5" and a value too
// large for int are refused. On false, v must not be used.
bool parseInt(std::string_view s, int& v) {
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 10);
  return ec == std::errc() && p == s.data() + s.size();
}

// The views point into the text behind `s`, which must outlive them. Runs of white space give no
// empty words.
std::vector<std::string_view> words(std::string_view s) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    size_t b = i;
    while (i < s.size() && !std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    if (i > b) out.push_back(s.substr(b, i - b));
  }
  return out;
}

bool isKey(std::string_view w) {
  return w == "c" || w == "m" || w == "g" || w == "g4" || w == "s";
}

// The colour names a picture may use, written in any case, with or without
// spaces: names of the X11 colour database that Qt's XPM reader, which the
// programs read their pictures with, gives their X11 values (it reads a name it
// does not know as black), and grayNN or greyNN from 0 to 100.
constexpr const char* kColorNames[] = {
    "black",  "white",    "red",      "green",     "blue",      "yellow",  "cyan",      "magenta",     "gray",
    "grey",   "darkgray", "darkgrey", "lightgray", "lightgrey", "darkred", "darkgreen", "darkblue",    "navy",
    "maroon", "purple",   "orange",   "brown",     "pink",      "gold",    "darkcyan",  "darkmagenta",
};

// "None", "#" with 3, 6, 9 or 12 hex digits, or one of the names above.
bool knownColor(const std::string& value) {
  std::string v = lower(value);
  if (v == "none") return true;
  if (v[0] == '#') {
    size_t n = v.size() - 1;
    return (n == 3 || n == 6 || n == 9 || n == 12) &&
           std::all_of(v.begin() + 1, v.end(), [](unsigned char c) { return std::isxdigit(c); });
  }
  // "Light Grey" is compared as "lightgrey", and "gray 50" as "gray50".
  v.erase(std::remove(v.begin(), v.end(), ' '), v.end());
  for (const char* name : kColorNames)
    if (v == name) return true;
  int percent;
  return v.size() > 4 && (v.compare(0, 4, "gray") == 0 || v.compare(0, 4, "grey") == 0) &&
         parseInt(std::string_view(v).substr(4), percent) && percent >= 0 && percent <= 100;
}

}  // namespace

std::vector<std::string> readPicture(const std::string& path, const Location& from) {
  std::ifstream in(path, std::ios::binary);
  if (!in) fail(from, "cannot read picture \"" + path + "\"");
  std::ostringstream ss;
  ss << in.rdbuf();
  std::vector<Line> lines = cStrings(ss.str());
  if (lines.empty()) fail({path, 1}, "no XPM data (no strings) in the picture");
  // Clamps the index to the last string, so a fault can be reported even when the string it
  // concerns is absent.
  auto at = [&](size_t i) { return Location{path, lines[std::min(i, lines.size() - 1)].at}; };

  std::vector<std::string_view> head = words(lines[0].text);
  int w, h, ncolors, cpp;
  if (head.size() != 4 && head.size() != 6 && !(head.size() == 5 && head[4] == "XPMEXT") &&
      !(head.size() == 7 && head[6] == "XPMEXT"))
    fail(at(0), "XPM header must be \"width height ncolors chars_per_pixel [x_hot y_hot]\"");
  if (!parseInt(head[0], w) || !parseInt(head[1], h) || !parseInt(head[2], ncolors) ||
      !parseInt(head[3], cpp))
    fail(at(0), "XPM header holds a value that is not a number");
  // These bounds also keep later sums small: a row is at most 4096 * 4 = 16384 characters.
  if (w <= 0 || h <= 0 || w > 4096 || h > 4096) fail(at(0), "XPM size out of range (1 to 4096)");
  if (cpp < 1 || cpp > 4) fail(at(0), "XPM chars per pixel must be 1 to 4");
  if (ncolors < 1 || ncolors > 65535) fail(at(0), "XPM colour count out of range");
  if (head.size() >= 6) {
    int hotX, hotY;
    if (!parseInt(head[4], hotX) || !parseInt(head[5], hotY))
      fail(at(0), "XPM hot spot is not a pair of numbers");
    if (hotX < 0 || hotY < 0 || hotX >= w || hotY >= h) fail(at(0), "XPM hot spot outside the picture");
  }
  // A header "16 16 3 1" needs 1 + 3 + 16 = 20 strings. The check below lets the later passes
  // index `lines` without testing again.
  const size_t used = 1 + static_cast<size_t>(ncolors) + static_cast<size_t>(h);
  if (lines.size() < used)
    fail(at(lines.size() - 1), "XPM has fewer colour lines or rows than its header says");

  // std::less<> lets find() take a string_view, so no string is built for each pixel.
  std::set<std::string, std::less<>> keys;
  for (size_t ln = 1; ln <= static_cast<size_t>(ncolors); ++ln) {
    const std::string& line = lines[ln].text;
    if (line.size() < static_cast<size_t>(cpp)) fail(at(ln), "XPM colour line too short");
    // The key is cut by width, not by white space, because a space is a valid key character: with
    // cpp 1, "  c None" has the key " " and the rest " c None".
    std::string key = line.substr(0, cpp);
    std::vector<std::string_view> ws = words(std::string_view(line).substr(cpp));
    // Values may be several words ("light grey"); a value runs up to the next key.
    std::map<std::string, std::string> values;
    for (size_t j = 0; j < ws.size();) {
      if (!isKey(ws[j]))
        fail(at(ln),
             "XPM colour line: expected a key (c, m, g, g4, s), found \"" + std::string(ws[j]) + "\"");
      std::string k(ws[j++]);
      std::string v;
      while (j < ws.size() && !isKey(ws[j])) {
        if (!v.empty()) v += ' ';
        v += ws[j++];
      }
      if (v.empty()) fail(at(ln), "XPM colour line: key \"" + k + "\" has no value");
      // emplace keeps the first value when a line repeats a key.
      values.emplace(k, v);
    }
    // Picks the value to check in the order c, g, g4, m. The key s alone does not count as a
    // colour.
    const std::string* color = nullptr;
    for (const char* k : {"c", "g", "g4", "m"})
      if (!color && values.count(k)) color = &values[k];
    if (!color) fail(at(ln), "XPM colour line has no colour (key c)");
    if (!knownColor(*color)) fail(at(ln), "XPM colour \"" + *color + "\" is not known");
    if (!keys.insert(key).second) fail(at(ln), "XPM colour \"" + key + "\" defined twice");
  }

  for (int y = 0; y < h; ++y) {
    size_t ln = 1 + static_cast<size_t>(ncolors) + static_cast<size_t>(y);
    std::string_view row = lines[ln].text;
    if (row.size() != static_cast<size_t>(w) * cpp)
      fail(at(ln), "XPM row " + std::to_string(y) + " has " + std::to_string(row.size()) +
                       " characters, expected " + std::to_string(w * cpp));
    // Pixel x covers cpp characters from x * cpp: with cpp 2, pixel 3 is characters 6 and 7.
    for (int x = 0; x < w; ++x)
      if (keys.find(row.substr(static_cast<size_t>(x) * cpp, cpp)) == keys.end())
        fail(at(ln), "XPM row " + std::to_string(y) + " uses a colour \"" +
                         std::string(row.substr(static_cast<size_t>(x) * cpp, cpp)) +
                         "\" that is not defined");
  }

  std::vector<std::string> out;
  // Strings beyond the header's count are dropped here.
  for (size_t i = 0; i < used; ++i) out.push_back(lines[i].text);
  return out;
}

}  // namespace rc
