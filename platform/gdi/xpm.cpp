// xpm.cpp - reading an XPM picture; see xpm.h. Start with read(): the header, the
// colour lines and the rows, in the order of the strings.
#include "gdi/xpm.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>
#include <optional>

namespace xpm {

namespace {

// Bounds the work and the arithmetic below: at most 4096 * 4096 = 16777216 pixels, and a row of at
// most 4096 * 4 = 16384 characters, which an int holds. The size message in readHeader() spells
// the limit out, so change both together.
constexpr int kMaxSide = 4096;
constexpr int kMaxColors = 65535;
// Up to this many colours the colour table decides whether a picture is black
// and white; past it the pixels do.
constexpr int kPaletteColors = 256;

// The cast to unsigned char matters: std::tolower is undefined for a negative char, which a byte
// past 0x7F is where char is signed.
std::string lower(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return r;
}

// Succeeds only when the whole of s is one decimal number that fits an int. "12x" fails because p
// stops at the x, and " 12" or "+12" fails because from_chars skips neither blanks nor a plus. A
// minus is accepted, so callers check the range themselves. v may be changed even on failure.
bool parseInt(std::string_view s, int& v) {
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 10);
  return ec == std::errc() && p == s.data() + s.size();
}

// The words are views into the text behind s and copy nothing, so that text must outlive them.
// Runs of blanks, also at either end, give no empty words.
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

// Case counts here, unlike in colour names. A word equal to a key always ends the value before it,
// so no value can contain one.
bool isKey(std::string_view w) {
  return w == "c" || w == "m" || w == "g" || w == "g4" || w == "s";
}

// The colour names a picture may use, written in any case, with or without spaces,
// with their values in the X11 colour database; grayNN or greyNN from 0 to 100
// come on top.
struct NamedColor {
  const char* name;
  uint32_t rgb;
};
constexpr NamedColor kColorNames[] = {
    {"black", 0x000000},     {"white", 0xFFFFFF},       {"red", 0xFF0000},      {"green", 0x00FF00},
    {"blue", 0x0000FF},      {"yellow", 0xFFFF00},      {"cyan", 0x00FFFF},     {"magenta", 0xFF00FF},
    {"gray", 0xBEBEBE},      {"grey", 0xBEBEBE},        {"darkgray", 0xA9A9A9}, {"darkgrey", 0xA9A9A9},
    {"lightgray", 0xD3D3D3}, {"lightgrey", 0xD3D3D3},   {"darkred", 0x8B0000},  {"darkgreen", 0x006400},
    {"darkblue", 0x00008B},  {"navy", 0x000080},        {"maroon", 0xB03060},   {"purple", 0xA020F0},
    {"orange", 0xFFA500},    {"brown", 0xA52A2A},       {"pink", 0xFFC0CB},     {"gold", 0xFFD700},
    {"darkcyan", 0x008B8B},  {"darkmagenta", 0x8B008B},
};

struct Color {
  bool none = false;
  uint32_t rgb = 0;
};

// A channel of 16 bits to 8, rounded.
uint32_t eightBits(uint32_t v) {
  // Divides by 257, not 256, so that the full range maps onto 0 to 255: 0xFFFF gives (65535 - 255
  // + 128) >> 8 = 255. Without the subtraction it would give 256 and spill into the neighbouring
  // channel.
  return (v - (v >> 8) + 0x80) >> 8;
}

// "#" with 3, 6, 9 or 12 hex digits: each channel widened to 16 bits, then
// rounded to 8.
std::optional<Color> hexColor(const std::string& v) {
  // v must begin with '#', as knownColor() has checked; an empty string would wrap n around.
  size_t n = v.size() - 1;
  if ((n != 3 && n != 6 && n != 9 && n != 12) ||
      !std::all_of(v.begin() + 1, v.end(), [](unsigned char c) { return std::isxdigit(c); }))
    return std::nullopt;
  size_t digits = n / 3;
  uint32_t rgb = 0;
  for (size_t ch = 0; ch < 3; ++ch) {
    uint32_t x = std::stoul(v.substr(1 + ch * digits, digits), nullptr, 16);
    // Repeating the digits makes the largest value of each width 0xFFFF; a plain shift would leave
    // white short of full. "#F80" widens to FFFF, 8888 and 0000 and ends as 0xFF8800; three digits
    // ABC become ABCA.
    uint32_t wide = digits == 1   ? x * 0x1111
                    : digits == 2 ? x * 0x101
                    : digits == 3 ? (x << 4) | (x >> 8)
                                  : x;
    rgb = (rgb << 8) | eightBits(wide);
  }
  return Color{false, rgb};
}

// "None", a hex colour or one of the names above.
std::optional<Color> knownColor(const std::string& value) {
  std::string v = lower(value);
  if (v == "none") return Color{true, 0};
  // Tested before the spaces are removed, so a hex colour with a space inside is refused, while
  // "Light Grey" still finds "lightgrey".
  if (v[0] == '#') return hexColor(v);
  v.erase(std::remove(v.begin(), v.end(), ' '), v.end());
  for (const NamedColor& c : kColorNames)
    if (v == c.name) return Color{false, c.rgb};
  int percent;
  // Comes after the table, so plain "gray" has its own value there and only a name with a number
  // reaches this. "gray25" gives 25 * 2.55 + 0.5 = 64.25, cut to 64, hence 0x404040.
  if (v.size() > 4 && (v.compare(0, 4, "gray") == 0 || v.compare(0, 4, "grey") == 0) &&
      parseInt(std::string_view(v).substr(4), percent) && percent >= 0 && percent <= 100) {
    uint32_t g = static_cast<uint32_t>(percent * 2.55 + 0.5);
    return Color{false, g << 16 | g << 8 | g};
  }
  return std::nullopt;
}

// None counts as neither, so one transparent entry is enough to make a colour table not black and
// white.
bool pureBlackOrWhite(const Color& c) {
  return !c.none && (c.rgb == 0 || c.rgb == 0xFFFFFF);
}

// Always returns false, so that a caller can record the fault and fail in one statement.
bool refuse(Fault* fault, size_t at, std::string what) {
  if (fault) *fault = {at, std::move(what)};
  return false;
}

bool readHeader(const std::vector<std::string_view>& strings, Picture& out, int& ncolors, int& cpp,
                Fault* fault) {
  std::vector<std::string_view> head = words(strings[0]);
  int w, h;
  // Five words are allowed only when the last is XPMEXT, so a hot spot with one coordinate missing
  // is refused.
  if (head.size() != 4 && head.size() != 6 && !(head.size() == 5 && head[4] == "XPMEXT") &&
      !(head.size() == 7 && head[6] == "XPMEXT"))
    return refuse(fault, 0, "XPM header must be \"width height ncolors chars_per_pixel [x_hot y_hot]\"");
  if (!parseInt(head[0], w) || !parseInt(head[1], h) || !parseInt(head[2], ncolors) ||
      !parseInt(head[3], cpp))
    return refuse(fault, 0, "XPM header holds a value that is not a number");
  if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide)
    return refuse(fault, 0, "XPM size out of range (1 to 4096)");
  if (cpp < 1 || cpp > 4) return refuse(fault, 0, "XPM chars per pixel must be 1 to 4");
  if (ncolors < 1 || ncolors > kMaxColors) return refuse(fault, 0, "XPM colour count out of range");
  // Follows the size check because the hot spot must lie inside w by h. Without one, hotX and hotY
  // keep their -1.
  if (head.size() >= 6) {
    int hotX, hotY;
    if (!parseInt(head[4], hotX) || !parseInt(head[5], hotY))
      return refuse(fault, 0, "XPM hot spot is not a pair of numbers");
    if (hotX < 0 || hotY < 0 || hotX >= w || hotY >= h)
      return refuse(fault, 0, "XPM hot spot outside the picture");
    out.hotX = hotX;
    out.hotY = hotY;
  }
  out.width = w;
  out.height = h;
  // With 4 colours and 32 rows this is 1 + 4 + 32 = 37. Further strings are ignored, but fewer are
  // refused, and that check is what lets read() and readRows() index strings without testing
  // again.
  out.used = 1 + static_cast<size_t>(ncolors) + static_cast<size_t>(h);
  if (strings.size() < out.used)
    return refuse(fault, strings.size() - 1, "XPM has fewer colour lines or rows than its header says");
  return true;
}

// One colour line: its characters, then keys each with a value of one or more
// words ("light grey"); the colour is the value of c, else g, g4 or m.
bool readColor(std::string_view line, int cpp, std::string& key, Color& color, size_t at, Fault* fault) {
  if (line.size() < static_cast<size_t>(cpp)) return refuse(fault, at, "XPM colour line too short");
  // Cut off by position before the rest is split into words, because a blank is a valid pixel
  // character: in "  c None" with cpp 1 the key is a single space.
  key = std::string(line.substr(0, cpp));
  std::vector<std::string_view> ws = words(line.substr(cpp));
  std::map<std::string, std::string> values;
  // Each pass takes one key and all words up to the next key: "s back c light grey" gives s =
  // "back" and c = "light grey".
  for (size_t j = 0; j < ws.size();) {
    if (!isKey(ws[j]))
      return refuse(fault, at,
                    "XPM colour line: expected a key (c, m, g, g4, s), found \"" + std::string(ws[j]) + "\"");
    std::string k(ws[j++]);
    std::string v;
    while (j < ws.size() && !isKey(ws[j])) {
      if (!v.empty()) v += ' ';
      v += ws[j++];
    }
    if (v.empty()) return refuse(fault, at, "XPM colour line: key \"" + k + "\" has no value");
    // emplace keeps the first value when a line repeats a key.
    values.emplace(k, v);
  }
  // The value of s is never taken as a colour. Only the value chosen here is looked up, so an
  // unknown name under m does no harm beside a good c.
  const std::string* value = nullptr;
  for (const char* k : {"c", "g", "g4", "m"})
    if (!value && values.count(k)) value = &values[k];
  if (!value) return refuse(fault, at, "XPM colour line has no colour (key c)");
  std::optional<Color> c = knownColor(*value);
  if (!c) return refuse(fault, at, "XPM colour \"" + *value + "\" is not known");
  color = *c;
  return true;
}

bool readRows(const std::vector<std::string_view>& strings, size_t first, int cpp,
              const std::map<std::string, Color, std::less<>>& colors, Picture& out, Fault* fault) {
  size_t count = static_cast<size_t>(out.width) * out.height;
  out.rgb.assign(count, 0);
  out.transparent.assign(count, 0);
  bool pixelsBlackAndWhite = true;
  for (int y = 0; y < out.height; ++y) {
    size_t at = first + static_cast<size_t>(y);
    std::string_view row = strings[at];
    // The exact length guarantees that each substr below starts inside the row and yields a full
    // cpp characters.
    if (row.size() != static_cast<size_t>(out.width) * cpp)
      return refuse(fault, at,
                    "XPM row " + std::to_string(y) + " has " + std::to_string(row.size()) +
                        " characters, expected " + std::to_string(out.width * cpp));
    for (int x = 0; x < out.width; ++x) {
      std::string_view key = row.substr(static_cast<size_t>(x) * cpp, cpp);
      // The map's std::less<> lets find() take the string_view directly, without building a
      // std::string for each pixel.
      auto c = colors.find(key);
      if (c == colors.end())
        return refuse(fault, at,
                      "XPM row " + std::to_string(y) + " uses a colour \"" + std::string(key) +
                          "\" that is not defined");
      size_t i = static_cast<size_t>(y) * out.width + x;
      out.transparent[i] = c->second.none;
      out.rgb[i] = c->second.none ? 0 : c->second.rgb;
      pixelsBlackAndWhite = pixelsBlackAndWhite && pureBlackOrWhite(c->second);
    }
  }
  // For a smaller table the answer read() stored beforehand stands. With 300 colours defined but
  // only black and white ones used by pixels, this sets true.
  if (colors.size() > static_cast<size_t>(kPaletteColors)) out.blackAndWhite = pixelsBlackAndWhite;
  return true;
}

}  // namespace

bool read(const std::vector<std::string_view>& strings, Picture& out, Fault* fault) {
  // Clears whatever an earlier picture left. After a later failure out may be partly filled, so
  // use it only when read() returns true.
  out = Picture{};
  if (strings.empty()) return refuse(fault, 0, "no XPM data (no strings) in the picture");
  int ncolors, cpp;
  if (!readHeader(strings, out, ncolors, cpp, fault)) return false;

  std::map<std::string, Color, std::less<>> colors;
  bool tableBlackAndWhite = true;
  for (size_t at = 1; at <= static_cast<size_t>(ncolors); ++at) {
    std::string key;
    Color color;
    if (!readColor(strings[at], cpp, key, color, at, fault)) return false;
    // Refusing duplicates also keeps colors.size() equal to ncolors, the count readRows() compares
    // with kPaletteColors.
    if (!colors.emplace(key, color).second)
      return refuse(fault, at, "XPM colour \"" + key + "\" defined twice");
    tableBlackAndWhite = tableBlackAndWhite && pureBlackOrWhite(color);
  }
  // Must be set before readRows(), which overwrites it only for a large table.
  out.blackAndWhite = tableBlackAndWhite;
  return readRows(strings, 1 + static_cast<size_t>(ncolors), cpp, colors, out, fault);
}

}  // namespace xpm
