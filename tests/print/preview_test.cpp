// preview_test.cpp - File > Print preview run for real through WinMain: the sheet
// it shows against the page the PDF driver prints (both at the preview's
// resolution, the PDF page rendered by pdftoppm), with the driver's calibration,
// auto numbers and auto text; paging, the Sample, Escape, help, and a card that
// the preview leaves as it was.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "canvas/paint.h"
#include "drivers/driver.h"
#include "print/internal.h"
#include "print/print.h"
#include "resources/vellumat_res.h"
#include "shell/state.h"
#include "shell/vellumat.h"
#include "testing/harness.h"
#include "testing/recording_driver.h"
#include "text/text.h"

using platform::testing::Session;

namespace {

// The headless screen of the sessions that follow in this process: width x height
// at 96 dpi, for a test that needs a screen of its own size.
void useScreen(int width, int height) {
  std::string config = "/tmp/vellumat-preview-screen-" + std::to_string(getpid()) + ".json";
  std::ofstream(config) << "{\"windowFrameMargins\": false, \"screens\": [{\"name\": \"screen\", \"x\": 0,"
                           " \"y\": 0, \"width\": "
                        << width << ", \"height\": " << height
                        << ", \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}";
  setenv("VELLUMATE_TEST_PLATFORM", ("offscreen:configfile=" + config).c_str(), 1);
}

// A picture in black and white, one line of each kind, and the auto-text file
// "Name 1" to "Name 40": sheet 2 of a final differs from sheet 1 only in its
// numbers and names.
void makeCard(Session& s) {
  std::string path = s.tempDir() + "/names.txt";
  std::ofstream out(path, std::ios::binary);
  for (int i = 1; i <= 40; i++) out << "Name " << i << "\r\n";
  out.close();
  lstrcpy(textFilename, path.c_str());
  ASSERT_TRUE(NewCardBitmap(24, 12));
  PatBlt(hMemDC, 0, 0, 360, -180, BLACKNESS);
  PatBlt(hMemDC, 60, -30, 90, -90, WHITENESS);
  actualImageLP = {360, -180};
  SetRect(&imageRectLP, 3000, -300, 4500, -1050);
  sys.imagePresent = 1;
  EditTextObject(hWndMain, -1, "Ann Example", 1, 0);
  EditTextObject(hWndMain, -1, "#1", 2, 0);
  EditTextObject(hWndMain, -1, "AUTO TEXT Line #1", 3, 0);
  cardText[1].type = TEXT_AUTO_NUMBER;
  cardText[1].autoNumVal = 1;
  cardText[1].autoNumInc = 1;
  cardText[2].type = TEXT_AUTO_TEXT;
  for (int i = 0; i < 3; i++) {
    cardText[i].logFont.lfHeight = -440;  // 22 points
    lstrcpy(cardText[i].logFont.lfFaceName, i == 1 ? "DejaVu Serif" : "DejaVu Sans");
  }
}

// The PDF driver's settings as its setup dialog leaves them, with a calibration.
void calibrate(int16_t shiftX, int16_t shiftY, int16_t scale) {
  using platform::drivers::DriverMode;
  HINSTANCE drv = LoadLibrary("PDF.drv");
  auto entry =
      reinterpret_cast<LPFNDEVMODE>(reinterpret_cast<void (*)()>(GetProcAddress(drv, "EXTDEVICEMODE")));
  DriverMode m{};
  entry(0, drv, &m, lpPrintDevice, lpPrintPort, nullptr, nullptr, DM_COPY);
  FreeLibrary(drv);
  m.shiftX = shiftX;
  m.shiftY = shiftY;
  m.scale = scale;
  hInitData = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, sizeof m);
  std::memcpy(LocalLock(hInitData), &m, sizeof m);
  LocalUnlock(hInitData);
}

// Ink (darker than mid-grey) of a picture, row by row.
struct Ink {
  int width = 0, height = 0;
  std::vector<bool> dark;
  bool at(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height && dark[y * width + x]; }
  int count() const {
    int n = 0;
    for (bool d : dark) n += d;
    return n;
  }
};

Ink previewInk(Session& s, HWND hDlg) {
  Ink ink;
  ink.width = rcPreviewPaper.right - rcPreviewPaper.left;
  ink.height = rcPreviewPaper.bottom - rcPreviewPaper.top;
  for (int y = 0; y < ink.height; y++)
    for (int x = 0; x < ink.width; x++) {
      uint32_t p = s.pixel(hDlg, rcPreviewPaper.left + x, rcPreviewPaper.top + y);
      int grey = ((p >> 16 & 0xFF) * 30 + (p >> 8 & 0xFF) * 59 + (p & 0xFF) * 11) / 100;
      ink.dark.push_back(grey < 128);
    }
  return ink;
}

// Page `page` of a PDF as pdftoppm renders it in grey at `dpi`.
Ink pdfInk(const std::string& pdf, int page, int dpi) {
  Ink ink;
  std::string cmd = "pdftoppm -gray -r " + std::to_string(dpi) + " -f " + std::to_string(page) + " -l " +
                    std::to_string(page) + " '" + pdf + "'";
  FILE* p = popen(cmd.c_str(), "r");
  if (p == nullptr) return ink;
  int maxval = 0;
  if (std::fscanf(p, "P5 %d %d %d", &ink.width, &ink.height, &maxval) == 3 && std::fgetc(p) != EOF) {
    std::vector<unsigned char> bytes(static_cast<size_t>(ink.width) * ink.height);
    if (std::fread(bytes.data(), 1, bytes.size(), p) == bytes.size())
      for (unsigned char b : bytes) ink.dark.push_back(b < 128);
  }
  pclose(p);
  if (ink.dark.size() != static_cast<size_t>(ink.width) * ink.height) ink = Ink{};
  return ink;
}

// Ink of one picture with no ink of the other within a pixel, both ways.
int strayInk(const Ink& a, const Ink& b) {
  int stray = 0;
  for (int pass = 0; pass < 2; pass++) {
    const Ink& from = pass == 0 ? a : b;
    const Ink& to = pass == 0 ? b : a;
    for (int y = 0; y < from.height; y++)
      for (int x = 0; x < from.width; x++) {
        if (!from.at(x, y)) continue;
        bool near = false;
        for (int dy = -1; dy <= 1 && !near; dy++)
          for (int dx = -1; dx <= 1 && !near; dx++) near = to.at(x + dx, y + dy);
        stray += !near;
      }
  }
  return stray;
}

}  // namespace

// The preview draws the sheet the job prints: what it shows of a sample and of
// sheet 2 of a final lies where pdftoppm puts the PDF page's ink, with the
// driver's calibration, numbers 11 to 20 and the names of sheet 2.
TEST(PrintPreview, ShowsTheSheetThePdfDriverPrints) {
  useScreen(1280, 1024);  // room for the sheet at half the screen's resolution
  struct Case {
    const char* name;
    int button;  // the Print dialog's
    int page;    // the PDF page the preview is compared with
    bool sample;
  } cases[] = {
      {"sample", IDC_PRREQ_SAMPLE, 1, true},
      {"sheet 2 of a final", IDC_PRREQ_FINAL, 2, false},
  };
  for (const Case& c : cases) {
    Session s;
    std::string pdf = s.tempDir() + "/sheet.pdf";
    WriteProfileString("windows", "device", ("Proof,PDF," + pdf).c_str());
    Ink shown;
    int dpi = 0;
    std::string status;
    s.then([&] { s.key(VK_RETURN); });
    s.then([&] { s.menuKeys("FN"); });  // a session before this one left its lines
    s.then([&] {
      makeCard(s);
      calibrate(15, 10, 950);
      s.menuKeys("FP");
    });
    s.then([&] {
      SetDlgItemText(GetActiveWindow(), IDC_PRREQ_COPIES, "3");
      s.click(GetDlgItem(GetActiveWindow(), c.button), 4, 4);
    });
    for (int sheet = 0; sheet < (c.sample ? 1 : 3); sheet++) s.then([&] { s.key(VK_RETURN); });
    s.then([&] { s.menuKeys("FV"); });
    s.then([&] {
      if (c.sample)
        s.click(GetDlgItem(GetActiveWindow(), IDC_PREVIEW_MODE), 4, 4);
      else
        s.key(VK_NEXT);
    });
    s.then([&] {
      char buf[32] = {0};
      GetDlgItemText(GetActiveWindow(), IDC_PREVIEW_STATUS, buf, sizeof buf);
      status = buf;
      shown = previewInk(s, GetActiveWindow());
      dpi = previewDPI;
      s.key(VK_ESCAPE);
    });
    s.then([&] {
      sys.cardChanged = 0;
      s.menuKeys("FX");
    });
    EXPECT_EQ(s.runProgram(WinMain), 0) << "case " << c.name;
    ASSERT_EQ(GetSystemMetrics(SM_CYSCREEN), 1024) << "the large screen is in use";

    EXPECT_EQ(status, c.sample ? "Sample" : "Sheet 2 of 3") << "case " << c.name;
    EXPECT_EQ(dpi, 48) << "case " << c.name << ": half the screen's resolution";
    Ink printed = pdfInk(pdf, c.page, dpi);
    ASSERT_EQ(printed.width, shown.width) << "case " << c.name << ": the preview shows the paper";
    ASSERT_EQ(printed.height, shown.height) << "case " << c.name;
    EXPECT_GT(shown.count(), 500) << "case " << c.name << ": the preview shows the cards";
    int stray = strayInk(shown, printed);
    EXPECT_LT(stray, shown.count() / 25) << "case " << c.name << ": of " << shown.count() << " pixels of ink";
    if (!c.sample) {
      // The comparison tells the sheets apart: sheet 1 has other numbers and names.
      Ink first = pdfInk(pdf, 1, dpi);
      EXPECT_GT(strayInk(shown, first), 3 * stray) << "case " << c.name;
    }
  }
}

namespace {

std::string previewStatus() {
  char buf[32] = {0};
  GetDlgItemText(GetActiveWindow(), IDC_PREVIEW_STATUS, buf, sizeof buf);
  return buf;
}

}  // namespace

// The preview opens on sheet 1 of the Copies last entered (1 when there were
// none), pages with Page Up, Page Down and its buttons within the sheets, switches
// to the Sample and back, shows its help on F1 and closes with Escape; the card,
// its running numbers and the printer are as they were, and nothing is left.
TEST(PrintPreview, PagesThroughTheSheetsAndClosesWithEscape) {
  struct Case {
    const char* name;
    const char* copies;  // entered in the Print dialog before, or none
    int sheets;
  } cases[] = {
      {"no Copies entered", nullptr, 1},
      {"Copies 3", "3", 3},
      {"Copies 0", "0", 1},
  };
  for (const Case& c : cases) {
    Session s;
    platform::testing::RecordingPrinter& rec = platform::testing::installRecordingDriver();
    rec.resolution = 144;
    WriteProfileString("windows", "device", "Proof,RECORD,LPT1:");
    std::vector<std::string> seen;
    std::string modeText;
    platform::Counters before{}, after{};
    int16_t currentBefore = 0, currentAfter = 0;
    auto look = [&] { seen.push_back(previewStatus()); };
    s.then([&] { s.key(VK_RETURN); });
    s.then([&] {
      EditTextObject(hWndMain, -1, "#1", 2, 0);
      cardText[0].type = TEXT_AUTO_NUMBER;
      cardText[0].autoNumVal = 5;
      cardText[0].autoNumInc = 2;
      cardText[0].currentVal = 77;
      sys.cardChanged = 0;
      if (c.copies != nullptr) s.menuKeys("FP");
    });
    if (c.copies != nullptr) {
      s.then([&] {
        SetDlgItemText(GetActiveWindow(), IDC_PRREQ_COPIES, c.copies);
        // Print Foil takes the count and prints a blank page.
        s.click(GetDlgItem(GetActiveWindow(), IDC_PRREQ_FOIL), 4, 4);
      });
    }
    s.then([&] {
      before = s.counters();
      currentBefore = cardText[0].currentVal;
      rec.calls.clear();
      s.menuKeys("FV");
    });
    s.then([&] {
      look();
      s.key(VK_NEXT);
    });
    s.then([&] {
      look();
      s.key(VK_NEXT);
    });
    s.then([&] {
      look();
      s.key(VK_NEXT);  // past the last sheet: stays
    });
    s.then([&] {
      look();
      s.click(GetDlgItem(GetActiveWindow(), IDC_PREVIEW_PREV), 4, 4);
    });
    s.then([&] {
      look();
      s.key(VK_PRIOR);
    });
    s.then([&] {
      look();
      s.click(GetDlgItem(GetActiveWindow(), IDC_PREVIEW_MODE), 4, 4);
    });
    s.then([&] {
      look();
      modeText = s.windowText(GetDlgItem(GetActiveWindow(), IDC_PREVIEW_MODE));
      s.key(VK_NEXT);  // a sample has one sheet
    });
    s.then([&] {
      look();
      s.key(VK_F1);
    });
    s.then([&] { s.key(VK_ESCAPE); });
    s.then([&] {
      seen.push_back(s.windowText(GetActiveWindow()));
      after = s.counters();
      currentAfter = cardText[0].currentVal;
      s.menuKeys("FX");
    });
    EXPECT_EQ(s.runProgram(WinMain), 0) << "case " << c.name;

    std::string last = "Sheet " + std::to_string(c.sheets) + " of " + std::to_string(c.sheets);
    std::string second = c.sheets > 1 ? "Sheet 2 of " + std::to_string(c.sheets) : last;
    std::string first = "Sheet 1 of " + std::to_string(c.sheets);
    std::vector<std::string> expected = {first,
                                         second,
                                         last,
                                         last,
                                         c.sheets > 2 ? second : first,
                                         first,
                                         "Sample",
                                         "Sample",
                                         "Vellumate - (Untitled)"};
    EXPECT_EQ(seen, expected) << "case " << c.name;
    EXPECT_EQ(modeText, "&Final") << "case " << c.name << ": the button goes back to the final";
    std::vector<uint32_t> topics;
    for (const auto& h : s.records().help)
      if (h.command == HELP_CONTEXT) topics.push_back(h.data);
    EXPECT_EQ(topics, std::vector<uint32_t>{HELPID_PREVIEW}) << "case " << c.name;
    EXPECT_TRUE(rec.calls.empty()) << "case " << c.name << ": nothing reaches the printer";
    EXPECT_EQ(currentAfter, currentBefore) << "case " << c.name << ": the running number is kept";
    EXPECT_EQ(sys.cardChanged, 0) << "case " << c.name;
    EXPECT_EQ(after.gdiObjects, before.gdiObjects) << "case " << c.name;
    EXPECT_EQ(after.dcs, before.dcs) << "case " << c.name;
    EXPECT_EQ(after.memoryBlocks, before.memoryBlocks) << "case " << c.name;
    EXPECT_EQ(after.procInstances, before.procInstances) << "case " << c.name;
    EXPECT_EQ(after.windows, before.windows) << "case " << c.name;
    EXPECT_EQ(hFile, 0) << "case " << c.name;
  }
}

// Without a printer there is no paper to show: the preview says so as Print does.
TEST(PrintPreview, WithoutAPrinterTellsSo) {
  Session s;
  platform::testing::RecordingPrinter& rec = platform::testing::installRecordingDriver();
  WriteProfileString("windows", "device", "Proof,RECORD,LPT1:");
  s.then([&] { s.key(VK_RETURN); });
  s.then([&] {
    rec.refuseContexts = true;
    s.menuKeys("FV");
  });
  s.then([&] { s.key(VK_RETURN); });
  s.then([&] { s.menuKeys("FX"); });
  EXPECT_EQ(s.runProgram(WinMain), 0);
  std::vector<std::string> texts;
  for (const auto& b : s.records().messageBoxes) texts.push_back(b.text);
  EXPECT_EQ(texts, std::vector<std::string>{"Cannot Access Printer"});
  EXPECT_EQ(s.records().beeps.size(), 1u);
}

// The preview is never taller than the screen (a small one, or one at a large
// scale): it stands on the screen, and the whole sheet shows below its buttons.
TEST(PrintPreview, StandsOnTheScreenWithTheWholeSheet) {
  useScreen(1024, 480);
  Session s;
  RECT rcWindow{}, rcClient{};
  RECT rcSheet{};
  s.then([&] { s.key(VK_RETURN); });
  s.then([&] { s.menuKeys("FV"); });
  s.then([&] {
    HWND hDlg = GetActiveWindow();
    GetWindowRect(hDlg, &rcWindow);
    GetClientRect(hDlg, &rcClient);
    rcSheet = rcPreviewPaper;
    s.key(VK_ESCAPE);
  });
  s.then([&] { s.menuKeys("FX"); });
  EXPECT_EQ(s.runProgram(WinMain), 0);
  ASSERT_EQ(GetSystemMetrics(SM_CYSCREEN), 480) << "the small screen is in use";
  EXPECT_GE(rcWindow.top, 0);
  EXPECT_LE(rcWindow.bottom, GetSystemMetrics(SM_CYSCREEN));
  EXPECT_GT(rcSheet.bottom - rcSheet.top, 0);
  EXPECT_LE(rcSheet.bottom, rcClient.bottom) << "the sheet's foot is cut off";
}

// A sheet that the printer would refuse (its places leave the printable area) is
// not previewed as if it would print: the preview says what Print would say.
TEST(PrintPreview, ASheetThatDoesNotFitThePaperIsToldAsPrintTellsIt) {
  struct Case {
    const char* name;
    int paperWidth, paperHeight;  // at 144 dpi, a quarter inch in from every edge
    bool fits;
  } cases[] = {
      {"portrait Letter", 1224, 1584, true},
      {"landscape Letter", 1584, 1224, false},
  };
  for (const Case& c : cases) {
    Session s;
    platform::testing::RecordingPrinter& rec = platform::testing::installRecordingDriver();
    rec.resolution = 144;
    rec.paperWidth = c.paperWidth;
    rec.paperHeight = c.paperHeight;
    rec.offsetX = rec.offsetY = 36;
    rec.pageWidth = c.paperWidth - 72;
    rec.pageHeight = c.paperHeight - 72;
    WriteProfileString("windows", "device", "Proof,RECORD,LPT1:");
    char shown[64] = {0};
    s.then([&] { s.key(VK_RETURN); });
    s.then([&] { s.menuKeys("FV"); });
    s.then([&] {
      GetWindowText(GetActiveWindow(), shown, sizeof shown);
      s.key(VK_ESCAPE);
    });
    s.then([&] { s.menuKeys("FX"); });
    EXPECT_EQ(s.runProgram(WinMain), 0) << c.name;
    std::vector<std::string> texts;
    for (const auto& b : s.records().messageBoxes) texts.push_back(b.text);
    if (c.fits) {
      EXPECT_STREQ(shown, "Vellumate Print Preview") << c.name;
      EXPECT_TRUE(texts.empty()) << c.name;
    } else {
      EXPECT_STRNE(shown, "Vellumate Print Preview") << c.name;
      EXPECT_EQ(
          texts,
          std::vector<std::string>{"The sheet of cards does not fit the printable area of this printer. "
                                   "Choose portrait orientation, larger paper, or a smaller shift or "
                                   "scale in Printer setup."})
          << c.name;
    }
  }
}
