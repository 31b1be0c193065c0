// raster_test.cpp - the rasteriser's row-wise fast paths against its per-pixel
// general path: the same blit or fill, drawn both ways on the same pixels, must
// give the same picture.
#include <gtest/gtest.h>

#include <cstdint>

#include "canvas.h"
#include "gdi/dc.h"
#include "testing/harness.h"

namespace {

// Fills a canvas with a fixed scatter of pixels: black and white on a monochrome
// one, assorted colours on a colour one.
void scatter(const Canvas& c, int w, int h, bool colour, uint32_t seed) {
  // The pixel order is fixed, row by row from the top, and the seed is passed by value, so two
  // calls with the same size, kind and seed paint identical canvases. It draws through the DC, so
  // it has to run before a clip region is selected, or pixels outside the clip would stay white.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The unsigned arithmetic wraps modulo 2^32 by definition, which keeps the sequence the same
      // on every platform.
      seed = seed * 1103515245u + 12345u;
      // The low bits of such a generator repeat after very few steps, so they are dropped. Seed 7
      // steps to 3429651764, which gives v = 0xCC6C55.
      uint32_t v = seed >> 8;
      // On a colour canvas v = 0xCC6C55 becomes RGB(0x55, 0x6C, 0xCC); on a monochrome one its bit
      // 5 is 0, so the pixel is black.
      COLORREF rgb = colour ? RGB(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF)
                            : ((v >> 5) & 1 ? RGB(255, 255, 255) : RGB(0, 0, 0));
      SetPixel(c.dc, static_cast<int16_t>(x), static_cast<int16_t>(y), rgb);
    }
}

struct Case {
  const char* name;
  int srcBpp, srcW, srcH;
  int dstBpp, dstW, dstH;
  // A negative extent mirrors the picture: x 37 with w -37 covers the 37 columns left of x. The
  // rectangle may also reach past the canvas edges.
  int x, y, w, h;      // destination rectangle, logical (MM_TEXT)
  // The rectangle may start before the source bitmap or end beyond it, as with xs -4 and ws 24 on
  // a source 16 wide.
  int xs, ys, ws, hs;  // source rectangle; ws 0 for PatBlt
  int16_t mode;
  DWORD rop;
  int brush;  // 0 black, 1 a colour, 2 hatched
  RECT clip;  // empty for no clip region
};

}  // namespace

// Each case runs twice on equal canvases, once with the fast paths on and once with them off, and
// the results are compared pixel by pixel. No expected picture is stored, so an error common to
// both ways goes unnoticed.
TEST(RasterFastPaths, DrawTheSamePixelsAsTheGeneralPath) {
  platform::testing::Session s;
  const RECT none{0, 0, 0, 0};
  const Case cases[] = {
      {"mono picture shrunk onto colour, BLACKONWHITE", 1, 64, 40, 32, 31, 17, 0, 0, 31, 17, 0, 0, 64, 40,
       BLACKONWHITE, SRCCOPY, 0, none},
      {"mono picture shrunk, WHITEONBLACK", 1, 64, 40, 32, 31, 17, 0, 0, 31, 17, 0, 0, 64, 40, WHITEONBLACK,
       SRCCOPY, 0, none},
      {"mono picture shrunk, COLORONCOLOR", 1, 64, 40, 1, 31, 17, 0, 0, 31, 17, 0, 0, 64, 40, COLORONCOLOR,
       SRCCOPY, 0, none},
      {"colour shrunk onto mono, BLACKONWHITE", 32, 50, 30, 1, 21, 13, 0, 0, 21, 13, 0, 0, 50, 30,
       BLACKONWHITE, SRCCOPY, 0, none},
      {"colour shrunk onto colour, WHITEONBLACK, SRCINVERT", 32, 50, 30, 32, 21, 13, 0, 0, 21, 13, 0, 0, 50,
       30, WHITEONBLACK, SRCINVERT, 0, none},
      {"colour enlarged onto mono", 32, 7, 5, 1, 23, 19, 0, 0, 23, 19, 0, 0, 7, 5, BLACKONWHITE, SRCCOPY, 0,
       none},
      {"mirrored both ways", 1, 20, 12, 32, 37, 25, 37, 25, -37, -25, 0, 0, 20, 12, BLACKONWHITE, SRCCOPY, 0,
       none},
      {"mirrored left for right, shrinking", 32, 40, 9, 32, 17, 9, 17, 0, -17, 9, 0, 0, 40, 9, WHITEONBLACK,
       SRCAND, 0, none},
      {"clip region and destination edges cut the picture",
       1,
       30,
       30,
       32,
       24,
       24,
       -5,
       -3,
       40,
       31,
       0,
       0,
       30,
       30,
       BLACKONWHITE,
       SRCCOPY,
       0,
       {3, 2, 19, 22}},
      {"source rectangle partly outside the source", 1, 16, 16, 1, 24, 24, 0, 0, 24, 24, -4, 8, 24, 16,
       COLORONCOLOR, SRCPAINT, 0, none},
      {"one-to-one copy, mono onto mono, byte-aligned", 1, 520, 40, 1, 520, 40, 0, 0, 520, 40, 0, 0, 520, 40,
       BLACKONWHITE, SRCCOPY, 0, none},
      {"one-to-one copy, mono onto mono, unaligned and clipped", 1, 61, 23, 1, 80, 30, 5, 3, 61, 23, 3, 0, 61,
       23, COLORONCOLOR, SRCCOPY, 0, RECT{9, 4, 50, 20}},
      {"one-to-one copy, colour onto colour, clipped", 32, 50, 26, 32, 60, 30, 4, 2, 45, 21, 3, 1, 45, 21,
       COLORONCOLOR, SRCCOPY, 0, RECT{9, 4, 50, 20}},
      {"one-to-one copy, mono onto colour", 1, 33, 7, 32, 40, 9, 3, 1, 33, 7, 0, 0, 33, 7, BLACKONWHITE,
       NOTSRCCOPY, 0, none},
      {"colour brush with source, MERGECOPY", 32, 11, 11, 32, 19, 19, 0, 0, 19, 19, 0, 0, 11, 11,
       BLACKONWHITE, MERGECOPY, 1, none},
      {"hatched brush, PATPAINT on mono", 1, 11, 11, 1, 19, 19, 0, 0, 19, 19, 0, 0, 11, 11, BLACKONWHITE,
       PATPAINT, 2, none},
      {"an operation without its own expression", 32, 13, 13, 32, 13, 13, 0, 0, 13, 13, 0, 0, 13, 13,
       BLACKONWHITE, 0x00B8074A, 2, none},
      {"PatBlt PATCOPY colour brush, clipped",
       0,
       0,
       0,
       32,
       20,
       20,
       -2,
       4,
       30,
       10,
       0,
       0,
       0,
       0,
       BLACKONWHITE,
       PATCOPY,
       1,
       {1, 1, 15, 12}},
      {"PatBlt PATINVERT hatched on mono", 0, 0, 0, 1, 20, 20, 2, 2, 16, 16, 0, 0, 0, 0, BLACKONWHITE,
       PATINVERT, 2, none},
      {"PatBlt DSTINVERT on colour", 0, 0, 0, 32, 20, 20, 2, 2, 16, 16, 0, 0, 0, 0, BLACKONWHITE, DSTINVERT,
       0, none},
  };
  for (const Case& c : cases) {
    // New canvases for each case keep clip regions, modes and colours from leaking into the next
    // one.
    Canvas fast(c.dstW, c.dstH, c.dstBpp), general(c.dstW, c.dstH, c.dstBpp);
    // Both targets need the same starting pixels, because operations such as SRCINVERT and
    // DSTINVERT combine with what is already there.
    scatter(fast, c.dstW, c.dstH, c.dstBpp == 32, 7);
    scatter(general, c.dstW, c.dstH, c.dstBpp == 32, 7);
    // PatBlt cases give no source size, so they get a 1 by 1 monochrome bitmap that is created but
    // not drawn from.
    Canvas src(c.srcW > 0 ? c.srcW : 1, c.srcH > 0 ? c.srcH : 1, c.srcBpp > 0 ? c.srcBpp : 1);
    if (c.srcW > 0) scatter(src, c.srcW, c.srcH, c.srcBpp == 32, 99);
    LOGBRUSH hatch{BS_HATCHED, RGB(200, 40, 10), 5};  // diagonal cross
    HBRUSH brush = c.brush == 2   ? CreateBrushIndirect(&hatch)
                   : c.brush == 1 ? CreateSolidBrush(RGB(90, 160, 220))
                                  : CreateSolidBrush(RGB(0, 0, 0));
    for (Canvas* d : {&fast, &general}) {
      // The switch is not tied to a DC, so it has to be set before each canvas is drawn.
      platform::gdi::setRasterFastPaths(d == &fast);
      HGDIOBJ oldBrush = SelectObject(d->dc, brush);
      SetStretchBltMode(d->dc, c.mode);
      // A monochrome source drawn onto colour takes its 0 bits from the text colour and its 1 bits
      // from the background colour. Two distinct colours make a swap visible.
      SetTextColor(d->dc, RGB(200, 30, 0));
      SetBkColor(d->dc, RGB(10, 20, 240));
      if (c.clip.right > c.clip.left) {
        HRGN r = CreateRectRgn(c.clip.left, c.clip.top, c.clip.right, c.clip.bottom);
        SelectClipRgn(d->dc, r);
        // SelectClipRgn works on a copy of the region, so the handle can be deleted at once.
        DeleteObject(r);
      }
      if (c.ws == 0)
        PatBlt(d->dc, static_cast<int16_t>(c.x), static_cast<int16_t>(c.y), static_cast<int16_t>(c.w),
               static_cast<int16_t>(c.h), c.rop);
      else
        StretchBlt(d->dc, static_cast<int16_t>(c.x), static_cast<int16_t>(c.y), static_cast<int16_t>(c.w),
                   static_cast<int16_t>(c.h), src.dc, static_cast<int16_t>(c.xs), static_cast<int16_t>(c.ys),
                   static_cast<int16_t>(c.ws), static_cast<int16_t>(c.hs), c.rop);
      // The brush is shared by both canvases and must be out of both DCs before it is deleted
      // below.
      SelectObject(d->dc, oldBrush);
    }
    // Later tests in the same process expect the fast paths to be on.
    platform::gdi::setRasterFastPaths(true);
    DeleteObject(brush);
    // Every mismatch is counted, but only the first is reported with its position and colours, to
    // keep a failure readable.
    int differing = 0;
    for (int y = 0; y < c.dstH; ++y)
      for (int x = 0; x < c.dstW; ++x)
        if (fast.at(x, y) != general.at(x, y) && differing++ == 0)
          ADD_FAILURE() << "case " << c.name << ": pixel (" << x << ", " << y << ") fast " << std::hex
                        << fast.at(x, y) << " general " << general.at(x, y);
    EXPECT_EQ(differing, 0) << "case " << c.name;
  }
}

// Rectangle outlines, row by row on the fast road: the same pixels as pen pixels
// plotted one by one, in every drawing mode and pen width, on colour and
// monochrome, through a clip region of several rectangles.
TEST(RasterFastPaths, OutlinesDrawTheSamePixelsAsThePlottedPen) {
  platform::testing::Session s;
  struct OutlineCase {
    const char* name;
    int bpp;
    COLORREF pen;
    int width, rop2;
    // Boxes may cross the canvas edges, as {-4, 5, 30, 40} does on 40 by 30. {5, 2, 6, 20} is one
    // unit wide, so its left and right sides fall together, and under the xor pen a pixel drawn
    // twice would cancel itself out.
    RECT box;
    bool clipped;
  } cases[] = {
      {"black on colour", 32, RGB(0, 0, 0), 1, R2_COPYPEN, {2, 3, 37, 25}, false},
      {"colour pen, three wide, clipped", 32, RGB(200, 40, 90), 3, R2_COPYPEN, {1, 1, 38, 28}, true},
      {"inverting, clipped", 32, RGB(0, 0, 0), 1, R2_NOT, {-4, 5, 30, 40}, true},
      {"xor pen", 32, RGB(90, 200, 10), 2, R2_XORPEN, {5, 2, 6, 20}, false},
      {"monochrome", 1, RGB(0, 0, 0), 1, R2_COPYPEN, {3, 3, 35, 22}, true},
      {"monochrome, white merged", 1, RGB(255, 255, 255), 2, R2_MERGEPEN, {0, 0, 40, 30}, false},
  };
  for (const OutlineCase& c : cases) {
    Canvas fast(40, 30, c.bpp), plotted(40, 30, c.bpp);
    for (Canvas* d : {&fast, &plotted}) {
      scatter(*d, 40, 30, c.bpp == 32, 11);
      platform::gdi::setRasterFastPaths(d == &fast);
      if (c.clipped) {
        // The union is no rectangle: rows 0 to 11 let columns 0 to 16 through, rows 12 to 29
        // columns 9 to 39, so the visible span changes partway down the outline.
        HRGN a = CreateRectRgn(0, 0, 17, 12), b = CreateRectRgn(9, 12, 40, 30);
        CombineRgn(a, a, b, RGN_OR);
        SelectClipRgn(d->dc, a);
        DeleteObject(a);
        DeleteObject(b);
      }
      HPEN pen = CreatePen(PS_SOLID, static_cast<int16_t>(c.width), c.pen);
      HGDIOBJ oldPen = SelectObject(d->dc, pen);
      // Without an interior fill, only the outline can make the two canvases differ.
      HGDIOBJ oldBrush = SelectObject(d->dc, GetStockObject(NULL_BRUSH));
      SetROP2(d->dc, static_cast<int16_t>(c.rop2));
      Rectangle(d->dc, c.box.left, c.box.top, c.box.right, c.box.bottom);
      SelectObject(d->dc, oldBrush);
      SelectObject(d->dc, oldPen);
      DeleteObject(pen);
    }
    platform::gdi::setRasterFastPaths(true);
    // The text form shows where a shape went wrong, but prints every colour other than black and
    // white as '?'. The comparison of the stored bits after it catches differences between such
    // colours.
    EXPECT_EQ(fast.picture(), plotted.picture()) << "case " << c.name;
    EXPECT_EQ(fast.pixels().bits, plotted.pixels().bits) << "case " << c.name;
  }
}
