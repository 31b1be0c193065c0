// framelet_test.cpp - FRAMELET run headless: capturing a dragged screen rectangle
// onto the clipboard, the outline on the frozen screen, what the window shows,
// Clear Buffer, the message boxes, start-up with or without a class, and the
// program's icon.
//
// The "screen" holds a pattern window of the test at a known place; its every
// pixel tells where it is, so a copy that is shifted, flipped or carries the
// outline shows up as wrong pixels.
#include "capture/framelet.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <set>
#include <utility>
#include <vector>

#include "framelet_res.h"
#include "gdi/dc.h"
#include "gdi/objects.h"
#include "testing/harness.h"
#include "user/window.h"

namespace {

constexpr int kPatternX = 500, kPatternY = 300;  // screen position of the pattern
constexpr int kPatternW = 64, kPatternH = 40;

uint32_t patternPixel(int x, int y) {  // 0x00RRGGBB at pattern pixel (x, y)
  return (uint32_t(x * 4) << 16) | (uint32_t(y * 6) << 8) | uint32_t((x * 7 + y * 3) & 0xFF);
}

LONG FAR PASCAL PatternWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT ps;
    BeginPaint(hWnd, &ps);
    for (int y = 0; y < kPatternH; ++y)
      for (int x = 0; x < kPatternW; ++x) {
        uint32_t p = patternPixel(x, y);
        SetPixel(ps.hdc, int16_t(x), int16_t(y), RGB(p >> 16, (p >> 8) & 0xFF, p & 0xFF));
      }
    EndPaint(hWnd, &ps);
    return 0;
  }
  return DefWindowProc(hWnd, message, wParam, lParam);
}

struct FrameletFixture : ::testing::Test {
  platform::testing::Session s;
  HWND hwnd = 0;  // FRAMELET's main window, found by the first step

  void SetUp() override {
    WNDCLASS wc{};
    wc.lpfnWndProc = PatternWndProc;
    wc.hInstance = s.instance();
    wc.lpszClassName = "Pattern";
    ASSERT_TRUE(RegisterClass(&wc));
    HWND pattern = CreateWindow("Pattern", "", WS_POPUP, kPatternX, kPatternY, kPatternW, kPatternH, 0, 0,
                                s.instance(), NULL);
    ASSERT_NE(pattern, 0);
    ShowWindow(pattern, SW_SHOWNOACTIVATE);
    UpdateWindow(pattern);
  }

  void findMain() {
    s.then([this] {
      hwnd = FindWindow("Cliptor", NULL);
      ASSERT_NE(hwnd, 0);
    });
  }
  // A screen point in the client coordinates of FRAMELET's window.
  POINT client(int sx, int sy) {
    POINT p{int16_t(sx), int16_t(sy)};
    ScreenToClient(hwnd, &p);
    return p;
  }
  // Start Capture, then a drag from screen point a to screen point b.
  void capture(POINT a, POINT b) {
    s.then([this] { s.menuKeys("S"); });
    s.then([this, a] {
      POINT p = client(a.x, a.y);
      s.mouseDown(hwnd, p.x, p.y);
    });
    s.then([this, b] {
      POINT p = client(b.x, b.y);
      s.mouseMove(hwnd, p.x, p.y);
    });
    s.then([this, b] {
      POINT p = client(b.x, b.y);
      s.mouseUp(hwnd, p.x, p.y);
    });
  }
  void quit() {
    s.then([this] { PostMessage(hwnd, WM_CLOSE, 0, 0); });
  }
};

// The clipboard's bitmap as 0x00RRGGBB pixels, row by row.
std::vector<uint32_t> clipboardPixels(int& w, int& h) {
  std::vector<uint32_t> out;
  w = h = 0;
  if (!OpenClipboard(0)) return out;
  HBITMAP bm = GetClipboardData(CF_BITMAP);
  if (bm) {
    BITMAP info{};
    GetObject(bm, sizeof info, &info);
    w = info.bmWidth;
    h = info.bmHeight;
    HDC screen = GetDC(0);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP old = SelectObject(mem, bm);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        COLORREF c = GetPixel(mem, int16_t(x), int16_t(y));
        out.push_back((uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) | GetBValue(c));
      }
    SelectObject(mem, old);
    DeleteDC(mem);
    ReleaseDC(0, screen);
  }
  CloseClipboard();
  return out;
}

void putForeignImage(int w, int h, QRgb c) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(c);
  QGuiApplication::clipboard()->setImage(img);
}

POINT pt(int x, int y) {
  return POINT{int16_t(x), int16_t(y)};
}

}  // namespace

// The same screen rectangle, dragged from each of its four corners, gives the
// same upright copy.
TEST_F(FrameletFixture, CaptureIsUprightWhicheverWayTheRectangleIsDragged) {
  const int left = kPatternX + 6, top = kPatternY + 5, right = kPatternX + 36, bottom = kPatternY + 25;
  struct Case {
    const char* name;
    POINT from, to;
  } cases[] = {
      {"top-left to bottom-right", pt(left, top), pt(right, bottom)},
      {"bottom-right to top-left", pt(right, bottom), pt(left, top)},
      {"top-right to bottom-left", pt(right, top), pt(left, bottom)},
      {"bottom-left to top-right", pt(left, bottom), pt(right, top)},
  };
  findMain();
  for (const Case& c : cases) {
    capture(c.from, c.to);
    s.then([&, c] {
      EXPECT_FALSE(IsIconic(hwnd)) << "case " << c.name << ": the window did not come back";
      EXPECT_EQ(GetCapture(), 0) << "case " << c.name;
      EXPECT_EQ(cxCapture, right - left) << "case " << c.name;
      EXPECT_EQ(cyCapture, bottom - top) << "case " << c.name;
      int w = 0, h = 0;
      std::vector<uint32_t> px = clipboardPixels(w, h);
      ASSERT_EQ(w, right - left) << "case " << c.name;
      ASSERT_EQ(h, bottom - top) << "case " << c.name;
      int wrong = 0;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          if (px[size_t(y * w + x)] != patternPixel(left - kPatternX + x, top - kPatternY + y)) ++wrong;
      EXPECT_EQ(wrong, 0) << "case " << c.name << ": pixels differ from the screen";
    });
  }
  quit();
  EXPECT_EQ(s.runProgram(WinMain), 0);
  EXPECT_TRUE(s.records().beeps.empty());
}

// During the drag exactly the outline of the current rectangle is inverted on the
// screen; the outline drawn before it is gone.
TEST_F(FrameletFixture, OutlineInvertsTheScreenAndIsErasedExactly) {
  platform::PixelBuffer before;
  auto outlineOf = [](int x0, int y0, int x1, int y1) {
    std::set<std::pair<int, int>> px;
    for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x) {
      px.insert({x, y0});
      px.insert({x, y1});
    }
    for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y) {
      px.insert({x0, y});
      px.insert({x1, y});
    }
    return px;
  };
  // Compares the frozen screen with the picture before the drag.
  auto checkScreen = [&](const std::set<std::pair<int, int>>& inverted, const char* when) {
    const platform::PixelBuffer* now = platform::gdi::screenPicture();
    ASSERT_NE(now, nullptr) << when << ": the screen is not frozen";
    ASSERT_EQ(now->width, before.width);
    int wrong = 0;
    for (int y = 0; y < now->height; ++y)
      for (int x = 0; x < now->width; ++x) {
        uint32_t want = inverted.count({x, y}) ? (~before.get(x, y) & 0xFFFFFF) : before.get(x, y);
        if (now->get(x, y) != want) ++wrong;
      }
    EXPECT_EQ(wrong, 0) << when;
  };

  const int ax = kPatternX + 10, ay = kPatternY + 8;
  findMain();
  s.then([this] { s.menuKeys("S"); });
  s.then([&] {
    EXPECT_TRUE(IsIconic(hwnd));
    EXPECT_EQ(GetCapture(), hwnd);
    ASSERT_NE(platform::gdi::screenPicture(), nullptr);
    before = *platform::gdi::screenPicture();
    // The pattern is on the frozen screen where its window is.
    EXPECT_EQ(before.get(kPatternX + 3, kPatternY + 2), patternPixel(3, 2));
    POINT p = client(ax, ay);
    s.mouseDown(hwnd, p.x, p.y);
  });
  s.then([&] { checkScreen({}, "after the press"); });
  s.then([&] {
    POINT p = client(ax + 20, ay + 15);
    s.mouseMove(hwnd, p.x, p.y);
  });
  s.then([&] { checkScreen(outlineOf(ax, ay, ax + 20, ay + 15), "after the first move"); });
  s.then([&] {
    POINT p = client(ax - 7, ay + 4);
    s.mouseMove(hwnd, p.x, p.y);
  });
  s.then([&] { checkScreen(outlineOf(ax, ay, ax - 7, ay + 4), "after the second move"); });
  s.then([&] {
    POINT p = client(ax - 7, ay + 4);
    s.mouseUp(hwnd, p.x, p.y);
  });
  s.then([&] {
    EXPECT_EQ(platform::gdi::screenPicture(), nullptr) << "the screen stays frozen after the capture";
    // The copy was taken with the outline erased: the screen as it was.
    int w = 0, h = 0;
    std::vector<uint32_t> px = clipboardPixels(w, h);
    ASSERT_EQ(w, 7);
    ASSERT_EQ(h, 4);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        EXPECT_EQ(px[size_t(y * w + x)], before.get(ax - 7 + x, ay + y)) << "pixel " << x << "," << y;
  });
  quit();
  EXPECT_EQ(s.runProgram(WinMain), 0);
}

// Minimised, the window shows its icon; restored, the capture at its own size on
// white, and later any program's picture scaled to that size.
TEST_F(FrameletFixture, WindowShowsTheClipboardBitmapAtTheLastCaptureSize) {
  findMain();
  s.then([this] { s.menuKeys("S"); });
  s.then([this] {
    ASSERT_TRUE(IsIconic(hwnd));
    EXPECT_EQ(s.pixel(hwnd, 1 + 19, 1 + 9), 0xFFFF00u) << "the icon's sun";
    EXPECT_EQ(s.pixel(hwnd, 1 + 4, 1 + 3), 0x000000u) << "the icon's dashed frame";
    POINT p = client(kPatternX, kPatternY);
    s.mouseDown(hwnd, p.x, p.y);
  });
  s.then([this] {
    POINT p = client(kPatternX + 30, kPatternY + 20);
    s.mouseMove(hwnd, p.x, p.y);
    s.mouseUp(hwnd, p.x, p.y);
  });
  s.then([this] {
    ASSERT_FALSE(IsIconic(hwnd));
    EXPECT_EQ(s.pixel(hwnd, 0, 0), patternPixel(0, 0));
    EXPECT_EQ(s.pixel(hwnd, 29, 19), patternPixel(29, 19));
    EXPECT_EQ(s.pixel(hwnd, 12, 7), patternPixel(12, 7));
    EXPECT_EQ(s.pixel(hwnd, 30, 5), 0xFFFFFFu);
    EXPECT_EQ(s.pixel(hwnd, 5, 20), 0xFFFFFFu);
    // Another program's picture is shown at the size of the last capture.
    putForeignImage(3, 2, qRgb(0, 128, 0));
    InvalidateRect(hwnd, NULL, TRUE);
  });
  s.then([this] {
    EXPECT_EQ(s.pixel(hwnd, 0, 0), 0x008000u);
    EXPECT_EQ(s.pixel(hwnd, 29, 19), 0x008000u);
    EXPECT_EQ(s.pixel(hwnd, 30, 19), 0xFFFFFFu);
    EXPECT_EQ(s.pixel(hwnd, 29, 20), 0xFFFFFFu);
  });
  quit();
  EXPECT_EQ(s.runProgram(WinMain), 0);
}

TEST_F(FrameletFixture, WindowIsWhiteBeforeTheFirstCaptureEvenWithABitmapOnTheClipboard) {
  putForeignImage(50, 50, qRgb(255, 0, 0));
  findMain();
  s.then([this] {
    ASSERT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));
    RECT rc;
    GetClientRect(hwnd, &rc);
    int notWhite = 0;
    for (int y = 0; y < rc.bottom; y += 3)
      for (int x = 0; x < rc.right; x += 3)
        if (s.pixel(hwnd, x, y) != 0xFFFFFFu) ++notWhite;
    EXPECT_EQ(notWhite, 0);
  });
  quit();
  EXPECT_EQ(s.runProgram(WinMain), 0);
}

TEST_F(FrameletFixture, ClearBufferEmptiesTheClipboardOfAnyProgramAndTurnsTheWindowWhite) {
  findMain();
  capture(pt(kPatternX, kPatternY), pt(kPatternX + 20, kPatternY + 20));
  s.then([this] {
    EXPECT_EQ(s.pixel(hwnd, 10, 10), patternPixel(10, 10));
    auto* data = new QMimeData;
    data->setText("another program's text");
    data->setImageData(QImage(8, 8, QImage::Format_RGB32));
    QGuiApplication::clipboard()->setMimeData(data);
    s.menuKeys("C");
  });
  s.then([this] {
    const QMimeData* m = QGuiApplication::clipboard()->mimeData();
    EXPECT_TRUE(m == nullptr || m->formats().isEmpty());
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_BITMAP));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_EQ(s.pixel(hwnd, 10, 10), 0xFFFFFFu);
  });
  quit();
  EXPECT_EQ(s.runProgram(WinMain), 0);
}

// A click without a drag makes no bitmap: a beep, and the clipboard keeps the
// picture it had.
TEST_F(FrameletFixture, ClickWithoutDragBeepsAndKeepsTheClipboard) {
  findMain();
  capture(pt(kPatternX, kPatternY), pt(kPatternX + 8, kPatternY + 6));
  capture(pt(kPatternX + 30, kPatternY + 30), pt(kPatternX + 30, kPatternY + 30));
  s.then([this] {
    EXPECT_EQ(s.records().beeps, std::vector<uint16_t>{0});
    EXPECT_FALSE(IsIconic(hwnd));
    EXPECT_EQ(GetCapture(), 0);
    int w = 0, h = 0;
    std::vector<uint32_t> px = clipboardPixels(w, h);
    ASSERT_EQ(w, 8);
    ASSERT_EQ(h, 6);
    EXPECT_EQ(px[0], patternPixel(0, 0));
  });
  quit();
  EXPECT_EQ(s.runProgram(WinMain), 0);
}

TEST_F(FrameletFixture, AboutAndHelpShowTheirTexts) {
  struct Case {
    const char* keys;
    const char* text;
    const char* caption;
  } cases[] = {
      {"A", "Screen Capture Program\n Version 1.00\n(c) The Vellumate Project", "Cliptor"},
      {"H",
       "Click on Start Capture, move cross-hair to\ndesired location, press and hold mouse button, drag "
       "select box to desired location, then release ",
       "Cliptor Help"},
  };
  findMain();
  for (const Case& c : cases) {
    s.then([this, c] { s.menuKeys(c.keys); });
    s.then([this] { s.key(VK_RETURN); });
  }
  quit();
  EXPECT_EQ(s.runProgram(WinMain), 0);
  ASSERT_EQ(s.records().messageBoxes.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    const auto& box = s.records().messageBoxes[i];
    EXPECT_EQ(box.text, cases[i].text) << "case " << cases[i].keys;
    EXPECT_EQ(box.caption, cases[i].caption) << "case " << cases[i].keys;
    EXPECT_EQ(box.style, MB_OK) << "case " << cases[i].keys;
  }
}

TEST_F(FrameletFixture, MainWindowHasTheClassMenuAndItsSize) {
  findMain();
  s.then([this] {
    char name[32] = {0};
    GetClassName(hwnd, name, sizeof name);
    EXPECT_STREQ(name, "Cliptor");
    EXPECT_EQ(s.windowText(hwnd), "Cliptor");
    RECT rc;
    GetWindowRect(hwnd, &rc);
    EXPECT_EQ(rc.right - rc.left, GetSystemMetrics(SM_CXSCREEN) / 2);
    EXPECT_EQ(rc.bottom - rc.top, GetSystemMetrics(SM_CYMENU) * 8);
    HMENU bar = GetMenu(hwnd);
    ASSERT_NE(bar, 0);
    const char* texts[] = {"&Start Capture", "&Clear Buffer", "&About", "\b&Help"};
    ASSERT_EQ(GetMenuItemCount(bar), 4);
    for (int i = 0; i < 4; ++i) {
      char t[40] = {0};
      GetMenuString(bar, WORD(i), t, sizeof t, MF_BYPOSITION);
      EXPECT_STREQ(t, texts[i]) << "item " << i;
      EXPECT_EQ(GetMenuItemID(bar, int16_t(i)), i + 1) << "item " << i;
    }
  });
  quit();
  EXPECT_EQ(s.runProgram(WinMain), 0);
}

// A second instance skips registration (which would fail, the class being
// there) and runs with its own window beside the first.
TEST_F(FrameletFixture, SecondInstanceRunsWithItsOwnWindow) {
  HWND second = 0;
  int secondExit = -1;
  findMain();
  s.then([&] {
    char cmd[] = "";
    secondExit = WinMain(s.instance(), s.instance(), cmd, SW_SHOWNORMAL);
  });
  s.then([&] {
    for (HWND h : platform::topLevelWindows()) {
      char name[16] = {0};
      GetClassName(h, name, sizeof name);
      if (h != hwnd && std::string(name) == "Cliptor" && IsWindowVisible(h)) second = h;
    }
    ASSERT_NE(second, 0);
    PostMessage(second, WM_CLOSE, 0, 0);
  });
  quit();
  EXPECT_EQ(s.runProgram(WinMain), 0);
  EXPECT_EQ(secondExit, 0);
  EXPECT_NE(second, 0);
}

// Told a previous instance registered the class when none did, the program cannot
// make its window and ends instead of waiting without one.
TEST_F(FrameletFixture, WithoutItsWindowTheProgramEnds) {
  int windows = s.counters().windows;
  EXPECT_EQ(s.runProgram(WinMain, s.instance()), 0);
  EXPECT_EQ(s.counters().windows, windows);
}

// The program's icon, a selection box on a transparent ground, keeps every pixel
// it has always had.
TEST(FrameletIcon, KeepsEveryPixelAndItsTransparentGround) {
  platform::testing::Session s;
  HICON h = LoadIcon(s.instance(), "CLIPTOR");
  const platform::PixelBuffer* color = platform::gdi::iconColor(h);
  const platform::PixelBuffer* mask = platform::gdi::iconMask(h);
  ASSERT_NE(color, nullptr);
  ASSERT_NE(mask, nullptr);
  EXPECT_EQ(color->width, 32);
  EXPECT_EQ(color->height, 32);
  int transparent = 0;
  for (int y = 0; y < mask->height; ++y)
    for (int x = 0; x < mask->width; ++x) transparent += mask->get(x, y) != 0;
  EXPECT_EQ(transparent, 478);
  EXPECT_EQ(platform::testing::pixelDigest(*color, mask), 0x65813F35D5831913u);
}
