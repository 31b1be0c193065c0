// printer_test.cpp - printer contexts through the recording driver: the escapes of
// a job and the abort procedure, the page's reset attributes, EnumFonts in
// logical units, the driver modules and the setup dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "drivers/driver.h"
#include "testing/harness.h"
#include "testing/recording_driver.h"

namespace {

using platform::testing::RecordingPrinter;

// Counts the calls to TestAbortProc and is not reset between tests, so a test that checks the
// count zeroes it first.
int abortCalls = 0;
// The answer TestAbortProc gives, TRUE to go on printing. It outlives the test that changes it, so
// a test that needs a particular answer sets it before the job.
bool abortAnswer = true;
BOOL FAR PASCAL TestAbortProc(HDC, int16_t) {
  ++abortCalls;
  return abortAnswer;
}

// Maps 1440 logical units to an inch at the device's own resolution, with y growing upwards
// because of the negative viewport extent. SetMapMode comes first, since the extents are ignored
// while the context is still in MM_TEXT. At 300 dpi, 1440 units become 300 pixels.
void twips(HDC hdc) {
  SetMapMode(hdc, MM_ANISOTROPIC);
  SetWindowExt(hdc, 1440, 1440);
  SetViewportExt(hdc, GetDeviceCaps(hdc, LOGPIXELSX), -GetDeviceCaps(hdc, LOGPIXELSY));
}

TEST(PrinterEscape, AJobCallsTheAbortProcedureForEveryPageAndEndsTheDocument) {
  platform::testing::Session s;
  RecordingPrinter& rec = platform::testing::installRecordingDriver();
  HDC hdc = CreateDC("RECORD", "Proof", "LPT1:", nullptr);
  ASSERT_NE(hdc, 0);
  abortCalls = 0;
  abortAnswer = true;
  EXPECT_GT(Escape(hdc, SETABORTPROC, 0, reinterpret_cast<LPCSTR>(TestAbortProc), nullptr), 0);
  EXPECT_GT(Escape(hdc, STARTDOC, 10, "Vellumate", nullptr), 0);
  // The refusal must come before the driver is reached: the list of calls below holds a single
  // STARTDOC.
  EXPECT_LT(Escape(hdc, STARTDOC, 10, "Vellumate", nullptr), 0) << "a document is already open";
  twips(hdc);
  MoveTo(hdc, 0, 0);
  LineTo(hdc, 1440, 0);
  EXPECT_GT(Escape(hdc, NEWFRAME, 0, nullptr, nullptr), 0);
  // Nothing is drawn between the two NEWFRAMEs, so this one ends an empty page, which still has to
  // be recorded as a page of its own.
  EXPECT_GT(Escape(hdc, NEWFRAME, 0, nullptr, nullptr), 0);
  EXPECT_GT(Escape(hdc, ENDDOC, 0, nullptr, nullptr), 0);
  DeleteDC(hdc);
  // One call for each NEWFRAME; STARTDOC and ENDDOC add none.
  EXPECT_EQ(abortCalls, 2);
  std::vector<std::string> want = {"STARTDOC Vellumate", "LINE 0 0 300 0", "NEWFRAME", "NEWFRAME", "ENDDOC"};
  EXPECT_EQ(rec.calls, want);
  ASSERT_EQ(rec.pages.size(), 2u);
  // The line runs from pixel 0 to 300, so x = 150 is its middle, well away from any question about
  // which end pixel is drawn.
  EXPECT_EQ(rec.pages[0].get(150, 0), 0u) << "the line is on the first page";
  EXPECT_EQ(rec.pages[1].get(150, 0), 0xFFFFFFu) << "the second page is blank";
}

// A refusal from the abort procedure turns NEWFRAME into SP_APPABORT and closes the document at
// once. The driver hears ABORTDOC, keeps no page, and the later ENDDOC fails without reaching it,
// which is why ABORTDOC is still the last call recorded.
TEST(PrinterEscape, AnAbortProcedureThatSaysNoAbandonsTheJob) {
  platform::testing::Session s;
  RecordingPrinter& rec = platform::testing::installRecordingDriver();
  HDC hdc = CreateDC("RECORD", "Proof", "LPT1:", nullptr);
  abortAnswer = false;
  Escape(hdc, SETABORTPROC, 0, reinterpret_cast<LPCSTR>(TestAbortProc), nullptr);
  ASSERT_GT(Escape(hdc, STARTDOC, 10, "Vellumate", nullptr), 0);
  EXPECT_EQ(Escape(hdc, NEWFRAME, 0, nullptr, nullptr), SP_APPABORT);
  EXPECT_LT(Escape(hdc, ENDDOC, 0, nullptr, nullptr), 0) << "the document is gone";
  DeleteDC(hdc);
  EXPECT_EQ(rec.calls.back(), "ABORTDOC");
  EXPECT_TRUE(rec.pages.empty());
  abortAnswer = true;
}

TEST(PrinterEscape, DriverFailuresReachTheProgram) {
  platform::testing::Session s;
  RecordingPrinter& rec = platform::testing::installRecordingDriver();
  // The driver's own error code must come back through Escape unchanged, not flattened into a
  // general SP_ERROR.
  rec.startDocResult = SP_OUTOFDISK;
  HDC hdc = CreateDC("RECORD", "Proof", "LPT1:", nullptr);
  EXPECT_EQ(Escape(hdc, STARTDOC, 10, "Vellumate", nullptr), SP_OUTOFDISK);
  // The same context is used again: a STARTDOC that failed leaves no document open, so the next
  // one is accepted and not refused as a second document.
  rec.startDocResult = 1;
  // Pages count from 1 here: the first NEWFRAME succeeds and the second gives SP_ERROR.
  rec.failNewFrameAt = 2;
  ASSERT_GT(Escape(hdc, STARTDOC, 10, "Vellumate", nullptr), 0);
  EXPECT_GT(Escape(hdc, NEWFRAME, 0, nullptr, nullptr), 0);
  EXPECT_EQ(Escape(hdc, NEWFRAME, 0, nullptr, nullptr), SP_ERROR);
  DeleteDC(hdc);

  rec.refuseContexts = true;
  EXPECT_EQ(CreateDC("RECORD", "Proof", "LPT1:", nullptr), 0);
  EXPECT_EQ(CreateIC("RECORD", "Proof", "LPT1:", nullptr), 0);
}

TEST(PrinterEscape, ANewPageStartsWithTheDefaultAttributesAndMapping) {
  platform::testing::Session s;
  platform::testing::installRecordingDriver();
  HDC hdc = CreateDC("RECORD", "Proof", "LPT1:", nullptr);
  ASSERT_GT(Escape(hdc, STARTDOC, 10, "Vellumate", nullptr), 0);
  // SelectObject returns the font it replaces, so this keeps the printer's default font for the
  // comparison at the end of the test.
  HFONT defaultFont = SelectObject(hdc, GetStockObject(ANSI_FIXED_FONT));
  twips(hdc);
  SetTextColor(hdc, RGB(255, 0, 0));
  SetBkMode(hdc, TRANSPARENT);
  SetTextAlign(hdc, TA_BASELINE);
  SelectObject(hdc, GetStockObject(NULL_BRUSH));
  ASSERT_GT(Escape(hdc, NEWFRAME, 0, nullptr, nullptr), 0);
  EXPECT_EQ(GetMapMode(hdc), MM_TEXT);
  EXPECT_EQ(GetTextColor(hdc), RGB(0, 0, 0));
  EXPECT_EQ(GetBkMode(hdc), OPAQUE);
  EXPECT_EQ(GetTextAlign(hdc), TA_LEFT | TA_TOP);
  // SelectObject answers with the brush selected before. Getting WHITE_BRUSH back shows that
  // NEWFRAME had already replaced the NULL_BRUSH chosen above; the font check below works the same
  // way.
  EXPECT_EQ(SelectObject(hdc, GetStockObject(WHITE_BRUSH)), GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(SelectObject(hdc, defaultFont), defaultFont) << "the printer's default font is back";
  Escape(hdc, ENDDOC, 0, nullptr, nullptr);
  DeleteDC(hdc);
}

TEST(PrinterEscape, OtherContextsHaveNoEscapes) {
  platform::testing::Session s;
  HDC mem = CreateCompatibleDC(0);
  // A memory context answers 0, meaning the escape is not implemented, where a printer's failure
  // would be negative.
  EXPECT_EQ(Escape(mem, STARTDOC, 10, "Vellumate", nullptr), 0);
  DeleteDC(mem);
  HDC pdf = CreateDC("PDF", "PDF Printer", "/tmp/x.pdf", nullptr);
  int16_t code = NEWFRAME;
  // QUERYESCSUPPORT takes a pointer to the 16-bit escape number, hence the count of 2 bytes. It
  // needs no open document.
  EXPECT_EQ(Escape(pdf, QUERYESCSUPPORT, 2, reinterpret_cast<LPCSTR>(&code), nullptr), 1);
  code = 4242;
  EXPECT_EQ(Escape(pdf, QUERYESCSUPPORT, 2, reinterpret_cast<LPCSTR>(&code), nullptr), 0);
  DeleteDC(pdf);
}

// --- fonts ---------------------------------------------------------------------------

struct Seen {
  std::string face;
  // tmHeight less the internal leading is the size of the letters themselves, which is what the
  // tests compare with a face's nominal size.
  int16_t type, height, tmHeight, leading;
};
// Filled by Collect. It must be cleared before each enumeration, because Collect also decides when
// to stop from its length.
std::vector<Seen> seen;
// Records one font and uses the caller's data as a limit: it answers 1 until that many have been
// seen, then 0. With a limit of 1 the first call gives 1 < 1, so 0; with 100 and three faces the
// last answer is still 1.
int16_t FAR PASCAL Collect(const LOGFONT FAR* lf, const TEXTMETRIC FAR* tm, int16_t type, LPARAM data) {
  seen.push_back({lf->lfFaceName, type, lf->lfHeight, tm->tmHeight, tm->tmInternalLeading});
  return static_cast<int16_t>(static_cast<int>(seen.size()) < data ? 1 : 0);
}
// Casts by way of void (*)(), the function type that GCC's cast-function-type warning accepts as a
// match for any other.
FARPROC collect() {
  return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(Collect));
}

TEST(EnumFonts, APrinterListsItsFacesOnceAndAFaceInEverySizeInLogicalUnits) {
  platform::testing::Session s;
  RecordingPrinter& rec = platform::testing::installRecordingDriver();
  rec.resolution = 360;  // a twip is a quarter pixel
  rec.faces = {{"Line Printer", RASTER_FONTTYPE | DEVICE_FONTTYPE, {60, 90}},
               {"Roman", RASTER_FONTTYPE, {30}},
               {"Outline", 0, {}}};
  HDC ic = CreateIC("RECORD", "Proof", "LPT1:", nullptr);
  twips(ic);
  seen.clear();
  // EnumFonts returns the callback's last answer. With no face named, each face comes once,
  // whether it has two sizes, one or none, so three faces make three calls.
  EXPECT_EQ(EnumFonts(ic, nullptr, collect(), 100), 1);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].face, "Line Printer");
  EXPECT_EQ(seen[0].type, RASTER_FONTTYPE | DEVICE_FONTTYPE);
  EXPECT_EQ(seen[1].type, RASTER_FONTTYPE);
  EXPECT_EQ(seen[2].type, 0);

  seen.clear();
  EnumFonts(ic, "Line Printer", collect(), 100);
  ASSERT_EQ(seen.size(), 2u);
  // Pixels become twips by 1440 / 360 = 4, so 60 gives 240 and 90 gives 360. The results are
  // positive although the mapping's y axis is flipped.
  EXPECT_EQ(seen[0].tmHeight - seen[0].leading, 240);  // 60 pixels at 360 dpi
  EXPECT_EQ(seen[1].tmHeight - seen[1].leading, 360);

  seen.clear();
  EXPECT_EQ(EnumFonts(ic, "Line Printer", collect(), 1), 0) << "a callback answering 0 stops the enumeration";
  EXPECT_EQ(seen.size(), 1u);
  seen.clear();
  EnumFonts(ic, "No Such Face", collect(), 100);
  EXPECT_TRUE(seen.empty());
  DeleteDC(ic);
}

TEST(EnumFonts, TheScreenListsTheInstalledFacesAsScalable) {
  platform::testing::Session s;
  HDC mem = CreateCompatibleDC(0);
  seen.clear();
  EnumFonts(mem, nullptr, collect(), 1000);
  bool dejavu = false;
  for (const Seen& f : seen) {
    if (f.face == "DejaVu Sans") dejavu = true;
    // Type 0 has neither the raster nor the device bit set, which marks a scalable face of the
    // system.
    EXPECT_EQ(f.type, 0) << f.face;
  }
  EXPECT_TRUE(dejavu);
  DeleteDC(mem);
}

TEST(PrinterFonts, TheDefaultFontIsThePrintersOwnAtItsSize) {
  platform::testing::Session s;
  RecordingPrinter& rec = platform::testing::installRecordingDriver();
  // At 1440 dpi a twip is exactly one pixel, so the face's 240 pixels read as 240 in logical units
  // too.
  rec.resolution = 1440;
  rec.faces = {{"Courier 10", DEVICE_FONTTYPE, {240}}};
  HDC ic = CreateIC("RECORD", "Proof", "LPT1:", nullptr);
  twips(ic);  // a printer font keeps its size whatever the mapping
  char face[32] = {};
  GetTextFace(ic, sizeof face, face);
  EXPECT_STREQ(face, "Courier 10");
  TEXTMETRIC tm{};
  GetTextMetrics(ic, &tm);
  EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 240);
  DeleteDC(ic);
}

// --- modules -------------------------------------------------------------------------

TEST(DriverModules, OnlyBuiltInDriversLoad) {
  platform::testing::Session s;
  HINSTANCE pdf = LoadLibrary("PDF.drv");
  // In 16-bit Windows LoadLibrary reports errors as values below 32, so a plain test against 0
  // would take an error for a module.
  EXPECT_GE(pdf, 32);
  // The module name is matched without its extension and in either case.
  EXPECT_EQ(GetModuleHandle("pdf"), pdf);
  EXPECT_NE(GetProcAddress(pdf, "EXTDEVICEMODE"), nullptr);
  EXPECT_EQ(GetProcAddress(pdf, "DEVICEMODE"), nullptr);
  char name[64] = {};
  EXPECT_GT(GetModuleFileName(pdf, name, sizeof name), 0);
  EXPECT_STREQ(name, "PDF.DRV");
  FreeLibrary(pdf);
  EXPECT_GE(LoadLibrary("CUPS.DRV"), 32);

  // A name must match a built-in driver as it stands: a path is refused even when its last part is
  // PDF.drv, and so is another extension.
  for (const char* bad : {"NOSUCH.drv", "/tmp/PDF.drv", "../PDF.drv", "", "PDF.so"})
    EXPECT_LT(LoadLibrary(bad), 32) << "case " << bad;
  EXPECT_EQ(GetModuleHandle("NOSUCH"), 0);
  EXPECT_EQ(CreateDC("NOSUCH", "Proof", "LPT1:", nullptr), 0);
  EXPECT_EQ(CreateIC(nullptr, "Proof", "LPT1:", nullptr), 0);
}

// --- the setup dialog ------------------------------------------------------------------

using platform::drivers::DriverMode;

// Calls the recording driver's EXTDEVICEMODE as a program would. Flags of 0 ask for the size of
// the settings block; DM_MODIFY reads in, DM_PROMPT shows the dialog and DM_COPY fills out. With
// DM_PROMPT the call returns only when the dialog closes, so the keystrokes must be queued with
// then() before it. The library is freed only after the entry point has returned.
int16_t setupEntry(WORD flags, DriverMode* out, const DriverMode* in, const char* device = "Proof",
                   const char* port = "LPT1:") {
  HINSTANCE drv = LoadLibrary("RECORD.drv");
  auto entry =
      reinterpret_cast<LPFNDEVMODE>(reinterpret_cast<void (*)()>(GetProcAddress(drv, "EXTDEVICEMODE")));
  int16_t r = entry(0, drv, out, const_cast<LPSTR>(device), const_cast<LPSTR>(port),
                    const_cast<DriverMode*>(in), nullptr, flags);
  FreeLibrary(drv);
  return r;
}

TEST(SetupDialog, ConfirmedSettingsGoIntoABlockThatStartsWithTheDevice) {
  platform::testing::Session s;
  platform::testing::installRecordingDriver();
  EXPECT_EQ(setupEntry(0, nullptr, nullptr), static_cast<int16_t>(sizeof(DriverMode)));

  DriverMode out{};
  s.then([&] { s.key('4', platform::testing::Session::Alt); });  // A4
  s.then([&] { s.key(VK_TAB); });                                // orientation
  s.then([&] { s.key(VK_TAB); });                                // resolution
  // Reaching an edit field by Tab selects its text, so typing replaces the old value instead of
  // adding to it.
  s.then([&] { s.type("600"); });
  s.then([&] { s.key(VK_TAB); });  // shift right
  s.then([&] { s.key(VK_TAB); });  // shift down
  s.then([&] { s.type("-12"); });
  s.then([&] { s.key(VK_RETURN); });
  EXPECT_EQ(setupEntry(DM_PROMPT | DM_COPY, &out, nullptr), IDOK);
  EXPECT_STREQ(out.deviceName, "Proof");
  EXPECT_EQ(out.paper, platform::drivers::kPaperA4);
  EXPECT_EQ(out.resolution, 600);
  EXPECT_EQ(out.shiftY, -12);
  // The scale is in thousandths, so the untouched field still means full size.
  EXPECT_EQ(out.scale, 1000);

  // Starting from that block, a cancelled dialog hands back nothing.
  DriverMode again{};
  s.then([&] { s.key(VK_ESCAPE); });
  EXPECT_EQ(setupEntry(DM_PROMPT | DM_COPY | DM_MODIFY, &again, &out), IDCANCEL);
  // On cancel the block stays as the caller zeroed it, even though DM_COPY was asked for.
  EXPECT_EQ(again.deviceName[0], '\0');

  // A value out of range keeps the dialog open, says which values it takes, and
  // gives the field back to be corrected.
  struct Case {
    // Tabs from the paper choice, where the focus starts: 2 reach resolution, 3 shift right, 4
    // shift down and 5 scale.
    int tabs;
    const char* typed;
    const char* told;
  } cases[] = {
      {5, "5000", "Scale must be a whole number from 500 to 2000."},
      {2, "3", "Resolution must be a whole number from 72 to 1200."},
      {3, "101", "Shift right must be a whole number from -100 to 100."},
      {4, "-101", "Shift down must be a whole number from -100 to 100."},
  };
  for (const Case& c : cases) {
    // The records add up over the whole session, so each case compares with the count before it.
    size_t boxes = s.records().messageBoxes.size();
    std::string focused;
    for (int i = 0; i < c.tabs; ++i) s.then([&] { s.key(VK_TAB); });
    s.then([&] { s.type(c.typed); });
    s.then([&] { s.key(VK_RETURN); });
    s.then([&] { s.key(VK_RETURN); });  // the box
    // Runs after the box has closed but while the dialog is still open, so it can read the focused
    // field before Escape ends the dialog. The captured locals are still alive because the steps
    // run inside setupEntry.
    s.then([&] {
      char buf[16] = {};
      GetWindowText(GetFocus(), buf, sizeof buf);
      focused = buf;
      s.key(VK_ESCAPE);
    });
    EXPECT_EQ(setupEntry(DM_PROMPT | DM_COPY | DM_MODIFY, &again, &out), IDCANCEL) << c.typed;
    ASSERT_EQ(s.records().messageBoxes.size(), boxes + 1) << c.typed;
    EXPECT_EQ(s.records().messageBoxes.back().text, c.told);
    EXPECT_EQ(s.records().messageBoxes.back().caption, "Proof on LPT1:");
    EXPECT_EQ(focused, c.typed) << "the refused field has the focus again";
  }
}

// The names win.ini holds as the system spells them show in their letters.
TEST(SetupDialog, ItsCaptionNamesThePrinterInItsLetters) {
  platform::testing::Session s;
  platform::testing::installRecordingDriver();
  std::string caption;
  s.then([&] {
    caption = s.windowText(GetActiveWindow());
    s.key(VK_ESCAPE);
  });
  DriverMode out{};
  EXPECT_EQ(
      setupEntry(DM_PROMPT | DM_COPY, &out, nullptr, "B\303\274ro", "/home/ann/Gr\303\274\303\237e.pdf"),
      IDCANCEL);
  // The names go in as UTF-8, two bytes to an accented letter, and show as one byte each in the
  // ANSI code page: \303\274 becomes \374 and \303\237 becomes \337.
  EXPECT_EQ(caption, "B\374ro on /home/ann/Gr\374\337e.pdf");
}

std::string stored(const char* key) {
  char buf[32] = {};
  GetProfileString("Proof,LPT1:", key, "<none>", buf, sizeof buf);
  return buf;
}

// What the user confirms is kept in win.ini in the device's section, and the next
// run starts from it: its dialog and its contexts. A cancelled dialog keeps nothing.
TEST(SetupDialog, ConfirmedSettingsAreKeptInWinIniForTheNextRun) {
  platform::testing::Session s;
  platform::testing::installRecordingDriver();
  DriverMode out{};
  s.then([&] { s.key(VK_ESCAPE); });
  EXPECT_EQ(setupEntry(DM_PROMPT | DM_COPY, &out, nullptr), IDCANCEL);
  EXPECT_EQ(stored("paper"), "<none>") << "a cancelled dialog keeps nothing";

  s.then([&] { s.key('4', platform::testing::Session::Alt); });  // A4
  s.then([&] { s.key('N', platform::testing::Session::Alt); });  // Landscape
  s.then([&] { s.key('D', platform::testing::Session::Alt); });  // Shift down
  s.then([&] { SetWindowText(s.focus(), "-12"); });
  s.then([&] { s.key('S', platform::testing::Session::Alt); });  // Scale
  s.then([&] { SetWindowText(s.focus(), "990"); });
  s.then([&] { s.key(VK_RETURN); });
  ASSERT_EQ(setupEntry(DM_PROMPT | DM_COPY, &out, nullptr), IDOK);
  EXPECT_EQ(out.orientation, platform::drivers::kLandscape);
  EXPECT_EQ(stored("paper"), "A4");
  EXPECT_EQ(stored("orientation"), "Landscape");
  // Confirming writes this field too, though the user never touched it.
  EXPECT_EQ(stored("shift right"), "0");
  EXPECT_EQ(stored("shift down"), "-12");
  EXPECT_EQ(stored("scale"), "990");

  // A program that has no block of its own (a new run) gets them.
  DriverMode next{};
  // Without DM_PROMPT no dialog opens, and with no input block the settings come from win.ini.
  ASSERT_EQ(setupEntry(DM_COPY, &next, nullptr), IDOK);
  EXPECT_EQ(next.paper, platform::drivers::kPaperA4);
  EXPECT_EQ(next.orientation, platform::drivers::kLandscape);
  EXPECT_EQ(next.shiftY, -12);
  EXPECT_EQ(next.scale, 990);
}

// Stored values a user or another program wrote: those that are whole numbers in
// range (and a paper the driver knows) are taken, every other one is left at the
// driver's default. The PDF driver's contexts start from them as its dialog does.
TEST(SetupDialog, DamagedOrOutOfRangeStoredValuesFallBackToTheDefaults) {
  using platform::drivers::kLandscape;
  using platform::drivers::kPortrait;
  // Each key is judged alone: "past 16 bits" keeps its A4 while both shifts fall back. There,
  // 65537 cut to 16 bits would be 1, a valid shift, so the wanted 0 shows that the range is
  // checked on the full number. "good" shows that the words match in either case.
  struct Case {
    const char* name;
    const char *paper, *orientation, *shiftRight, *shiftDown, *scale;
    int16_t wantPaper, wantOrientation, wantShiftX, wantShiftY, wantScale;
  } cases[] = {
      {"good", "a4", "landscape", "25", "-30", "1200", platform::drivers::kPaperA4, kLandscape, 25, -30,
       1200},
      {"damaged", "A5", "sideways", "12abc", "", "x", platform::drivers::kPaperLetter, kPortrait, 0, 0, 1000},
      {"out of range", "Letter", "Landscape2", "101", "-101", "5000", platform::drivers::kPaperLetter,
       kPortrait, 0, 0, 1000},
      {"past 16 bits", "A4", "Portrait", "65537", "-99999999999", "+01000", platform::drivers::kPaperA4,
       kPortrait, 0, 0, 1000},
  };
  for (const Case& c : cases) {
    platform::testing::Session s;
    platform::testing::installRecordingDriver();
    // The section names device and port but not the driver. The first is read by the recording
    // driver's setup entry, the second by the PDF context created below.
    for (const char* section : {"Proof,LPT1:", "Proof,FILE:"}) {
      WriteProfileString(section, "paper", c.paper);
      WriteProfileString(section, "orientation", c.orientation);
      WriteProfileString(section, "shift right", c.shiftRight);
      WriteProfileString(section, "shift down", c.shiftDown);
      WriteProfileString(section, "scale", c.scale);
    }
    DriverMode m{};
    ASSERT_EQ(setupEntry(DM_COPY, &m, nullptr), IDOK) << c.name;
    EXPECT_EQ(m.paper, c.wantPaper) << c.name;
    EXPECT_EQ(m.orientation, c.wantOrientation) << c.name;
    EXPECT_EQ(m.shiftX, c.wantShiftX) << c.name;
    EXPECT_EQ(m.shiftY, c.wantShiftY) << c.name;
    EXPECT_EQ(m.scale, c.wantScale) << c.name;
    HDC ic = CreateIC("PDF", "Proof", "FILE:", nullptr);
    ASSERT_NE(ic, 0) << c.name;
    // The printable area at 300 dpi: wider than high on its side, and across the
    // short side A4 is the narrower paper.
    int wide = GetDeviceCaps(ic, HORZRES), high = GetDeviceCaps(ic, VERTRES);
    EXPECT_EQ(wide > high, c.wantOrientation == kLandscape) << c.name;
    // Letter's short side is 8.5 in x 300 = 2550 pixels less 50 at each edge, so 2450; A4's is
    // 2379. Taking the smaller of the two sides makes the test hold in both orientations.
    EXPECT_EQ(std::min(wide, high) < 2450, c.wantPaper == platform::drivers::kPaperA4) << c.name;
    DeleteDC(ic);
  }
}

TEST(SetupDialog, ABlockOfAnotherDeviceOrDriverIsNotRead) {
  platform::testing::Session s;
  platform::testing::installRecordingDriver();
  DriverMode mine{};
  ASSERT_EQ(setupEntry(DM_COPY, &mine, nullptr), IDOK);
  mine.shiftX = 40;
  DriverMode out{};
  ASSERT_EQ(setupEntry(DM_COPY | DM_MODIFY, &out, &mine), IDOK);
  EXPECT_EQ(out.shiftX, 40);

  DriverMode other = mine;
  std::strcpy(other.deviceName, "Other");
  ASSERT_EQ(setupEntry(DM_COPY | DM_MODIFY, &out, &other), IDOK);
  // A block for another device is not an error: the call succeeds from the defaults. out still
  // held 40 from the call before, so the 0 also shows that it was overwritten.
  EXPECT_EQ(out.shiftX, 0);
  other = mine;
  std::strcpy(other.driverName, "PDF");
  ASSERT_EQ(setupEntry(DM_COPY | DM_MODIFY, &out, &other), IDOK);
  EXPECT_EQ(out.shiftX, 0);
  other = mine;
  // Unlike a stored value out of range, which gives way to the default, one in a matching block is
  // brought to the nearest limit.
  other.shiftX = 30000;  // held to the limit
  ASSERT_EQ(setupEntry(DM_COPY | DM_MODIFY, &out, &other), IDOK);
  EXPECT_EQ(out.shiftX, platform::drivers::kMaxShift);
}

}  // namespace
