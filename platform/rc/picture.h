// picture.h - the XPM pictures that a script names for icons, cursors and bitmaps,
// checked as the resource compiler embeds them.
//
// An XPM is a C file of strings: the header "width height ncolors cpp [x_hot y_hot]",
// ncolors colour lines (cpp characters, then key/value pairs such as "c #FF0000" or
// "c None"), then height rows of width*cpp characters. The programs read the
// embedded strings with the same reader (gdi/xpm.h); a fault stops the build here,
// with the picture's file and line.
#pragma once

#include <string>
#include <vector>

#include "tokens.h"

namespace rc {

// The strings of the picture file at `path` that make the picture (header, colours,
// rows; an XPM may carry extensions after them). Throws Error on a fault; at `from`,
// the script's statement, when the file cannot be read.
std::vector<std::string> readPicture(const std::string& path, const Location& from);

}  // namespace rc
