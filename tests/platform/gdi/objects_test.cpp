// objects_test.cpp - stock objects, selection, deletion, GetObject and the counts
// through which a leak or the deletion of a selected object shows.
#include <gtest/gtest.h>

#include <cstring>

#include "canvas.h"
#include "testing/harness.h"

TEST(Objects, StockObjectsAreSharedUncountedAndSurviveDeletion) {
  platform::testing::Session s;
  // Counts are compared with this starting value, so objects that already exist do not affect the
  // result.
  int before = s.counters().gdiObjects;
  HGDIOBJ white = GetStockObject(WHITE_BRUSH);
  EXPECT_NE(white, 0);
  EXPECT_EQ(GetStockObject(WHITE_BRUSH), white);
  EXPECT_NE(GetStockObject(NULL_PEN), GetStockObject(BLACK_PEN));
  // Deleting a stock object reports success but does nothing: the GetObject below still finds the
  // brush and its colour through the same handle.
  EXPECT_TRUE(DeleteObject(white));
  LOGBRUSH lb{};
  EXPECT_EQ(GetObject(white, sizeof lb, &lb), static_cast<int16_t>(sizeof lb));
  EXPECT_EQ(static_cast<COLORREF>(lb.lbColor), RGB(255, 255, 255));
  GetObject(GetStockObject(LTGRAY_BRUSH), sizeof lb, &lb);
  EXPECT_EQ(static_cast<COLORREF>(lb.lbColor), RGB(192, 192, 192));
  EXPECT_EQ(s.counters().gdiObjects, before);
}

TEST(Objects, EveryCreateAndDeleteIsCounted) {
  platform::testing::Session s;
  // Objects and device contexts have separate counters, so the five objects and two DCs created
  // below must show up as +5 and +2.
  int objects = s.counters().gdiObjects, dcs = s.counters().dcs;
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
  HBRUSH brush = CreateSolidBrush(RGB(4, 5, 6));
  HFONT font = CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Helv");
  HBITMAP bitmap = CreateBitmap(8, 8, 1, 1, nullptr);
  HRGN region = CreateRectRgn(0, 0, 4, 4);
  HDC mem = CreateCompatibleDC(0);
  HDC ic = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
  EXPECT_EQ(s.counters().gdiObjects, objects + 5);
  EXPECT_EQ(s.counters().dcs, dcs + 2);
  for (HGDIOBJ h : {pen, brush, font, bitmap, region}) EXPECT_TRUE(DeleteObject(h));
  EXPECT_TRUE(DeleteDC(mem));
  EXPECT_TRUE(DeleteDC(ic));
  EXPECT_EQ(s.counters().gdiObjects, objects);
  EXPECT_EQ(s.counters().dcs, dcs);
  EXPECT_FALSE(DeleteObject(pen));  // already gone
}

TEST(Objects, DeletingASelectedObjectIsRefused) {
  platform::testing::Session s;
  // The counter of refused deletions is read first, because the checks below look at its growth
  // and not at its absolute value.
  int attempts = platform::gdi::deleteSelectedAttempts();
  HDC dc = CreateCompatibleDC(0);
  HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
  HBITMAP bitmap = CreateBitmap(4, 4, 1, 1, nullptr);
  // SelectObject returns what it replaced. Both old handles are kept so that the brush and the
  // bitmap can be taken out of the DC before they are deleted.
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
  EXPECT_EQ(oldBrush, GetStockObject(WHITE_BRUSH));

  EXPECT_FALSE(DeleteObject(brush));
  EXPECT_FALSE(DeleteObject(bitmap));
  EXPECT_EQ(platform::gdi::deleteSelectedAttempts(), attempts + 2);
  BITMAP bm{};
  EXPECT_EQ(GetObject(bitmap, sizeof bm, &bm), 14);  // still there

  // A saved state keeps its objects in use as well.
  SaveDC(dc);
  // The brush is no longer current in the DC, yet the state just saved still refers to it, so the
  // next deletion must be refused too.
  SelectObject(dc, oldBrush);
  EXPECT_FALSE(DeleteObject(brush));
  // Level -1 means the most recent save. Restoring it makes the brush current again, which the
  // return value of the next SelectObject confirms.
  RestoreDC(dc, -1);
  EXPECT_EQ(SelectObject(dc, oldBrush), brush);

  EXPECT_EQ(SelectObject(dc, oldBitmap), bitmap);
  EXPECT_TRUE(DeleteObject(brush));
  EXPECT_TRUE(DeleteObject(bitmap));
  // Two refusals came while the objects were selected and a third from the saved state. The
  // successful deletions above add nothing.
  EXPECT_EQ(platform::gdi::deleteSelectedAttempts(), attempts + 3);
  DeleteDC(dc);
}

TEST(Objects, ABitmapIsSelectedIntoOneMemoryDCAtATime) {
  platform::testing::Session s;
  HDC a = CreateCompatibleDC(0), b = CreateCompatibleDC(0);
  HBITMAP bitmap = CreateBitmap(4, 4, 1, 1, nullptr);
  HGDIOBJ old = SelectObject(a, bitmap);
  EXPECT_NE(old, 0);
  // A refused selection returns 0 and leaves b with its default bitmap, as the later swap shows by
  // returning old.
  EXPECT_EQ(SelectObject(b, bitmap), 0);
  HDC ic = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
  EXPECT_EQ(SelectObject(ic, bitmap), 0);  // only memory DCs take bitmaps
  SelectObject(a, old);
  EXPECT_EQ(SelectObject(b, bitmap), old);  // both held the default bitmap
  DeleteDC(a);
  DeleteDC(b);  // deleting the DC lets go of its bitmap
  DeleteDC(ic);
  // This succeeds only because deleting b released the bitmap, which was never selected out by
  // hand.
  EXPECT_TRUE(DeleteObject(bitmap));
}

TEST(Objects, GetObjectDescribesPensBrushesAndFonts) {
  platform::testing::Session s;
  HPEN pen = CreatePen(PS_DOT, 3, RGB(10, 20, 30));
  LOGPEN lp{};
  EXPECT_EQ(GetObject(pen, sizeof lp, &lp), static_cast<int16_t>(sizeof lp));
  EXPECT_EQ(lp.lopnStyle, PS_DOT);
  EXPECT_EQ(lp.lopnWidth.x, 3);
  EXPECT_EQ(static_cast<COLORREF>(lp.lopnColor), RGB(10, 20, 30));

  // Zero initialisation matters: strcpy fills only the start of lfFaceName, and the memcmp below
  // compares the whole structure, including the bytes after the name.
  LOGFONT in{};
  in.lfHeight = -249;
  in.lfWeight = FW_BOLD;
  in.lfItalic = 1;
  std::strcpy(in.lfFaceName, "Tms Rmn");
  HFONT font = CreateFontIndirect(&in);
  LOGFONT out{};
  EXPECT_EQ(GetObject(font, sizeof out, &out), 50);
  EXPECT_EQ(std::memcmp(&in, &out, sizeof in), 0);
  // With no buffer, GetObject returns the size a caller would need: five 16-bit fields, eight
  // single bytes and a 32-byte face name make 50.
  EXPECT_EQ(GetObject(font, 0, nullptr), 50);

  DeleteObject(pen);
  DeleteObject(font);
}

// The help menu's picture: a 64x64 monochrome bitmap scaled from dialog units to
// pixels through the display's system font.
TEST(Objects, MonochromeBitmapScaledByDialogUnits) {
  platform::testing::Session s;
  int objects = s.counters().gdiObjects, dcs = s.counters().dcs;
  HBITMAP big = CreateBitmap(64, 64, 1, 1, nullptr);
  {
    HDC dc = CreateCompatibleDC(0);
    HGDIOBJ old = SelectObject(dc, big);
    // The picture is white with a black 16x8 block in the top left corner. The edges of that block
    // are what the test follows through the scaling.
    PatBlt(dc, 0, 0, 64, 64, WHITENESS);
    PatBlt(dc, 0, 0, 16, 8, BLACKNESS);
    // The bitmap must leave this DC before dc1 can take it, since a bitmap fits into one memory DC
    // at a time.
    SelectObject(dc, old);
    DeleteDC(dc);
  }

  HDC ic = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
  TEXTMETRIC tm{};
  ASSERT_TRUE(GetTextMetrics(ic, &tm));
  EXPECT_EQ(tm.tmAveCharWidth, 7);
  EXPECT_EQ(tm.tmHeight, 16);
  // Both memory DCs are modelled on ic but do not depend on it afterwards, so ic can be deleted
  // before they are used.
  HDC dc1 = CreateCompatibleDC(ic), dc2 = CreateCompatibleDC(ic);
  DeleteDC(ic);

  BITMAP bm{};
  ASSERT_EQ(GetObject(big, sizeof bm, &bm), 14);
  EXPECT_EQ(bm.bmType, 0);
  EXPECT_EQ(bm.bmWidth, 64);
  EXPECT_EQ(bm.bmWidthBytes, 8);
  EXPECT_EQ(bm.bmPlanes, 1);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  EXPECT_EQ(static_cast<DWORD>(bm.bmBits), 0u);
  // A dialog unit is a quarter of the average character width and an eighth of the height: 64 * 7
  // / 4 = 112 and 64 * 16 / 8 = 128. Multiplying first matters, because 7 / 4 alone would truncate
  // to 1.
  bm.bmWidth = static_cast<int16_t>(bm.bmWidth * tm.tmAveCharWidth / 4);
  bm.bmHeight = static_cast<int16_t>(bm.bmHeight * tm.tmHeight / 8);
  // Bitmap rows are padded to 16-bit words: (112 + 15) / 16 = 7 words, or 14 bytes.
  bm.bmWidthBytes = static_cast<int16_t>(((bm.bmWidth + 15) / 16) * 2);
  // bmBits is null in the description read from big, so the new bitmap gets its size and format
  // but no picture. The StretchBlt below supplies that.
  HBITMAP scaled = CreateBitmapIndirect(&bm);
  ASSERT_NE(scaled, 0);
  BITMAP got{};
  GetObject(scaled, sizeof got, &got);
  EXPECT_EQ(got.bmWidth, 112);
  EXPECT_EQ(got.bmHeight, 128);
  EXPECT_EQ(got.bmWidthBytes, 14);
  EXPECT_EQ(got.bmBitsPixel, 1);

  HGDIOBJ old1 = SelectObject(dc1, big), old2 = SelectObject(dc2, scaled);
  // The scale is 112 / 64 = 1.75 across and 128 / 64 = 2 down, so the black block must end at
  // column 28 and row 16.
  StretchBlt(dc2, 0, 0, 112, 128, dc1, 0, 0, 64, 64, SRCCOPY);
  const platform::PixelBuffer& px = *platform::gdi::bitmapPixels(scaled);
  EXPECT_EQ(px.get(27, 15), 0u);  // the 16x8 black block becomes 28x16
  EXPECT_EQ(px.get(28, 15), 0xFFFFFFu);
  EXPECT_EQ(px.get(27, 16), 0xFFFFFFu);
  // Both bitmaps go back out of their DCs before the deletions, and the final counts would show
  // any object left behind.
  SelectObject(dc1, old1);
  SelectObject(dc2, old2);
  DeleteDC(dc1);
  DeleteDC(dc2);
  DeleteObject(big);
  DeleteObject(scaled);
  EXPECT_EQ(s.counters().gdiObjects, objects);
  EXPECT_EQ(s.counters().dcs, dcs);
}

TEST(Objects, CompatibleBitmapsTakeTheFormatOfTheDC) {
  platform::testing::Session s;
  HDC mem = CreateCompatibleDC(0);
  // A new memory DC holds a one-bit default bitmap, so bitmaps made compatible with it are
  // monochrome until something else is selected.
  EXPECT_EQ(GetDeviceCaps(mem, BITSPIXEL), 1);
  HBITMAP mono = CreateCompatibleBitmap(mem, 10, 10);
  BITMAP bm{};
  GetObject(mono, sizeof bm, &bm);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  // Ten one-bit pixels need two bytes, which is already a whole 16-bit word.
  EXPECT_EQ(bm.bmWidthBytes, 2);

  HBITMAP colour = CreateBitmap(10, 10, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(mem, colour);
  // The depth a memory DC reports follows its selected bitmap, and CreateCompatibleBitmap goes by
  // it: ten 32-bit pixels make a row of 40 bytes.
  EXPECT_EQ(GetDeviceCaps(mem, BITSPIXEL), 32);
  HBITMAP colour2 = CreateCompatibleBitmap(mem, 10, 10);
  GetObject(colour2, sizeof bm, &bm);
  EXPECT_EQ(bm.bmBitsPixel, 32);
  EXPECT_EQ(bm.bmWidthBytes, 40);

  HDC ic = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
  EXPECT_EQ(GetDeviceCaps(ic, BITSPIXEL), 32);
  EXPECT_EQ(GetDeviceCaps(ic, TECHNOLOGY), DT_RASDISPLAY);
  EXPECT_EQ(GetDeviceCaps(ic, HORZRES), GetSystemMetrics(SM_CXSCREEN));
  EXPECT_TRUE(GetDeviceCaps(ic, RASTERCAPS) & RC_STRETCHBLT);
  EXPECT_EQ(CreateCompatibleBitmap(ic, 0, 5), 0);  // nothing to hold
  // A driver name that is not known yields 0 instead of a DC.
  EXPECT_EQ(CreateDC("NOSUCH", "x", "LPT1:", nullptr), 0);

  // The colour bitmap is still selected in mem, and its deletion would be refused without this
  // step.
  SelectObject(mem, old);
  for (HGDIOBJ h : {mono, colour, colour2}) DeleteObject(h);
  DeleteDC(mem);
  DeleteDC(ic);
}

TEST(Objects, RestoreDCPutsAttributesBack) {
  platform::testing::Session s;
  HDC dc = CreateCompatibleDC(0);
  // SaveDC returns the depth of the stack after the push, so the first save is level 1.
  int level = SaveDC(dc);
  EXPECT_EQ(level, 1);
  SetMapMode(dc, MM_ANISOTROPIC);
  SetTextColor(dc, RGB(1, 2, 3));
  SetBkMode(dc, TRANSPARENT);
  SetROP2(dc, R2_NOT);
  EXPECT_EQ(SaveDC(dc), 2);
  SetStretchBltMode(dc, COLORONCOLOR);
  // Restoring level 1 skips over level 2, which had recorded the changed attributes, and drops
  // both. The checks below therefore expect the defaults of a new DC.
  EXPECT_TRUE(RestoreDC(dc, 1));
  EXPECT_EQ(GetMapMode(dc), MM_TEXT);
  EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0));
  EXPECT_EQ(GetBkMode(dc), OPAQUE);
  EXPECT_EQ(GetROP2(dc), R2_COPYPEN);
  EXPECT_EQ(GetStretchBltMode(dc), BLACKONWHITE);
  EXPECT_FALSE(RestoreDC(dc, -1));  // both levels are gone
  DeleteDC(dc);
}
