// xpm.h - the one reader of XPM pictures: the resource compiler checks every picture
// a script names with it, and LoadIcon, LoadCursor and LoadBitmap make their
// pixels with it, so a picture the build accepts is the picture the program shows.
//
// An XPM is a list of strings: the header "width height ncolors cpp [x_hot y_hot]
// [XPMEXT]", ncolors colour lines (cpp characters, then key/value pairs such as
// "c #FF0000" or "c None"), then height rows of width*cpp characters; extensions
// may follow. Plain C++ with no part of the layer, as the resource compiler runs on
// the build machine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace xpm {

struct Picture {
  int width = 0;
  int height = 0;
  int hotX = -1;  // the hot spot the header gives, -1 without one
  int hotY = -1;
  std::vector<uint32_t> rgb;         // 0x00RRGGBB row by row; 0 (black) where transparent
  std::vector<uint8_t> transparent;  // 1 where the picture's colour is None
  // Every colour the picture defines is opaque pure black or pure white. Past 256
  // colours the colours the pixels use decide.
  bool blackAndWhite = false;
  size_t used = 0;  // the strings that make the picture: header, colours, rows
};

// Where a picture breaks the grammar: the index of the string at fault and what is
// wrong with it ("XPM row 3 has 5 characters, expected 8").
struct Fault {
  size_t string = 0;
  std::string what;
};

// Reads the strings of a picture. False, with the fault when `fault` is given, when
// they break the grammar: a malformed header, a size of 0 or past 4096, an unknown
// colour, a colour defined twice, a row of the wrong length or with an undefined
// colour, fewer strings than the header promises.
bool read(const std::vector<std::string_view>& strings, Picture& out, Fault* fault = nullptr);

}  // namespace xpm
