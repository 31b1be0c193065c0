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

// The card renderer: one card at a place on any context whose mapping is twips
// (SetMapping, or a scaled twips mapping of a preview), for the card window, every
// printed place and the print preview alike.
#define CARD_DRAW_PICTURE 0x0001    // the picture, stretched from the card bitmap
#define CARD_DRAW_SELECTION 0x0002  // the selected object's frame and handles
#define CARD_DRAW_TEXT 0x0004       // the text lines, each in a font of its own
#define CARD_DRAW_BORDER 0x0008     // the card's outline and the index card's guides
#define CARD_DRAW_WINDOW (CARD_DRAW_PICTURE | CARD_DRAW_SELECTION | CARD_DRAW_TEXT | CARD_DRAW_BORDER)
#define CARD_DRAW_PAPER (CARD_DRAW_PICTURE | CARD_DRAW_TEXT)  // what a printed card shows

// The text line oIndex shows at this place, or NULL for none. Called once for each
// line as it is drawn, in line order, with the line's font selected.
typedef LPSTR (*LINETEXTPROC)(int16_t oIndex);
// The font line oIndex is drawn in at this place, made for it: the renderer
// deletes it after the line.
typedef HFONT (*LINEFONTPROC)(int16_t oIndex);

typedef struct tagCARDPLACE {
  POINT originLP;             // the card's top-left corner on the context, twips
  WORD what;                  // CARD_DRAW_... of the card to draw
  LINETEXTPROC lpfnLineText;  // the texts of this place; NULL: each line's own text
  LINEFONTPROC lpfnLineFont;  // the fonts of this place; NULL: made from each line's LOGFONT
  int16_t FAR* lpStop;        // once nonzero, nothing more is drawn after a line; may be NULL
} tCARDPLACE;

void RenderCard(HDC hDC, const tCARDPLACE FAR* lpPlace);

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
