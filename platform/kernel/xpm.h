// xpm.h - reading the XPM pictures that resource scripts name for icons, cursors and
// bitmaps.
//
// The resource compiler (platform/rc) checks each picture with parse() when it embeds
// it, so a bad file stops the build with its file and line; the runtime
// (kernel/pictures.cpp) parses the embedded lines again to build pixels. Both sides
// share this one reader, which knows nothing of Qt or of GDI.
//
// An XPM is a list of strings: the header "width height ncolors cpp [x_hot y_hot]",
// ncolors colour lines (cpp characters, then key/value pairs such as "c #FF0000" or
// "c None"), then height rows of width*cpp characters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::xpm {

struct Color {
  bool none = false;  // transparent ("None")
  uint32_t rgb = 0;   // 0x00RRGGBB when not none
};

struct Image {
  int width = 0;
  int height = 0;
  int hotX = -1;  // -1 when the header gives no hot spot
  int hotY = -1;
  std::vector<Color> palette;
  std::vector<uint16_t> pixels;  // row by row, an index into palette

  const Color& at(int x, int y) const { return palette[pixels[static_cast<size_t>(y) * width + x]]; }
  // Every colour is pure black or pure white (and none is transparent).
  bool blackAndWhite() const;
};

struct Error {
  size_t line = 0;  // index of the offending string among the lines passed in
  std::string message;
};

// Parses the strings of an XPM. Returns false and fills error when they do not form
// a valid picture.
bool parse(const std::vector<std::string_view>& lines, Image& out, Error& error);

// A colour as XPM files write it: "#RGB", "#RRGGBB", "#RRRRGGGGBBBB", "None", or a
// colour name ("black", "white", "gray50" ...), without regard to case.
bool parseColor(std::string_view colorText, Color& out);

}  // namespace platform::xpm
