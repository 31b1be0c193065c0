// draw_test.cpp - lines, rectangles, fills, drawing modes and clipping, pixel by
// pixel on memory bitmaps.
#include <gtest/gtest.h>

#include "canvas.h"
#include "gdi/dc.h"
#include "testing/harness.h"

// Draws small shapes through the GDI calls and compares the bitmap with a picture written as text,
// or with values worked out by formula. Pen, brush, drawing mode, mapping and clip stay in the DC
// from one call to the next, so later expectations in a test depend on the calls above them.
// Created pens and brushes that were selected are swapped for others before they are deleted.
// Regions are also combined without a DC, and the last test draws on a screen picture that it
// lends to the library and takes back.
TEST(Rectangle, OutlineWithThePenInteriorWithTheBrushRightAndBottomExcluded) {
  platform::testing::Session s;
  Canvas c(7, 6, 1);
  SelectObject(c.dc, GetStockObject(GRAY_BRUSH));  // mid-grey is white on a monochrome bitmap
  SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
  Rectangle(c.dc, 1, 1, 6, 5);
  EXPECT_EQ(c.picture(),
            ".......\n"
            ".#####.\n"
            ".#####.\n"
            ".#####.\n"
            ".#####.\n"
            ".......\n");

  // WHITENESS does not use the brush, so this clears the canvas although the black one is still
  // selected.
  PatBlt(c.dc, 0, 0, 7, 6, WHITENESS);
  SelectObject(c.dc, GetStockObject(WHITE_BRUSH));
  Rectangle(c.dc, 6, 5, 1, 1);  // corners in any order
  EXPECT_EQ(c.picture(),
            ".......\n"
            ".#####.\n"
            ".#...#.\n"
            ".#...#.\n"
            ".#####.\n"
            ".......\n");
}

TEST(Rectangle, HollowBrushLeavesTheInteriorAndNullPenFillsOnePixelLess) {
  platform::testing::Session s;
  Canvas c(6, 5, 1);
  // Two black pixels inside the outline tell a hollow brush from a white one, which would wipe
  // them out.
  PatBlt(c.dc, 2, 2, 2, 1, BLACKNESS);
  SelectObject(c.dc, GetStockObject(NULL_BRUSH));
  Rectangle(c.dc, 0, 0, 6, 5);
  EXPECT_EQ(c.picture(),
            "######\n"
            "#....#\n"
            "#.##.#\n"
            "#....#\n"
            "######\n");

  PatBlt(c.dc, 0, 0, 6, 5, WHITENESS);
  SelectObject(c.dc, GetStockObject(NULL_PEN));
  SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
  // With a pen this would cover columns 1 to 4 and rows 1 to 3. The null pen takes one more off
  // the right and the bottom, leaving columns 1 to 3 and rows 1 and 2.
  Rectangle(c.dc, 1, 1, 5, 4);
  EXPECT_EQ(c.picture(),
            "......\n"
            ".###..\n"
            ".###..\n"
            "......\n"
            "......\n");
}

TEST(Rectangle, CardOutlineInTwipsCoversExactlyTheCardPixels) {
  platform::testing::Session s;
  // Larger than the card, so the pixels just past its right and bottom edges exist and can be
  // read.
  Canvas c(320, 180, 1);
  TwipsYUp(c.dc);
  SelectObject(c.dc, GetStockObject(NULL_BRUSH));
  // At 15 twips a pixel, 4680 / 15 = 312 and 2520 / 15 = 168, so the outline ends at column 311
  // and row 167. The height is negative because y runs up.
  Rectangle(c.dc, 0, 0, 4680, -2520);
  EXPECT_EQ(c.at(0, 0), 0u);
  EXPECT_EQ(c.at(311, 0), 0u);
  EXPECT_EQ(c.at(311, 167), 0u);
  EXPECT_EQ(c.at(0, 167), 0u);
  EXPECT_EQ(c.at(312, 0), 0xFFFFFFu);
  EXPECT_EQ(c.at(0, 168), 0xFFFFFFu);
  EXPECT_EQ(c.at(1, 1), 0xFFFFFFu);
}

TEST(Lines, TheEndPointIsNotDrawn) {
  platform::testing::Session s;
  Canvas c(6, 5, 1);
  MoveTo(c.dc, 1, 1);
  LineTo(c.dc, 5, 1);
  // This line begins at (5, 1), the point the previous one left out, so the corner is drawn after
  // all.
  LineTo(c.dc, 5, 4);
  // The position moves to the end point even though that pixel stays undrawn; x is in the low word
  // and y in the high one.
  EXPECT_EQ(GetCurrentPosition(c.dc), static_cast<DWORD>(MAKELONG(5, 4)));
  MoveTo(c.dc, 0, 4);
  // Draws (0, 4), (1, 3) and (2, 2); its end (3, 1) is already black from the first line.
  LineTo(c.dc, 3, 1);  // a diagonal, towards the upper right
  EXPECT_EQ(c.picture(),
            "......\n"
            ".#####\n"
            "..#..#\n"
            ".#...#\n"
            "#.....\n");
}

// An inverted outline drawn from four lines touches each pixel once, so drawing it
// again puts every pixel back.
TEST(Lines, AnInvertedOutlineDrawnTwiceRestoresThePicture) {
  platform::testing::Session s;
  Canvas c(12, 10, 32);
  // A diagonal of coloured pixels, so the outline crosses some of them, such as (2, 2) and (8, 8),
  // as well as white.
  for (int i = 0; i < 12; ++i)
    SetPixel(c.dc, static_cast<int16_t>(i), static_cast<int16_t>(i % 10), RGB(200, 30, 70));
  // A copy, because pixels() returns a reference to the buffer that is about to change.
  platform::PixelBuffer before = c.pixels();
  // The lines form a closed path in which each starts at the point its predecessor left out, so
  // each corner is inverted once.
  auto box = [&] {
    SetROP2(c.dc, R2_NOT);
    MoveTo(c.dc, 9, 8);  // dragged from the lower right to the upper left
    LineTo(c.dc, 2, 8);
    LineTo(c.dc, 2, 1);
    LineTo(c.dc, 9, 1);
    LineTo(c.dc, 9, 8);
  };
  box();
  int changed = 0;
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 12; ++x)
      if (c.at(x, y) != before.get(x, y)) {
        ++changed;
        EXPECT_EQ(c.at(x, y), before.get(x, y) ^ 0xFFFFFFu) << "at " << x << "," << y;
      }
  // Each side runs over a distance of 7 and omits its end, which makes 28 pixels. Corners touched
  // twice would turn back and leave 24.
  EXPECT_EQ(changed, 2 * 7 + 2 * 7);
  box();
  EXPECT_EQ(c.pixels().bits, before.bits);
}

TEST(Lines, EveryBinaryDrawingModeOnColourAndMonochrome) {
  platform::testing::Session s;
  // The low bytes CC and AA pair up as 1100 and 1010 in each half, which gives all four
  // combinations of pen and destination bits. One pixel therefore checks a mode's whole truth
  // table.
  const uint32_t P = 0x00F0CC, D = 0x00AAAA;  // as COLORREF: pen 0x00F0CC, dest 0x00AAAA
  struct Case {
    int mode;
    uint32_t (*f)(uint32_t p, uint32_t d);
  } cases[] = {
      {R2_BLACK, [](uint32_t, uint32_t) { return 0u; }},
      {R2_NOTMERGEPEN, [](uint32_t p, uint32_t d) { return ~(p | d); }},
      {R2_MASKNOTPEN, [](uint32_t p, uint32_t d) { return ~p & d; }},
      {R2_NOTCOPYPEN, [](uint32_t p, uint32_t) { return ~p; }},
      {R2_MASKPENNOT, [](uint32_t p, uint32_t d) { return p & ~d; }},
      {R2_NOT, [](uint32_t, uint32_t d) { return ~d; }},
      {R2_XORPEN, [](uint32_t p, uint32_t d) { return p ^ d; }},
      {R2_NOTMASKPEN, [](uint32_t p, uint32_t d) { return ~(p & d); }},
      {R2_MASKPEN, [](uint32_t p, uint32_t d) { return p & d; }},
      {R2_NOTXORPEN, [](uint32_t p, uint32_t d) { return ~(p ^ d); }},
      {R2_NOP, [](uint32_t, uint32_t d) { return d; }},
      {R2_MERGENOTPEN, [](uint32_t p, uint32_t d) { return ~p | d; }},
      {R2_COPYPEN, [](uint32_t p, uint32_t) { return p; }},
      {R2_MERGEPENNOT, [](uint32_t p, uint32_t d) { return p | ~d; }},
      {R2_MERGEPEN, [](uint32_t p, uint32_t d) { return p | d; }},
      {R2_WHITE, [](uint32_t, uint32_t) { return ~0u; }},
  };
  Canvas colour(1, 1, 32), mono(4, 1, 1);
  for (const Case& k : cases) {
    HPEN pen = CreatePen(PS_SOLID, 1, P);
    HGDIOBJ old = SelectObject(colour.dc, pen);
    // The pixel is set again for each mode, because the previous line changed it.
    SetPixel(colour.dc, 0, 0, D);
    SetROP2(colour.dc, static_cast<int16_t>(k.mode));
    MoveTo(colour.dc, 0, 0);
    LineTo(colour.dc, 1, 0);
    // GetPixel is used rather than at() because the operands are COLORREF values, with red in the
    // low byte. For R2_XORPEN, F0 ^ AA = 5A and CC ^ AA = 66 give 0x005A66.
    EXPECT_EQ(GetPixel(colour.dc, 0, 0), k.f(P, D) & 0xFFFFFFu) << "case colour mode " << k.mode;
    SelectObject(colour.dc, old);
    DeleteObject(pen);

    // On a monochrome bitmap: pen black then white, over white then black.
    for (int pw = 0; pw < 2; ++pw) {
      HPEN mpen = CreatePen(PS_SOLID, 1, pw ? RGB(255, 255, 255) : 0);
      HGDIOBJ mold = SelectObject(mono.dc, mpen);
      SetROP2(mono.dc, R2_COPYPEN);
      SetPixel(mono.dc, 0, 0, RGB(255, 255, 255));
      SetPixel(mono.dc, 1, 0, 0);
      SetROP2(mono.dc, static_cast<int16_t>(k.mode));
      MoveTo(mono.dc, 0, 0);
      // Ends at x = 2, which is not drawn, so it covers just the white pixel 0 and the black pixel
      // 1.
      LineTo(mono.dc, 2, 0);
      uint32_t p = pw ? 0xFFFFFFu : 0u;
      EXPECT_EQ(GetPixel(mono.dc, 0, 0), k.f(p, 0xFFFFFF) & 0xFFFFFFu)
          << "case mono mode " << k.mode << " pen " << pw;
      EXPECT_EQ(GetPixel(mono.dc, 1, 0), k.f(p, 0) & 0xFFFFFFu)
          << "case mono mode " << k.mode << " pen " << pw;
      SelectObject(mono.dc, mold);
      DeleteObject(mpen);
    }
  }
}

TEST(Fill, FillRectTakesSystemColourValuesAndExcludesRightAndBottom) {
  platform::testing::Session s;
  Canvas c(5, 4, 32);
  RECT r{1, 1, 4, 3};
  // A system colour is passed as its index plus one, so that index 0 is not mistaken for a null
  // brush.
  EXPECT_EQ(FillRect(c.dc, &r, static_cast<HBRUSH>(COLOR_BTNFACE + 1)), 1);
  EXPECT_EQ(c.at(1, 1), 0xC0C0C0u);
  EXPECT_EQ(c.at(3, 2), 0xC0C0C0u);
  EXPECT_EQ(c.at(4, 2), 0xFFFFFFu);
  EXPECT_EQ(c.at(3, 3), 0xFFFFFFu);
  EXPECT_EQ(c.at(0, 1), 0xFFFFFFu);

  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  SetROP2(c.dc, R2_NOT);  // FillRect copies the brush whatever the drawing mode
  FillRect(c.dc, &r, red);
  EXPECT_EQ(GetPixel(c.dc, 2, 2), RGB(255, 0, 0));
  // The rectangle is 3 x 2 pixels, so a frame one pixel wide covers it completely and no red
  // remains.
  FrameRect(c.dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(c.row(1), ".###.");
  EXPECT_EQ(c.row(2), ".###.");
  InvertRect(c.dc, &r);
  EXPECT_EQ(c.row(1), ".....");
  // FillRect was handed the brush and it was not selected into the DC, so it can be deleted
  // directly.
  EXPECT_EQ(DeleteObject(red), TRUE);
}

TEST(Fill, PatternBrushTilesFromTheDeviceOrigin) {
  platform::testing::Session s;
  // 2x2 checker: set bits white.
  const uint8_t bits[] = {0x80, 0x00, 0x40, 0x00};
  HBITMAP tile = CreateBitmap(2, 2, 1, 1, bits);
  HBRUSH brush = CreatePatternBrush(tile);
  DeleteObject(tile);  // the brush keeps its own copy
  Canvas c(5, 3, 1);
  // Starts at column 1 on purpose. Counted from the device origin that is tile column 1, black in
  // row 0; tiling from the rectangle's own corner would make it white.
  RECT r{1, 0, 5, 3};
  FillRect(c.dc, &r, brush);
  EXPECT_EQ(c.picture(),
            ".#.#.\n"
            "..#.#\n"
            ".#.#.\n");
  DeleteObject(brush);
}

TEST(Clip, ASelectedRegionCutsEveryDrawing) {
  platform::testing::Session s;
  Canvas c(6, 5, 1);
  // CombineRgn writes into a region that must already exist, hence the empty one for the result.
  HRGN a = CreateRectRgn(1, 1, 3, 4), b = CreateRectRgn(4, 0, 6, 2), both = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(CombineRgn(both, a, b, RGN_OR), COMPLEXREGION);
  EXPECT_EQ(SelectClipRgn(c.dc, both), COMPLEXREGION);
  DeleteObject(both);  // the DC holds its own copy
  PatBlt(c.dc, 0, 0, 6, 5, BLACKNESS);
  MoveTo(c.dc, 0, 4);
  EXPECT_EQ(c.picture(),
            "....##\n"
            ".##.##\n"
            ".##...\n"
            ".##...\n"
            "......\n");
  EXPECT_EQ(GetPixel(c.dc, 0, 0), 0xFFFFFFFFu);  // outside the clip
  RECT box{};
  GetClipBox(c.dc, &box);
  // The clip box is the smallest rectangle around both parts, so it includes column 3, which lies
  // in neither.
  EXPECT_EQ(box.left, 1);
  EXPECT_EQ(box.right, 6);
  EXPECT_EQ(box.bottom, 4);

  // A null region lifts the clip. Without this the rectangle in row 4 would meet neither old part
  // and the intersection would be empty.
  SelectClipRgn(c.dc, 0);
  EXPECT_EQ(IntersectClipRect(c.dc, 0, 4, 2, 5), SIMPLEREGION);
  PatBlt(c.dc, 0, 0, 6, 5, BLACKNESS);
  EXPECT_EQ(c.row(4), "##....");
  // Row 3 still shows the first fill, so the second one did not reach beyond its clip.
  EXPECT_EQ(c.row(3), ".##...");
  DeleteObject(a);
  DeleteObject(b);
}

TEST(Clip, ClipBoxIsInLogicalUnits) {
  platform::testing::Session s;
  Canvas c(96, 96, 1);
  TwipsYUp(c.dc);
  // The region is given in device pixels although the DC maps twips. GetClipBox converts back: 48
  // * 15 = 720 and 24 * 15 = 360, negative because y runs up.
  HRGN r = CreateRectRgn(0, 0, 48, 24);
  SelectClipRgn(c.dc, r);
  DeleteObject(r);
  RECT box{};
  EXPECT_EQ(GetClipBox(c.dc, &box), SIMPLEREGION);
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.top, 0);
  EXPECT_EQ(box.right, 720);
  EXPECT_EQ(box.bottom, -360);
}

TEST(Regions, CombineModesAndPointTests) {
  platform::testing::Session s;
  // The squares share columns and rows 2 and 3, so (3, 3) lies in both, (1, 1) only in the first
  // and (5, 5) only in the second.
  HRGN a = CreateRectRgn(0, 0, 4, 4), b = CreateRectRgn(2, 2, 6, 6), r = CreateRectRgn(0, 0, 0, 0);
  struct Case {
    const char* name;
    int mode, type;
    int x, y;
    bool inside;
  } cases[] = {
      {"and keeps the overlap", RGN_AND, SIMPLEREGION, 3, 3, true},
      {"and drops the rest", RGN_AND, SIMPLEREGION, 1, 1, false},
      {"or keeps both", RGN_OR, COMPLEXREGION, 5, 5, true},
      {"xor drops the overlap", RGN_XOR, COMPLEXREGION, 3, 3, false},
      {"xor keeps the rest", RGN_XOR, COMPLEXREGION, 1, 1, true},
      {"diff drops the second", RGN_DIFF, COMPLEXREGION, 3, 3, false},
      {"copy is the first", RGN_COPY, SIMPLEREGION, 0, 0, true},
  };
  for (const Case& c : cases) {
    // The result region is overwritten in each round, so the cases do not depend on their order.
    // Or, xor and diff leave shapes that one rectangle cannot describe, hence COMPLEXREGION.
    EXPECT_EQ(CombineRgn(r, a, b, static_cast<int16_t>(c.mode)), c.type) << "case " << c.name;
    EXPECT_EQ(PtInRegion(r, static_cast<int16_t>(c.x), static_cast<int16_t>(c.y)) != 0, c.inside)
        << "case " << c.name;
  }
  HRGN far = CreateRectRgn(10, 10, 12, 12);
  EXPECT_EQ(CombineRgn(r, a, far, RGN_AND), NULLREGION);
  for (HRGN h : {a, b, r, far}) DeleteObject(h);
}

TEST(Ellipse, FillsInsideItsBoxWithAnOutlineTouchingEachEdge) {
  platform::testing::Session s;
  // A colour bitmap, since red would turn black on a monochrome one and look like the outline.
  Canvas c(11, 9, 32);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  SelectObject(c.dc, red);
  // The box covers columns 1 to 9 and rows 1 to 7. Both counts are odd, so the middle is the
  // single pixel (5, 4), and its row and column meet the outline at the four edges.
  Ellipse(c.dc, 1, 1, 10, 8);
  EXPECT_EQ(c.at(5, 4), 0xFF0000u);   // the brush inside
  EXPECT_EQ(c.at(1, 4), 0u);          // the pen on the left edge
  EXPECT_EQ(c.at(9, 4), 0u);          // and the right, x2 - 1
  EXPECT_EQ(c.at(5, 1), 0u);          // the top
  EXPECT_EQ(c.at(5, 7), 0u);          // the bottom, y2 - 1
  EXPECT_EQ(c.at(1, 1), 0xFFFFFFu);   // corners of the box stay
  EXPECT_EQ(c.at(10, 4), 0xFFFFFFu);  // nothing outside the box
  SelectObject(c.dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(red);
}

TEST(Lines, DottedPensLeaveGapsThatOpaqueModeFills) {
  platform::testing::Session s;
  Canvas c(12, 2, 32);
  HPEN dot = CreatePen(PS_DOT, 1, RGB(0, 0, 0));
  SelectObject(c.dc, dot);
  SetBkColor(c.dc, RGB(255, 0, 0));
  SetBkMode(c.dc, TRANSPARENT);
  MoveTo(c.dc, 0, 0);
  LineTo(c.dc, 12, 0);
  // The dots are three pixels long with gaps of three, and in TRANSPARENT mode the gaps keep the
  // white underneath.
  EXPECT_EQ(c.row(0), "###...###...");
  SetBkMode(c.dc, OPAQUE);
  MoveTo(c.dc, 0, 1);
  LineTo(c.dc, 12, 1);
  // In OPAQUE mode the gaps take the background colour, red, which row() prints as '?'.
  EXPECT_EQ(c.row(1), "###???###???");
  EXPECT_EQ(c.at(4, 1), 0xFF0000u);
  SelectObject(c.dc, GetStockObject(BLACK_PEN));
  DeleteObject(dot);
}

// The DISPLAY context draws on the frozen screen picture while there is one, so an
// outline drawn with R2_NOT shows and goes again; with no picture it draws nothing.
TEST(Display, DrawsOnTheScreenPictureOnlyWhileThereIsOne) {
  platform::testing::Session s;
  HDC dc = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  ASSERT_NE(dc, 0);
  // Set before there is a picture; the DC keeps the mode, and the lines drawn later rely on it.
  SetROP2(dc, R2_NOT);
  MoveTo(dc, 0, 0);
  LineTo(dc, 4, 0);  // nothing to draw on yet

  platform::PixelBuffer screen(8, 2, 32);
  for (int x = 0; x < 8; ++x) screen.set(x, 0, 0x336699);
  platform::IRect changed{};
  // The library is given a pointer to a local buffer and a callback that writes to a local
  // variable, so both must outlive their use.
  platform::gdi::setScreenPicture(&screen, [&](const platform::IRect& r) { changed = r; });
  MoveTo(dc, 1, 0);
  LineTo(dc, 4, 0);
  EXPECT_EQ(screen.get(0, 0), 0x336699u);
  // Inverting 0x336699 gives 0xCC9966. Columns 1 to 3 change, and 0 and 4 stay as they were on
  // either side.
  EXPECT_EQ(screen.get(1, 0), 0xCC9966u);
  EXPECT_EQ(screen.get(3, 0), 0xCC9966u);
  EXPECT_EQ(screen.get(4, 0), 0x336699u);
  // The callback reports the changed area with its right edge excluded. It keeps just the latest
  // report, so this is checked before the next line is drawn.
  EXPECT_EQ(changed.left, 1);
  EXPECT_EQ(changed.right, 4);
  MoveTo(dc, 1, 0);
  LineTo(dc, 4, 0);
  EXPECT_EQ(screen.get(1, 0), 0x336699u);
  // Takes the picture back before the buffer and the callback's variable go out of scope.
  platform::gdi::setScreenPicture(nullptr, nullptr);
  EXPECT_TRUE(DeleteDC(dc));
}
