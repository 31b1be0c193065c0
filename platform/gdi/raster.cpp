// raster.cpp - the software rasteriser behind every device that draws on pixels:
// raster operations, brush patterns, lines, rectangles, ellipses, blits with their
// stretch modes and colour/monochrome rules, pixels and icons. All coordinates here
// are device pixels; the callers in draw.cpp have mapped them already.
//
// On a monochrome target every operand is first reduced to black or white (by the
// luminance rule of PixelBuffer::isLight), so the raster operations work on the
// bits as they would on a 1-bit device.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "gdi/dc.h"
#include "gdi/objects.h"

namespace platform::gdi {

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;

uint32_t mono(uint32_t rgb) {
  return PixelBuffer::isLight(rgb) ? kWhite : 0;
}

IRect intersect(const IRect& a, const IRect& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
}

IRect unite(const IRect& a, const IRect& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

bool inClip(const std::vector<IRect>& clip, int x, int y) {
  for (const IRect& r : clip)
    if (r.contains(x, y)) return true;
  return false;
}

// The 8x8 hatch patterns, by HS_ number; a set answer is a hatch pixel.
bool hatchPixel(int hatch, int x, int y) {
  bool horizontal = (y & 7) == 7, vertical = (x & 7) == 7;
  bool fdiag = ((x - y) & 7) == 0, bdiag = ((x + y) & 7) == 7;
  switch (hatch) {
    case 0:
      return horizontal;
    case 1:
      return vertical;
    case 2:
      return fdiag;
    case 3:
      return bdiag;
    case 4:
      return horizontal || vertical;
    default:
      return fdiag || bdiag;
  }
}

// The brush of a DC, ready to give the pattern pixel at any device point.
struct BrushSampler {
  const Object* brush = nullptr;
  uint32_t solid = 0, text = 0, bk = 0;
  bool opaque = true, monoTarget = false;
  const PixelBuffer* target = nullptr;  // set when at() is asked for physical pixels of it

  BrushSampler(DC& dc, bool monoDst, const PixelBuffer* physicalOf = nullptr)
      : monoTarget(monoDst), target(physicalOf && physicalOf->scaled() ? physicalOf : nullptr) {
    brush = findObject(dc.st.brush, Kind::Brush);
    if (brush) solid = swapRB(brush->color);
    text = swapRB(dc.st.textColor);
    bk = swapRB(dc.st.bkColor);
    opaque = dc.st.bkMode == OPAQUE;
  }
  bool hollow() const { return brush == nullptr || brush->brushStyle == BS_NULL; }

  // False when the brush leaves this pixel alone (hollow, or the background of a
  // hatch in TRANSPARENT mode).
  bool at(int x, int y, uint32_t& out) const {
    if (hollow()) return false;
    uint32_t v = solid;
    if (target && brush->brushStyle != BS_SOLID) {
      x = target->deviceOfX(x);  // a pattern keeps its device pixels' size
      y = target->deviceOfY(y);
    }
    if (brush->brushStyle == BS_HATCHED) {
      if (!hatchPixel(brush->hatch, x, y)) {
        if (!opaque) return false;
        v = bk;
      }
    } else if (brush->brushStyle == BS_PATTERN) {
      const PixelBuffer& p = brush->pattern;
      int px = ((x % p.width) + p.width) % p.width, py = ((y % p.height) + p.height) % p.height;
      v = p.get(px, py);
      if (p.bitsPerPixel == 1 && !monoTarget) v = v ? bk : text;
    }
    out = monoTarget ? mono(v) : v;
    return true;
  }
};

// Dash patterns of the pen styles, as runs of on and off pixels.
const std::vector<int>& dashes(int style) {
  static const std::vector<int> solid{}, dash{18, 6}, dot{3, 3}, dashdot{9, 6, 3, 6},
      dashdotdot{9, 3, 3, 3, 3, 3};
  switch (style) {
    case PS_DASH:
      return dash;
    case PS_DOT:
      return dot;
    case PS_DASHDOT:
      return dashdot;
    case PS_DASHDOTDOT:
      return dashdotdot;
    default:
      return solid;
  }
}

bool dashOn(const std::vector<int>& pattern, int i) {
  if (pattern.empty()) return true;
  int total = 0;
  for (int v : pattern) total += v;
  i %= total;
  for (size_t k = 0; k < pattern.size(); ++k) {
    if (i < pattern[k]) return k % 2 == 0;
    i -= pattern[k];
  }
  return true;
}

// Plots pen pixels with the drawing mode, each at most once per call.
struct PenPlotter {
  PixelBuffer* px;
  const std::vector<IRect>& clip;
  int rop;
  uint32_t color;
  IRect touched{};

  void plot(int x, int y, uint32_t c) {
    if (!inClip(clip, x, y)) return;
    if (px->scaled()) {
      for (int yy = px->edgeY(y); yy < px->edgeY(y + 1); ++yy)
        for (int xx = px->edgeX(x); xx < px->edgeX(x + 1); ++xx) put(xx, yy, c);
    } else {
      put(x, y, c);
    }
    if (touched.empty()) {
      touched = {x, y, x + 1, y + 1};
      return;
    }
    touched.left = std::min(touched.left, x);
    touched.top = std::min(touched.top, y);
    touched.right = std::max(touched.right, x + 1);
    touched.bottom = std::max(touched.bottom, y + 1);
  }
  void plot(int x, int y) { plot(x, y, color); }
  void put(int x, int y, uint32_t c) {
    px->set(x, y, rop == R2_COPYPEN ? c & kWhite : rop2(rop, c, px->get(x, y)));
  }
  // Pen pixels [x0, x1) of row y (device pixels), all of them inside the clip: what
  // plot gives each of them, a physical row at a time.
  void row(int x0, int x1, int y) {
    if (x0 >= x1) return;
    int left = px->edgeX(x0), right = px->edgeX(x1), top = px->edgeY(y), bottom = px->edgeY(y + 1);
    for (int yy = top; yy < bottom; ++yy) {
      uint8_t* line = px->bits.data() + static_cast<size_t>(yy) * static_cast<size_t>(px->stride);
      if (px->bitsPerPixel == 32 && rop == R2_COPYPEN) {
        uint32_t v = 0xFF000000u | (color & kWhite);
        for (int xx = left; xx < right; ++xx) std::memcpy(line + static_cast<size_t>(xx) * 4, &v, 4);
        continue;
      }
      for (int xx = left; xx < right; ++xx) put(xx, yy, color);
    }
    IRect r{x0, y, x1, y + 1};
    touched = touched.empty() ? r : unite(touched, r);
  }
};

int penWidth(DC& dc, const Object* pen) {
  int w = deviceLengthX(dc.st, pen->penWidth);
  return w < 1 ? 1 : w;
}

// --- row-wise fast paths ---------------------------------------------------------------
//
// The general paths below take every pixel through PixelBuffer::get/set and the
// truth-table loop of rop3. The fast paths give the same pixels a row at a time:
// the common raster operations as plain bit expressions, a solid brush read once,
// the source rows merged once per destination row, and pixels read and written
// through row pointers.

bool fastPaths = true;

// The ternary operation by its truth table; the common ones without the loop.
inline uint32_t applyRop(unsigned table, DWORD rop, uint32_t p, uint32_t s, uint32_t d) {
  switch (table) {
    case 0x00:
      return 0;
    case 0xFF:
      return kWhite;
    case 0xCC:  // SRCCOPY
      return s;
    case 0x33:  // NOTSRCCOPY
      return ~s & kWhite;
    case 0x88:  // SRCAND
      return s & d;
    case 0xEE:  // SRCPAINT
      return s | d;
    case 0x66:  // SRCINVERT
      return s ^ d;
    case 0x44:  // SRCERASE
      return s & ~d & kWhite;
    case 0x11:  // NOTSRCERASE
      return ~(s | d) & kWhite;
    case 0xC0:  // MERGECOPY
      return p & s;
    case 0xBB:  // MERGEPAINT
      return (~s | d) & kWhite;
    case 0xF0:  // PATCOPY
      return p;
    case 0xFB:  // PATPAINT
      return (p | ~s | d) & kWhite;
    case 0x5A:  // PATINVERT
      return p ^ d;
    case 0x55:  // DSTINVERT
      return ~d & kWhite;
    case 0xAA:
      return d;
    default:
      return rop3(rop, p, s, d);
  }
}

// One destination row of a raster, read and written as PixelBuffer::get and set
// would.
struct RowAccess {
  uint8_t* row;
  bool monoBits;

  RowAccess(PixelBuffer& px, int y)
      : row(px.bits.data() + static_cast<size_t>(y) * static_cast<size_t>(px.stride)),
        monoBits(px.bitsPerPixel == 1) {}
  uint32_t get(int x) const {
    if (monoBits) return (row[x >> 3] & (0x80 >> (x & 7))) ? kWhite : 0u;
    uint32_t v;
    std::memcpy(&v, row + static_cast<size_t>(x) * 4, 4);
    return v & kWhite;
  }
  void set(int x, uint32_t rgb) {
    if (monoBits) {
      uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
      if (PixelBuffer::isLight(rgb))
        row[x >> 3] |= bit;
      else
        row[x >> 3] &= static_cast<uint8_t>(~bit);
      return;
    }
    uint32_t v = 0xFF000000u | rgb;
    std::memcpy(row + static_cast<size_t>(x) * 4, &v, 4);
  }
};

// Scratch rows, kept between calls so a paint allocates nothing.
struct Scratch {
  std::vector<std::pair<int, int>> cols, rows;
  std::vector<uint32_t> words;
  std::vector<uint8_t> bytes;
  std::vector<std::pair<int, uint16_t>> windows;
};
Scratch& scratch() {
  thread_local Scratch s;
  return s;
}

// A stretch or plain blit, row by row; gives the pixels of the general path in
// Device::stretchBlt.
struct StretchJob {
  PixelBuffer* px;
  const PixelBuffer* sp;  // the source's pixels, when the operation reads them
  IRect dr;               // the whole destination rectangle, which the spans index
  DWORD rop;
  const BrushSampler* brush;
  bool usesSource, usesPattern;
  bool orMerge;              // WHITEONBLACK merges by OR, every other mode by AND
  uint32_t srcZero, srcOne;  // a monochrome source's black and white on a colour target
};

// The source columns of each destination column of a, cut to the source, appended
// to the scratch columns (which hold the whole destination's spans first), with the
// source columns they reach, [loX, hiX). False when nothing of the source falls on a.
bool cutColumns(const StretchJob& j, const IRect& a, std::vector<std::pair<int, int>>& span, int& loX,
                int& hiX) {
  loX = j.sp->width;
  hiX = 0;
  for (int x = a.left; x < a.right; ++x) {
    auto [x0, x1] = span[static_cast<size_t>(x - j.dr.left)];
    x0 = std::max(x0, 0);
    x1 = std::min(x1, j.sp->width);
    span.push_back({x0, x1});
    if (x0 < x1) {
      loX = std::min(loX, x0);
      hiX = std::max(hiX, x1);
    }
  }
  return loX < hiX;
}

// A monochrome source's span of up to nine pixels lies in the 16 bits from its
// first pixel's byte: for each column, the byte (counted from loX's) and the span's
// bits there; a mask of 0 for a longer span.
void monoWindows(const std::pair<int, int>* cut, int n, int loX,
                 std::vector<std::pair<int, uint16_t>>& windows) {
  windows.clear();
  for (int i = 0; i < n; ++i) {
    auto [x0, x1] = cut[i];
    uint16_t mask = 0;
    if (x0 < x1 && x1 - x0 <= 9)
      for (int xx = x0; xx < x1; ++xx) mask |= static_cast<uint16_t>(0x8000 >> (xx - (x0 & ~7)));
    windows.push_back({(x0 >> 3) - (loX >> 3), mask});
  }
}

// The source rows under one destination row, merged into one.
struct SourceRow {
  const uint8_t* line = nullptr;       // monochrome: bytes from byte loX / 8 on
  const uint32_t* words = nullptr;     // colour, several rows merged: words from loX on
  const uint8_t* colourRow = nullptr;  // colour, one row: that row
};

// False when nothing of the source falls on destination row y.
bool mergeSourceRows(const StretchJob& j, int y, int loX, int hiX, bool monoSrc, Scratch& tmp,
                     SourceRow& out) {
  auto [y0, y1] = tmp.rows[static_cast<size_t>(y - j.dr.top)];
  y0 = std::max(y0, 0);
  y1 = std::min(y1, j.sp->height);
  if (y0 >= y1) return false;
  auto rowOf = [&](int yy) {
    return j.sp->bits.data() + static_cast<size_t>(yy) * static_cast<size_t>(j.sp->stride);
  };
  const uint8_t* row0 = rowOf(y0);
  if (monoSrc) {
    size_t b0 = static_cast<size_t>(loX >> 3), b1 = static_cast<size_t>(((hiX - 1) >> 3) + 1);
    // One byte more than the span needs, so every 16-bit window can be read.
    tmp.bytes.assign(row0 + b0, row0 + b1);
    tmp.bytes.push_back(0);
    for (int yy = y0 + 1; yy < y1; ++yy) {
      const uint8_t* r = rowOf(yy);
      for (size_t b = b0; b < b1; ++b)
        tmp.bytes[b - b0] = j.orMerge ? (tmp.bytes[b - b0] | r[b]) : (tmp.bytes[b - b0] & r[b]);
    }
    out.line = tmp.bytes.data();
  } else if (y1 - y0 == 1) {
    out.colourRow = row0;
  } else {
    tmp.words.resize(static_cast<size_t>(hiX - loX));
    for (int yy = y0; yy < y1; ++yy) {
      const uint8_t* r = rowOf(yy);
      for (int xx = loX; xx < hiX; ++xx) {
        uint32_t v;
        std::memcpy(&v, r + static_cast<size_t>(xx) * 4, 4);
        uint32_t& w = tmp.words[static_cast<size_t>(xx - loX)];
        w = yy == y0 ? v : j.orMerge ? (w | v) : (w & v);
      }
    }
    out.words = tmp.words.data();
  }
  return true;
}

// Whether the monochrome source is white under one destination column: the merged
// bits of its span, from the 16-bit window when the span has one.
inline bool monoSpanValue(const uint8_t* line, int lineBase, std::pair<int, int> span,
                          std::pair<int, uint16_t> window, bool orMerge) {
  auto [offset, mask] = window;
  if (mask != 0) {
    unsigned bits = (unsigned(line[offset]) << 8 | line[offset + 1]) & mask;
    return orMerge ? bits != 0 : bits == mask;
  }
  auto bit = [&](int xx) { return (line[(xx >> 3) - lineBase] & (0x80 >> (xx & 7))) != 0; };
  bool v = bit(span.first);
  for (int xx = span.first + 1; xx < span.second; ++xx) v = orMerge ? (v || bit(xx)) : (v && bit(xx));
  return v;
}

// A card's picture: a monochrome source copied onto a colour row. The row's stores
// may alias anything, so what the loop reads is held in locals.
void copyMonoOntoColourRow(const StretchJob& j, const IRect& a, RowAccess& out, const SourceRow& src,
                           const std::pair<int, int>* cut, const std::pair<int, uint16_t>* win, int loX) {
  const bool orMerge = j.orMerge;
  const uint32_t one = 0xFF000000u | j.srcOne, zero = 0xFF000000u | j.srcZero;
  const uint8_t* bytes = src.line;
  const int lineBase = loX >> 3;
  uint8_t* dst = out.row + static_cast<size_t>(a.left) * 4;
  int n = a.right - a.left;
  for (int i = 0; i < n; ++i, dst += 4) {
    if (cut[i].first >= cut[i].second) continue;  // nothing of the source falls here
    uint32_t value = monoSpanValue(bytes, lineBase, cut[i], win[i], orMerge) ? one : zero;
    std::memcpy(dst, &value, 4);
  }
}

// The pattern of a job whose brush is the same at every pixel (or that uses none).
struct UniformPattern {
  bool uniform;
  uint32_t value = 0;
};
UniformPattern uniformPattern(const StretchJob& j) {
  UniformPattern u{!j.usesPattern || j.brush->brush->brushStyle == BS_SOLID};
  if (j.usesPattern && u.uniform) j.brush->at(0, 0, u.value);
  return u;
}

// Any other row: each pixel from the merged source (when the operation reads it),
// the pattern and the destination, through the raster operation.
void ropRow(const StretchJob& j, const IRect& a, int y, RowAccess& out, const SourceRow& src,
            const std::pair<int, int>* cut, const std::pair<int, uint16_t>* windows, int loX,
            const UniformPattern& pattern) {
  const unsigned table = (j.rop >> 16) & 0xFF;
  const bool plainCopy = table == 0xCC;
  const bool monoDst = j.px->bitsPerPixel == 1;
  const bool monoSrc = j.sp != nullptr && j.sp->bitsPerPixel == 1;
  auto word = [&](int xx) {
    if (src.words) return src.words[xx - loX] & kWhite;
    uint32_t v;
    std::memcpy(&v, src.colourRow + static_cast<size_t>(xx) * 4, 4);
    return v & kWhite;
  };
  for (int x = a.left; x < a.right; ++x) {
    uint32_t s = 0;
    if (j.usesSource) {
      auto [x0, x1] = cut[x - a.left];
      if (x0 >= x1) continue;  // nothing of the source falls here
      if (monoSrc) {
        bool v = monoSpanValue(src.line, loX >> 3, cut[x - a.left], windows[x - a.left], j.orMerge);
        s = monoDst ? (v ? kWhite : 0) : (v ? j.srcOne : j.srcZero);
      } else {
        s = word(x0);
        for (int xx = x0 + 1; xx < x1; ++xx) s = j.orMerge ? (s | word(xx)) : (s & word(xx));
        if (monoDst) s = mono(s);
      }
    }
    if (plainCopy) {
      out.set(x, s);
      continue;
    }
    uint32_t p = pattern.value;
    if (!pattern.uniform && !j.brush->at(x, y, p)) continue;
    out.set(x, applyRop(table, j.rop, p, s, out.get(x)));
  }
}

void fastStretchRows(const StretchJob& j, const IRect& a) {
  Scratch& tmp = scratch();
  const bool monoSrc = j.sp != nullptr && j.sp->bitsPerPixel == 1;
  const bool monoOntoColourCopy = monoSrc && ((j.rop >> 16) & 0xFF) == 0xCC && j.px->bitsPerPixel != 1;
  std::vector<std::pair<int, int>>& span = tmp.cols;
  const size_t base = span.size();
  int loX = 0, hiX = 0;
  if (j.usesSource && !cutColumns(j, a, span, loX, hiX)) {
    span.resize(base);
    return;
  }
  const std::pair<int, int>* cut = span.data() + base;
  if (monoSrc && j.usesSource) monoWindows(cut, a.right - a.left, loX, tmp.windows);
  const UniformPattern pattern = uniformPattern(j);
  for (int y = a.top; y < a.bottom; ++y) {
    SourceRow src;
    if (j.usesSource && !mergeSourceRows(j, y, loX, hiX, monoSrc, tmp, src)) continue;
    RowAccess out(*j.px, y);
    if (monoOntoColourCopy)
      copyMonoOntoColourRow(j, a, out, src, cut, tmp.windows.data(), loX);
    else
      ropRow(j, a, y, out, src, cut, tmp.windows.data(), loX, pattern);
  }
  span.resize(base);
}

// --- the stretched picture, kept ------------------------------------------------------------
//
// A paint stretches the same picture to the same size again and again (every step
// of a drag that moves it). The source sampled at the destination's size is kept
// with a copy of the source's pixels; a later stretch of equal pixels with equal
// parameters copies it instead of sampling again. Comparing the pixels costs a
// fraction of the stretch and cannot go stale, whoever changed the bitmap and how.
// Only for colour destinations; the source is not the destination.

// Bounds on what is kept, so a large picture costs at most some megabytes for as
// long as the program runs; anything larger is stretched afresh every time.
constexpr long long kMaxCachedPixels = 1LL << 20;   // destination pixels kept, per entry
constexpr size_t kMaxCachedSourceBytes = 4u << 20;  // source bytes compared, per entry

struct StretchKey {
  int srcW = 0, srcH = 0, srcBpp = 0;
  IRect sr{};
  int dw = 0, dh = 0;
  bool mirrorX = false, mirrorY = false;
  int mode = 0;
  uint32_t srcZero = 0, srcOne = 0;
  bool operator==(const StretchKey& o) const {
    return srcW == o.srcW && srcH == o.srcH && srcBpp == o.srcBpp && sr.left == o.sr.left &&
           sr.top == o.sr.top && sr.right == o.sr.right && sr.bottom == o.sr.bottom && dw == o.dw &&
           dh == o.dh && mirrorX == o.mirrorX && mirrorY == o.mirrorY && mode == o.mode &&
           srcZero == o.srcZero && srcOne == o.srcOne;
  }
};

struct StretchEntry {
  StretchKey key;
  std::vector<uint8_t> sourceBits;  // the source's pixels it was made from
  // dw x dh. A monochrome source wholly inside the picture is kept at one bit a
  // pixel (a fraction of the memory to read on every paint) and widened to its two
  // colours through `expand`, which gives the eight pixels of each byte; anything
  // else at 32 bits, where a pixel of alpha 0 had no source.
  PixelBuffer stretched;
  std::vector<uint32_t> expand;  // 256 x 8 pixels, for the one-bit form
  bool holes = false;            // some pixel had no source
  unsigned lastUse = 0;
};

struct StretchCache {
  StretchEntry entries[2];
  unsigned clock = 0;
};
StretchCache& stretchCache() {
  static StretchCache c;
  return c;
}

}  // namespace

void setRasterFastPaths(bool on) {
  fastPaths = on;
}

// --- raster operations ------------------------------------------------------------------

uint32_t rop2(int code, uint32_t p, uint32_t d) {
  int t = code - 1;
  uint32_t r = 0;
  if (t & 1) r |= ~p & ~d;
  if (t & 2) r |= ~p & d;
  if (t & 4) r |= p & ~d;
  if (t & 8) r |= p & d;
  return r & kWhite;
}

uint32_t rop3(DWORD rop, uint32_t p, uint32_t s, uint32_t d) {
  unsigned t = (rop >> 16) & 0xFF;
  uint32_t r = 0;
  for (int i = 0; i < 8; ++i) {
    if (((t >> i) & 1) == 0) continue;
    r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
  }
  return r & kWhite;
}

bool ropUsesSource(DWORD rop) {
  unsigned t = (rop >> 16) & 0xFF;
  return (((t >> 2) ^ t) & 0x33) != 0;
}

bool ropUsesPattern(DWORD rop) {
  unsigned t = (rop >> 16) & 0xFF;
  return (((t >> 4) ^ t) & 0x0F) != 0;
}

// --- physical pixels -----------------------------------------------------------------------

IRect physical(const PixelBuffer& px, const IRect& r) {
  if (!px.scaled()) return r;
  return {px.edgeX(r.left), px.edgeY(r.top), px.edgeX(r.right), px.edgeY(r.bottom)};
}

IRect deviceRect(const PixelBuffer& px, const IRect& r) {
  if (!px.scaled() || r.empty()) return r;
  return {px.deviceOfX(r.left), px.deviceOfY(r.top), px.deviceOfX(r.right - 1) + 1,
          px.deviceOfY(r.bottom - 1) + 1};
}

// --- the rasterising device ------------------------------------------------------------------

IRect Device::bounds(DC& dc) {
  if (PixelBuffer* px = raster(dc)) return {0, 0, px->deviceWidth, px->deviceHeight};
  DeviceCaps c = caps(dc);
  return {0, 0, c.horzRes, c.vertRes};
}

// The device's bounds cut by the paint's visible region and then by the clip
// region, as Region::intersect would cut them (the same rectangles in the same
// order), without the copies of a region at each step: every drawing call asks.
std::vector<IRect> Device::clip(DC& dc) {
  IRect b = bounds(dc);
  if (b.empty()) return {};
  std::vector<IRect> rects{b};
  auto cutBy = [&rects](const std::vector<IRect>& by) {
    std::vector<IRect> out;
    out.reserve(rects.size() * by.size());
    for (const IRect& r : by)
      for (const IRect& a : rects) {
        IRect i = intersect(a, r);
        if (!i.empty()) out.push_back(i);
      }
    rects.swap(out);
  };
  if (dc.limited) cutBy(dc.visible.rects());
  if (dc.st.hasClip) cutBy(dc.st.clip.rects());
  return rects;
}

void Device::patBlt(DC& dc, const IRect& r, DWORD rop) {
  PixelBuffer* px = raster(dc);
  if (px == nullptr || r.empty()) return;
  bool monoDst = px->bitsPerPixel == 1;
  BrushSampler brush(dc, monoDst, px);
  bool usesPattern = ropUsesPattern(rop);
  if (usesPattern && brush.hollow()) return;
  unsigned table = (rop >> 16) & 0xFF;
  // A solid brush (or none needed) gives every pixel the same pattern value.
  bool uniform = !usesPattern || brush.brush->brushStyle == BS_SOLID;
  uint32_t uniformP = 0;
  if (usesPattern && uniform) brush.at(0, 0, uniformP);
  bool usesDest = (((table >> 1) ^ table) & 0x55) != 0;
  IRect touched{};
  for (const IRect& c : clip(dc)) {
    IRect deviceArea = intersect(c, r);
    if (deviceArea.empty()) continue;
    IRect a = physical(*px, deviceArea);
    if (fastPaths) {
      uint32_t fill = 0xFF000000u | applyRop(table, rop, uniformP, 0, 0);
      for (int y = a.top; y < a.bottom; ++y) {
        RowAccess row(*px, y);
        if (uniform && !usesDest && !monoDst) {
          // The first row pixel by pixel, every other one as a copy of it.
          uint8_t* to = row.row + static_cast<size_t>(a.left) * 4;
          size_t n = static_cast<size_t>(a.right - a.left) * 4;
          if (y == a.top)
            for (size_t i = 0; i < n; i += 4) std::memcpy(to + i, &fill, 4);
          else
            std::memcpy(
                to,
                px->bits.data() + static_cast<size_t>(a.top) * px->stride + static_cast<size_t>(a.left) * 4,
                n);
          continue;
        }
        for (int x = a.left; x < a.right; ++x) {
          uint32_t p = uniformP;
          if (!uniform && !brush.at(x, y, p)) continue;
          row.set(x, applyRop(table, rop, p, 0, row.get(x)));
        }
      }
    } else {
      for (int y = a.top; y < a.bottom; ++y)
        for (int x = a.left; x < a.right; ++x) {
          uint32_t p = 0;
          if (usesPattern && !brush.at(x, y, p)) continue;
          px->set(x, y, rop3(rop, p, 0, px->get(x, y)));
        }
    }
    touched = unite(touched, deviceArea);
  }
  if (!touched.empty()) drawn(dc, touched);
}

void Device::line(DC& dc, int x0, int y0, int x1, int y1) {
  PixelBuffer* px = raster(dc);
  const Object* pen = findObject(dc.st.pen, Kind::Pen);
  if (px == nullptr || pen == nullptr || pen->penStyle == PS_NULL) return;
  bool monoDst = px->bitsPerPixel == 1;
  std::vector<IRect> rects = clip(dc);
  uint32_t color = swapRB(pen->color), bk = swapRB(dc.st.bkColor);
  if (monoDst) {
    color = mono(color);
    bk = mono(bk);
  }
  PenPlotter plotter{px, rects, dc.st.rop2, color};
  int w = penWidth(dc, pen);
  const std::vector<int>& pattern = w == 1 ? dashes(pen->penStyle) : dashes(PS_SOLID);
  bool opaqueGaps = dc.st.bkMode == OPAQUE;

  int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
  int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
  int err = dx + dy, x = x0, y = y0;
  for (int i = 0; x != x1 || y != y1; ++i) {
    if (w == 1) {
      if (dashOn(pattern, i))
        plotter.plot(x, y);
      else if (opaqueGaps)
        plotter.plot(x, y, bk);
    } else {
      // FIXME: the squares of a wide pen overlap, so an inverting mode is applied
      // more than once where they do.
      for (int yy = y - w / 2; yy < y - w / 2 + w; ++yy)
        for (int xx = x - w / 2; xx < x - w / 2 + w; ++xx) plotter.plot(xx, yy);
    }
    int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
  if (!plotter.touched.empty()) drawn(dc, plotter.touched);
}

// The outline lies inside the rectangle, the pen's width deep, each pixel drawn once.
// FIXME: dashed pen styles draw the outline solid.
void Device::frame(DC& dc, const IRect& r) {
  PixelBuffer* px = raster(dc);
  const Object* pen = findObject(dc.st.pen, Kind::Pen);
  if (px == nullptr || pen == nullptr || pen->penStyle == PS_NULL || r.empty()) return;
  uint32_t color = swapRB(pen->color);
  if (px->bitsPerPixel == 1) color = mono(color);
  std::vector<IRect> rects = clip(dc);
  PenPlotter plotter{px, rects, dc.st.rop2, color};
  int w = penWidth(dc, pen);
  // The clip's rectangles do not overlap, so a row inside one is inside the clip.
  auto row = [&](int x0, int x1, int y) {
    if (fastPaths) return plotter.row(x0, x1, y);
    for (int x = x0; x < x1; ++x) plotter.plot(x, y);
  };
  for (const IRect& c : rects) {
    IRect a = intersect(c, r);
    for (int y = a.top; y < a.bottom; ++y) {
      bool edgeRow = y < r.top + w || y >= r.bottom - w;
      if (edgeRow) {
        row(a.left, a.right, y);
        continue;
      }
      // Between the top and bottom edges only the left and right ones.
      int leftEnd = std::min(a.right, r.left + w), rightStart = std::max({a.left, r.right - w, leftEnd});
      row(a.left, leftEnd, y);
      row(rightStart, a.right, y);
    }
  }
  if (!plotter.touched.empty()) drawn(dc, plotter.touched);
}

void Device::ellipse(DC& dc, const IRect& r) {
  PixelBuffer* px = raster(dc);
  if (px == nullptr || r.empty()) return;
  bool monoDst = px->bitsPerPixel == 1;
  const Object* pen = findObject(dc.st.pen, Kind::Pen);
  bool outline = pen != nullptr && pen->penStyle != PS_NULL;
  uint32_t color = pen ? swapRB(pen->color) : 0;
  if (monoDst) color = mono(color);
  BrushSampler brush(dc, monoDst);
  double cx = (r.left + r.right - 1) / 2.0, cy = (r.top + r.bottom - 1) / 2.0;
  double a = (r.right - r.left) / 2.0, b = (r.bottom - r.top) / 2.0;
  auto inside = [&](int x, int y) {
    if (!r.contains(x, y)) return false;
    double u = (x - cx) / a, v = (y - cy) / b;
    return u * u + v * v <= 1.0;
  };
  std::vector<IRect> rects = clip(dc);
  PenPlotter plotter{px, rects, dc.st.rop2, color};
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) {
      if (!inside(x, y)) continue;
      bool edge = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
      if (edge && outline) {
        plotter.plot(x, y);
      } else if (!brush.hollow() && inClip(rects, x, y)) {
        uint32_t p;
        if (brush.at(x, y, p))
          for (int yy = px->edgeY(y); yy < px->edgeY(y + 1); ++yy)
            for (int xx = px->edgeX(x); xx < px->edgeX(x + 1); ++xx)
              px->set(xx, yy, rop2(dc.st.rop2, p, px->get(xx, yy)));
        plotter.touched = unite(plotter.touched, {x, y, x + 1, y + 1});
      }
    }
  if (!plotter.touched.empty()) drawn(dc, plotter.touched);
}

// Copies the one-bit pixels of rectangle a of dst from src, whose pixel (sx, sy)
// lands on a's top-left corner.
static void copyMonoRows(const PixelBuffer& src, int sx, int sy, PixelBuffer& dst, const IRect& a) {
  int w = a.right - a.left;
  for (int y = a.top; y < a.bottom; ++y) {
    const uint8_t* from = &src.bits[static_cast<size_t>(sy + (y - a.top)) * src.stride];
    uint8_t* to = &dst.bits[static_cast<size_t>(y) * dst.stride];
    int x = 0;
    if (sx % 8 == 0 && a.left % 8 == 0) {
      int whole = w / 8;
      std::memcpy(to + a.left / 8, from + sx / 8, static_cast<size_t>(whole));
      x = whole * 8;
    }
    for (; x < w; ++x) {
      int s = sx + x, d = a.left + x;
      uint8_t bit = static_cast<uint8_t>(0x80 >> (d % 8));
      if (from[s / 8] & (0x80 >> (s % 8)))
        to[d / 8] |= bit;
      else
        to[d / 8] &= static_cast<uint8_t>(~bit);
    }
  }
}

// Copies the colour pixels of rectangle a of dst from src, as copyMonoRows does.
static void copyColourRows(const PixelBuffer& src, int sx, int sy, PixelBuffer& dst, const IRect& a) {
  const size_t n = static_cast<size_t>(a.right - a.left);
  for (int y = a.top; y < a.bottom; ++y) {
    const uint8_t* from =
        &src.bits[static_cast<size_t>(sy + (y - a.top)) * src.stride + static_cast<size_t>(sx) * 4];
    uint8_t* to = &dst.bits[static_cast<size_t>(y) * dst.stride + static_cast<size_t>(a.left) * 4];
    for (size_t i = 0; i < n; ++i) {
      uint32_t v;
      std::memcpy(&v, from + i * 4, 4);
      v |= 0xFF000000u;
      std::memcpy(to + i * 4, &v, 4);
    }
  }
}

// Rectangle a of the destination from a kept stretch of the source to dr: plain
// copies row by row, other raster operations pixel by pixel as fastStretchRows does.
static void copyStretched(const StretchEntry& kept, const IRect& dr, PixelBuffer& dst, const IRect& a,
                          DWORD rop, const BrushSampler& brush, bool usesPattern) {
  unsigned table = (rop >> 16) & 0xFF;
  bool uniform = !usesPattern || brush.brush->brushStyle == BS_SOLID;
  uint32_t uniformP = 0;
  if (usesPattern && uniform) brush.at(0, 0, uniformP);
  const PixelBuffer& st = kept.stretched;
  size_t n = static_cast<size_t>(a.right - a.left);
  if (st.bitsPerPixel == 1) {
    for (int y = a.top; y < a.bottom; ++y) {
      const uint8_t* from = st.bits.data() + static_cast<size_t>(y - dr.top) * st.stride;
      RowAccess out(dst, y);
      int i = a.left - dr.left, end = a.right - dr.left;  // columns of the kept stretch
      uint8_t* to = out.row + static_cast<size_t>(a.left) * 4;
      auto one = [&](int col) {
        bool white = (from[col >> 3] >> (7 - (col & 7))) & 1;
        uint32_t v = kept.expand[white ? 255 * 8 : 0];  // the first pixel of an all-white or all-black byte
        if (table == 0xCC) {
          std::memcpy(to, &v, 4);
        } else {
          int x = dr.left + col;
          uint32_t p = uniformP;
          if (uniform || brush.at(x, y, p)) out.set(x, applyRop(table, rop, p, v & kWhite, out.get(x)));
        }
        to += 4;
      };
      for (; i < end && (i & 7) != 0; ++i) one(i);
      if (table == 0xCC)
        for (; i + 8 <= end; i += 8, to += 32)
          std::memcpy(to, &kept.expand[static_cast<size_t>(from[i >> 3]) * 8], 32);
      for (; i < end; ++i) one(i);
    }
    return;
  }
  for (int y = a.top; y < a.bottom; ++y) {
    const uint8_t* from = st.bits.data() + static_cast<size_t>(y - dr.top) * st.stride +
                          static_cast<size_t>(a.left - dr.left) * 4;
    RowAccess out(dst, y);
    if (table == 0xCC && !kept.holes) {
      std::memcpy(out.row + static_cast<size_t>(a.left) * 4, from, n * 4);
      continue;
    }
    for (size_t i = 0; i < n; ++i) {
      uint32_t v;
      std::memcpy(&v, from + i * 4, 4);
      if ((v >> 24) == 0) continue;  // nothing of the source falls here
      int x = a.left + static_cast<int>(i);
      uint32_t s = v & kWhite;
      if (table == 0xCC) {
        out.set(x, s);
        continue;
      }
      uint32_t p = uniformP;
      if (!uniform && !brush.at(x, y, p)) continue;
      out.set(x, applyRop(table, rop, p, s, out.get(x)));
    }
  }
}

// Each destination pixel takes the source pixel under its centre; when the picture
// shrinks, BLACKONWHITE and WHITEONBLACK merge all the source pixels that fall on
// it (AND keeps black, OR keeps white) and COLORONCOLOR drops them.
//
// Both sides are taken in their physical pixels: a picture blitted between rasters of
// the same scale copies pixel for pixel, and one stretched onto a HiDPI surface is
// stretched to the surface's own pixels.
// Source span [first, last) of each destination column (or row): with BLACKONWHITE
// or WHITEONBLACK a shrink merges every source pixel under a destination pixel,
// anything else takes the one under its centre.
static void sourceSpans(std::vector<std::pair<int, int>>& out, int dLen, int sLen, int sStart, bool mirror,
                        bool merge) {
  out.resize(static_cast<size_t>(dLen));
  for (int i = 0; i < dLen; ++i) {
    int t = mirror ? dLen - 1 - i : i;
    int first, last;
    if (sLen > dLen && merge) {
      first = static_cast<int>(static_cast<long long>(t) * sLen / dLen);
      last = static_cast<int>(static_cast<long long>(t + 1) * sLen / dLen);
    } else {
      first = static_cast<int>((2LL * t + 1) * sLen / (2LL * dLen));
      last = first + 1;
    }
    out[static_cast<size_t>(i)] = {sStart + first, sStart + last};
  }
}

// What a stretch is asked for, in physical pixels, with the colours a monochrome
// source takes on a colour target.
struct StretchAsk {
  const PixelBuffer* sp;
  IRect dr, sr;
  bool mirrorX, mirrorY;
  int mode;
  bool monoSrc;
  uint32_t srcZero, srcOne;
};

// The source span of every destination column and row, into the scratch rows.
static void findSourceSpans(const StretchAsk& k) {
  bool merge = k.mode == BLACKONWHITE || k.mode == WHITEONBLACK;
  sourceSpans(scratch().cols, k.dr.right - k.dr.left, k.sr.right - k.sr.left, k.sr.left, k.mirrorX, merge);
  sourceSpans(scratch().rows, k.dr.bottom - k.dr.top, k.sr.bottom - k.sr.top, k.sr.top, k.mirrorY, merge);
}

// The source stretched to the destination's size, from the cache or made now and
// kept (least recently used goes first).
static const StretchEntry* keptStretch(DC& dc, const StretchAsk& k) {
  const PixelBuffer* sp = k.sp;
  int dw = k.dr.right - k.dr.left, dh = k.dr.bottom - k.dr.top;
  StretchKey key{sp->width,
                 sp->height,
                 sp->bitsPerPixel,
                 k.sr,
                 dw,
                 dh,
                 k.mirrorX,
                 k.mirrorY,
                 k.mode,
                 k.monoSrc ? k.srcZero : 0,
                 k.monoSrc ? k.srcOne : 0};
  StretchCache& cache = stretchCache();
  StretchEntry* hit = nullptr;
  for (StretchEntry& e : cache.entries)
    if (e.key == key && e.sourceBits == sp->bits) hit = &e;
  if (!hit) {
    hit = &cache.entries[0];
    for (StretchEntry& e : cache.entries)
      if (e.lastUse < hit->lastUse) hit = &e;
    hit->key = key;
    hit->sourceBits = sp->bits;
    bool oneBit =
        k.monoSrc && k.sr.left >= 0 && k.sr.top >= 0 && k.sr.right <= sp->width && k.sr.bottom <= sp->height;
    hit->stretched.reset(dw, dh, oneBit ? 1 : 32);  // at 32 bits all alpha 0: no source yet
    findSourceSpans(k);
    BrushSampler none(dc, false);
    fastStretchRows({&hit->stretched, sp, IRect{0, 0, dw, dh}, SRCCOPY, &none, true, false,
                     k.mode == WHITEONBLACK, k.srcZero, k.srcOne},
                    IRect{0, 0, dw, dh});
    hit->holes = false;
    hit->expand.clear();
    if (oneBit) {
      hit->expand.resize(256 * 8);
      uint32_t one = 0xFF000000u | k.srcOne, zero = 0xFF000000u | k.srcZero;
      for (int byte = 0; byte < 256; ++byte)
        for (int bit = 0; bit < 8; ++bit)
          hit->expand[static_cast<size_t>(byte) * 8 + bit] = (byte & (0x80 >> bit)) ? one : zero;
    } else {
      for (size_t i = 3; i < hit->stretched.bits.size() && !hit->holes; i += 4)
        hit->holes = hit->stretched.bits[i] == 0;
    }
  }
  hit->lastUse = ++cache.clock;
  return hit;
}

// The reference road, pixel by pixel, which the fast paths must match (tests turn
// them off to compare).
static void stretchPixels(PixelBuffer& px, const IRect& a, const StretchAsk& k, DWORD rop,
                          BrushSampler& brush, bool usesSource, bool usesPattern) {
  const Scratch& tmp = scratch();
  const PixelBuffer* sp = k.sp;
  bool monoDst = px.bitsPerPixel == 1;
  for (int y = a.top; y < a.bottom; ++y)
    for (int x = a.left; x < a.right; ++x) {
      uint32_t s = 0;
      if (usesSource) {
        auto [x0, x1] = tmp.cols[static_cast<size_t>(x - k.dr.left)];
        auto [y0, y1] = tmp.rows[static_cast<size_t>(y - k.dr.top)];
        x0 = std::max(x0, 0);
        y0 = std::max(y0, 0);
        x1 = std::min(x1, sp->width);
        y1 = std::min(y1, sp->height);
        if (x0 >= x1 || y0 >= y1) continue;  // nothing of the source falls here
        s = sp->get(x0, y0);
        for (int yy = y0; yy < y1; ++yy)
          for (int xx = x0; xx < x1; ++xx) {
            uint32_t v = sp->get(xx, yy);
            s = k.mode == WHITEONBLACK ? (s | v) : (s & v);
          }
        if (k.monoSrc && !monoDst)
          s = s ? k.srcOne : k.srcZero;
        else if (!k.monoSrc && monoDst)
          s = mono(s);
      }
      uint32_t p = 0;
      if (usesPattern && !brush.at(x, y, p)) continue;
      px.set(x, y, rop3(rop, p, s, px.get(x, y)));
    }
}

// A bitmap that a copy of part of another raster at the same scale fills whole,
// unclipped, at the part's own size, is about to hold nothing else: it takes the
// grid of that part, so it holds the part's physical pixels one for one, whatever
// device pixel it starts at (a piece of the screen captured at a scale of 1.5).
static bool takesSourceGrid(const DC& dc, const PixelBuffer& px, const std::vector<IRect>& clip,
                            const IRect& deviceDr, bool mirrored, const PixelBuffer* sp,
                            const IRect& deviceSr, DWORD rop) {
  IRect whole{0, 0, px.deviceWidth, px.deviceHeight};
  return dc.kind == DcKind::Memory && rop == SRCCOPY && sp != nullptr && sp != &px && px.scaled() &&
         sp->scale == px.scale && !mirrored && deviceDr == whole && clip.size() == 1 && clip[0] == whole &&
         deviceSr.right - deviceSr.left == whole.right && deviceSr.bottom - deviceSr.top == whole.bottom &&
         (px.originX != sp->originX + deviceSr.left || px.originY != sp->originY + deviceSr.top);
}

void Device::stretchBlt(DC& dc, const IRect& deviceDr, bool mirrorX, bool mirrorY, const BlitSource& src,
                        const IRect& deviceSr, DWORD rop) {
  PixelBuffer* px = raster(dc);
  if (px == nullptr || deviceDr.empty()) return;
  bool usesSource = ropUsesSource(rop);
  if (usesSource && (src.pixels == nullptr || deviceSr.empty())) return;
  std::vector<IRect> rects = clip(dc);
  if (takesSourceGrid(dc, *px, rects, deviceDr, mirrorX || mirrorY, src.pixels, deviceSr, rop))
    px->regrid(src.pixels->originX + deviceSr.left, src.pixels->originY + deviceSr.top);
  IRect dr = physical(*px, deviceDr);
  IRect sr = src.pixels ? physical(*src.pixels, deviceSr) : deviceSr;
  for (IRect& c : rects) c = physical(*px, c);
  bool monoDst = px->bitsPerPixel == 1;
  BrushSampler brush(dc, monoDst, px);
  bool usesPattern = ropUsesPattern(rop);
  if (usesPattern && brush.hollow()) return;

  const PixelBuffer* sp = src.pixels;
  int mode = dc.st.stretchMode;
  StretchAsk ask{sp,
                 dr,
                 sr,
                 mirrorX,
                 mirrorY,
                 mode,
                 sp != nullptr && sp->bitsPerPixel == 1,
                 swapRB(dc.st.textColor),
                 swapRB(dc.st.bkColor)};
  int dw = dr.right - dr.left, dh = dr.bottom - dr.top;
  int sw = sr.right - sr.left, sh = sr.bottom - sr.top;

  // A picture copied at its own size onto its own depth, row by row: one bit (a card
  // file read into the card bitmap) or colour (a piece of the screen captured).
  bool sameSizeCopy = fastPaths && rop == SRCCOPY && sp != nullptr && ask.monoSrc == monoDst && !mirrorX &&
                      !mirrorY && sw == dw && sh == dh && sr.left >= 0 && sr.top >= 0 &&
                      sr.right <= sp->width && sr.bottom <= sp->height;
  // The source stretched once to the destination's size, then copied; a copy at the
  // source's own size has nothing to keep.
  bool stretches = sw != dw || sh != dh || mirrorX || mirrorY;
  const StretchEntry* kept = nullptr;
  if (fastPaths && usesSource && stretches && !sameSizeCopy && !monoDst && sp != px &&
      static_cast<long long>(dw) * dh <= kMaxCachedPixels && sp->bits.size() <= kMaxCachedSourceBytes)
    kept = keptStretch(dc, ask);
  else if (usesSource)
    findSourceSpans(ask);

  IRect touched{};
  for (const IRect& c : rects) {
    IRect a = intersect(c, dr);
    if (a.empty()) continue;
    if (kept)
      copyStretched(*kept, dr, *px, a, rop, brush, usesPattern);
    else if (sameSizeCopy)
      (monoDst ? copyMonoRows : copyColourRows)(*sp, sr.left + (a.left - dr.left), sr.top + (a.top - dr.top),
                                                *px, a);
    else if (fastPaths)
      fastStretchRows(
          {px, sp, dr, rop, &brush, usesSource, usesPattern, mode == WHITEONBLACK, ask.srcZero, ask.srcOne},
          a);
    else
      stretchPixels(*px, a, ask, rop, brush, usesSource, usesPattern);
    touched = unite(touched, a);
  }
  if (!touched.empty()) drawn(dc, deviceRect(*px, touched));
}

uint32_t Device::setPixel(DC& dc, int x, int y, uint32_t rgb) {
  PixelBuffer* px = raster(dc);
  if (px == nullptr || !inClip(clip(dc), x, y)) return ~0u;
  for (int yy = px->edgeY(y); yy < px->edgeY(y + 1); ++yy)
    for (int xx = px->edgeX(x); xx < px->edgeX(x + 1); ++xx) px->set(xx, yy, rgb);
  drawn(dc, {x, y, x + 1, y + 1});
  return px->getDevice(x, y);
}

uint32_t Device::getPixel(DC& dc, int x, int y) {
  PixelBuffer* px = raster(dc);
  if (px == nullptr || !inClip(clip(dc), x, y)) return ~0u;
  return px->getDevice(x, y);
}

void Device::drawIcon(DC& dc, int x, int y, const PixelBuffer& color, const PixelBuffer& mask) {
  PixelBuffer* px = raster(dc);
  if (px == nullptr) return;
  IRect box{x, y, x + color.width, y + color.height};
  IRect touched{};
  for (const IRect& c : clip(dc)) {
    IRect deviceArea = intersect(c, box);
    if (deviceArea.empty()) continue;
    IRect a = physical(*px, deviceArea);
    for (int yy = a.top; yy < a.bottom; ++yy)
      for (int xx = a.left; xx < a.right; ++xx) {
        int ix = px->deviceOfX(xx) - x, iy = px->deviceOfY(yy) - y;
        if (mask.contains(ix, iy) && mask.get(ix, iy) != 0) continue;  // transparent
        px->set(xx, yy, color.get(ix, iy));
      }
    touched = unite(touched, deviceArea);
  }
  if (!touched.empty()) drawn(dc, touched);
}

}  // namespace platform::gdi
