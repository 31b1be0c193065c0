// xpm.cpp - the XPM reader shared by the resource compiler and the runtime; see xpm.h.
// Start with parse(): header, colour lines, rows, in the order of the file.
#include "xpm.h"  // same folder: the resource compiler builds this file too

#include <cctype>
#include <charconv>
#include <map>

namespace platform::xpm {

namespace {

// The names pictures are usually drawn with; values as the X11 colour database
// gives them.
struct NamedColor {
  const char* name;
  uint32_t rgb;
};
// Looked up by parseColor() after it has lowercased the text and dropped its spaces, so an entry
// with a capital or a space could never match.
constexpr NamedColor kNames[] = {
    {"black", 0x000000},       {"white", 0xFFFFFF},      {"red", 0xFF0000},      {"green", 0x00FF00},
    {"blue", 0x0000FF},        {"yellow", 0xFFFF00},     {"cyan", 0x00FFFF},     {"magenta", 0xFF00FF},
    {"gray", 0xBEBEBE},        {"grey", 0xBEBEBE},       {"darkgray", 0xA9A9A9}, {"darkgrey", 0xA9A9A9},
    {"lightgray", 0xD3D3D3},   {"lightgrey", 0xD3D3D3},  {"darkred", 0x8B0000},  {"darkgreen", 0x006400},
    {"darkblue", 0x00008B},    {"navy", 0x000080},       {"maroon", 0xB03060},   {"purple", 0xA020F0},
    {"orange", 0xFFA500},      {"brown", 0xA52A2A},      {"pink", 0xFFC0CB},     {"gold", 0xFFD700},
    {"silver", 0xC0C0C0},      {"olive", 0x808000},      {"teal", 0x008080},     {"darkcyan", 0x008B8B},
    {"darkmagenta", 0x8B008B}, {"darkyellow", 0x808000},
};

// The cast to unsigned char matters: std::tolower is undefined for the negative values a signed
// char gives for bytes from 0x80 up.
std::string lower(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return r;
}

// Succeeds only when the whole text is one hexadecimal number that fits. from_chars takes neither
// a sign for an unsigned value nor a "0x" prefix, so both are refused.
bool parseHex(std::string_view s, uint32_t& v) {
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 16);
  return ec == std::errc() && p == s.data() + s.size();
}

// Decimal counterpart of parseHex(). A leading minus is accepted here, so callers check the range
// themselves; "12x" fails because the end pointer stops before the x.
bool parseInt(std::string_view s, int& v) {
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 10);
  return ec == std::errc() && p == s.data() + s.size();
}

// Splits at runs of white space. The views point into the text behind s and are valid only as long
// as that text is.
std::vector<std::string_view> words(std::string_view s) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    size_t b = i;
    while (i < s.size() && !std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    // After trailing white space i equals b, and no empty word is added.
    if (i > b) out.push_back(s.substr(b, i - b));
  }
  return out;
}

// These words end the value before them in a colour line, so a value can't contain one of them as
// a separate word.
bool isKey(std::string_view w) {
  return w == "c" || w == "m" || w == "g" || w == "g4" || w == "s";
}

}  // namespace

// Tries "none", then "#" digits, then the name table, then numbered grays. When false is returned,
// out is the default Color, not the caller's old value.
bool parseColor(std::string_view colorText, Color& out) {
  out = Color{};
  std::string s = lower(colorText);
  if (s == "none") {
    out.none = true;
    return true;
  }
  if (!s.empty() && s[0] == '#') {
    std::string_view h(s);
    h.remove_prefix(1);
    size_t n = h.size();
    if (n != 3 && n != 6 && n != 9 && n != 12) return false;
    // Digits per channel: 1, 2, 3 or 4. Two digits are already 8 bits and need no scaling below.
    size_t per = n / 3;
    uint32_t rgb = 0;
    for (int i = 0; i < 3; ++i) {
      uint32_t v;
      if (!parseHex(h.substr(i * per, per), v)) return false;
      // Keep the most significant 8 bits of each channel ("#F00" is full red).
      if (per == 1)
        v = v * 0x11;
      else if (per == 3)
        v >>= 4;
      else if (per == 4)
        v >>= 8;
      // Red goes in first and ends up highest: "#F00" gives 0xFF, then 0xFF00, then 0xFF0000.
      rgb = (rgb << 8) | (v & 0xFF);
    }
    out.rgb = rgb;
    return true;
  }
  // Spaces are dropped so that "Light Grey", lowercased above, finds "lightgrey".
  std::string name;
  for (char c : s)
    if (c != ' ') name += c;
  for (const auto& n : kNames)
    if (name == n.name) {
      out.rgb = n.rgb;
      return true;
    }
  // grayNN / greyNN: NN percent of white.
  if (name.size() > 4 && (name.compare(0, 4, "gray") == 0 || name.compare(0, 4, "grey") == 0)) {
    int pct;
    if (parseInt(std::string_view(name).substr(4), pct) && pct >= 0 && pct <= 100) {
      // Adding 50 rounds to the nearest level: gray50 gives (12750 + 50) / 100 = 128, so 0x808080,
      // and gray100 gives 255.
      uint32_t v = static_cast<uint32_t>((pct * 255 + 50) / 100);
      out.rgb = v << 16 | v << 8 | v;
      return true;
    }
  }
  return false;
}

// Judges the palette, not the pixels: a defined gray makes this false even if no pixel uses it. An
// empty palette is false too.
bool Image::blackAndWhite() const {
  if (palette.empty()) return false;
  for (const Color& c : palette)
    if (c.none || (c.rgb != 0x000000 && c.rgb != 0xFFFFFF)) return false;
  return true;
}

// The header's limits and the line count are checked first, because the loops below index lines
// and narrow numbers relying on them. After a failure out may be partly filled, so only the return
// value tells whether it holds a picture.
bool parse(const std::vector<std::string_view>& lines, Image& out, Error& error) {
  out = Image{};
  auto fail = [&](size_t line, std::string msg) {
    error.line = line;
    error.message = std::move(msg);
    return false;
  };
  if (lines.empty()) return fail(0, "no XPM header");

  std::vector<std::string_view> head = words(lines[0]);
  int w, h, ncolors, cpp;
  // Four numbers, or six with a hot spot, each optionally followed by XPMEXT. With five words the
  // fifth is that marker, which is why the hot spot is read only from six up.
  if (head.size() != 4 && head.size() != 6 && !(head.size() == 5 && head[4] == "XPMEXT") &&
      !(head.size() == 7 && head[6] == "XPMEXT"))
    return fail(0, "XPM header must be \"width height ncolors chars_per_pixel [x_hot y_hot]\"");
  if (!parseInt(head[0], w) || !parseInt(head[1], h) || !parseInt(head[2], ncolors) ||
      !parseInt(head[3], cpp))
    return fail(0, "XPM header holds a value that is not a number");
  if (w <= 0 || h <= 0 || w > 4096 || h > 4096) return fail(0, "XPM size out of range (1 to 4096)");
  if (cpp < 1 || cpp > 4) return fail(0, "XPM chars per pixel must be 1 to 4");
  // The upper limit keeps each palette index within the uint16_t that pixels and keys store.
  if (ncolors < 1 || ncolors > 65535) return fail(0, "XPM colour count out of range");
  if (head.size() >= 6) {
    if (!parseInt(head[4], out.hotX) || !parseInt(head[5], out.hotY))
      return fail(0, "XPM hot spot is not a pair of numbers");
    if (out.hotX < 0 || out.hotY < 0 || out.hotX >= w || out.hotY >= h)
      return fail(0, "XPM hot spot outside the picture");
  }
  // Makes each lines[ln] below valid. Surplus lines are allowed and never read.
  if (lines.size() < 1 + static_cast<size_t>(ncolors) + static_cast<size_t>(h))
    return fail(lines.size() - 1, "XPM has fewer colour lines or rows than its header says");

  // std::less<> lets find() take a string_view, so looking up a pixel needs no temporary string.
  std::map<std::string, uint16_t, std::less<>> keys;
  for (int i = 0; i < ncolors; ++i) {
    size_t ln = 1 + static_cast<size_t>(i);
    std::string_view line = lines[ln];
    if (line.size() < static_cast<size_t>(cpp)) return fail(ln, "XPM colour line too short");
    // The pixel's characters are cut off before splitting into words, since they may be spaces:
    // with cpp 2, "  c None" defines the key of two spaces.
    std::string key(line.substr(0, cpp));
    std::vector<std::string_view> ws = words(line.substr(cpp));
    // Values may be several words ("light grey"); a value runs up to the next key.
    std::map<std::string, std::string> values;
    // "c light grey m white" gives c = "light grey" and m = "white".
    for (size_t j = 0; j < ws.size();) {
      if (!isKey(ws[j]))
        return fail(ln,
                    "XPM colour line: expected a key (c, m, g, g4, s), found \"" + std::string(ws[j]) + "\"");
      std::string k(ws[j++]);
      std::string v;
      while (j < ws.size() && !isKey(ws[j])) {
        if (!v.empty()) v += ' ';
        v += ws[j++];
      }
      if (v.empty()) return fail(ln, "XPM colour line: key \"" + k + "\" has no value");
      // emplace() keeps the first value when a key is repeated in the line.
      values.emplace(k, v);
    }
    // Colour is preferred, then the gray keys, then mono. The s key is accepted but names no
    // colour, so a line with s alone fails below.
    const char* order[] = {"c", "g", "g4", "m"};
    const std::string* colorText = nullptr;
    for (const char* k : order) {
      auto it = values.find(k);
      if (it != values.end()) {
        colorText = &it->second;
        break;
      }
    }
    if (!colorText) return fail(ln, "XPM colour line has no colour (key c)");
    Color c;
    if (!parseColor(*colorText, c)) return fail(ln, "XPM colour \"" + *colorText + "\" is not known");
    // i is also the position the colour gets in the palette, as each pass that doesn't fail
    // appends exactly one.
    if (!keys.emplace(key, static_cast<uint16_t>(i)).second)
      return fail(ln, "XPM colour \"" + key + "\" defined twice");
    out.palette.push_back(c);
  }

  out.width = w;
  out.height = h;
  out.pixels.reserve(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    size_t ln = 1 + static_cast<size_t>(ncolors) + static_cast<size_t>(y);
    std::string_view row = lines[ln];
    // The exact length keeps every substr() below a full cpp characters: 16 pixels at cpp 2 need
    // 32.
    if (row.size() != static_cast<size_t>(w) * cpp)
      return fail(ln, "XPM row " + std::to_string(y) + " has " + std::to_string(row.size()) +
                          " characters, expected " + std::to_string(w * cpp));
    for (int x = 0; x < w; ++x) {
      auto it = keys.find(row.substr(static_cast<size_t>(x) * cpp, cpp));
      if (it == keys.end())
        return fail(ln, "XPM row " + std::to_string(y) + " uses a colour \"" +
                            std::string(row.substr(x * cpp, cpp)) + "\" that is not defined");
      out.pixels.push_back(it->second);
    }
  }
  return true;
}

}  // namespace platform::xpm
