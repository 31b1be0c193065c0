// blit_test.cpp - BitBlt and StretchBlt: the ternary raster operations, scaling
// with the stretch modes, the colour and monochrome rules, mirrored extents, and
// the bits of bitmaps.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "canvas.h"
#include "gdi/dc.h"
#include "testing/harness.h"

namespace {

// Sets the pixels of row y from text: '#' black, '.' white.
void paintRow(HDC dc, int y, const char* row) {
  // Painting stops at the end of the text, so pixels further right keep their colour, and a
  // character other than '#' counts as white.
  for (int x = 0; row[x]; ++x)
    SetPixel(dc, static_cast<int16_t>(x), static_cast<int16_t>(y), row[x] == '#' ? 0 : RGB(255, 255, 255));
}

}  // namespace

// A ternary operation is a truth table over brush, source and destination bits, so eight
// combinations settle it: four pixels times two brushes. Each lambda states its operation on whole
// words, and the blit has to agree with it pixel by pixel.
TEST(BitBlt, TernaryRasterOperations) {
  // Declared first so that it is destroyed last: the canvases' destructors still make GDI calls.
  platform::testing::Session s;
  using F = uint32_t (*)(uint32_t p, uint32_t s, uint32_t d);
  struct Case {
    const char* name;
    DWORD rop;
    F f;
  } cases[] = {
      {"SRCCOPY", SRCCOPY, [](uint32_t, uint32_t s, uint32_t) { return s; }},
      {"NOTSRCCOPY", NOTSRCCOPY, [](uint32_t, uint32_t s, uint32_t) { return ~s; }},
      {"SRCAND", SRCAND, [](uint32_t, uint32_t s, uint32_t d) { return s & d; }},
      {"SRCPAINT", SRCPAINT, [](uint32_t, uint32_t s, uint32_t d) { return s | d; }},
      {"SRCINVERT", SRCINVERT, [](uint32_t, uint32_t s, uint32_t d) { return s ^ d; }},
      {"SRCERASE", SRCERASE, [](uint32_t, uint32_t s, uint32_t d) { return s & ~d; }},
      {"NOTSRCERASE", NOTSRCERASE, [](uint32_t, uint32_t s, uint32_t d) { return ~(s | d); }},
      {"MERGECOPY", MERGECOPY, [](uint32_t p, uint32_t s, uint32_t) { return p & s; }},
      {"MERGEPAINT", MERGEPAINT, [](uint32_t, uint32_t s, uint32_t d) { return ~s | d; }},
      {"PATCOPY", PATCOPY, [](uint32_t p, uint32_t, uint32_t) { return p; }},
      {"PATPAINT", PATPAINT, [](uint32_t p, uint32_t s, uint32_t d) { return p | ~s | d; }},
      {"PATINVERT", PATINVERT, [](uint32_t p, uint32_t, uint32_t d) { return p ^ d; }},
      {"DSTINVERT", DSTINVERT, [](uint32_t, uint32_t, uint32_t d) { return ~d; }},
      {"BLACKNESS", BLACKNESS, [](uint32_t, uint32_t, uint32_t) { return 0u; }},
      {"WHITENESS", WHITENESS, [](uint32_t, uint32_t, uint32_t) { return ~0u; }},
  };
  // Every (source, destination) pair once per row; the brush black, then white.
  Canvas src(4, 1, 1), dst(4, 1, 1);
  paintRow(src.dc, 0, "##..");
  for (const Case& c : cases)
    for (int brushWhite = 0; brushWhite < 2; ++brushWhite) {
      // The destination is repainted before each blit because the previous one overwrote it. The
      // source is only read, so painting it once is enough.
      paintRow(dst.dc, 0, "#.#.");
      SelectObject(dst.dc, GetStockObject(brushWhite ? WHITE_BRUSH : BLACK_BRUSH));
      EXPECT_TRUE(BitBlt(dst.dc, 0, 0, 4, 1, src.dc, 0, 0, c.rop));
      uint32_t p = brushWhite ? 0xFFFFFF : 0;
      for (int x = 0; x < 4; ++x) {
        // These repeat the two painted rows as numbers: "##.." is black for x below 2, "#.#." is
        // white at odd x. At x = 2 the source is white over black, so SRCERASE, s & ~d, must give
        // white there.
        uint32_t sv = x < 2 ? 0 : 0xFFFFFF, dv = (x % 2) ? 0xFFFFFF : 0;
        // The mask drops the top byte that ~ sets in the lambdas: NOTSRCCOPY of black computes
        // 0xFFFFFFFF, while at() returns 0x00FFFFFF.
        EXPECT_EQ(dst.at(x, 0), c.f(p, sv, dv) & 0xFFFFFF)
            << "case " << c.name << " brush " << (brushWhite ? "white" : "black") << " pixel " << x;
      }
    }
}

TEST(BitBlt, ColourOperandsCombineBitwise) {
  platform::testing::Session s;
  Canvas src(1, 1, 32), dst(1, 1, 32);
  SetPixel(src.dc, 0, 0, RGB(0xF0, 0x0F, 0x55));
  SetPixel(dst.dc, 0, 0, RGB(0xCC, 0xCC, 0xCC));
  BitBlt(dst.dc, 0, 0, 1, 1, src.dc, 0, 0, SRCINVERT);
  // Channel by channel: F0 ^ CC = 3C, 0F ^ CC = C3 and 55 ^ CC = 99. Three different results also
  // show up channels that were swapped.
  EXPECT_EQ(GetPixel(dst.dc, 0, 0), RGB(0x3C, 0xC3, 0x99));
  HBRUSH brush = CreateSolidBrush(RGB(0x0F, 0xF0, 0x00));
  SelectObject(dst.dc, brush);
  // Works on the result of the blit above, so the order matters: 3C ^ 0F = 33, C3 ^ F0 = 33 and 99
  // ^ 00 = 99.
  PatBlt(dst.dc, 0, 0, 1, 1, PATINVERT);
  EXPECT_EQ(GetPixel(dst.dc, 0, 0), RGB(0x33, 0x33, 0x99));
  // The stock brush takes the place of the created one first, because a GDI object must not be
  // deleted while it is selected into a DC.
  SelectObject(dst.dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(brush);
  EXPECT_FALSE(BitBlt(dst.dc, 0, 0, 1, 1, 0, 0, 0, SRCCOPY));  // a source is needed
}

// The greys fix the threshold between 127 and 128; the pure colours show that the channels are
// weighted. A plain average would make green 255 / 3 = 85 and therefore dark, yet green has to
// come out white while red and blue stay black.
TEST(BitBlt, ColourBecomesMonochromeByLuminanceAtMidGrey) {
  platform::testing::Session s;
  struct Case {
    const char* name;
    COLORREF colour;
    bool white;
  } cases[] = {
      {"just below mid-grey", RGB(127, 127, 127), false}, {"mid-grey", RGB(128, 128, 128), true},
      {"pure red is dark", RGB(255, 0, 0), false},        {"pure green is light", RGB(0, 255, 0), true},
      {"pure blue is dark", RGB(0, 0, 255), false},       {"yellow is light", RGB(255, 255, 0), true},
  };
  int n = static_cast<int>(std::size(cases));
  // One pixel per case, so a single blit converts the whole table and pixel i answers for
  // cases[i].
  Canvas src(n, 1, 32), dst(n, 1, 1);
  for (int i = 0; i < n; ++i) SetPixel(src.dc, static_cast<int16_t>(i), 0, cases[i].colour);
  BitBlt(dst.dc, 0, 0, static_cast<int16_t>(n), 1, src.dc, 0, 0, SRCCOPY);
  for (int i = 0; i < n; ++i)
    EXPECT_EQ(dst.at(i, 0), cases[i].white ? 0xFFFFFFu : 0u) << "case " << cases[i].name;
}

TEST(BitBlt, MonochromeBecomesTheTextAndBackgroundColoursOfTheDestination) {
  platform::testing::Session s;
  Canvas src(2, 1, 1), dst(2, 1, 32);
  paintRow(src.dc, 0, "#.");
  BitBlt(dst.dc, 0, 0, 2, 1, src.dc, 0, 0, SRCCOPY);
  // A new DC has black text on a white background, so with the default colours the conversion
  // looks like a plain copy.
  EXPECT_EQ(GetPixel(dst.dc, 0, 0), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dst.dc, 1, 0), RGB(255, 255, 255));
  // With two unusual colours the roles become visible: black source pixels take the text colour
  // and white ones the background colour. The second blit needs no clearing first, since SRCCOPY
  // ignores what the destination held.
  SetTextColor(dst.dc, RGB(200, 0, 0));
  SetBkColor(dst.dc, RGB(0, 0, 200));
  SetTextColor(src.dc, RGB(0, 255, 0));  // the source DC's colours play no part
  BitBlt(dst.dc, 0, 0, 2, 1, src.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(GetPixel(dst.dc, 0, 0), RGB(200, 0, 0));
  EXPECT_EQ(GetPixel(dst.dc, 1, 0), RGB(0, 0, 200));
}

// The expected texts follow from sampling the source under the centre of each destination pixel,
// at floor((x + 0.5) * sw / width). Five to three gives 0.83, 2.5 and 4.17, so source pixels 0, 2
// and 4 of "#.#.." make "##.". In two to three the middle centre falls exactly on 1.0 and takes
// the right-hand pixel.
TEST(StretchBlt, NearestPixelCentresWhenScaling) {
  platform::testing::Session s;
  struct Case {
    const char* name;
    const char* source;
    int width;
    const char* expected;
  } cases[] = {
      {"doubling", "#..#.", 10, "##....##.."}, {"two to three", "#.", 3, "#.."},
      {"three to two", "#.#", 2, "##"},        {"five to three", "#.#..", 3, "##."},
      {"same size", "#..#", 4, "#..#"},
  };
  for (const Case& c : cases) {
    int sw = static_cast<int>(strlen(c.source));
    // The destination is two rows high over a one-row source, so each case also stretches
    // vertically and both rows must match.
    Canvas src(sw, 1, 1), dst(c.width, 2, 1);
    paintRow(src.dc, 0, c.source);
    // A new DC starts in BLACKONWHITE, which merges pixels when shrinking; sampling single pixels
    // needs this mode.
    SetStretchBltMode(dst.dc, COLORONCOLOR);
    StretchBlt(dst.dc, 0, 0, static_cast<int16_t>(c.width), 2, src.dc, 0, 0, static_cast<int16_t>(sw), 1,
               SRCCOPY);
    EXPECT_EQ(dst.row(0), c.expected) << "case " << c.name;
    EXPECT_EQ(dst.row(1), c.expected) << "case " << c.name << " (second row)";
  }
}

TEST(StretchBlt, ShrinkingMergesOrDropsPixelsByStretchMode) {
  platform::testing::Session s;
  struct Case {
    const char* name;
    int mode;
    const char* expected;
  } cases[] = {
      {"BLACKONWHITE keeps black", BLACKONWHITE, "###."},
      {"WHITEONBLACK keeps white", WHITEONBLACK, "..#."},
      {"COLORONCOLOR drops", COLORONCOLOR, ".##."},
  };
  for (const Case& c : cases) {
    Canvas src(8, 1, 1), dst(4, 1, 1);
    // Halving the width takes the source in pairs: "#.", ".#", "##", "..". BLACKONWHITE turns a
    // pair black if either pixel is black, WHITEONBLACK only if both are, and COLORONCOLOR keeps
    // the second of each pair, at 1, 3, 5 and 7.
    paintRow(src.dc, 0, "#..###..");
    // The canvas is made anew in each round, so the default can be checked before the mode is
    // changed.
    EXPECT_EQ(GetStretchBltMode(dst.dc), BLACKONWHITE) << "every DC starts with BLACKONWHITE";
    SetStretchBltMode(dst.dc, static_cast<int16_t>(c.mode));
    StretchBlt(dst.dc, 0, 0, 4, 1, src.dc, 0, 0, 8, 1, SRCCOPY);
    EXPECT_EQ(dst.row(0), c.expected) << "case " << c.name;
  }
}

// A card's picture is drawn with y-up mappings on both sides, so both heights are
// negative: the picture must stay upright. A sign that differs in device space
// mirrors it.
TEST(StretchBlt, NegativeExtentsMirrorOnlyWhenTheDevicesDisagree) {
  platform::testing::Session s;
  Canvas src(4, 2, 1), dst(8, 4, 1);
  paintRow(src.dc, 0, "#...");
  paintRow(src.dc, 1, "....");
  // The mapping makes 15 twips one pixel, with y turned over. The extents 120 x -60 and 60 x -30
  // become 8 x 4 and 4 x 2 pixels, both positive on the device, hence no mirroring.
  TwipsYUp(src.dc);
  TwipsYUp(dst.dc);
  StretchBlt(dst.dc, 0, 0, 120, -60, src.dc, 0, 0, 60, -30, SRCCOPY);
  EXPECT_EQ(dst.picture(),
            "##......\n"
            "##......\n"
            "........\n"
            "........\n");

  // In MM_TEXT a logical unit is a pixel and y runs down, so from here on a negative extent stays
  // negative on the device.
  SetMapMode(dst.dc, MM_TEXT);
  SetMapMode(src.dc, MM_TEXT);
  // Whitening between the stretches keeps the marks of one from passing for the result of the
  // next.
  PatBlt(dst.dc, 0, 0, 8, 4, WHITENESS);
  // Starting at y = 4 with height -4 covers rows 3 up to 0, so the mark in source row 0 lands in
  // rows 3 and 2.
  StretchBlt(dst.dc, 0, 4, 8, -4, src.dc, 0, 0, 4, 2, SRCCOPY);  // upside down
  EXPECT_EQ(dst.row(3), "##......");
  EXPECT_EQ(dst.row(0), "........");
  PatBlt(dst.dc, 0, 0, 8, 4, WHITENESS);
  // Likewise, x = 8 with width -8 runs leftwards from column 7, which puts source pixel 0 in
  // columns 7 and 6.
  StretchBlt(dst.dc, 8, 0, -8, 4, src.dc, 0, 0, 4, 2, SRCCOPY);  // left for right
  EXPECT_EQ(dst.row(0), "......##");
  PatBlt(dst.dc, 0, 0, 8, 4, WHITENESS);
  StretchBlt(dst.dc, 8, 4, -8, -4, src.dc, 4, 2, -4, -2, SRCCOPY);  // both sides flipped
  EXPECT_EQ(dst.row(0), "##......");
}

TEST(StretchBlt, ResultIsCutToTheDestinationAndItsClip) {
  platform::testing::Session s;
  Canvas src(4, 4, 1), dst(4, 4, 1);
  PatBlt(src.dc, 0, 0, 4, 4, BLACKNESS);
  HRGN r = CreateRectRgn(0, 0, 2, 4);
  SelectClipRgn(dst.dc, r);
  DeleteObject(r);
  // The stretch spans columns -2 to 5 and rows 1 and 2. The bitmap cuts it to columns 0 to 3 and
  // the clip to 0 and 1, so only a 2 x 2 block of the black source arrives.
  StretchBlt(dst.dc, -2, 1, 8, 2, src.dc, 0, 0, 4, 4, SRCCOPY);
  EXPECT_EQ(dst.picture(),
            "....\n"
            "##..\n"
            "##..\n"
            "....\n");
}

TEST(Bitmaps, BitsRoundTripInTheMonochromeLayout) {
  platform::testing::Session s;
  // 20 pixels a row: 4 bytes (two 16-bit words), the last 12 bits padding.
  std::vector<uint8_t> bits = {0x80, 0x00, 0x00, 0x00,   // row 0: pixel 0 white
                               0x00, 0x00, 0x10, 0x00,   // row 1: pixel 19 white
                               0xFF, 0xFF, 0xF0, 0x00};  // row 2: all white
  HBITMAP bm = CreateBitmap(20, 3, 1, 1, bits.data());
  BITMAP info{};
  GetObject(bm, sizeof info, &info);
  EXPECT_EQ(info.bmWidthBytes, 4);
  HDC dc = CreateCompatibleDC(0);
  HGDIOBJ old = SelectObject(dc, bm);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dc, 1, 0), RGB(0, 0, 0));
  // The leftmost pixel is the highest bit of a byte. Pixel 19 is bit 3 from the top of byte 2, as
  // 19 = 2 * 8 + 3, and 0x80 >> 3 = 0x10.
  EXPECT_EQ(GetPixel(dc, 19, 1), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dc, 18, 1), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dc, 19, 2), RGB(255, 255, 255));
  SetPixel(dc, 3, 0, RGB(255, 255, 255));  // byte 0 gains 0x10

  // Filled with a value that occurs nowhere in the expected bytes, so a byte the call did not
  // write shows. The comparison covers the padding too, which has to come back as zero.
  std::vector<uint8_t> out(12, 0xAA);
  EXPECT_EQ(GetBitmapBits(bm, static_cast<LONG>(out.size()), out.data()), 12);
  // Pixel 3 is 0x80 >> 3 = 0x10, and together with pixel 0 the byte becomes 0x80 | 0x10 = 0x90.
  bits[0] = 0x90;
  EXPECT_EQ(out, bits);

  std::vector<uint8_t> next = {0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xF0, 0x00, 0x00, 0x00, 0x00, 0x00};
  // The bitmap is still selected into the DC here, and the GetPixel calls after it must see the
  // new bits: row 1 white, the other two black.
  EXPECT_EQ(SetBitmapBits(bm, static_cast<DWORD>(next.size()), next.data()), 12);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dc, 10, 1), RGB(255, 255, 255));
  EXPECT_EQ(GetBitmapBits(bm, 4, out.data()), 4);  // a short buffer takes what fits
  // The bitmap has to leave the DC before it can be deleted.
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(bm);
}

namespace {

// Pixels of every colour and black and white, the same for the same seed.
void speckle(Canvas& c, int w, int h, bool colour, unsigned seed) {
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Unsigned arithmetic wraps on overflow, which is well defined, so a seed gives the same
      // sequence each time.
      seed = seed * 1103515245u + 12345u;
      // The black and white choice uses bit 16 because the lowest bit of this generator merely
      // alternates and would paint stripes.
      COLORREF v =
          colour ? RGB(seed >> 8, seed >> 16, seed >> 24) : ((seed >> 16) & 1 ? RGB(255, 255, 255) : 0);
      SetPixel(c.dc, static_cast<int16_t>(x), static_cast<int16_t>(y), v);
    }
}

// Differing pixels of two canvases of one size.
int differing(const Canvas& a, const Canvas& b) {
  // The bounds come from the first canvas, so the second must be at least as large.
  int n = 0;
  for (int y = 0; y < a.pixels().height; ++y)
    for (int x = 0; x < a.pixels().width; ++x) n += a.at(x, y) != b.at(x, y);
  return n;
}

}  // namespace

// A colour destination keeps a picture stretched to its size and copies it the
// next time: the copy must give what stretching afresh would, whatever the mode,
// mirroring, raster operation and clip.
TEST(StretchBlt, AStretchDoneBeforeGivesThePixelsOfAFreshOne) {
  platform::testing::Session s;
  struct Case {
    const char* name;
    int srcBpp, mode;
    // Width and height may be negative: x = 38 with w = -30 covers columns 8 to 37.
    int x, y, w, h;  // destination, on 40 x 30
    DWORD rop;
    bool clip;
  } cases[] = {
      {"monochrome shrunk", 1, BLACKONWHITE, 0, 0, 23, 17, SRCCOPY, false},
      {"monochrome grown, WHITEONBLACK", 1, WHITEONBLACK, 3, 2, 37, 26, SRCCOPY, false},
      {"colour shrunk, COLORONCOLOR", 32, COLORONCOLOR, 1, 1, 19, 13, SRCCOPY, false},
      {"mirrored both ways", 1, BLACKONWHITE, 38, 28, -30, -20, SRCCOPY, false},
      {"partly off the destination", 1, BLACKONWHITE, -7, -5, 30, 22, SRCCOPY, false},
      {"SRCAND, clipped", 32, BLACKONWHITE, 2, 2, 33, 21, SRCAND, true},
      {"MERGECOPY with the brush", 1, BLACKONWHITE, 0, 0, 40, 30, MERGECOPY, true},
  };
  for (const Case& c : cases) {
    // No case has a destination of 31 x 23, so each one really scales.
    Canvas src(31, 23, c.srcBpp);
    speckle(src, 31, 23, c.srcBpp == 32, 5);
    Canvas fresh(40, 30, 32), twice(40, 30, 32);
    HBRUSH brush = CreateSolidBrush(RGB(90, 160, 220));
    // Sets up the whole DC state and the same starting pixels on each call, so that two canvases
    // can differ only by how the stretch was done. The starting pixels count because SRCAND reads
    // them and a smaller or clipped stretch leaves some showing.
    auto draw = [&](Canvas& d) {
      speckle(d, 40, 30, true, 11);
      HGDIOBJ old = SelectObject(d.dc, brush);
      SetStretchBltMode(d.dc, static_cast<int16_t>(c.mode));
      SetTextColor(d.dc, RGB(200, 30, 0));
      SetBkColor(d.dc, RGB(10, 20, 240));
      if (c.clip) {
        HRGN r = CreateRectRgn(5, 4, 31, 25);
        SelectClipRgn(d.dc, r);
        DeleteObject(r);
      }
      StretchBlt(d.dc, static_cast<int16_t>(c.x), static_cast<int16_t>(c.y), static_cast<int16_t>(c.w),
                 static_cast<int16_t>(c.h), src.dc, 0, 0, 31, 23, c.rop);
      // Lifting the clip lets the next call's speckle reach the whole canvas.
      SelectClipRgn(d.dc, 0);
      SelectObject(d.dc, old);
    };
    // The reference is drawn with the fast paths off. The switch takes no DC, so it is turned on
    // again before the other canvas is drawn, and it stays on after the last case.
    platform::gdi::setRasterFastPaths(false);
    draw(fresh);
    platform::gdi::setRasterFastPaths(true);
    draw(twice);
    draw(twice);  // the second time from what the first one kept
    DeleteObject(brush);
    EXPECT_EQ(differing(fresh, twice), 0) << "case " << c.name;
  }
}

// Whatever changes the picture or the colours a monochrome picture takes, the next
// stretch to the same size shows the change.
TEST(StretchBlt, AChangedPictureOrColourIsStretchedAfresh) {
  platform::testing::Session s;
  Canvas dst(16, 8, 32);
  // Held by pointer so that the picture can be destroyed and replaced while the destination lives
  // on.
  auto src = std::make_unique<Canvas>(8, 4, 1);
  paintRow(src->dc, 0, "#.......");
  auto stretch = [&] { StretchBlt(dst.dc, 0, 0, 16, 8, src->dc, 0, 0, 8, 4, SRCCOPY); };
  stretch();
  EXPECT_EQ(dst.row(0), "##..............");

  // At double size source pixel 7 becomes columns 14 and 15.
  SetPixel(src->dc, 7, 0, 0);  // a pixel of the picture
  stretch();
  EXPECT_EQ(dst.row(0), "##............##") << "a pixel drawn into the picture";

  PatBlt(src->dc, 0, 0, 8, 4, BLACKNESS);
  stretch();
  EXPECT_EQ(dst.row(7), "################") << "the picture filled";

  // The picture itself is untouched here; a stretch kept from before would still show black.
  SetTextColor(dst.dc, RGB(255, 0, 0));
  stretch();
  EXPECT_EQ(dst.at(0, 0), 0xFF0000u) << "black takes the destination's text colour";

  src = std::make_unique<Canvas>(8, 4, 1);  // another picture of the same size
  // Pixel 3 of row 3 becomes columns 6 and 7 of rows 6 and 7, while row 0 must be white again
  // after the black picture.
  paintRow(src->dc, 3, "...#....");
  // Back to black, because row() would print red as '?'.
  SetTextColor(dst.dc, 0);
  stretch();
  EXPECT_EQ(dst.row(0), "................") << "another picture";
  EXPECT_EQ(dst.row(7), "......##........") << "another picture";
}
