// pdf_test.cpp - the PDF driver: real text, crisp monochrome pictures, the
// printable area, the calibration, and the job's failures; checked on the file
// with pdftotext and pdftoppm as a user would look at it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "drivers/driver.h"
#include "testing/harness.h"
#include "tests/platform/gdi/canvas.h"

namespace {

using platform::drivers::DriverMode;

std::string run(const std::string& cmd) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (p == nullptr) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

// A page rendered to grey levels, one byte a pixel.
struct Grey {
  int width = 0, height = 0;
  std::vector<unsigned char> px;
  int at(int x, int y) const { return px[static_cast<size_t>(y) * width + x]; }
};

Grey render(const std::string& pdf, int page, int dpi) {
  std::string base = pdf + ".page";
  run("pdftoppm -gray -r " + std::to_string(dpi) + " -f " + std::to_string(page) + " -l " +
      std::to_string(page) + " -singlefile '" + pdf + "' '" + base + "'");
  Grey g;
  std::ifstream in(base + ".pgm", std::ios::binary);
  std::string magic;
  int maxval = 0;
  in >> magic >> g.width >> g.height >> maxval;
  in.get();
  g.px.resize(static_cast<size_t>(g.width) * g.height);
  in.read(reinterpret_cast<char*>(g.px.data()), static_cast<std::streamsize>(g.px.size()));
  if (magic != "P5" || !in) g.width = g.height = 0;
  return g;
}

// The settings the driver starts from, as a program gets them without a dialog.
DriverMode defaults(const char* device) {
  HINSTANCE drv = LoadLibrary("PDF.drv");
  auto entry =
      reinterpret_cast<LPFNDEVMODE>(reinterpret_cast<void (*)()>(GetProcAddress(drv, "EXTDEVICEMODE")));
  DriverMode m{};
  EXPECT_EQ(
      entry(0, drv, &m, const_cast<LPSTR>(device), const_cast<LPSTR>("FILE:"), nullptr, nullptr, DM_COPY),
      IDOK);
  FreeLibrary(drv);
  return m;
}

// One page: a black block at device (300, 300) 300 x 150, an 8 x 8 checkerboard
// picture stretched to 240 x 240 at (900, 300), and a line of text.
void printProofPage(HDC hdc) {
  PatBlt(hdc, 300, 300, 300, 150, BLACKNESS);
  static const BYTE checker[16] = {0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0};
  HBITMAP bm = CreateBitmap(8, 8, 1, 1, checker);
  HDC mem = CreateCompatibleDC(hdc);
  HBITMAP old = SelectObject(mem, bm);
  StretchBlt(hdc, 900, 300, 240, 240, mem, 0, 0, 8, 8, SRCCOPY);
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(bm);
  HFONT f = CreateFont(-60, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "DejaVu Sans");
  HFONT oldFont = SelectObject(hdc, f);
  TextOut(hdc, 300, 900, "Vellumate proof", 15);
  SelectObject(hdc, oldFont);
  DeleteObject(f);
}

std::string printToPdf(platform::testing::Session& s, const char* name, const DriverMode* mode) {
  std::string path = s.tempDir() + "/" + name;
  HDC hdc = CreateDC("PDF", "PDF Printer", path.c_str(), mode);
  EXPECT_NE(hdc, 0);
  EXPECT_GT(Escape(hdc, STARTDOC, 10, "Vellumate", nullptr), 0);
  printProofPage(hdc);
  EXPECT_GT(Escape(hdc, NEWFRAME, 0, nullptr, nullptr), 0);
  EXPECT_GT(Escape(hdc, ENDDOC, 0, nullptr, nullptr), 0);
  DeleteDC(hdc);
  return path;
}

TEST(PdfDriver, ReportsAPrintableAreaASixthOfAnInchInside) {
  platform::testing::Session s;
  HDC ic = CreateIC("PDF", "PDF Printer", "FILE:", nullptr);
  ASSERT_NE(ic, 0);
  EXPECT_EQ(GetDeviceCaps(ic, LOGPIXELSX), 300);
  EXPECT_EQ(GetDeviceCaps(ic, LOGPIXELSY), 300);
  EXPECT_EQ(GetDeviceCaps(ic, HORZRES), 2450);  // 8.5 in less two sixths, Letter
  EXPECT_EQ(GetDeviceCaps(ic, VERTRES), 3200);
  DeleteDC(ic);

  DriverMode a4 = defaults("PDF Printer");
  a4.paper = platform::drivers::kPaperA4;
  a4.orientation = platform::drivers::kLandscape;
  ic = CreateIC("PDF", "PDF Printer", "FILE:", &a4);
  EXPECT_EQ(GetDeviceCaps(ic, HORZRES), 3408);  // 297 mm less a third of an inch at 300 dpi
  EXPECT_EQ(GetDeviceCaps(ic, VERTRES), 2379);
  DeleteDC(ic);
}

TEST(PdfDriver, WritesRealTextAndCrispMonochromePictures) {
  platform::testing::Session s;
  std::string pdf = printToPdf(s, "proof.pdf", nullptr);
  EXPECT_NE(run("pdftotext '" + pdf + "' -").find("Vellumate proof"), std::string::npos);

  Grey g = render(pdf, 1, 300);
  ASSERT_EQ(g.width, 2550);
  // The page origin is the printable area's corner, 50 pixels in.
  EXPECT_LT(g.at(355, 355), 64);
  EXPECT_GT(g.at(345, 345), 192);
  EXPECT_LT(g.at(645, 495), 64);
  EXPECT_GT(g.at(655, 505), 192);
  // Every pixel of the stretched checkerboard is black or white, and each cell
  // holds its own colour: a set bit is white, the top-left cell is white.
  int grey = 0;
  for (int y = 350 + 2; y < 350 + 240 - 2; ++y)
    for (int x = 950 + 2; x < 950 + 240 - 2; ++x) {
      int v = g.at(x, y);
      if (v > 16 && v < 240 && (x - 950) % 30 > 1 && (x - 950) % 30 < 29 && (y - 350) % 30 > 1 &&
          (y - 350) % 30 < 29)
        ++grey;
    }
  EXPECT_EQ(grey, 0) << "the picture was smoothed or compressed lossily";
  EXPECT_GT(g.at(950 + 15, 350 + 15), 192);
  EXPECT_LT(g.at(950 + 45, 350 + 15), 64);
  EXPECT_LT(g.at(950 + 15, 350 + 45), 64);
}

TEST(PdfDriver, CalibrationMovesAndScalesThePageContent) {
  platform::testing::Session s;
  DriverMode m = defaults("PDF Printer");
  m.shiftX = 50;   // half an inch right: 150 pixels
  m.shiftY = -20;  // a fifth of an inch up: 60 pixels
  Grey g = render(printToPdf(s, "shifted.pdf", &m), 1, 300);
  ASSERT_GT(g.width, 0);
  EXPECT_GT(g.at(355, 355), 192);
  EXPECT_LT(g.at(350 + 150 + 5, 350 - 60 + 5), 64);
  EXPECT_GT(g.at(350 + 150 - 5, 350 - 60 + 5), 192);
  EXPECT_LT(g.at(650 + 150 - 5, 500 - 60 - 5), 64);
  EXPECT_GT(g.at(650 + 150 + 5, 500 - 60 - 5), 192);

  m = defaults("PDF Printer");
  m.scale = 1500;  // everything half as large again, from the printable area's corner
  g = render(printToPdf(s, "scaled.pdf", &m), 1, 300);
  EXPECT_LT(g.at(50 + 450 + 5, 50 + 450 + 5), 64);
  EXPECT_GT(g.at(50 + 450 - 5, 50 + 450 + 5), 192);
  EXPECT_LT(g.at(50 + 900 - 5, 50 + 675 - 5), 64);
  EXPECT_GT(g.at(50 + 900 + 5, 50 + 675 - 5), 192);
}

TEST(PdfDriver, EveryNewFrameIsAPageAndABlankPageCounts) {
  platform::testing::Session s;
  std::string path = s.tempDir() + "/two.pdf";
  HDC hdc = CreateDC("PDF", "PDF Printer", path.c_str(), nullptr);
  ASSERT_GT(Escape(hdc, STARTDOC, 10, "Vellumate", nullptr), 0);
  printProofPage(hdc);
  ASSERT_GT(Escape(hdc, NEWFRAME, 0, nullptr, nullptr), 0);
  ASSERT_GT(Escape(hdc, NEWFRAME, 0, nullptr, nullptr), 0);
  ASSERT_GT(Escape(hdc, ENDDOC, 0, nullptr, nullptr), 0);
  DeleteDC(hdc);
  EXPECT_NE(run("pdfinfo '" + path + "'").find("Pages:           2"), std::string::npos);
}

// Text and drawing reach the page in the order they were drawn, and each page's
// text stays on its page.
TEST(PdfDriver, TextAndDrawingKeepTheirOrderAndTheirPage) {
  platform::testing::Session s;
  std::string path = s.tempDir() + "/order.pdf";
  HDC hdc = CreateDC("PDF", "PDF Printer", path.c_str(), nullptr);
  ASSERT_GT(Escape(hdc, STARTDOC, 10, "Vellumate", nullptr), 0);
  HFONT f = CreateFont(-120, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "DejaVu Sans");
  HFONT oldFont = SelectObject(hdc, f);
  SetBkMode(hdc, TRANSPARENT);
  // Two lines, then a white block over the first line's left half.
  TextOut(hdc, 300, 300, "MMMMMMMM", 8);
  TextOut(hdc, 300, 600, "MMMMMMMM", 8);
  PatBlt(hdc, 200, 250, 500, 200, WHITENESS);
  // A black block, then white text on it.
  PatBlt(hdc, 200, 1000, 1400, 300, BLACKNESS);
  SetTextColor(hdc, RGB(255, 255, 255));
  TextOut(hdc, 300, 1050, "MMMMMMMM", 8);
  SetTextColor(hdc, RGB(0, 0, 0));
  ASSERT_GT(Escape(hdc, NEWFRAME, 0, nullptr, nullptr), 0);
  TextOut(hdc, 300, 300, "Second page", 11);
  ASSERT_GT(Escape(hdc, NEWFRAME, 0, nullptr, nullptr), 0);
  SelectObject(hdc, oldFont);
  DeleteObject(f);
  ASSERT_GT(Escape(hdc, ENDDOC, 0, nullptr, nullptr), 0);
  DeleteDC(hdc);

  Grey g = render(path, 1, 100);
  ASSERT_GT(g.width, 0);
  // At 100 dpi a device pixel is a third of a pixel; the page starts 17 pixels in.
  auto darkIn = [&](int left, int top, int right, int bottom) {
    int dark = 0;
    for (int y = 17 + top / 3; y < 17 + bottom / 3; y++)
      for (int x = 17 + left / 3; x < 17 + right / 3; x++) dark += g.at(x, y) < 128;
    return dark;
  };
  EXPECT_EQ(darkIn(200, 250, 700, 450), 0) << "the block covers the first line's left half";
  EXPECT_GT(darkIn(750, 250, 1200, 450), 100) << "the first line's right half shows";
  EXPECT_GT(darkIn(300, 550, 700, 750), 100) << "the second line shows";
  EXPECT_LT(darkIn(300, 1050, 1200, 1250), (900 / 3) * (200 / 3) * 9 / 10) << "white text shows on the block";
  std::string first = run("pdftotext -f 1 -l 1 '" + path + "' -");
  std::string second = run("pdftotext -f 2 -l 2 '" + path + "' -");
  EXPECT_EQ(first.find("Second page"), std::string::npos);
  EXPECT_NE(second.find("Second page"), std::string::npos);
  EXPECT_EQ(second.find("MMMM"), std::string::npos) << "the first page's text stays on it";
}

TEST(PdfDriver, AnOutputFileThatCannotBeWrittenFailsStartDoc) {
  platform::testing::Session s;
  HDC hdc = CreateDC("PDF", "PDF Printer", "/nonexistent-dir/out.pdf", nullptr);
  ASSERT_NE(hdc, 0);
  EXPECT_LT(Escape(hdc, STARTDOC, 10, "Vellumate", nullptr), 0);
  EXPECT_LT(Escape(hdc, NEWFRAME, 0, nullptr, nullptr), 0);
  DeleteDC(hdc);
}

TEST(PdfDriver, AskForTheFileWhenThePortIsFile) {
  platform::testing::Session s;
  std::string path = s.tempDir() + "/asked.pdf";
  HDC hdc = CreateDC("PDF", "PDF Printer", "FILE:", nullptr);
  // The harness types no '/': the name goes into the focused field as a paste would.
  s.then([&] { SetWindowText(s.focus(), path.c_str()); });
  s.then([&] { s.key(VK_RETURN); });
  EXPECT_GT(Escape(hdc, STARTDOC, 10, "Vellumate", nullptr), 0);
  EXPECT_GT(Escape(hdc, ENDDOC, 0, nullptr, nullptr), 0);
  DeleteDC(hdc);
  EXPECT_TRUE(std::ifstream(path).good());

  hdc = CreateDC("PDF", "PDF Printer", "FILE:", nullptr);
  s.then([&] { s.key(VK_ESCAPE); });
  EXPECT_LT(Escape(hdc, STARTDOC, 10, "Vellumate", nullptr), 0);
  DeleteDC(hdc);
}

TEST(PdfDriver, AnAbandonedDocumentLeavesNoFile) {
  platform::testing::Session s;
  std::string path = s.tempDir() + "/gone.pdf";
  HDC hdc = CreateDC("PDF", "PDF Printer", path.c_str(), nullptr);
  ASSERT_GT(Escape(hdc, STARTDOC, 10, "Vellumate", nullptr), 0);
  printProofPage(hdc);
  EXPECT_GT(Escape(hdc, ABORTDOC, 0, nullptr, nullptr), 0);
  DeleteDC(hdc);
  EXPECT_FALSE(std::ifstream(path).good());
}

}  // namespace

// A line prints as it shows: screen and paper draw each letter in its own glyph
// at its own advance, and the rest of a line starts where GetTextExtent says its
// beginning ends, so the width a program centres or frames a line by is the width
// drawn. Each line is drawn whole and, below it, in two parts, the second at the
// extent of the first, in a pixel size the devices share: on a colour and on a
// monochrome memory bitmap, and on a PDF page that pdftoppm renders at the
// driver's 300 dpi. A ligature or a kerned pair measured one way and drawn another
// moves the second part against the whole line; and the screen's lines must ink
// what the paper's do, give or take what two rasterisers' hinting moves.
TEST(PdfDriver, ALineIsDrawnAsItIsMeasuredAndShowsAsItPrints) {
  platform::testing::Session s;
  struct Case {
    const char* face;
    const char* text;
    int16_t split;  // the length of the first part
  } cases[] = {
      {"DejaVu Sans", "office flyer", 7},  {"DejaVu Sans", "AVATAR", 3},
      {"DejaVu Sans", "Toffee grafts", 7}, {"DejaVu Serif", "fluffier flyer", 9},
      {"DejaVu Serif", "Wave To", 5},      {"DejaVu Sans", "Hello World", 6},
  };
  constexpr int kLeft = 100, kLine = 80, kPitch = 2 * kLine, kWidth = 900;
  const int height = kPitch * static_cast<int>(std::size(cases)) + 100;
  auto draw = [&](HDC hdc) {
    int y = 50;
    for (const Case& c : cases) {
      HFONT f = CreateFont(-60, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, c.face);
      HFONT old = SelectObject(hdc, f);
      SetBkMode(hdc, TRANSPARENT);
      int16_t n = static_cast<int16_t>(std::strlen(c.text));
      TextOut(hdc, kLeft, static_cast<int16_t>(y), c.text, n);
      int16_t rest = static_cast<int16_t>(kLeft + LOWORD(GetTextExtent(hdc, c.text, c.split)));
      TextOut(hdc, kLeft, static_cast<int16_t>(y + kLine), c.text, c.split);
      TextOut(hdc, rest, static_cast<int16_t>(y + kLine), c.text + c.split,
              static_cast<int16_t>(n - c.split));
      SelectObject(hdc, old);
      DeleteObject(f);
      y += kPitch;
    }
  };
  Canvas colour(kWidth, height, 32), mono(kWidth, height, 1);
  draw(colour.dc);
  draw(mono.dc);
  std::string path = s.tempDir() + "/lines.pdf";
  HDC hdc = CreateDC("PDF", "PDF Printer", path.c_str(), nullptr);
  ASSERT_GT(Escape(hdc, STARTDOC, 10, "Vellumate", nullptr), 0);
  draw(hdc);
  ASSERT_GT(Escape(hdc, NEWFRAME, 0, nullptr, nullptr), 0);
  ASSERT_GT(Escape(hdc, ENDDOC, 0, nullptr, nullptr), 0);
  DeleteDC(hdc);
  Grey paper = render(path, 1, 300);
  ASSERT_GT(paper.width, kWidth + 50);

  using Inked = std::function<bool(int, int)>;
  auto canvasInk = [&](const Canvas& c) -> Inked {
    return [&c, height](int x, int y) {
      if (x < 0 || y < 0 || x >= kWidth || y >= height) return false;
      uint32_t p = c.at(x, y);
      return ((p >> 16 & 0xFF) * 30 + (p >> 8 & 0xFF) * 59 + (p & 0xFF) * 11) / 100 < 128;
    };
  };
  // The page starts 50 pixels into the paper.
  Inked paperInk = [&](int x, int y) {
    x += 50;
    y += 50;
    return x >= 0 && y >= 0 && x < paper.width && y < paper.height && paper.at(x, y) < 128;
  };
  struct Target {
    const char* name;
    Inked inked;
  } targets[] = {{"colour", canvasInk(colour)}, {"monochrome", canvasInk(mono)}, {"paper", paperInk}};
  // Pixels of one that the other lacks within (dx, dy), both ways, over one line.
  auto stray = [&](const Inked& a, int aTop, const Inked& b, int bTop, int dx, int dy) {
    int n = 0;
    for (int y = 0; y < kLine; y++)
      for (int x = 0; x < kWidth; x++)
        for (int pass = 0; pass < 2; pass++) {
          const Inked& from = pass == 0 ? a : b;
          const Inked& to = pass == 0 ? b : a;
          int fromY = y + (pass == 0 ? aTop : bTop), toY = y + (pass == 0 ? bTop : aTop);
          if (!from(x, fromY)) continue;
          bool near = false;
          for (int yy = -dy; yy <= dy && !near; yy++)
            for (int xx = -dx; xx <= dx && !near; xx++) near = to(x + xx, toY + yy);
          n += !near;
        }
    return n;
  };
  for (size_t i = 0; i < std::size(cases); i++) {
    const Case& c = cases[i];
    int top = 50 + static_cast<int>(i) * kPitch;
    int ink = 0;
    for (int y = top; y < top + kLine; y++)
      for (int x = 0; x < kWidth; x++) ink += paperInk(x, y);
    EXPECT_GT(ink, 1000) << "case " << c.text;
    for (const Target& t : targets)
      EXPECT_LE(stray(t.inked, top, t.inked, top + kLine, 0, 0), ink / 500)
          << "case " << c.text << " on " << t.name << ": the line differs from its two parts";
    // Hinting may move a stroke by a pixel across, and a bar by two up or down.
    EXPECT_LE(stray(targets[0].inked, top, paperInk, top, 1, 2), ink / 500)
        << "case " << c.text << ": the screen's line differs from the paper's";
  }
}
