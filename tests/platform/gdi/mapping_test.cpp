// mapping_test.cpp - mapping modes and the rounding of LPtoDP/DPtoLP.
#include <gtest/gtest.h>

#include "canvas.h"
#include "testing/harness.h"

namespace {

// The casts narrow to the 16-bit fields of POINT, so arguments must fit in -32768 to 32767. LPtoDP
// converts the single point in place, which is why p is both input and result.
POINT toDevice(HDC dc, int x, int y) {
  POINT p{static_cast<int16_t>(x), static_cast<int16_t>(y)};
  LPtoDP(dc, &p, 1);
  return p;
}

POINT toLogical(HDC dc, int x, int y) {
  POINT p{static_cast<int16_t>(x), static_cast<int16_t>(y)};
  DPtoLP(dc, &p, 1);
  return p;
}

}  // namespace

TEST(Mapping, TwipsWithYUpRoundToTheNearestPixel) {
  platform::testing::Session s;
  HDC dc = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
  // The expected values rest on 96 pixels per inch: 1440 / 96 = 15 twips per pixel. At another
  // resolution the table would mean nothing, so the test stops here.
  ASSERT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 96);
  TwipsYUp(dc);
  struct Case {
    const char* name;
    int lx, ly, dx, dy;
  } cases[] = {
      {"card corner", 4680, -2520, 312, 168},
      {"one inch", 1440, -1440, 96, 96},
      {"40 twips is 2.67 pixels", 40, -40, 3, 3},
      {"7 twips is 0.47 pixels", 7, -7, 0, 0},
      {"8 twips is 0.53 pixels", 8, -8, 1, 1},
      {"negative side rounds away from zero", -40, 40, -3, -3},
      {"origin", 0, 0, 0, 0},
  };
  // Positive logical y lies upwards, so -2520 becomes 2520 / 15 = 168 pixels down.
  for (const Case& c : cases) {
    POINT p = toDevice(dc, c.lx, c.ly);
    EXPECT_EQ(p.x, c.dx) << "case " << c.name << ": got x " << p.x;
    EXPECT_EQ(p.y, c.dy) << "case " << c.name << ": got y " << p.y;
  }
  struct Back {
    const char* name;
    int dx, dy, lx, ly;
  } back[] = {
      {"card corner", 312, 168, 4680, -2520},
      {"one pixel", 1, 1, 15, -15},
      {"three pixels", 3, 3, 45, -45},
  };
  // The way back is exact, since a pixel is a whole 15 twips: 312 * 15 = 4680.
  for (const Back& c : back) {
    POINT p = toLogical(dc, c.dx, c.dy);
    EXPECT_EQ(p.x, c.lx) << "case " << c.name << ": got x " << p.x;
    EXPECT_EQ(p.y, c.ly) << "case " << c.name << ": got y " << p.y;
  }
  DeleteDC(dc);
}

TEST(Mapping, ExactHalvesRoundAwayFromZero) {
  platform::testing::Session s;
  HDC dc = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
  SetMapMode(dc, MM_ANISOTROPIC);
  // Two logical units make one pixel, so odd inputs land on exact halves: 1 gives 0.5 and becomes
  // 1, -3 gives -1.5 and becomes -2. The mode is set first because MM_TEXT would ignore these
  // extents.
  SetWindowExt(dc, 2, 2);
  SetViewportExt(dc, 1, 1);
  EXPECT_EQ(toDevice(dc, 1, 3).x, 1);
  EXPECT_EQ(toDevice(dc, 1, 3).y, 2);
  EXPECT_EQ(toDevice(dc, -1, -3).x, -1);
  EXPECT_EQ(toDevice(dc, -1, -3).y, -2);
  DeleteDC(dc);
}

TEST(Mapping, OriginsShiftBothSides) {
  platform::testing::Session s;
  HDC dc = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
  // Each origin setter returns the previous origin packed with x in the low word, so a fresh DC
  // reports 0, 0.
  EXPECT_EQ(SetWindowOrg(dc, 10, 20), static_cast<DWORD>(MAKELONG(0, 0)));
  EXPECT_EQ(SetViewportOrg(dc, 5, -5), static_cast<DWORD>(MAKELONG(0, 0)));
  EXPECT_EQ(GetWindowOrg(dc), static_cast<DWORD>(MAKELONG(10, 20)));
  EXPECT_EQ(SetViewportOrg(dc, 5, 6), static_cast<DWORD>(MAKELONG(5, -5)));
  // Device is logical minus window origin plus viewport origin: 10 - 10 + 5 = 5 and 20 - 20 + 6 =
  // 6. The reverse takes 0, 0 to 0 - 5 + 10 = 5 and 0 - 6 + 20 = 14.
  POINT p = toDevice(dc, 10, 20);
  EXPECT_EQ(p.x, 5);
  EXPECT_EQ(p.y, 6);
  p = toLogical(dc, 0, 0);
  EXPECT_EQ(p.x, 5);
  EXPECT_EQ(p.y, 14);
  DeleteDC(dc);
}

TEST(Mapping, FixedModesIgnoreNewExtents) {
  platform::testing::Session s;
  HDC dc = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
  EXPECT_EQ(SetWindowExt(dc, 100, 100), static_cast<DWORD>(MAKELONG(1, 1)));
  EXPECT_EQ(toDevice(dc, 50, 50).x, 50);  // MM_TEXT stays one to one

  EXPECT_EQ(SetMapMode(dc, MM_TWIPS), MM_TEXT);
  SetViewportExt(dc, 1, 1);
  // The request for 1, 1 left no trace: the extent still carries 96 pixels per inch and a negative
  // y for the upward axis.
  EXPECT_EQ(GetViewportExt(dc), static_cast<DWORD>(MAKELONG(96, -96)));
  EXPECT_EQ(toDevice(dc, 4680, -2520).x, 312);
  EXPECT_EQ(toDevice(dc, 4680, -2520).y, 168);

  SetMapMode(dc, MM_LOENGLISH);
  // A unit is a hundredth of an inch here, so 100 units are 96 pixels and 50 units are 48.
  EXPECT_EQ(toDevice(dc, 100, -50).x, 96);
  EXPECT_EQ(toDevice(dc, 100, -50).y, 48);
  DeleteDC(dc);
}

TEST(Mapping, IsotropicKeepsUnitsSquare) {
  platform::testing::Session s;
  HDC dc = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
  SetMapMode(dc, MM_ISOTROPIC);
  SetWindowExt(dc, 100, 100);
  SetViewportExt(dc, 200, -50);
  // The request scales x by 2 and y by 0.5. The smaller scale wins for both axes, so x shrinks
  // from 200 to 50 while y keeps its sign.
  EXPECT_EQ(GetViewportExt(dc), static_cast<DWORD>(MAKELONG(50, -50)));
  POINT p = toDevice(dc, 100, 100);
  EXPECT_EQ(p.x, 50);
  EXPECT_EQ(p.y, -50);
  DeleteDC(dc);
}
