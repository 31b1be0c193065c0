// paint.h - module PAINT: the card document and its geometry, the off-screen card
// bitmap, and the painting of the card in the main window.
//
// Card coordinates are twips with the origin at the card's top-left corner, x to
// the right and y upward, so points on the card have y <= 0. A global's name ends
// in its coordinate system: ...LP card twips, ...DP client pixels, ...SC screen
// pixels. Start reading at InitProgram in paint.cpp, then CardPaint.
#pragma once

#include "win16.h"

// Card types, the values of sys.cardType.
#define CARD_BUSINESS 0
#define CARD_INDEX 1
#define CARD_INVITATION 2
#define CARD_TYPE_COUNT 3

// Values of objectSelected besides the index of a text line.
#define OBJECT_NONE (-1)
#define OBJECT_IMAGE 16384

#define HANDLE_COUNT 8
#define HANDLE_MARGIN 40  // twips: how far the picture's handles reach beyond it

// The document state, one global instance; all fields 0 when the program loads.
typedef struct tagSYS_INFO {
  int16_t cardType;         // 0 business card, 1 index card, 2 invitation
  int16_t imagePresent;     // 1 when the card bitmap holds a picture
  int16_t textObjectCount;  // used entries at the front of the text lines, 0 to 32
  int16_t cardChanged;      // 1 when the card has changes that are not saved
  int16_t snap;             // 1 to snap a dragged object to the grid on release
} tSYS_INFO;

static_assert(sizeof(tSYS_INFO) == 10, "tSYS_INFO is five 16-bit fields");

extern tSYS_INFO sys;

extern const WORD cardTypeIDs[CARD_TYPE_COUNT];  // Options command of each card type
extern const POINT cardSizes[CARD_TYPE_COUNT];   // size of each card type, twips

extern POINT cardDimLP;    // the card's size in twips (x > 0, y < 0)
extern POINT cardDimDP;    // the same in client pixels
extern RECT cardClipSC;    // the card in screen pixels: the cursor's bounds during a drag
extern RECT screenClipSC;  // the whole screen: the cursor's bounds otherwise

extern HBITMAP hCardBits;    // the monochrome card bitmap, selected in hMemDC
extern HDC hMemDC;           // memory context of the card bitmap, in card coordinates
extern HBITMAP hOldMemBits;  // the bitmap hMemDC held before hCardBits
extern POINT actualImageLP;  // the card bitmap's size in twips (x > 0, y < 0)
extern RECT imageRectLP;     // where the picture is shown on the card

extern int16_t objectSelected;             // OBJECT_NONE, a text line's index, or OBJECT_IMAGE
extern int16_t mouseDown;                  // 1 while the left button holds the selected object
extern int16_t imageCorner;                // 0 moving, 1 to 8 the picture handle being dragged
extern int16_t removeEars;                 // one shot: widen the next repaint by HANDLE_MARGIN
extern RECT destRectLP;                    // working rectangle of the selected object
extern POINT moveTextBaseLP;               // working base point of the selected text line
extern RECT rStretch;                      // 0/1 factors: which edges follow the mouse
extern RECT selectTagRects[HANDLE_COUNT];  // the picture's handles as last drawn
extern POINT ptMouseDP;                    // latest mouse position, client pixels
extern POINT ptPrevDP;                     // previous mouse position, client pixels
extern WORD selectedItem;                  // the card-type menu item that carries the check mark

extern HBITMAP hCardGuideBMP;  // the index card's notch guide
extern HCURSOR hHourGlass;     // the wait cursor of a print job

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
