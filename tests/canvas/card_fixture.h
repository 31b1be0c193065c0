// card_fixture.h - what the canvas, text and Select Font tests share: VELLUMAT
// started on a business card with the recording driver as its printer, pictures
// put on the clipboard as another program would, and card points in pixels.
//
// The screen has 96 pixels to the inch, so one client pixel is 15 twips.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "canvas/menu.h"
#include "canvas/paint.h"
#include "canvas/undo.h"
#include "shell/state.h"
#include "shell/vellumat.h"
#include "testing/harness.h"
#include "testing/recording_driver.h"
#include "text/text.h"

namespace card {

constexpr int kTwipsPerPixel = 15;
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;

// A printer at 1440 dpi (its pixels are twips) with one scalable face and one face
// of fixed sizes (10, 12 and 24 points); the scalable face is its default font.
inline platform::testing::RecordingPrinter& usePrinter(platform::testing::Session& s) {
  hInst = s.instance();
  platform::testing::RecordingPrinter& rec = platform::testing::installRecordingDriver();
  rec.resolution = 1440;
  rec.faces = {{"DejaVu Sans", 0, {}}, {"DejaVu Serif", RASTER_FONTTYPE, {200, 240, 480}}};
  WriteProfileString("windows", "device", "Proof,RECORD,LPT1:");
  return rec;
}

// A colour bitmap of the screen's format, white with a black rectangle.
inline HBITMAP makePicture(int w, int h, RECT black = {0, 0, 0, 0}) {
  HDC hScreen = GetDC(0);
  HDC hMem = CreateCompatibleDC(hScreen);
  HBITMAP hBits = CreateCompatibleBitmap(hScreen, int16_t(w), int16_t(h));
  HBITMAP hOld = SelectObject(hMem, hBits);
  PatBlt(hMem, 0, 0, int16_t(w), int16_t(h), WHITENESS);
  PatBlt(hMem, black.left, black.top, black.right - black.left, black.bottom - black.top, BLACKNESS);
  SelectObject(hMem, hOld);
  DeleteDC(hMem);
  ReleaseDC(0, hScreen);
  return hBits;
}

// Puts a bitmap on the clipboard, which takes it over.
inline void putOnClipboard(HWND hWnd, HBITMAP hBits) {
  ASSERT_TRUE(OpenClipboard(hWnd));
  EmptyClipboard();
  SetClipboardData(CF_BITMAP, hBits);
  CloseClipboard();
}

inline void emptyClipboard(HWND hWnd) {
  ASSERT_TRUE(OpenClipboard(hWnd));
  EmptyClipboard();
  CloseClipboard();
}

// The client pixel of a card point in twips.
inline POINT toPixels(int xLP, int yLP) {
  return POINT{int16_t(xLP / kTwipsPerPixel), int16_t(-yLP / kTwipsPerPixel)};
}

// Closes the program as File > Exit does; when the card has changes, the save
// prompt that comes is answered No. Call it from the script's last step.
inline void closeProgram(platform::testing::Session& s) {
  bool prompt = sys.cardChanged != 0;
  PostMessage(hWndMain, WM_CLOSE, 0, 0);
  if (prompt) s.then([&s] { s.key('N'); });
}

// A business card with a 96 x 48 picture at the top-left corner and two lines below
// it, as if just opened: nothing selected, unchanged, with no history.
inline void openedCard() {
  if (sys.cardType != CARD_BUSINESS) CheckCardType(hWndMain, CARD_BUSINESS);
  NewCard(hWndMain);
  putOnClipboard(hWndMain, makePicture(96, 48, RECT{10, 10, 40, 30}));
  PasteCardBitmap(hWndMain);
  EditTextObject(hWndMain, -1, "First line", 3, 0);
  EditTextObject(hWndMain, -1, "Second line", 4, 0);
  objectSelected = OBJECT_NONE;
  sys.cardChanged = 0;
  ClearUndo();
  InvalidateRect(hWndMain, NULL, TRUE);
  UpdateWindow(hWndMain);
}

inline std::string rectText(const RECT& rc) {
  return "(" + std::to_string(rc.left) + ", " + std::to_string(rc.top) + ", " + std::to_string(rc.right) +
         ", " + std::to_string(rc.bottom) + ")";
}

}  // namespace card
