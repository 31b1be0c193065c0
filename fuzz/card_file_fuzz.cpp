// card_file_fuzz.cpp - a card file of any bytes, as the user meets it: read with
// ReadCardData, painted into a memory DC as the window paints it, and printed as a
// final sheet on the recording printer (auto text included, two places of it). It must never crash,
// never leave a file open or a block allocated, leave a card the program can hold,
// never print a line longer than its 80 characters, and cost little: libFuzzer's
// time-out and malloc limit (set by the tests) catch a card that takes seconds or
// a big allocation.
#include <string>

#include "files/save.h"
#include "fuzz/fuzz_card.h"
#include "print/internal.h"
#include "print/print.h"
#include "print/progress.h"
#include "shell/state.h"
#include "testing/recording_driver.h"
#include "text/autotext.h"
#include "text/text.h"

namespace {

// Places of the sheet printed: two, so numbers and auto text advance from place
// to place; every further place prints the same lines again.
constexpr int16_t kPlaces = 2;

HDC hPaintDC;
HBITMAP hPaintBits;

// The window's paint, into a memory DC of the card's size.
void PaintCard() {
  PAINTSTRUCT ps = {};
  ps.hdc = hPaintDC;
  SetRect(&ps.rcPaint, 0, 0, 400, 600);
  CardPaint(hWndMain, hPaintDC, &ps);
}

// A final sheet, as PrintCard and PrintPages print it, without their dialogs, on
// its first kPlaces places.
void PrintSheet() {
  int16_t i;

  hPrinterDC = GetPrinter(0);
  if (hPrinterDC == 0) abort();
  SetMapping(hPrinterDC);
  Prreq.copyCount = 1;
  if (!OpenAutoTextFile(hWndMain, kPlaces, PRINT_FINAL)) abort();
  if (Escape(hPrinterDC, STARTDOC, 9, "Vellumate", NULL) < 0) abort();
  for (i = 0; i < sys.textObjectCount; i++)
    if (cardText[i].type == TEXT_AUTO_NUMBER) cardText[i].currentVal = cardText[i].autoNumVal;
  printerAbort = 0;
  PrintCardBitmap(kPlaces);
  PrintCardText(kPlaces);
  Escape(hPrinterDC, NEWFRAME, 0, NULL, NULL);
  Escape(hPrinterDC, ENDDOC, 0, NULL, NULL);
  if (hBuff != 0) {
    LocalUnlock(hBuff);
    LocalFree(hBuff);
    hBuff = 0;
  }
  ptokenBuff = autoTokenPtr = NULL;
  if (hFile != 0) close(hFile);
  hFile = 0;
  DeleteDC(hPrinterDC);
  hPrinterDC = 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartVellumat();
  platform::testing::RecordingPrinter& rec = platform::testing::installRecordingDriver();
  rec.resolution = 72;
  rec.pageWidth = 612;
  rec.pageHeight = 792;
  WriteProfileString("windows", "device", "Proof,RECORD,LPT1:");
  // Enough elements for every auto-text line of a sheet.
  std::string elements;
  for (int i = 0; i < MAX_TEXT_OBJECTS * BUS_CARDS_PER_SHEET + 1; i++)
    elements += "e" + std::to_string(i) + ",";
  WriteInput("auto.txt", reinterpret_cast<const uint8_t*>(elements.data()), elements.size());
  lstrcpy(textFilename, "auto.txt");
  HDC hScreen = GetDC(0);
  hPaintDC = CreateCompatibleDC(hScreen);
  hPaintBits = CreateCompatibleBitmap(hScreen, 400, 600);
  SelectObject(hPaintDC, hPaintBits);
  ReleaseDC(0, hScreen);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::testing::Session& s = FuzzSession();
  platform::testing::RecordingPrinter& rec = platform::testing::recordingPrinter();
  WriteInput("input.vmd", data, size);
  int memoryBefore = s.counters().memoryBlocks;
  hFile = OpenFile("input.vmd", &ofStruct, OF_READ);
  if (hFile == HFILE_ERROR) abort();
  int16_t result = ReadCardData(hWndMain);
  if (result < FILE_OK || result > FILE_ERR_BITMAP) abort();
  if (hFile != 0) abort();
  if (s.counters().memoryBlocks != memoryBefore) abort();
  if (sys.textObjectCount < 0 || sys.textObjectCount > MAX_TEXT_OBJECTS) abort();
  if (sys.cardType < 0 || sys.cardType >= CARD_TYPE_COUNT) abort();
  if (result != FILE_OK && (sys.imagePresent != 0 || sys.textObjectCount != 0)) abort();

  if (result == FILE_OK) {
    PaintCard();
    rec.clear();
    PrintSheet();
    if (s.counters().memoryBlocks != memoryBefore) abort();
    for (const platform::testing::RecordingPrinter::Text& t : rec.texts)
      if (t.text.size() > TEXT_LEN) abort();
  }
  rec.clear();  // nothing of one card's job is kept for the next
  sys.cardChanged = 0;
  return 0;
}
