// paint.h - module PAINT: the card document and its geometry, the off-screen card
// bitmap, and the painting of the card in the main window.
//
// Card coordinates are twips with the origin at the card's top-left corner, x to
// the right and y upward, so points on the card have y <= 0. A global's name ends
// in its coordinate system: ...LP card twips, ...DP client pixels, ...SC screen
// pixels. The document's globals are in shell/state.h. Start reading at
// InitProgram in paint.cpp, then CardPaint.
#pragma once

#include "win16.h"

#define HANDLE_MARGIN 40  // twips: how far the picture's handles reach beyond it

void SetMapping(HDC hDC);
void InitProgram(HWND hWnd, HINSTANCE hInstance);
void InitCard(HWND hWnd);
void SetCardClip(HWND hWnd);
BOOL NewCardBitmap(int16_t widthDP, int16_t heightDP);
void ClearBits(void);
void NewCard(HWND hWnd);
void KillCard(void);
void KillProgram(void);

void CardPaint(HWND hWnd, HDC hDC, LPPAINTSTRUCT lpPs);
void DrawCard(HDC hDC, POINT ptPrevLP, POINT ptMouseLP);
void DrawSelectRect(HDC hDC);
void DrawSelectEars(HDC hDC);
void DrawCardBorder(HDC hDC);
void CardRepaint(HWND hWnd, BOOL repaint);

// The picture: Edit > Paste, and the edges that follow the mouse during a drag.
#define PASTE_LIMIT 65000L  // bytes: rows x bytes per row of the card bitmap a paste makes

void PasteCardBitmap(HWND hWnd);
BOOL PictureFitsCard(int16_t width, int16_t height);
void SetStretch(void);
void OrderRect(LPRECT lpRect, int16_t mode);
