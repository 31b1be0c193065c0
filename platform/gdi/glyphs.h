// glyphs.h - what GDI asks of the Qt side for text: matching a font description to
// a real font, measuring it and rasterising a string. Implemented in qt/text.cpp;
// everything here is in device pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::qt {

struct FontRequest {
  int height = 0;  // > 0 cell height, < 0 character height (em), 0 the default size
  int width = 0;   // average character width asked for, 0 for the face's own
  int weight = 400;
  bool italic = false, underline = false, strikeOut = false;
  int pitchAndFamily = 0;
  std::string face;  // "" for any face of the family
};

struct FontFacts {
  int ascent = 0, descent = 0, internalLeading = 0, externalLeading = 0;
  int aveCharWidth = 0, maxCharWidth = 0;
  int weight = 400;
  bool fixedPitch = false;
  std::string face;  // the family that matched
};

// The facts stay valid for the life of the process.
const FontFacts& matchFont(const FontRequest& request);
int textWidth(const FontRequest& request, const char* s, int n);

// A string rasterised as coverage, one byte a pixel (0 nothing, 255 full), in a box
// `width` wide from the pen position and the font's ascent + descent high; antialias
// off gives only 0 and 255. Only the spans of each row that hold covered pixels
// are kept (a span may bridge short blank gaps), so drawing touches nothing else:
// the spans of row r are spans[rowStart[r]] up to spans[rowStart[r + 1]], left to
// right, and the coverage of span s's pixels left to right starts at
// coverage[s.offset].
struct GlyphRun {
  int width = 0, height = 0;
  int ascent = 0;  // the baseline's row in the run
  struct Span {
    int left, right;  // [left, right) in the run's columns
    uint32_t offset;  // of its first pixel's coverage
  };
  std::vector<Span> spans;
  std::vector<uint32_t> rowStart;  // height + 1 entries
  std::vector<uint8_t> coverage;
};
// The run lives in the Qt side's cache and stays valid until the next call. With a
// scale other than 1 the run is for a raster of that many physical pixels a device
// pixel: its pixels are physical, its characters where the device-pixel run has them.
const GlyphRun& renderText(const FontRequest& request, const char* s, int n, bool antialias,
                           double scale = 1.0);

}  // namespace platform::qt
