// paint.cpp - module PAINT: the card document, its geometry and its painting.
//
// The card is a set of globals, in shell/state.h and, for what only the canvas
// uses, canvas/internal.h: sys, the card bitmap hCardBits in its memory context
// hMemDC, and the rectangles. InitProgram sets up what lives for the
// whole run and calls InitCard, which builds the card of sys.cardType: its size in
// twips and pixels, an empty card bitmap, the sheet layout, and a main window whose
// client area is exactly the card. CardPaint draws the card in twips, cut to the
// card's rectangle: the picture, the selection frame and handles, the text, the
// outline and, on index cards, the notch guides. RenderCard draws a card at a
// place on any context, so the window, the printed sheet and the print preview
// show one drawing. Start reading at InitProgram.
#include "canvas/paint.h"

#include "canvas/internal.h"
#include "canvas/undo.h"
#include "files/save.h"
#include "fonts/fonts.h"
#include "print/print.h"
#include "resources/vellumat_res.h"
#include "shell/help.h"
#include "shell/state.h"
#include "text/text.h"

#define TWIPS_PER_INCH 1440

// Where the index card's two notch guides go, twips.
#define GUIDE_TOP (-2070)
#define GUIDE_WIDTH 360
#define GUIDE_HEIGHT (-630)
#define GUIDE_LEFT_1 1440
#define GUIDE_LEFT_2 2880

#define MAX_TWIPS 32767  // the largest card coordinate

const WORD cardTypeIDs[CARD_TYPE_COUNT] = {IDM_OPTIONS_BUSINESS, IDM_OPTIONS_INDEX, IDM_OPTIONS_INVITATION};
static const POINT cardSizes[CARD_TYPE_COUNT] = {{4680, -2520}, {4680, -2520}, {4680, -6480}};  // twips

POINT cardDimLP;
POINT cardDimDP;
RECT cardClipSC;
RECT screenClipSC;

static HBITMAP hOldMemBits = 0;  // the bitmap hMemDC held before hCardBits

int16_t mouseDown = 0;
POINT moveTextBaseLP;
RECT rStretch;
POINT ptMouseDP;
POINT ptPrevDP;
WORD selectedItem = 0;

static HBITMAP hCardGuideBMP = 0;  // the index card's notch guide

static void DrawGuide(HDC hDC, HDC hDCGuide, POINT ptExtLP, int16_t xLeft);

void SetMapping(HDC hDC) {
  SetMapMode(hDC, MM_ANISOTROPIC);
  SetWindowExt(hDC, TWIPS_PER_INCH, TWIPS_PER_INCH);
  SetViewportExt(hDC, GetDeviceCaps(hDC, LOGPIXELSX), -GetDeviceCaps(hDC, LOGPIXELSY));
  SetBkMode(hDC, TRANSPARENT);
  SetROP2(hDC, R2_COPYPEN);
}

void InitProgram(HWND hWnd, HINSTANCE hInstance) {
  sys.snap = 0;
  hHourGlass = LoadCursor(0, IDC_WAIT);
  hCardGuideBMP = LoadBitmap(hInstance, "CARDGUID");
  SetupHelpMenu(hWnd, hInstance);
  InitCard(hWnd);
  InitFonts();
  Prreq.copyCount = 1;
  ClearUndo();
}

void InitCard(HWND hWnd) {
  HDC hDC;
  int16_t width, height, x, y;

  hDC = GetDC(hWnd);
  SetMapping(hDC);
  cardDimLP = cardSizes[sys.cardType];
  cardDimDP = cardDimLP;
  LPtoDP(hDC, &cardDimDP, 1);
  SetCardClip(hWnd);

  hCardBits = CreateBitmap(1, 1, 1, 1, NULL);
  if (hCardBits == 0) {
    ReleaseDC(hWnd, hDC);
    Alert(hWnd, "Could not create card bitmap");
    PostQuitMessage(0);
    return;
  }
  hMemDC = CreateCompatibleDC(hDC);
  hOldMemBits = SelectObject(hMemDC, hCardBits);
  SetMapping(hMemDC);
  ReleaseDC(hWnd, hDC);

  ClearBits();
  SetCardType();

  // The client area is exactly the card; the window is centred and not clamped.
  width = 2 * GetSystemMetrics(SM_CXFRAME) + cardDimDP.x;
  height = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYMENU) + 2 * GetSystemMetrics(SM_CYFRAME) +
           cardDimDP.y;
  x = GetSystemMetrics(SM_CXSCREEN) / 2 - width / 2;
  y = GetSystemMetrics(SM_CYSCREEN) / 2 - height / 2;
  MoveWindow(hWnd, x, y, width, height, FALSE);

  untitled = 1;
  SetTitle(hWnd);
}

void SetCardClip(HWND hWnd) {
  POINT ptTopLeft = {0, 0};
  POINT ptBottomRight = cardDimDP;

  ClientToScreen(hWnd, &ptTopLeft);
  ClientToScreen(hWnd, &ptBottomRight);
  SetRect(&cardClipSC, ptTopLeft.x, ptTopLeft.y, ptBottomRight.x, ptBottomRight.y);
  SetRect(&screenClipSC, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
}

// The previous card bitmap is gone whatever the result; 0 leaves hCardBits at 0.
BOOL NewCardBitmap(int16_t widthDP, int16_t heightDP) {
  if (hMemDC == 0) return 0;

  SelectObject(hMemDC, hOldMemBits);
  if (hCardBits != 0) DeleteObject(hCardBits);
  hCardBits = CreateBitmap(widthDP, heightDP, 1, 1, NULL);
  if (hCardBits == 0) return 0;
  hOldMemBits = SelectObject(hMemDC, hCardBits);
  SetMapping(hMemDC);
  return 1;
}

void ClearBits(void) {
  NewCardBitmap(1, 1);
  sys.imagePresent = 0;
}

// Empties the card; its type, snap, geometry and window stay as they are.
void NewCard(HWND hWnd) {
  ClearBits();
  autoNumLine = 0;
  autoTextLine = 0;
  objectSelected = OBJECT_NONE;
  sys.textObjectCount = 0;
  sys.cardChanged = 0;
  InvalidateRect(hWnd, NULL, TRUE);
  UpdateWindow(hWnd);
}

// The handles are cleared, so a card that failed to set up is never released twice.
void KillCard(void) {
  if (hMemDC != 0) {
    SelectObject(hMemDC, hOldMemBits);
    DeleteDC(hMemDC);
  }
  if (hCardBits != 0) DeleteObject(hCardBits);
  hMemDC = 0;
  hCardBits = 0;
  hOldMemBits = 0;
}

void KillProgram(void) {
  KillCard();
  KillUndo();
  if (hCurFont != 0) DeleteObject(hCurFont);
  hCurFont = 0;
  if (hBitmapHelp != 0) DeleteObject(hBitmapHelp);
  hBitmapHelp = 0;
  if (hCardGuideBMP != 0) DeleteObject(hCardGuideBMP);
  hCardGuideBMP = 0;
  if (hPrinterIC != 0) DeleteDC(hPrinterIC);
  hPrinterIC = 0;
}

// The whole card is drawn; the paint context limits it to what was invalidated.
void CardPaint(HWND hWnd, HDC hDC, LPPAINTSTRUCT lpPs) {
  HBRUSH hOldBrush;
  HRGN hRgn;
  POINT ptCard, ptPrevLP, ptMouseLP;

  (void)hWnd;
  (void)lpPs;
  hOldBrush = SelectObject(hDC, GetStockObject(NULL_BRUSH));
  SetMapping(hDC);

  ptCard = cardDimLP;
  LPtoDP(hDC, &ptCard, 1);
  hRgn = CreateRectRgn(0, 0, ptCard.x, ptCard.y);
  SelectClipRgn(hDC, hRgn);

  ptPrevLP = ptPrevDP;
  ptMouseLP = ptMouseDP;
  DPtoLP(hDC, &ptPrevLP, 1);
  DPtoLP(hDC, &ptMouseLP, 1);
  DrawCard(hDC, ptPrevLP, ptMouseLP);

  SelectClipRgn(hDC, 0);
  DeleteObject(hRgn);
  SelectObject(hDC, hOldBrush);
}

// The picture lies under the selection frame, the frame under the text, and the
// outline and guides on top of everything.
void DrawCard(HDC hDC, POINT ptPrevLP, POINT ptMouseLP) {
  tCARDPLACE place;
  int16_t xOffset, yOffset;

  if (mouseDown == 1 && objectSelected != OBJECT_NONE) {
    xOffset = ptMouseLP.x - ptPrevLP.x;
    yOffset = ptMouseLP.y - ptPrevLP.y;
    SetStretch();
    destRectLP.left += rStretch.left * xOffset;
    destRectLP.top += rStretch.top * yOffset;
    destRectLP.right += rStretch.right * xOffset;
    destRectLP.bottom += rStretch.bottom * yOffset;
    KeepMinimumSize();
    moveTextBaseLP.x += xOffset;
    moveTextBaseLP.y += yOffset;
  }

  if (objectSelected == OBJECT_IMAGE) {
    imageRectLP = destRectLP;
  } else if (objectSelected != OBJECT_NONE) {
    cardText[objectSelected].textRectLP = destRectLP;
    cardText[objectSelected].textBaseLP = moveTextBaseLP;
  }

  place.originLP.x = 0;
  place.originLP.y = 0;
  place.what = CARD_DRAW_WINDOW;
  place.lpfnLineText = NULL;
  place.lpfnLineFont = NULL;
  place.lpStop = NULL;
  RenderCard(hDC, &place);
}

// The card is drawn in card coordinates: the context's window origin is moved so
// that the card's corner lands on the place, and put back afterwards. Layers are
// drawn in the order of the CARD_DRAW_ bits, each over the one before.
void RenderCard(HDC hDC, const tCARDPLACE FAR* lpPlace) {
  DWORD dwOrg;

  dwOrg = GetWindowOrg(hDC);
  SetWindowOrg(hDC, (int16_t)(LOWORD(dwOrg) - lpPlace->originLP.x),
               (int16_t)(HIWORD(dwOrg) - lpPlace->originLP.y));

  // After a failed paste the card may claim a picture it has no bitmap for.
  if ((lpPlace->what & CARD_DRAW_PICTURE) && sys.imagePresent == 1 && hMemDC != 0 && hCardBits != 0)
    StretchBlt(hDC, imageRectLP.left, imageRectLP.top, imageRectLP.right - imageRectLP.left,
               imageRectLP.bottom - imageRectLP.top, hMemDC, 0, 0, actualImageLP.x, actualImageLP.y, SRCCOPY);
  if ((lpPlace->what & CARD_DRAW_SELECTION) && objectSelected != OBJECT_NONE) DrawSelectRect(hDC);
  if (lpPlace->what & CARD_DRAW_TEXT) PaintCardText(hDC, lpPlace);
  if ((lpPlace->what & CARD_DRAW_BORDER) && (lpPlace->lpStop == NULL || *lpPlace->lpStop == 0))
    DrawCardBorder(hDC);

  SetWindowOrg(hDC, (int16_t)LOWORD(dwOrg), (int16_t)HIWORD(dwOrg));
}

// Hidden while the button holds the object.
void DrawSelectRect(HDC hDC) {
  if (mouseDown == 1) return;
  Rectangle(hDC, destRectLP.left, destRectLP.top, destRectLP.right, destRectLP.bottom);
  if (objectSelected == OBJECT_IMAGE) DrawSelectEars(hDC);
}

// Eight handles: the top row left to right, the middle row left and right, the
// bottom row left to right.
void DrawSelectEars(HDC hDC) {
  HBRUSH hOldBrush;
  int16_t xCol[3], yRow[3];
  int16_t n, row, col, x, y;

  hOldBrush = SelectObject(hDC, GetStockObject(BLACK_BRUSH));
  xCol[0] = destRectLP.left;
  xCol[1] = destRectLP.left + (int16_t)(destRectLP.right - destRectLP.left) / 2;
  xCol[2] = destRectLP.right;
  yRow[0] = destRectLP.top;
  yRow[1] = destRectLP.top + (int16_t)(destRectLP.bottom - destRectLP.top) / 2;
  yRow[2] = destRectLP.bottom;

  n = 0;
  for (row = 0; row < 3; row++) {
    for (col = 0; col < 3; col++) {
      if (row == 1 && col == 1) continue;
      x = xCol[col];
      y = yRow[row];
      SetRect(&selectTagRects[n], x - HANDLE_MARGIN, y + HANDLE_MARGIN, x + HANDLE_MARGIN, y - HANDLE_MARGIN);
      Rectangle(hDC, selectTagRects[n].left, selectTagRects[n].top, selectTagRects[n].right,
                selectTagRects[n].bottom);
      n++;
    }
  }
  SelectObject(hDC, hOldBrush);
}

void DrawCardBorder(HDC hDC) {
  HDC hDCGuide;
  HBITMAP hOldBitmap;
  BITMAP bm;
  POINT ptExtLP;

  Rectangle(hDC, 0, 0, cardDimLP.x, cardDimLP.y);
  if (sys.cardType != CARD_INDEX || hCardGuideBMP == 0) return;

  // The guides run 180 twips past the card's lower edge, where the clip cuts them.
  hDCGuide = CreateCompatibleDC(hDC);
  hOldBitmap = SelectObject(hDCGuide, hCardGuideBMP);
  SetMapping(hDCGuide);
  GetObject(hCardGuideBMP, sizeof(BITMAP), &bm);
  ptExtLP.x = bm.bmWidth;
  ptExtLP.y = bm.bmHeight;
  DPtoLP(hDCGuide, &ptExtLP, 1);
  DrawGuide(hDC, hDCGuide, ptExtLP, GUIDE_LEFT_1);
  DrawGuide(hDC, hDCGuide, ptExtLP, GUIDE_LEFT_2);
  SelectObject(hDCGuide, hOldBitmap);
  DeleteDC(hDCGuide);
}

static void DrawGuide(HDC hDC, HDC hDCGuide, POINT ptExtLP, int16_t xLeft) {
  StretchBlt(hDC, xLeft, GUIDE_TOP, GUIDE_WIDTH, GUIDE_HEIGHT, hDCGuide, 0, 0, ptExtLP.x, ptExtLP.y, SRCCOPY);
}

// Invalidates the selected object's area, widened by the handle margin when
// removeEars asks for it, and paints at once when repaint is set.
void CardRepaint(HWND hWnd, BOOL repaint) {
  HDC hDC;
  RECT rcRepaint, rcClient;
  POINT pt[2];

  hDC = GetDC(hWnd);
  SetMapping(hDC);
  rcRepaint = destRectLP;
  if (removeEars == 1) {
    if (rcRepaint.left - HANDLE_MARGIN > 0)
      rcRepaint.left -= HANDLE_MARGIN;
    else
      rcRepaint.left = 0;
    if (rcRepaint.top + HANDLE_MARGIN < 0)
      rcRepaint.top += HANDLE_MARGIN;
    else
      rcRepaint.top = 0;
    if (rcRepaint.right + HANDLE_MARGIN < cardDimLP.x)
      rcRepaint.right += HANDLE_MARGIN;
    else
      rcRepaint.right = cardDimLP.x;
    if (rcRepaint.bottom - HANDLE_MARGIN > cardDimLP.y)
      rcRepaint.bottom -= HANDLE_MARGIN;
    else
      rcRepaint.bottom = cardDimLP.y;
    removeEars = 0;
  }
  pt[0].x = rcRepaint.left;
  pt[0].y = rcRepaint.top;
  pt[1].x = rcRepaint.right;
  pt[1].y = rcRepaint.bottom;
  LPtoDP(hDC, pt, 2);
  ReleaseDC(hWnd, hDC);

  SetRect(&rcRepaint, pt[0].x, pt[0].y, pt[1].x, pt[1].y);
  GetClientRect(hWnd, &rcClient);
  IntersectRect(&rcRepaint, &rcRepaint, &rcClient);
  InvalidateRect(hWnd, &rcRepaint, TRUE);
  if (repaint) UpdateWindow(hWnd);
}

// Copies the clipboard's bitmap into a new monochrome card bitmap of the same pixel
// size and shows it at the card's top-left corner, scaled down with its proportions
// until it fits the card. A clipboard without a bitmap leaves the card as it is; a
// picture the clipboard holds but cannot hand out (more than the system can hold
// as a bitmap) is too large.
void PasteCardBitmap(HWND hWnd) {
  HBITMAP hClipBits, hOldTempBits;
  HDC hTempDC;
  BITMAP bm;
  POINT size;
  BOOL bOpened;
  int16_t height;

  if (hMemDC == 0) return;
  SetMapping(hMemDC);
  bOpened = OpenClipboard(hWnd);
  hClipBits = GetClipboardData(CF_BITMAP);
  if (hClipBits == 0) {
    if (bOpened && IsClipboardFormatAvailable(CF_BITMAP)) Alert(hWnd, "Paste Image too large");
    CloseClipboard();
    return;
  }

  hTempDC = CreateCompatibleDC(hMemDC);
  if (hTempDC == 0) {
    Alert(hWnd, "Cannot create temp DC");
    CloseClipboard();
    return;
  }
  SetMapping(hTempDC);
  hOldTempBits = SelectObject(hTempDC, hClipBits);
  GetObject(hClipBits, sizeof(BITMAP), &bm);

  if (!PictureFitsCard(bm.bmWidth, bm.bmHeight)) {
    Alert(hWnd, "Paste Image too large");
    CloseClipboard();
    SelectObject(hTempDC, hOldTempBits);
    DeleteDC(hTempDC);
    return;
  }
  size.x = bm.bmWidth;
  size.y = bm.bmHeight;
  DPtoLP(hTempDC, &size, 1);

  objectSelected = OBJECT_NONE;
  if (NewCardBitmap(bm.bmWidth, bm.bmHeight)) {
    SetStretchBltMode(hMemDC, COLORONCOLOR);
    actualImageLP = size;
    SetRect(&imageRectLP, 0, 0, size.x, size.y);
    // Taller than the card: as high as the card. Then, also after that, wider than
    // the card: as wide as the card. Both keep the picture's proportions.
    if (cardDimLP.y > size.y) {
      imageRectLP.right = (int16_t)((double)-cardDimLP.y / ((double)-size.y / (double)size.x));
      imageRectLP.bottom = cardDimLP.y;
    }
    if (imageRectLP.right > cardDimLP.x) {
      height = (int16_t)((double)cardDimLP.x / ((double)imageRectLP.right / (double)-imageRectLP.bottom));
      imageRectLP.bottom = -height;
      imageRectLP.right = cardDimLP.x;
    }
    StretchBlt(hMemDC, 0, 0, size.x, size.y, hTempDC, 0, 0, size.x, size.y, SRCCOPY);
    sys.cardChanged = 1;
    sys.imagePresent = 1;
  }

  // The clipboard's bitmap stays the clipboard's.
  SelectObject(hTempDC, hOldTempBits);
  DeleteDC(hTempDC);
  InvalidateRect(hWnd, NULL, TRUE);
  UpdateWindow(hWnd);
  CloseClipboard();
}

// The limit is on the card bitmap a paste makes: one bit a pixel, rows padded to
// 16 bits, whatever colour depth the picture has. A picture whose size in twips
// on this display does not fit a card coordinate is too large as well. The card
// reader holds every picture in a file to the same limit.
BOOL PictureFitsCard(int16_t width, int16_t height) {
  LONG cbCard, cxTwips, cyTwips;

  if (hMemDC == 0 || width <= 0 || height <= 0) return FALSE;
  cbCard = (LONG)height * ((((LONG)width + 15) / 16) * 2);
  cxTwips = (LONG)width * TWIPS_PER_INCH / GetDeviceCaps(hMemDC, LOGPIXELSX);
  cyTwips = (LONG)height * TWIPS_PER_INCH / GetDeviceCaps(hMemDC, LOGPIXELSY);
  return cbCard <= PASTE_LIMIT && cxTwips <= MAX_TWIPS && cyTwips <= MAX_TWIPS;
}

// Which edges of the selected object follow the mouse: all four to move it, the
// edges of the handle being dragged to stretch the picture. Text is only moved.
void SetStretch(void) {
  if (objectSelected != OBJECT_IMAGE) imageCorner = 0;
  SetRect(&rStretch, 1, 1, 1, 1);
  switch (imageCorner) {
    case 1:  // top-left
      SetRect(&rStretch, 1, 1, 0, 0);
      break;
    case 2:  // top middle
      SetRect(&rStretch, 0, 1, 0, 0);
      break;
    case 3:  // top-right
      SetRect(&rStretch, 0, 1, 1, 0);
      break;
    case 4:  // left middle
      SetRect(&rStretch, 1, 0, 0, 0);
      break;
    case 5:  // right middle
      SetRect(&rStretch, 0, 0, 1, 0);
      break;
    case 6:  // bottom-left
      SetRect(&rStretch, 1, 0, 0, 1);
      break;
    case 7:  // bottom middle
      SetRect(&rStretch, 0, 0, 0, 1);
      break;
    case 8:  // bottom-right
      SetRect(&rStretch, 0, 0, 1, 1);
      break;
    default:
      break;
  }
}

void KeepMinimumSize(void) {
  if (destRectLP.left + MIN_OBJECT_SIZE >= destRectLP.right)
    destRectLP.right = destRectLP.left + MIN_OBJECT_SIZE;
  if (destRectLP.top - MIN_OBJECT_SIZE <= destRectLP.bottom)
    destRectLP.bottom = destRectLP.top - MIN_OBJECT_SIZE;
}

// mode not 0: card order, top above bottom (top > bottom). mode 0: the order of
// PtInRect, top numerically smaller than bottom.
void OrderRect(LPRECT lpRect, int16_t mode) {
  RECT rc = *lpRect;

  lpRect->left = rc.left < rc.right ? rc.left : rc.right;
  lpRect->right = rc.left < rc.right ? rc.right : rc.left;
  if (mode != 0) {
    lpRect->top = rc.top > rc.bottom ? rc.top : rc.bottom;
    lpRect->bottom = rc.top > rc.bottom ? rc.bottom : rc.top;
  } else {
    lpRect->top = rc.top < rc.bottom ? rc.top : rc.bottom;
    lpRect->bottom = rc.top < rc.bottom ? rc.bottom : rc.top;
  }
}
