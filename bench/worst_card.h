// worst_card.h - the worst card to drag on: a 640 x 400 picture stretched over the
// whole card and 32 text lines in three faces, eight sizes, bold and italic. Put
// together through the program's own paste and text routines, once VELLUMAT's main
// window is up.
#pragma once

#include "canvas/internal.h"
#include "canvas/paint.h"
#include "shell/state.h"
#include "shell/vellumat.h"
#include "text/text.h"
#include "win16.h"

// The worst card's picture: white, with black stripes across it.
constexpr int kWorstPictureWidth = 640, kWorstPictureHeight = 400;
constexpr int kWorstStripePitch = 40, kWorstStripeWidth = 20;

// The worst card's picture on the clipboard, as this program's own.
inline void PutWorstPicture() {
  HDC hScreen = GetDC(0);
  HDC hMem = CreateCompatibleDC(hScreen);
  HBITMAP hBits = CreateCompatibleBitmap(hScreen, kWorstPictureWidth, kWorstPictureHeight);
  HBITMAP hOld = SelectObject(hMem, hBits);
  PatBlt(hMem, 0, 0, kWorstPictureWidth, kWorstPictureHeight, WHITENESS);
  for (int16_t x = 0; x < kWorstPictureWidth; x += kWorstStripePitch)
    PatBlt(hMem, x, 0, kWorstStripeWidth, kWorstPictureHeight, BLACKNESS);
  SelectObject(hMem, hOld);
  DeleteDC(hMem);
  ReleaseDC(0, hScreen);
  OpenClipboard(hWndMain);
  EmptyClipboard();
  SetClipboardData(CF_BITMAP, hBits);
  CloseClipboard();
}

// The picture on the clipboard pasted as Edit > Paste does: the one another
// program holds there (as FRAMELET holds its captures), else this program's own.
inline void PasteWorstPicture() {
  if (!IsClipboardFormatAvailable(CF_BITMAP)) PutWorstPicture();
  PasteCardBitmap(hWndMain);
}

inline void FillWorstCard() {
  static const char* const kFaces[] = {"DejaVu Sans", "DejaVu Serif", "DejaVu Sans Mono"};
  PasteWorstPicture();
  SetRect(&imageRectLP, 0, 0, cardDimLP.x, cardDimLP.y);

  for (int i = 0; i < MAX_TEXT_OBJECTS; i++) {
    EditTextObject(hWndMain, -1, "The quick brown fox jumps over", 1, 0);
    tagCARDTEXT& t = cardText[i];
    lstrcpy(t.logFont.lfFaceName, kFaces[i % 3]);
    t.logFont.lfHeight = int16_t(-(160 + 40 * (i % 8)));
    t.logFont.lfWeight = i % 2 ? 700 : 400;
    t.logFont.lfItalic = BYTE(i % 4 == 3);
    t.textBaseLP.y = int16_t(-80 * i - 160);
    t.textRectLP.left = int16_t(60 * (i % 5));
  }
  InvalidateRect(hWndMain, NULL, TRUE);
  UpdateWindow(hWndMain);
}
