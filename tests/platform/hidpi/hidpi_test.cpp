// hidpi_test.cpp - a screen of two physical pixels a device pixel (every test asks
// Qt for a scale factor of 2 before its session starts Qt): windows draw the screen's own pixels while the
// programs go on seeing device pixels. Text is rasterised for the physical pixels and keeps its place and
// width, a picture stretched onto a window keeps the detail the physical pixels can show, bitmaps made for
// the window copy its pixels one for one and are read and written in device pixels, and an inverted line
// inverts back. At a scale of 1.5 a piece copied from any place holds its physical pixels one for one.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gdi/dc.h"
#include "gdi/objects.h"
#include "testing/harness.h"
#include "user/window.h"

namespace {

using platform::PixelBuffer;

LONG FAR PASCAL WhiteProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(hWnd, msg, wParam, lParam);
}

// Before the session: Qt reads the scale factor when it starts.
struct ScaleFactor {
  explicit ScaleFactor(const char* factor) { setenv("QT_SCALE_FACTOR", factor, 1); }
};

HWND makeWindow(platform::testing::Session& s) {
  WNDCLASS wc{};
  wc.lpfnWndProc = WhiteProc;
  wc.hInstance = s.instance();
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = "HiDpiTest";
  RegisterClass(&wc);
  HWND hwnd =
      CreateWindow("HiDpiTest", "hidpi", WS_OVERLAPPEDWINDOW, 10, 10, 300, 200, 0, 0, s.instance(), nullptr);
  ShowWindow(hwnd, SW_SHOWNORMAL);
  UpdateWindow(hwnd);
  return hwnd;
}

const PixelBuffer& surfaceOf(HWND hwnd) {
  return platform::findWindow(hwnd)->surface;
}

struct Box {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  bool empty() const { return right < 0; }
};

// Where pixels other than white lie in the rectangle (x0, y0)-(x1, y1) of px.
Box inkOf(const PixelBuffer& px, int x0, int y0, int x1, int y1) {
  Box b;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (px.get(x, y) != 0xFFFFFF) {
        b.left = std::min(b.left, x);
        b.top = std::min(b.top, y);
        b.right = std::max(b.right, x + 1);
        b.bottom = std::max(b.bottom, y + 1);
      }
  return b;
}

HFONT bigFont() {
  LOGFONT lf{};
  lf.lfHeight = -24;
  lstrcpy(lf.lfFaceName, "DejaVu Sans");
  return CreateFontIndirect(&lf);
}

// Members in this order: the scale factor is set before the session starts Qt.
class OnAScaledScreen : public ::testing::Test {
 protected:
  explicit OnAScaledScreen(const char* factor) : screen(factor) {}
  ScaleFactor screen;
  platform::testing::Session s;
  HWND hwnd = makeWindow(s);
  const PixelBuffer& px = surfaceOf(hwnd);
};

class HiDpi : public OnAScaledScreen {
 protected:
  HiDpi() : OnAScaledScreen("2") {}
};

// Three physical pixels for every two device pixels.
class HiDpiOneAndAHalf : public OnAScaledScreen {
 protected:
  HiDpiOneAndAHalf() : OnAScaledScreen("1.5") {}
};

}  // namespace

TEST_F(HiDpi, TextIsRasterisedForThePhysicalPixelsInItsDevicePixelPlace) {
  ASSERT_EQ(px.scale, 2.0) << "QT_SCALE_FACTOR=2 did not reach the layer";
  RECT rc;
  GetClientRect(hwnd, &rc);
  EXPECT_EQ(rc.right, px.deviceWidth);
  EXPECT_EQ(px.width, 2 * px.deviceWidth);

  const char* text = "Highway 61";
  HFONT font = bigFont();
  // The same line on a bitmap of the programs' own pixels, for comparison.
  HDC mem = CreateCompatibleDC(0);
  HBITMAP plain = CreateBitmap(300, 60, 1, 32, nullptr);
  HGDIOBJ oldBitmap = SelectObject(mem, plain);
  PatBlt(mem, 0, 0, 300, 60, WHITENESS);
  HGDIOBJ oldFont = SelectObject(mem, font);
  TextOut(mem, 10, 10, text, int16_t(lstrlen(text)));
  DWORD extent = GetTextExtent(mem, text, int16_t(lstrlen(text)));
  SelectObject(mem, oldFont);
  Box one = inkOf(*platform::gdi::bitmapPixels(plain), 0, 0, 300, 60);

  HDC dc = GetDC(hwnd);
  oldFont = SelectObject(dc, font);
  TextOut(dc, 10, 10, text, int16_t(lstrlen(text)));
  EXPECT_EQ(GetTextExtent(dc, text, int16_t(lstrlen(text))), extent) << "the programs measure as before";
  SelectObject(dc, oldFont);
  ReleaseDC(hwnd, dc);
  Box two = inkOf(px, 0, 0, 600, 120);

  ASSERT_FALSE(one.empty());
  ASSERT_FALSE(two.empty());
  // The ink lies where the device-pixel line has it, at twice the pixels.
  EXPECT_NEAR(two.left, 2 * one.left, 3);
  EXPECT_NEAR(two.right, 2 * one.right, 4);
  EXPECT_NEAR(two.top, 2 * one.top, 3);
  EXPECT_NEAR(two.bottom, 2 * one.bottom, 3);
  EXPECT_LE(two.right, 2 * (10 + LOWORD(extent)) + 4) << "the text overruns its measured width";
  // Pixel-doubled text would give two equal physical pixels to every device pixel.
  int finer = 0;
  for (int y = two.top & ~1; y < two.bottom; y += 2)
    for (int x = two.left & ~1; x < two.right; x += 2) {
      uint32_t a = px.get(x, y);
      if (px.get(x + 1, y) != a || px.get(x, y + 1) != a || px.get(x + 1, y + 1) != a) ++finer;
    }
  EXPECT_GT(finer, 20) << "the text is drawn pixel-doubled";

  SelectObject(mem, oldBitmap);
  DeleteObject(plain);
  DeleteDC(mem);
  DeleteObject(font);
}

TEST_F(HiDpi, APictureStretchedOntoTheWindowKeepsWhatThePhysicalPixelsShow) {
  // Columns one pixel wide, black and white by turns, halved onto the window.
  std::vector<uint8_t> bits(size_t(40) * 6, 0x55);
  HBITMAP stripes = CreateBitmap(40, 40, 1, 1, bits.data());
  HDC dc = GetDC(hwnd);
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, stripes);
  SetStretchBltMode(dc, COLORONCOLOR);
  StretchBlt(dc, 20, 20, 20, 20, mem, 0, 0, 40, 40, SRCCOPY);
  SelectObject(mem, old);
  DeleteDC(mem);
  ReleaseDC(hwnd, dc);
  std::string row;
  for (int x = 40; x < 48; ++x) row += px.get(x, 50) == 0 ? '#' : '.';
  EXPECT_EQ(row, "#.#.#.#.");
  EXPECT_EQ(s.pixel(hwnd, 20, 25), 0u) << "a device pixel reads as its first physical pixel";
  DeleteObject(stripes);
}

TEST_F(HiDpi, BitmapsMadeForTheWindowHoldItsPixelsAndAreReadInDevicePixels) {
  HDC dc = GetDC(hwnd);
  HFONT font = bigFont();
  HGDIOBJ oldFont = SelectObject(dc, font);
  TextOut(dc, 0, 0, "Wg", 2);
  SelectObject(dc, oldFont);

  HBITMAP copy = CreateCompatibleBitmap(dc, 30, 30);
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, copy);
  BitBlt(mem, 0, 0, 30, 30, dc, 0, 0, SRCCOPY);
  SelectObject(mem, old);
  BITMAP bm{};
  GetObject(copy, sizeof bm, &bm);
  EXPECT_EQ(bm.bmWidth, 30);
  EXPECT_EQ(bm.bmHeight, 30);
  EXPECT_EQ(bm.bmWidthBytes, 120);
  const PixelBuffer& held = *platform::gdi::bitmapPixels(copy);
  ASSERT_EQ(held.width, 60);
  int differ = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 60; ++x) differ += held.get(x, y) != px.get(x, y);
  EXPECT_EQ(differ, 0) << "the copy is not the window's pixels one for one";

  std::vector<uint32_t> device(30 * 30);
  EXPECT_EQ(GetBitmapBits(copy, LONG(device.size() * 4), device.data()), LONG(device.size() * 4));
  int wrong = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 30; ++x)
      wrong += (device[size_t(y) * 30 + size_t(x)] & 0xFFFFFF) != s.pixel(hwnd, x, y);
  EXPECT_EQ(wrong, 0);
  // Written in device pixels, each covers its physical ones.
  std::fill(device.begin(), device.end(), 0xFF0000FFu);
  SetBitmapBits(copy, DWORD(device.size() * 4), device.data());
  EXPECT_EQ(held.get(59, 59), 0x0000FFu);

  // A line inverted twice leaves the window as it was, and covers the physical
  // pixels of its device pixels.
  std::vector<uint8_t> before = px.bits;
  SetROP2(dc, R2_NOT);
  MoveTo(dc, 5, 40);
  LineTo(dc, 100, 40);
  EXPECT_EQ(px.get(20, 80), 0u);
  EXPECT_EQ(px.get(21, 81), 0u);
  EXPECT_EQ(px.get(20, 82), 0xFFFFFFu);
  MoveTo(dc, 5, 40);
  LineTo(dc, 100, 40);
  EXPECT_TRUE(px.bits == before);

  DeleteDC(mem);
  DeleteObject(copy);
  DeleteObject(font);
  ReleaseDC(hwnd, dc);
}

TEST_F(HiDpi, TextDrawnAfterTheGlyphCacheFillsIsDrawnAsBefore) {
  HFONT font = bigFont();
  HDC dc = GetDC(hwnd);
  HGDIOBJ oldFont = SelectObject(dc, font);
  TextOut(dc, 10, 10, "Highway 61", 10);
  std::vector<uint8_t> first = px.bits;

  // Long lines in a large font fill the cache of rasterised lines many times over.
  LOGFONT lf{};
  lf.lfHeight = -200;
  lstrcpy(lf.lfFaceName, "DejaVu Sans");
  HFONT large = CreateFontIndirect(&lf);
  SelectObject(dc, large);
  std::string line(80, 'W');
  for (char c = 'a'; c <= 'z'; ++c) {
    line[0] = c;
    TextOut(dc, 0, 0, line.c_str(), int16_t(line.size()));
  }
  PatBlt(dc, 0, 0, 300, 200, WHITENESS);
  SelectObject(dc, font);
  TextOut(dc, 10, 10, "Highway 61", 10);
  EXPECT_TRUE(px.bits == first);

  SelectObject(dc, oldFont);
  ReleaseDC(hwnd, dc);
  DeleteObject(large);
  DeleteObject(font);
}

// An outline drawn a row at a time covers the same physical pixels as its pen
// plotted device pixel by device pixel: each device pixel's two by two.
TEST_F(HiDpi, AnOutlineCoversTheSamePhysicalPixelsOnTheFastRoad) {
  std::vector<uint8_t> plotted;
  for (bool fast : {false, true}) {
    platform::gdi::setRasterFastPaths(fast);
    HDC dc = GetDC(hwnd);
    PatBlt(dc, 0, 0, 300, 200, WHITENESS);
    HPEN pen = CreatePen(PS_SOLID, 3, RGB(30, 60, 200));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, 11, 7, 140, 93);
    SetROP2(dc, R2_NOT);
    Rectangle(dc, 50, 40, 200, 150);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    ReleaseDC(hwnd, dc);
    if (!fast) plotted = px.bits;
  }
  platform::gdi::setRasterFastPaths(true);
  EXPECT_EQ(px.bits, plotted);
  EXPECT_EQ(px.get(22, 14), 0x1E3CC8u) << "the outline's corner";
  EXPECT_EQ(px.get(21, 14), 0xFFFFFFu) << "left of the outline";
}

// Device pixel v begins at physical pixel round(v * 1.5), so device pixels cover
// two physical pixels and one by turns. A piece copied out of the window from any
// device pixel holds the window's physical pixels of it one for one, neither a
// pixel more or less nor one stretched (as a capture of the screen from an odd
// place must), reads as the window's device pixels, and copied back to its place
// leaves the window as it was.
TEST_F(HiDpiOneAndAHalf, APieceCopiedFromAnyPlaceHoldsItsPhysicalPixelsOneForOne) {
  ASSERT_EQ(px.scale, 1.5) << "QT_SCALE_FACTOR=1.5 did not reach the layer";
  // Every physical pixel of the window's top left corner a colour of its own.
  std::vector<uint32_t> colours(size_t(150) * 150);
  for (uint32_t y = 0; y < 150; ++y)
    for (uint32_t x = 0; x < 150; ++x)
      colours[y * 150 + x] = 0xFF000000u | x << 16 | y << 8 | ((x * 7 + y) & 0xFF);
  HBITMAP picture = CreateBitmap(150, 150, 1, 32, colours.data());
  HDC dc = GetDC(hwnd);
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, picture);
  StretchBlt(dc, 0, 0, 100, 100, mem, 0, 0, 150, 150, SRCCOPY);
  ASSERT_EQ(px.get(149, 148), colours[148 * 150 + 149] & 0xFFFFFF) << "the window does not show the picture";

  struct Case {
    const char* name;
    int x, y, w, h;         // device pixels copied
    int left, top, pw, ph;  // the window's physical pixels of them
  } cases[] = {
      {"from odd device pixels", 1, 3, 7, 5, 2, 5, 10, 7},
      {"from even device pixels", 2, 2, 7, 5, 3, 3, 11, 8},
      {"from the corner", 0, 0, 33, 21, 0, 0, 50, 32},
      {"one device pixel of one physical pixel", 9, 11, 1, 1, 14, 17, 1, 1},
  };
  for (const Case& c : cases) {
    HBITMAP piece = CreateCompatibleBitmap(dc, int16_t(c.w), int16_t(c.h));
    SelectObject(mem, piece);
    BitBlt(mem, 0, 0, int16_t(c.w), int16_t(c.h), dc, int16_t(c.x), int16_t(c.y), SRCCOPY);
    const PixelBuffer& held = *platform::gdi::bitmapPixels(piece);
    ASSERT_EQ(held.width, c.pw) << "case " << c.name;
    ASSERT_EQ(held.height, c.ph) << "case " << c.name;
    int differ = 0;
    for (int y = 0; y < c.ph; ++y)
      for (int x = 0; x < c.pw; ++x) differ += held.get(x, y) != px.get(c.left + x, c.top + y);
    EXPECT_EQ(differ, 0) << "case " << c.name << ": the piece is not the window's pixels one for one";

    std::vector<uint32_t> device(size_t(c.w) * size_t(c.h));
    GetBitmapBits(piece, LONG(device.size() * 4), device.data());
    int wrong = 0;
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x)
        wrong += (device[size_t(y) * size_t(c.w) + size_t(x)] & 0xFFFFFF) != s.pixel(hwnd, c.x + x, c.y + y);
    EXPECT_EQ(wrong, 0) << "case " << c.name << ": read in device pixels";

    std::vector<uint8_t> before = px.bits;
    PatBlt(dc, int16_t(c.x), int16_t(c.y), int16_t(c.w), int16_t(c.h), BLACKNESS);
    BitBlt(dc, int16_t(c.x), int16_t(c.y), int16_t(c.w), int16_t(c.h), mem, 0, 0, SRCCOPY);
    EXPECT_TRUE(px.bits == before) << "case " << c.name << ": copied back";
    SelectObject(mem, old);
    DeleteObject(piece);
  }
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(picture);
  ReleaseDC(hwnd, dc);
}
