// fonts_test.cpp - the printer font catalogue and the current font, with the
// recording driver as the printer: face and size limits, the size rule, the canned
// sizes of scalable faces, the current font from the printer's default font, and
// what stays when the printer goes away.
#include "fonts/fonts.h"

#include <gtest/gtest.h>
#include <strings.h>

#include <fontconfig/fontconfig.h>

#include <QFontInfo>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "canvas/paint.h"
#include "files/save.h"
#include "fonts/internal.h"
#include "print/print.h"
#include "qt/print.h"
#include "shell/state.h"
#include "shell/vellumat.h"
#include "testing/harness.h"
#include "testing/recording_driver.h"
#include "text/text.h"

namespace {

using platform::testing::RecordingPrinter;

// A printer at 1440 dpi: its pixels are twips, so a character height is a size.
RecordingPrinter& twipsPrinter(platform::testing::Session& s) {
  hInst = s.instance();
  RecordingPrinter& rec = platform::testing::installRecordingDriver();
  rec.resolution = 1440;
  WriteProfileString("windows", "device", "Proof,RECORD,LPT1:");
  return rec;
}

std::vector<int16_t> sizes() {
  return std::vector<int16_t>(sizeList, sizeList + sizeCount);
}

int faceIndex(const char* name) {
  for (int i = 0; i < fontCount; i++)
    if (std::string(fontList[i]) == name) return i;
  return -1;
}

TEST(FontCatalogue, ListsTheFirstFortyDistinctFacesInThePrintersOrder) {
  platform::testing::Session s;
  RecordingPrinter& rec = twipsPrinter(s);
  for (int i = 0; i < 45; i++) {
    rec.faces.push_back({"Face " + std::to_string(i), RASTER_FONTTYPE, {200}});
    if (i == 3) rec.faces.push_back({"Face 3", RASTER_FONTTYPE, {240}});  // the same face again
  }
  rec.faces.push_back({"face 0", RASTER_FONTTYPE, {200}});  // names are compared exactly
  InitFonts();
  GetFonts();
  ASSERT_EQ(fontCount, MAX_FONTS);
  for (int i = 0; i < MAX_FONTS; i++) EXPECT_EQ(std::string(fontList[i]), "Face " + std::to_string(i));

  rec.faces.resize(3);
  GetFonts();
  EXPECT_EQ(fontCount, 3) << "the list is refilled, not added to";
}

TEST(FontCatalogue, SizesFollowThePointRule) {
  platform::testing::Session s;
  RecordingPrinter& rec = twipsPrinter(s);
  rec.faces = {{"Roman", RASTER_FONTTYPE, {240, 229, 230, 150}}};
  InitFonts();
  GetFonts();
  GetSizes(static_cast<int16_t>(faceIndex("Roman")));
  // 150 is 7.5 points, rounded up to 8; 229 is 11; 230 and 240 are both 12, once.
  EXPECT_EQ(sizes(), (std::vector<int16_t>{169, 229, 249}));

  struct Case {
    int16_t height, size;
  } cases[] = {{229, 229}, {230, 249}, {240, 249}, {249, 249}, {250, 269}, {0, 9}, {9, 9}, {10, 29}};
  for (const Case& c : cases) EXPECT_EQ(SizeFromHeight(c.height), c.size) << "case " << c.height;
}

TEST(FontCatalogue, KeepsTheFirstTwentyDistinctSizesAscending) {
  platform::testing::Session s;
  RecordingPrinter& rec = twipsPrinter(s);
  std::vector<int> heights;
  for (int pt = 40; pt > 10; pt--) heights.push_back(pt * 20);  // 40 down to 11 points
  heights.insert(heights.begin() + 5, 40 * 20);                 // a repeat does not count
  rec.faces = {{"Many", RASTER_FONTTYPE | DEVICE_FONTTYPE, heights}};
  InitFonts();
  GetFonts();
  GetSizes(0);
  std::vector<int16_t> want;
  for (int pt = 21; pt <= 40; pt++) want.push_back(static_cast<int16_t>(pt * 20 + 9));
  EXPECT_EQ(sizes(), want);
}

TEST(FontCatalogue, ScalableFacesOfferTheCannedSizes) {
  platform::testing::Session s;
  RecordingPrinter& rec = twipsPrinter(s);
  rec.faces = {{"Outline", 0, {}}, {"Mixed", RASTER_FONTTYPE, {200, 300}}, {"Mixed", 0, {}}};
  InitFonts();
  GetFonts();
  std::vector<int16_t> canned(cannedSizes, cannedSizes + CANNED_SIZE_COUNT);
  GetSizes(static_cast<int16_t>(faceIndex("Outline")));
  EXPECT_EQ(sizes(), canned);
  GetSizes(static_cast<int16_t>(faceIndex("Mixed")));
  EXPECT_EQ(sizes(), canned) << "raster sizes met before the scalable font are dropped";
}

TEST(CurrentFont, ComesFromThePrintersDefaultFont) {
  platform::testing::Session s;
  RecordingPrinter& rec = twipsPrinter(s);
  rec.faces = {{"Courier 10", DEVICE_FONTTYPE, {240}}, {"Roman", RASTER_FONTTYPE, {200}}};
  int objects = s.counters().gdiObjects;
  InitFonts();
  ASSERT_NE(hPrinterIC, 0);
  EXPECT_EQ(curFontSize, 249);
  EXPECT_STREQ(lfCurFont.lfFaceName, "Courier 10");
  EXPECT_EQ(lfCurFont.lfHeight, -249);
  EXPECT_EQ(lfCurFont.lfWeight, FW_NORMAL);
  EXPECT_EQ(boldFont, 0);
  ASSERT_NE(hCurFont, 0);
  EXPECT_EQ(s.counters().gdiObjects, objects + 1);

  // A new face and style replace the font object; its other fields are the printer's.
  boldFont = 1;
  CreateMatchingFont("Roman", 209);
  EXPECT_STREQ(lfCurFont.lfFaceName, "Roman");
  EXPECT_EQ(lfCurFont.lfHeight, -209);
  EXPECT_EQ(lfCurFont.lfWeight, FW_BOLD);
  EXPECT_EQ(lfCurFont.lfPitchAndFamily, FIXED_PITCH | FF_MODERN);
  EXPECT_EQ(s.counters().gdiObjects, objects + 1);

  // A face the printer does not report keeps the description's face.
  CreateMatchingFont("Gone", 249);
  EXPECT_STREQ(lfCurFont.lfFaceName, "Roman");
  EXPECT_EQ(lfCurFont.lfHeight, -249);
}

TEST(CurrentFont, WithoutAPrinterThereIsNoneAndAFailedChangeKeepsTheOldOne) {
  platform::testing::Session s;
  RecordingPrinter& rec = twipsPrinter(s);
  WriteProfileString("windows", "device", "");
  InitFonts();
  EXPECT_EQ(hPrinterIC, 0);
  EXPECT_EQ(hCurFont, 0);
  EXPECT_EQ(lfCurFont.lfFaceName[0], '\0');
  GetFonts();
  EXPECT_EQ(fontCount, 0);

  rec.faces = {{"Courier 10", DEVICE_FONTTYPE, {240}}};
  WriteProfileString("windows", "device", "Proof,RECORD,LPT1:");
  ChangePrinter();
  ASSERT_NE(hCurFont, 0);
  HFONT kept = hCurFont;
  int dcs = s.counters().dcs;

  WriteProfileString("windows", "device", "Proof,NOSUCH,LPT1:");
  ChangePrinter();
  EXPECT_EQ(hPrinterIC, 0);
  EXPECT_EQ(s.counters().dcs, dcs - 1) << "the old information context is deleted";
  EXPECT_EQ(hCurFont, kept);
  EXPECT_STREQ(lfCurFont.lfFaceName, "Courier 10");
  EXPECT_EQ(printerCap, PRINTER_NONE);
}

TEST(CurrentFont, APrinterChangeResetsItToTheNewPrintersDefault) {
  platform::testing::Session s;
  RecordingPrinter& rec = twipsPrinter(s);
  rec.faces = {{"Courier 10", DEVICE_FONTTYPE, {240}}};
  InitFonts();
  rec.faces = {{"Elite 12", DEVICE_FONTTYPE, {200}}};
  ChangePrinter();
  EXPECT_STREQ(lfCurFont.lfFaceName, "Elite 12");
  EXPECT_EQ(curFontSize, 209);
  EXPECT_EQ(printerCap, PRINTER_SETUP);
}

// The machine's own fonts instead of the session's DejaVu alone: the URW families
// that come from more than one foundry (OpenType and Type 1 files, one foundry
// holding only the italics of Nimbus Sans), a family with no upright style (Z003),
// and the machine's own fontconfig rules (aliases, metric-compatible families).
// Before anything asks for a font; fontconfig read the session's configuration
// when the session started, so it reads this one again.
void useMachineFonts(platform::testing::Session& s) {
  std::string conf = s.tempDir() + "/urw-fonts.conf";
  std::ofstream f(conf);
  f << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n";
  for (const char* dir : {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/opentype/urw-base35",
                          "/usr/share/fonts/type1/urw-base35", "/usr/share/fonts/X11/Type1"})
    f << "  <dir>" << dir << "</dir>\n";
  f << "  <include ignore_missing=\"yes\">/etc/fonts/conf.d</include>\n";
  f << "  <cachedir>" << s.tempDir() << "/urw-fontcache</cachedir>\n</fontconfig>\n";
  f.close();
  setenv("FONTCONFIG_FILE", conf.c_str(), 1);
  ASSERT_TRUE(FcInitReinitialize());
}

// The machine's own faces on the PDF printer, each family once, the script face
// with only an italic style among them.
TEST(FontCatalogue, MachineFacesAreListedOncePerFamily) {
  platform::testing::Session s;
  hInst = s.instance();
  useMachineFonts(s);
  WriteProfileString("windows", "device", "PDF Printer,PDF,FILE:");
  InitFonts();
  GetFonts();
  std::vector<std::string> faces(fontList, fontList + fontCount);

  for (const char* family : {"C059", "DejaVu Sans", "Nimbus Sans", "Nimbus Sans Narrow", "P052", "Z003"})
    EXPECT_EQ(std::count(faces.begin(), faces.end(), family), 1) << family << " once";
  for (const char* gone : {"Sans Serif", "Serif", "Monospace"})
    EXPECT_EQ(std::count(faces.begin(), faces.end(), gone), 0) << gone;
  for (const std::string& face : faces) EXPECT_EQ(face.find('['), std::string::npos) << face;
  EXPECT_TRUE(std::is_sorted(faces.begin(), faces.end(), [](const std::string& a, const std::string& b) {
    return strcasecmp(a.c_str(), b.c_str()) < 0;
  }));
  // The printer's default font is one of them, so the current font names a face.
  EXPECT_EQ(std::count(faces.begin(), faces.end(), std::string(lfCurFont.lfFaceName)), 1)
      << lfCurFont.lfFaceName;

  // Plain is upright and bold italic is italic in every face but the script face,
  // which is italic in both; a name from a card of another machine, foundry and
  // all, gets the family it names.
  struct Asked {
    std::string face;
    std::string family;
  };
  std::vector<Asked> asked;
  for (const std::string& face : faces) asked.push_back({face, face});
  asked.push_back({"Nimbus Sans [URW ]", "Nimbus Sans"});
  asked.push_back({"C059 [urw]", "C059"});
  for (const Asked& a : asked) {
    for (bool italic : {false, true}) {
      platform::FontRequest r;
      r.height = -40;
      r.face = a.face;
      r.italic = italic;
      r.weight = italic ? FW_BOLD : FW_NORMAL;
      QFontInfo got(platform::qt::fontFor(r));
      bool drawnItalic = got.italic() || got.styleName().contains("Italic");
      EXPECT_EQ(drawnItalic, italic || a.face == "Z003")
          << a.face << (italic ? " bold italic" : " plain") << " in " << got.styleName().toStdString();
      EXPECT_EQ(got.family().toStdString().rfind(a.family, 0), 0u)
          << a.face << " gave " << got.family().toStdString();
    }
  }
}

// A line made while no printer was set has a height of 0: the same size on paper
// as on the screen, whatever the printer's resolution.
TEST(CurrentFont, AZeroHeightIsTheSameSizeOnEveryDevice) {
  platform::testing::Session s;
  hInst = s.instance();
  LOGFONT lf{};  // the current font without a printer
  HFONT font = CreateFontIndirect(&lf);
  struct Device {
    const char* name;
    HDC dc;
  } devices[] = {
      {"screen", CreateIC("DISPLAY", nullptr, nullptr, nullptr)},
      {"PDF at 300 dpi", CreateIC("PDF", "PDF Printer", "FILE:", nullptr)},
  };
  std::vector<double> points;
  for (const Device& d : devices) {
    ASSERT_NE(d.dc, 0) << d.name;
    HFONT old = SelectObject(d.dc, font);
    TEXTMETRIC tm;
    GetTextMetrics(d.dc, &tm);
    SelectObject(d.dc, old);
    points.push_back((tm.tmHeight - tm.tmInternalLeading) * 72.0 / GetDeviceCaps(d.dc, LOGPIXELSY));
    DeleteDC(d.dc);
  }
  DeleteObject(font);
  EXPECT_NEAR(points[0], 10, 0.8) << "the screen's size";
  EXPECT_NEAR(points[1], points[0], 0.8) << "the printed size, points";
}

// A card made on another machine names a face this one lacks, foundry and all: its
// line is drawn in the nearest family here, and saving the card keeps the name.
TEST(CardFaces, AFaceThisMachineLacksIsDrawnInTheNearestFamilyAndSavedUnderItsName) {
  platform::testing::Session s;
  WriteProfileString("windows", "device", ("Proof,PDF," + s.tempDir() + "/unused.pdf").c_str());
  const char* face = "Helvetica Neue [acme]";
  std::string first = s.tempDir() + "/first.vmd", again = s.tempDir() + "/again.vmd";
  std::vector<uint32_t> inDejaVu, inLacking;
  auto bytes = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  // The pixels of the line's rectangle as the card shows it.
  auto shown = [&] {
    objectSelected = OBJECT_NONE;  // no selection outline over the line
    InvalidateRect(hWndMain, nullptr, TRUE);
    UpdateWindow(hWndMain);
    RECT r = cardText[0].textRectLP;
    POINT corner[2] = {{r.left, r.top}, {r.right, r.bottom}};
    HDC hdc = GetDC(hWndMain);
    SetMapping(hdc);
    LPtoDP(hdc, corner, 2);
    ReleaseDC(hWndMain, hdc);
    std::vector<uint32_t> px;
    for (int y = corner[0].y; y < corner[1].y; y++)
      for (int x = corner[0].x; x < corner[1].x; x++) px.push_back(s.pixel(hWndMain, x, y));
    return px;
  };
  s.then([&] { s.key(VK_RETURN); });
  // The card is saved with the line in the face and opened again, then shown.
  auto roundTrip = [&](const char* lineFace, const std::string& file) {
    std::strncpy(cardText[0].logFont.lfFaceName, lineFace, LF_FACESIZE - 1);
    hFile = OpenFile(file.c_str(), &ofStruct, OF_CREATE);
    EXPECT_EQ(SaveCardData(), FILE_OK);
    sys.textObjectCount = 0;
    hFile = OpenFile(file.c_str(), &ofStruct, OF_READ);
    EXPECT_EQ(ReadCardData(hWndMain), FILE_OK);
    return shown();
  };
  s.then([&] {
    EditTextObject(hWndMain, -1, "Ann Example", 1, 0);
    inDejaVu = roundTrip("DejaVu Sans", s.tempDir() + "/dejavu.vmd");
    inLacking = roundTrip(face, first);
    hFile = OpenFile(again.c_str(), &ofStruct, OF_CREATE);
    EXPECT_EQ(SaveCardData(), FILE_OK);
    sys.cardChanged = 0;
    s.menuKeys("FX");
  });
  EXPECT_EQ(s.runProgram(WinMain), 0);
  EXPECT_GT(std::count_if(inDejaVu.begin(), inDejaVu.end(), [](uint32_t p) { return p != 0xFFFFFF; }), 20)
      << "the line is drawn";
  EXPECT_EQ(inLacking, inDejaVu) << "drawn in the nearest family of the pinned fonts, DejaVu Sans";
  std::string saved = bytes(again);
  EXPECT_NE(saved.find(face), std::string::npos) << "the card keeps the face it named";
  EXPECT_EQ(saved, bytes(first));
}

}  // namespace

namespace {

// The command line WinMain gets in runProgram.
char gCmdLine[1024];

int RunWithCmdLine(HINSTANCE hInstance, HINSTANCE hPrev, LPSTR, int16_t nCmdShow) {
  return WinMain(hInstance, hPrev, gCmdLine, nCmdShow);
}

// A card file with one 12-point line "Hamburgefonstiv" in each face, a line apart,
// written by the program's own save.
void saveCardInFaces(const std::string& path, const std::vector<const char*>& faces) {
  sys.cardType = CARD_BUSINESS;
  sys.imagePresent = 0;
  sys.textObjectCount = 0;
  for (const char* face : faces) {
    tagCARDTEXT& t = cardText[sys.textObjectCount];
    t = tagCARDTEXT{};
    t.type = TEXT_PLAIN;
    std::strcpy(t.text, "Hamburgefonstiv");
    int16_t top = static_cast<int16_t>(-100 - 380 * sys.textObjectCount);
    t.textRectLP = {100, top, 2500, static_cast<int16_t>(top - 300)};
    t.textBaseLP = {100, static_cast<int16_t>(top - 240)};
    t.logFont.lfHeight = -249;
    t.logFont.lfWeight = FW_NORMAL;
    std::strcpy(t.logFont.lfFaceName, face);
    t.fontSize = 249;
    sys.textObjectCount++;
  }
  hFile = OpenFile(path.c_str(), &ofStruct, OF_CREATE);
  ASSERT_EQ(SaveCardData(), FILE_OK);
  sys.textObjectCount = 0;
}

// The width in points of each printed word of a PDF, top to bottom.
std::vector<double> wordWidths(const std::string& pdf) {
  std::vector<double> out;
  FILE* p = popen(("pdftotext -bbox '" + pdf + "' -").c_str(), "r");
  if (p == nullptr) return out;
  char line[512];
  while (std::fgets(line, sizeof line, p) != nullptr) {
    double x0, y0, x1, y1;
    if (std::sscanf(line, " <word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"", &x0, &y0, &x1, &y1) ==
        4)
      out.push_back(x1 - x0);
  }
  pclose(p);
  return out;
}

}  // namespace

// A card made in the printer faces of another machine prints on this one in the
// metric-compatible families fontconfig names for them, so every line keeps the
// width it was made with; DejaVu, the family they fell back on before, is wider.
TEST(CardFaces, AFaceThisMachineLacksPrintsAsWideAsItsMetricCompatibleFamily) {
  platform::testing::Session s;
  hInst = s.instance();
  useMachineFonts(s);
  std::string card = s.tempDir() + "/faces.vmd", pdf = s.tempDir() + "/faces.pdf";
  saveCardInFaces(card, {"Helvetica", "Nimbus Sans", "Times", "Nimbus Roman", "DejaVu Sans", "Arial"});
  std::snprintf(gCmdLine, sizeof gCmdLine, "--print %s --sample --device Proof,PDF,%s", card.c_str(),
                pdf.c_str());
  testing::internal::CaptureStderr();
  int code = s.runProgram(RunWithCmdLine);
  std::string err = testing::internal::GetCapturedStderr();
  ASSERT_EQ(code, 0) << err;
  std::vector<double> w = wordWidths(pdf);
  ASSERT_EQ(w.size(), 6u) << "one word a line";
  EXPECT_NEAR(w[0], w[1], 0.05) << "Helvetica prints as Nimbus Sans";
  EXPECT_NEAR(w[2], w[3], 0.05) << "Times prints as Nimbus Roman";
  EXPECT_NEAR(w[5], w[1], 0.05) << "Arial prints as Nimbus Sans";
  EXPECT_GT(w[4], w[0] * 1.05) << "DejaVu Sans is wider than Helvetica";
}

// Opening a card whose faces the printer lacks says once which faces stand in for
// them; a card in the printer's own faces opens without a word.
TEST(CardFaces, OpeningACardTellsOnceWhichFacesStandInForTheMissingOnes) {
  struct Case {
    const char* name;
    std::vector<const char*> faces;
    std::vector<std::string> told;  // lines of the message, after its first
  } cases[] = {
      {"missing faces",
       {"Helvetica", "DejaVu Sans", "Times", "Helvetica", "Nimbus Sans"},
       {"Nimbus Sans instead of Helvetica", "Nimbus Roman instead of Times"}},
      {"the printer's own faces", {"DejaVu Sans", "Nimbus Sans", "Z003"}, {}},
  };
  for (const Case& c : cases) {
    platform::testing::Session s;
    hInst = s.instance();
    useMachineFonts(s);
    WriteProfileString("windows", "device", ("Proof,PDF," + s.tempDir() + "/unused.pdf").c_str());
    std::string card = s.tempDir() + "/faces.vmd";
    saveCardInFaces(card, c.faces);
    std::snprintf(gCmdLine, sizeof gCmdLine, "%s", card.c_str());
    if (!c.told.empty()) s.then([&] { s.key(VK_RETURN); });  // the message
    s.then([&] { s.menuKeys("FX"); });
    EXPECT_EQ(s.runProgram(RunWithCmdLine), 0) << c.name;
    const auto& boxes = s.records().messageBoxes;
    if (c.told.empty()) {
      EXPECT_TRUE(boxes.empty()) << c.name << ": " << (boxes.empty() ? "" : boxes[0].text);
      continue;
    }
    ASSERT_EQ(boxes.size(), 1u) << c.name;
    std::vector<std::string> lines;
    std::string text = boxes[0].text;
    for (size_t at = 0, nl; at <= text.size(); at = nl + 1) {
      nl = text.find('\n', at);
      if (nl == std::string::npos) nl = text.size();
      lines.push_back(text.substr(at, nl - at));
    }
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()), c.told) << c.name << ": " << text;
    EXPECT_EQ(sys.textObjectCount, static_cast<int16_t>(c.faces.size())) << c.name << ": the card opened";
  }
}
