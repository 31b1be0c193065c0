// paint_test.cpp - window device contexts: BeginPaint limited to the update region,
// the erase it asks for, GetDC over the client surface, and the update region's
// bookkeeping.
#include <gtest/gtest.h>

#include "canvas.h"
#include "testing/harness.h"

namespace {

// PaintProc records its calls in these variables for the tests to read. They are shared by the
// whole process, so a test resets the counts just before the step it measures.
int erases = 0;
int paints = 0;
RECT lastPaint{};
BOOL lastErase = FALSE;

LONG FAR PASCAL PaintProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_ERASEBKGND:
      ++erases;
      return DefWindowProc(hWnd, msg, wParam, lParam);
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // BeginPaint sends WM_ERASEBKGND itself when an erase is pending, so erases has already
      // grown when it returns, and fErase then says whether erasing is still left to the caller.
      HDC dc = BeginPaint(hWnd, &ps);
      ++paints;
      // ps is gone when the handler returns, so the values the tests need are copied out here.
      lastPaint = ps.rcPaint;
      lastErase = ps.fErase;
      RECT all{0, 0, 1000, 1000};
      HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
      FillRect(dc, &all, red);  // the whole client: the paint lets only the update through
      DeleteObject(red);
      EndPaint(hWnd, &ps);
      return 0;
    }
    default:
      return DefWindowProc(hWnd, msg, wParam, lParam);
  }
}

HWND makeWindow(platform::testing::Session& s) {
  WNDCLASS wc{};
  wc.lpfnWndProc = PaintProc;
  wc.hInstance = s.instance();
  // A class background may be a system colour index plus one. The offset keeps index 0 apart from
  // a null brush.
  wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = "GdiPaintTest";
  RegisterClass(&wc);
  HWND hwnd = CreateWindow("GdiPaintTest", "paint", WS_OVERLAPPEDWINDOW, 10, 10, 200, 150, 0, 0, s.instance(),
                           nullptr);
  ShowWindow(hwnd, SW_SHOWNORMAL);
  // UpdateWindow sends WM_PAINT at once, so the first paint of the window is over before a test
  // starts counting.
  UpdateWindow(hwnd);
  return hwnd;
}

// Paints the client area outside WM_PAINT. The brush is deleted and the DC released again, which
// lets the caller compare counters before and after.
void fillClient(HWND hwnd, COLORREF colour) {
  HDC dc = GetDC(hwnd);
  HBRUSH brush = CreateSolidBrush(colour);
  RECT r;
  GetClientRect(hwnd, &r);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
  ReleaseDC(hwnd, dc);
}

}  // namespace

TEST(Paint, BeginPaintDrawsOnlyInTheUpdateRegionAfterTheErase) {
  platform::testing::Session s;
  HWND hwnd = makeWindow(s);
  // The counts are taken once the window exists, so they cover only the drawing that follows.
  int dcs = s.counters().dcs, objects = s.counters().gdiObjects;
  fillClient(hwnd, RGB(0, 255, 0));
  EXPECT_EQ(s.pixel(hwnd, 50, 50), 0x00FF00u);

  erases = paints = 0;
  // Right and bottom are exclusive: the rectangle covers columns 10 to 29 and rows 10 to 19. The
  // pixel checks below probe the last one inside and the first one outside.
  RECT r{10, 10, 30, 20};
  InvalidateRect(hwnd, &r, TRUE);
  RECT pending{};
  // The final FALSE asks only for the pending rectangle, without sending an erase.
  EXPECT_TRUE(GetUpdateRect(hwnd, &pending, FALSE));
  EXPECT_TRUE(EqualRect(&pending, &r));
  UpdateWindow(hwnd);
  EXPECT_EQ(paints, 1);
  EXPECT_EQ(erases, 1);
  EXPECT_FALSE(lastErase);  // the erase was done
  EXPECT_TRUE(EqualRect(&lastPaint, &r));
  // s.pixel returns red in the high byte, as 0xRRGGBB, whereas a COLORREF holds red in the low
  // byte.
  EXPECT_EQ(s.pixel(hwnd, 10, 10), 0xFF0000u);
  EXPECT_EQ(s.pixel(hwnd, 29, 19), 0xFF0000u);
  EXPECT_EQ(s.pixel(hwnd, 30, 19), 0x00FF00u);
  EXPECT_EQ(s.pixel(hwnd, 29, 20), 0x00FF00u);
  EXPECT_FALSE(GetUpdateRect(hwnd, &pending, FALSE));  // valid again

  // Without erasing, no WM_ERASEBKGND; two rectangles make one paint.
  RECT a{0, 0, 5, 5}, b{40, 40, 50, 45};
  InvalidateRect(hwnd, &a, FALSE);
  InvalidateRect(hwnd, &b, FALSE);
  UpdateWindow(hwnd);
  EXPECT_EQ(paints, 2);
  EXPECT_EQ(erases, 1);
  // rcPaint is the bounding box of the two rectangles, 0, 0 to 50, 45, while drawing is still cut
  // to the rectangles themselves.
  EXPECT_EQ(lastPaint.left, 0);
  EXPECT_EQ(lastPaint.bottom, 45);
  EXPECT_EQ(s.pixel(hwnd, 45, 42), 0xFF0000u);
  EXPECT_EQ(s.pixel(hwnd, 20, 30), 0x00FF00u);  // inside the bounds, outside both rectangles

  EXPECT_EQ(s.counters().dcs, dcs);
  EXPECT_EQ(s.counters().gdiObjects, objects);
  DestroyWindow(hwnd);
}

TEST(Paint, InvalidationIsCutToTheClientAreaAndValidateRemovesIt) {
  platform::testing::Session s;
  HWND hwnd = makeWindow(s);
  RECT client;
  GetClientRect(hwnd, &client);
  // The rectangle begins 5 pixels inside the right edge and runs 50 beyond it, so only the inner
  // part can become pending.
  RECT beyond{static_cast<int16_t>(client.right - 5), 0, static_cast<int16_t>(client.right + 50), 10};
  InvalidateRect(hwnd, &beyond, FALSE);
  RECT pending{};
  ASSERT_TRUE(GetUpdateRect(hwnd, &pending, FALSE));
  EXPECT_EQ(pending.right, client.right);
  ValidateRect(hwnd, nullptr);
  EXPECT_FALSE(GetUpdateRect(hwnd, &pending, FALSE));

  InvalidateRect(hwnd, nullptr, FALSE);
  GetUpdateRect(hwnd, &pending, FALSE);
  EXPECT_TRUE(EqualRect(&pending, &client));
  RECT left{0, 0, static_cast<int16_t>(client.right / 2), client.bottom};
  // The validated half spans the full height, so what remains is again a rectangle and its left
  // edge is exactly client.right / 2.
  ValidateRect(hwnd, &left);
  GetUpdateRect(hwnd, &pending, FALSE);
  EXPECT_EQ(pending.left, client.right / 2);
  ValidateRect(hwnd, nullptr);
  DestroyWindow(hwnd);
}

TEST(Paint, AWindowDCDrawsOnTheClientSurfaceInItsMapping) {
  platform::testing::Session s;
  HWND hwnd = makeWindow(s);
  fillClient(hwnd, RGB(255, 255, 255));
  HDC dc = GetDC(hwnd);
  TwipsYUp(dc);
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  // 1440 twips are 96 pixels and 720 are 48. The right and bottom edges are exclusive, so the
  // black border lies on column 95 and row 47. The pixel at 50, 20 shows that the null brush left
  // the inside alone.
  Rectangle(dc, 0, 0, 1440, -720);  // one inch by half an inch
  EXPECT_EQ(s.pixel(hwnd, 95, 47), 0u);
  EXPECT_EQ(s.pixel(hwnd, 96, 47), 0xFFFFFFu);
  EXPECT_EQ(s.pixel(hwnd, 50, 20), 0xFFFFFFu);
  EXPECT_EQ(ReleaseDC(hwnd, dc), 1);
  EXPECT_EQ(ReleaseDC(hwnd, dc), 0);  // released once
  DestroyWindow(hwnd);
}
