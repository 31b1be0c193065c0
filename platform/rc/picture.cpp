// picture.cpp - reading and checking the XPM pictures of a script; see picture.h.
// Start with readPicture(): the strings of the file, read by the layer's own XPM
// reader (gdi/xpm.h), which the programs read the embedded strings with too.
#include "picture.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string_view>

#include "gdi/xpm.h"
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

}  // namespace

std::vector<std::string> readPicture(const std::string& path, const Location& from) {
  std::ifstream in(path, std::ios::binary);
  if (!in) fail(from, "cannot read picture \"" + path + "\"");
  std::ostringstream ss;
  ss << in.rdbuf();
  std::vector<Line> lines = cStrings(ss.str());
  std::vector<std::string_view> strings;
  for (const Line& l : lines) strings.push_back(l.text);
  xpm::Picture picture;
  xpm::Fault fault;
  if (!xpm::read(strings, picture, &fault)) {
    if (lines.empty()) fail({path, 1}, fault.what);
    fail({path, lines[std::min(fault.string, lines.size() - 1)].at}, fault.what);
  }
  std::vector<std::string> out;
  for (size_t i = 0; i < picture.used; ++i) out.push_back(lines[i].text);
  return out;
}

}  // namespace rc
