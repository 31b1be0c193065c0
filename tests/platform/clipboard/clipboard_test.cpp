// clipboard_test.cpp - the clipboard on the system clipboard: exclusive opening
// (within the process and between programs through the lock file), bitmaps that
// belong to the clipboard, pictures offered to and taken from other programs, and
// emptying that takes everything off.
//
// "Another program" is played by QClipboard itself (as any Qt program would put
// an image there) and, for the lock, by a second open file description of the
// lock file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <cstdlib>
#include <string>
#include <vector>

#include "testing/harness.h"

namespace {

LONG FAR PASCAL PlainWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(hWnd, message, wParam, lParam);
}

struct ClipboardFixture : ::testing::Test {
  platform::testing::Session s;
  HWND hwndA = 0, hwndB = 0;

  void SetUp() override {
    WNDCLASS wc{};
    wc.lpfnWndProc = PlainWndProc;
    wc.hInstance = s.instance();
    wc.hbrBackground = GetStockObject(WHITE_BRUSH);
    wc.lpszClassName = "ClipTest";
    ASSERT_TRUE(RegisterClass(&wc));
    hwndA = CreateWindow("ClipTest", "A", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, 0, 0, s.instance(), NULL);
    hwndB = CreateWindow("ClipTest", "B", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, 0, 0, s.instance(), NULL);
    ASSERT_TRUE(hwndA && hwndB);
  }

  // A colour bitmap whose every pixel tells where it is.
  HBITMAP patternBitmap(int w, int h, int seed) {
    HDC screen = GetDC(0);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bm = CreateCompatibleBitmap(screen, static_cast<int16_t>(w), static_cast<int16_t>(h));
    HBITMAP old = SelectObject(mem, bm);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) SetPixel(mem, int16_t(x), int16_t(y), RGB(x * 9 + seed, y * 13, seed));
    SelectObject(mem, old);
    DeleteDC(mem);
    ReleaseDC(0, screen);
    return bm;
  }

  static uint32_t expectedPixel(int x, int y, int seed) {  // 0x00RRGGBB
    return (uint32_t((x * 9 + seed) & 0xFF) << 16) | (uint32_t((y * 13) & 0xFF) << 8) | uint32_t(seed & 0xFF);
  }

  static void putBitmap(HWND owner, HBITMAP bm) {
    ASSERT_TRUE(OpenClipboard(owner));
    EXPECT_TRUE(EmptyClipboard());
    EXPECT_EQ(SetClipboardData(CF_BITMAP, bm), bm);
    EXPECT_TRUE(CloseClipboard());
  }

  static bool isBitmap(HBITMAP h) {
    BITMAP bm;
    return GetObject(h, sizeof bm, &bm) == sizeof bm;
  }
};

// The pixels of a bitmap as 0x00RRGGBB, read through a memory context.
std::vector<uint32_t> bitmapPixels(HBITMAP h, int& w, int& hgt) {
  BITMAP bm{};
  GetObject(h, sizeof bm, &bm);
  w = bm.bmWidth;
  hgt = bm.bmHeight;
  HDC screen = GetDC(0);
  HDC mem = CreateCompatibleDC(screen);
  HBITMAP old = SelectObject(mem, h);
  std::vector<uint32_t> out;
  for (int y = 0; y < hgt; ++y)
    for (int x = 0; x < w; ++x) {
      COLORREF c = GetPixel(mem, int16_t(x), int16_t(y));
      out.push_back((uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) | GetBValue(c));
    }
  SelectObject(mem, old);
  DeleteDC(mem);
  ReleaseDC(0, screen);
  return out;
}

QImage solidImage(int w, int h, QRgb c) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(c);
  return img;
}

}  // namespace

TEST_F(ClipboardFixture, BitmapIsOfferedToOtherProgramsAsAnImage) {
  // Large enough that its PNG is made in several bands of many rows.
  const int w = 301, h = 131;
  HBITMAP bm = patternBitmap(w, h, 40);
  putBitmap(hwndA, bm);

  const QMimeData* m = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(m->hasImage());
  EXPECT_TRUE(m->formats().contains("application/x-qt-image")) << m->formats().join(",").toStdString();
  // As this program's image, and as the PNG other programs read.
  QImage png = QImage::fromData(m->data("image/png"), "PNG");
  EXPECT_FALSE(png.isNull()) << "the PNG offered decodes, its checksums hold";
  for (const QImage& offered : {QGuiApplication::clipboard()->image(), png}) {
    QImage img = offered.convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(img.size(), QSize(w, h));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        ASSERT_EQ(img.pixel(x, y) & 0xFFFFFFu, expectedPixel(x, y, 40)) << "pixel " << x << "," << y;
  }

  // This program reads back its own bitmap, the same object every time.
  ASSERT_TRUE(OpenClipboard(hwndB));
  EXPECT_EQ(GetClipboardData(CF_BITMAP), bm);
  EXPECT_EQ(GetClipboardData(CF_BITMAP), bm);
  EXPECT_TRUE(CloseClipboard());
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));
  EXPECT_EQ(GetClipboardOwner(), hwndA);
}

// Whatever ends the clipboard's hold on a bitmap deletes it: emptying, a new
// bitmap, or another program taking the clipboard.
TEST_F(ClipboardFixture, TheClipboardDeletesTheBitmapsItOwns) {
  int base = s.counters().gdiObjects;
  struct Case {
    const char* name;
    void (*replace)(ClipboardFixture& f);
  } cases[] = {
      {"emptied",
       [](ClipboardFixture& f) {
         ASSERT_TRUE(OpenClipboard(f.hwndA));
         EXPECT_TRUE(EmptyClipboard());
         CloseClipboard();
       }},
      {"another bitmap",
       [](ClipboardFixture& f) {
         putBitmap(f.hwndB, f.patternBitmap(3, 3, 1));
         ASSERT_TRUE(OpenClipboard(f.hwndA));
         EmptyClipboard();
         CloseClipboard();
       }},
      {"another program",
       [](ClipboardFixture&) {
         QGuiApplication::clipboard()->setText("from elsewhere");
         EXPECT_FALSE(IsClipboardFormatAvailable(CF_BITMAP));
       }},
  };
  for (const Case& c : cases) {
    HBITMAP bm = patternBitmap(5, 4, 7);
    putBitmap(hwndA, bm);
    c.replace(*this);
    EXPECT_FALSE(isBitmap(bm)) << "case " << c.name << ": the clipboard's bitmap is still alive";
    EXPECT_EQ(s.counters().gdiObjects, base) << "case " << c.name;
  }
}

TEST_F(ClipboardFixture, PictureOfAnotherProgramReadsAsOneBitmapKeptOnlyForPaints) {
  int base = s.counters().gdiObjects;
  QGuiApplication::clipboard()->setImage(solidImage(6, 3, qRgb(200, 10, 30)));
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));

  ASSERT_TRUE(OpenClipboard(hwndA));
  HBITMAP first = GetClipboardData(CF_BITMAP);
  ASSERT_NE(first, 0);
  int w = 0, h = 0;
  std::vector<uint32_t> px = bitmapPixels(first, w, h);
  EXPECT_EQ(w, 6);
  EXPECT_EQ(h, 3);
  for (uint32_t p : px) ASSERT_EQ(p, 0xC80A1Eu);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(GetClipboardData(CF_BITMAP), first);
  EXPECT_EQ(s.counters().gdiObjects, base + 1);
  CloseClipboard();
  EXPECT_FALSE(isBitmap(first)) << "a copy of the other program's picture outlived the clipboard's opening";
  EXPECT_EQ(s.counters().gdiObjects, base);

  // Read while its window paints, the picture's bitmap stays for the next paint.
  PAINTSTRUCT ps;
  BeginPaint(hwndA, &ps);
  ASSERT_TRUE(OpenClipboard(hwndA));
  HBITMAP shown = GetClipboardData(CF_BITMAP);
  ASSERT_NE(shown, 0);
  EXPECT_EQ(bitmapPixels(shown, w, h).front(), 0xC80A1Eu);
  CloseClipboard();
  EndPaint(hwndA, &ps);
  EXPECT_TRUE(isBitmap(shown));
  ASSERT_TRUE(OpenClipboard(hwndA));
  EXPECT_EQ(GetClipboardData(CF_BITMAP), shown);
  CloseClipboard();
  EXPECT_FALSE(isBitmap(shown));

  QGuiApplication::clipboard()->setImage(solidImage(2, 9, qRgb(0, 0, 255)));
  ASSERT_TRUE(OpenClipboard(hwndA));
  HBITMAP second = GetClipboardData(CF_BITMAP);
  ASSERT_NE(second, 0);
  px = bitmapPixels(second, w, h);
  EXPECT_EQ(w, 2);
  EXPECT_EQ(h, 9);
  EXPECT_EQ(px.front(), 0x0000FFu);
  EXPECT_EQ(s.counters().gdiObjects, base + 1) << "the first picture's bitmap was not deleted";
  CloseClipboard();

  QGuiApplication::clipboard()->setText("no picture");
  ASSERT_TRUE(OpenClipboard(hwndA));
  EXPECT_EQ(GetClipboardData(CF_BITMAP), 0);
  CloseClipboard();
}

TEST_F(ClipboardFixture, EmptyingTakesOtherProgramsFormatsOff) {
  auto* data = new QMimeData;
  data->setText("text of another program");
  data->setImageData(solidImage(4, 4, qRgb(1, 2, 3)));
  QGuiApplication::clipboard()->setMimeData(data);
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_EQ(GetClipboardOwner(), 0);

  ASSERT_TRUE(OpenClipboard(hwndB));
  EXPECT_TRUE(EmptyClipboard());
  CloseClipboard();

  const QMimeData* m = QGuiApplication::clipboard()->mimeData();
  EXPECT_TRUE(m == nullptr || m->formats().isEmpty()) << m->formats().join(",").toStdString();
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_BITMAP));
  EXPECT_EQ(GetClipboardOwner(), hwndB);
}

TEST_F(ClipboardFixture, OnlyOneWindowHasTheClipboardOpen) {
  ASSERT_TRUE(OpenClipboard(hwndA));
  EXPECT_FALSE(OpenClipboard(hwndB));
  EXPECT_TRUE(CloseClipboard());
  EXPECT_FALSE(CloseClipboard()) << "closed twice";
  EXPECT_TRUE(OpenClipboard(hwndB));
  CloseClipboard();

  // Without opening it nothing can be taken off, put on or read.
  HBITMAP bm = patternBitmap(2, 2, 0);
  EXPECT_FALSE(EmptyClipboard());
  EXPECT_EQ(SetClipboardData(CF_BITMAP, bm), 0);
  EXPECT_EQ(GetClipboardData(CF_BITMAP), 0);
  EXPECT_TRUE(isBitmap(bm)) << "a refused bitmap stays the caller's";
  DeleteObject(bm);
}

// Another program of the layer that has the clipboard open holds the lock file.
TEST_F(ClipboardFixture, AnotherProgramHoldingTheClipboardOpenKeepsItClosed) {
  std::string path = std::string(std::getenv("XDG_RUNTIME_DIR")) + "/vellumate-clipboard.lock";
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
  EXPECT_FALSE(OpenClipboard(hwndA));

  ::flock(fd, LOCK_UN);
  EXPECT_TRUE(OpenClipboard(hwndA));
  // ... and while this one has it open, the other cannot take it.
  int other = ::open(path.c_str(), O_RDWR);
  EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0);
  CloseClipboard();
  EXPECT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
  ::close(other);
  ::close(fd);
}

// A paint may still have the clipboard's bitmap in a memory context when the
// clipboard lets go of it: it goes once it is selected out.
TEST_F(ClipboardFixture, BitmapStillSelectedIsDeletedLater) {
  int base = s.counters().gdiObjects;
  HBITMAP bm = patternBitmap(3, 3, 5);
  putBitmap(hwndA, bm);
  HDC screen = GetDC(0);
  HDC mem = CreateCompatibleDC(screen);
  HBITMAP old = SelectObject(mem, bm);

  ASSERT_TRUE(OpenClipboard(hwndA));
  EmptyClipboard();
  CloseClipboard();
  EXPECT_TRUE(isBitmap(bm));

  SelectObject(mem, old);
  DeleteDC(mem);
  ReleaseDC(0, screen);
  ASSERT_TRUE(OpenClipboard(hwndA));
  CloseClipboard();
  EXPECT_FALSE(isBitmap(bm));
  EXPECT_EQ(s.counters().gdiObjects, base);
}

// The lock lives where no other user can write: $XDG_RUNTIME_DIR when it is this
// user's own and closed to others, else ~/.cache/vellumate (made 0700). A lock file in
// any shared or planted place is never the one taken. Which file is the lock shows
// in whether holding it keeps OpenClipboard from opening.
TEST_F(ClipboardFixture, TheLockLivesOnlyInAPrivateDirectory) {
  std::string base = s.tempDir() + "/lockplaces";
  std::string cache = base + "/cache";
  mkdir(base.c_str(), 0700);
  setenv("XDG_CACHE_HOME", cache.c_str(), 1);
  std::string open = base + "/open", planted = cache + "/vellumate";
  mkdir(open.c_str(), 0700);
  chmod(open.c_str(), 0777);
  struct Case {
    const char* name;
    const char* runtime;  // XDG_RUNTIME_DIR, nullptr: unset
    std::string lock;     // the file that must be the lock
  } cases[] = {
      {"no runtime directory", nullptr, cache + "/vellumate/clipboard.lock"},
      {"a runtime directory anyone may write in", open.c_str(), cache + "/vellumate/clipboard.lock"},
  };
  for (const Case& c : cases) {
    if (c.runtime)
      setenv("XDG_RUNTIME_DIR", c.runtime, 1);
    else
      unsetenv("XDG_RUNTIME_DIR");
    // Somebody holds the names a shared place would use.
    int shared = ::open((open + "/vellumate-clipboard.lock").c_str(), O_RDWR | O_CREAT, 0666);
    ASSERT_EQ(::flock(shared, LOCK_EX | LOCK_NB), 0);
    ASSERT_TRUE(OpenClipboard(hwndA)) << "case " << c.name;
    CloseClipboard();
    ::close(shared);
    struct stat st;
    ASSERT_EQ(stat((cache + "/vellumate").c_str(), &st), 0) << "case " << c.name;
    EXPECT_EQ(st.st_mode & 0777, 0700u) << "case " << c.name;
    int fd = ::open(c.lock.c_str(), O_RDWR);
    ASSERT_GE(fd, 0) << "case " << c.name;
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    EXPECT_FALSE(OpenClipboard(hwndA)) << "case " << c.name << ": this file is the lock";
    ::close(fd);
  }

  // A directory of the fallback's name that others may write in is not used: the
  // clipboard is then exclusive within the program only, and a lock held there
  // keeps nothing closed.
  unsetenv("XDG_RUNTIME_DIR");
  chmod(planted.c_str(), 0777);
  int fd = ::open((planted + "/clipboard.lock").c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
  EXPECT_TRUE(OpenClipboard(hwndA));
  EXPECT_FALSE(OpenClipboard(hwndB)) << "still one window at a time";
  CloseClipboard();
  ::close(fd);
}

// A picture larger than a BITMAP holds is on the clipboard, but cannot be had.
TEST_F(ClipboardFixture, APictureTooLargeForABitmapIsThereButCannotBeHad) {
  struct Case {
    const char* name;
    int w, h;
    bool had;
  } cases[] = {
      {"as wide as a bitmap may be", 32767, 1, true},
      {"one pixel wider", 32768, 1, false},
      {"one pixel taller", 2, 32768, false},
  };
  for (const Case& c : cases) {
    QGuiApplication::clipboard()->setImage(solidImage(c.w, c.h, qRgb(255, 255, 255)));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP)) << "case " << c.name;
    ASSERT_TRUE(OpenClipboard(hwndA));
    HBITMAP bm = GetClipboardData(CF_BITMAP);
    EXPECT_EQ(bm != 0, c.had) << "case " << c.name;
    if (bm != 0) {
      BITMAP info{};
      GetObject(bm, sizeof info, &info);
      EXPECT_EQ(info.bmWidth, c.w) << "case " << c.name;
    }
    CloseClipboard();
  }
}
