// framelet.cpp - FRAMELET, "Framelet for Windows bitmap capture to clipboard".
//
// One window, "Cliptor", with a menu bar of four commands. Start Capture takes the
// mouse and shrinks the window to its icon; the user then drags a rectangle
// anywhere on the screen with the left button while an inverted outline follows
// the mouse; on release the screen pixels inside the rectangle are copied into a
// bitmap, the bitmap is handed to the clipboard and the window shows it. Clear
// Buffer empties the clipboard. The window always shows whatever bitmap the
// clipboard holds, scaled to the size of the last capture.
//
// To understand everything else, start reading WinMain().
#include "capture/framelet.h"

#include "framelet_res.h"

// --- constants ----------------------------------------------------------------

static const char szAppName[] = "Cliptor";
static const char szHelpCaption[] = "Cliptor Help";
static const char szIconName[] = "CLIPTOR";
static const char szAboutText[] =
    "Screen Capture Program\n"
    " Version 1.00\n"
    "(c) The Vellumate Project";
static const char szHelpText[] =
    "Click on Start Capture, move cross-hair to\n"
    "desired location, press and hold mouse button, drag select box to desired "
    "location, then release ";

// --- module state ---------------------------------------------------------------

// Coordinates are client pixels of the main window.
static int16_t bArmed = 0;       // 1 from Start Capture until the end of the drag
static int16_t bDragging = 0;    // 1 from the press that starts the rectangle until its release
static POINT ptAnchor = {0, 0};  // corner where the drag began
static POINT ptCorner = {0, 0};  // opposite corner of the rectangle as last drawn
int16_t cxCapture = 0;
int16_t cyCapture = 0;
static HINSTANCE hInst = 0;  // recorded at WM_CREATE, for loading the icon

static BOOL RegisterCliptorClass(HINSTANCE hInstance);
static void StartCapture(HWND hWnd);
static void ClearBuffer(HWND hWnd);
static void BeginSelectBox(HWND hWnd, LPARAM lParam);
static void FollowSelectBox(HWND hWnd, LPARAM lParam);
static void FinishSelectBox(HWND hWnd, LPARAM lParam);
static void CopyScreenToClipboard(HWND hWnd, POINT ptEnd);
static POINT MousePoint(LPARAM lParam);

// --- program entry --------------------------------------------------------------

int PASCAL WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpszCmdLine, int16_t nCmdShow) {
  MSG msg;
  HWND hWnd;

  (void)lpszCmdLine;
  if (!hPrevInstance && !RegisterCliptorClass(hInstance)) return 0;

  hWnd =
      CreateWindow(szAppName, szAppName, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                   GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYMENU) * 8, 0, 0, hInstance, NULL);
  // Without its window the program has nothing to show and no way to be closed.
  if (!hWnd) return 0;

  ShowWindow(hWnd, nCmdShow);
  UpdateWindow(hWnd);

  while (GetMessage(&msg, 0, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return msg.wParam;
}

static BOOL RegisterCliptorClass(HINSTANCE hInstance) {
  WNDCLASS wc;

  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = WndProc;
  wc.cbClsExtra = 0;
  wc.cbWndExtra = 0;
  wc.hInstance = hInstance;
  wc.hIcon = 0;  // the window draws its own icon when minimised
  wc.hCursor = LoadCursor(0, IDC_ARROW);
  wc.hbrBackground = GetStockObject(WHITE_BRUSH);
  wc.lpszMenuName = szAppName;
  wc.lpszClassName = szAppName;
  return RegisterClass(&wc);
}

// --- the window procedure ---------------------------------------------------------

LONG FAR PASCAL WndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  PAINTSTRUCT ps;

  switch (message) {
    case WM_CREATE:
      hInst = GetWindowWord(hWnd, GWW_HINSTANCE);
      return 0;

    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;

    case WM_PAINT:
      BeginPaint(hWnd, &ps);
      PaintBuffer(hWnd, ps.hdc, cxCapture, cyCapture);
      EndPaint(hWnd, &ps);
      return 0;

    case WM_COMMAND:
      switch (wParam) {
        case IDM_STARTCAPTURE:
          StartCapture(hWnd);
          return 0;
        case IDM_CLEARBUFFER:
          ClearBuffer(hWnd);
          return 0;
        case IDM_ABOUT:
          MessageBox(hWnd, szAboutText, szAppName, MB_OK);
          return 0;
        case IDM_HELP:
          MessageBox(hWnd, szHelpText, szHelpCaption, MB_OK);
          return 0;
      }
      break;

    case WM_LBUTTONDOWN:
      BeginSelectBox(hWnd, lParam);
      return 0;

    case WM_MOUSEMOVE:
      FollowSelectBox(hWnd, lParam);
      return 0;

    case WM_LBUTTONUP:
      FinishSelectBox(hWnd, lParam);
      return 0;
  }
  return DefWindowProc(hWnd, message, wParam, lParam);
}

// --- commands -----------------------------------------------------------------------

// The window gets out of the way of the screen area to be captured, and the mouse
// comes to it wherever it goes.
static void StartCapture(HWND hWnd) {
  bArmed = 1;
  bDragging = 0;
  SetCapture(hWnd);
  SetCursor(LoadCursor(0, IDC_CROSS));
  CloseWindow(hWnd);
}

static void ClearBuffer(HWND hWnd) {
  OpenClipboard(hWnd);
  EmptyClipboard();
  CloseClipboard();
  InvalidateRect(hWnd, NULL, TRUE);
}

// --- the drag -----------------------------------------------------------------------------

// Only the first press after Start Capture starts a rectangle.
static void BeginSelectBox(HWND hWnd, LPARAM lParam) {
  if (bArmed != 1) return;
  bDragging = 1;
  ptAnchor = MousePoint(lParam);
  ptCorner = ptAnchor;
  DrawSelectBox(hWnd, ptAnchor, ptAnchor);
  SetCursor(LoadCursor(0, IDC_CROSS));
}

static void FollowSelectBox(HWND hWnd, LPARAM lParam) {
  POINT pt;

  if (bDragging != 1) return;
  pt = MousePoint(lParam);
  DrawSelectBox(hWnd, ptAnchor, ptCorner);
  DrawSelectBox(hWnd, ptAnchor, pt);
  ptCorner = pt;
}

// Any release of the left button over the window brings it back to its normal
// size, also when no drag was in progress.
static void FinishSelectBox(HWND hWnd, LPARAM lParam) {
  if (bDragging == 1) {
    bArmed = 0;
    bDragging = 0;
    SetCursor(LoadCursor(0, IDC_ARROW));
    ReleaseCapture();
    CopyScreenToClipboard(hWnd, MousePoint(lParam));
  }
  ShowWindow(hWnd, SW_RESTORE);
}

// The last outline is erased first, so it is not part of the copy. The copy is
// taken from the rectangle's top-left corner, so it is upright whichever way the
// mouse was dragged. A rectangle without width or height gives no bitmap: then
// the user hears a beep and the clipboard keeps what it had.
static void CopyScreenToClipboard(HWND hWnd, POINT ptEnd) {
  HDC hDC, hMemDC;
  HBITMAP hBitmap;
  int16_t x, y;

  DrawSelectBox(hWnd, ptAnchor, ptCorner);
  cxCapture = ptAnchor.x > ptEnd.x ? ptAnchor.x - ptEnd.x : ptEnd.x - ptAnchor.x;
  cyCapture = ptAnchor.y > ptEnd.y ? ptAnchor.y - ptEnd.y : ptEnd.y - ptAnchor.y;
  x = ptAnchor.x < ptEnd.x ? ptAnchor.x : ptEnd.x;
  y = ptAnchor.y < ptEnd.y ? ptAnchor.y : ptEnd.y;

  hDC = GetDC(hWnd);
  hMemDC = CreateCompatibleDC(hDC);
  hBitmap = CreateCompatibleBitmap(hDC, cxCapture, cyCapture);
  if (hBitmap) {
    HBITMAP hOldBitmap = SelectObject(hMemDC, hBitmap);
    StretchBlt(hMemDC, 0, 0, cxCapture, cyCapture, hDC, x, y, cxCapture, cyCapture, SRCCOPY);
    SelectObject(hMemDC, hOldBitmap);
    OpenClipboard(hWnd);
    EmptyClipboard();
    // From here on the bitmap is the clipboard's: no handle is kept.
    SetClipboardData(CF_BITMAP, hBitmap);
    CloseClipboard();
    InvalidateRect(hWnd, NULL, TRUE);
  } else {
    MessageBeep(0);
  }
  DeleteDC(hMemDC);
  ReleaseDC(hWnd, hDC);
}

// Inverts the outline of the rectangle with corners ptFrom and ptTo (client
// coordinates of hWnd) directly on the screen. Each line leaves out its end point,
// so every pixel of the outline is inverted exactly once and a second call with
// the same corners restores the screen.
void DrawSelectBox(HWND hWnd, POINT ptFrom, POINT ptTo) {
  HDC hDC;

  hDC = CreateDC("DISPLAY", NULL, NULL, NULL);
  ClientToScreen(hWnd, &ptFrom);
  ClientToScreen(hWnd, &ptTo);
  SetROP2(hDC, R2_NOT);
  MoveTo(hDC, ptFrom.x, ptFrom.y);
  LineTo(hDC, ptTo.x, ptFrom.y);
  LineTo(hDC, ptTo.x, ptTo.y);
  LineTo(hDC, ptFrom.x, ptTo.y);
  LineTo(hDC, ptFrom.x, ptFrom.y);
  DeleteDC(hDC);
}

// --- painting -------------------------------------------------------------------------------

// Minimised, the window shows its icon. Otherwise it shows the clipboard's bitmap,
// whoever put it there, scaled to the size of the last capture; before the first
// capture that size is nothing, and the window stays white.
void PaintBuffer(HWND hWnd, HDC hDC, int16_t cx, int16_t cy) {
  HBITMAP hBitmap, hOldBitmap;
  HDC hMemDC;
  BITMAP bm;

  if (IsIconic(hWnd)) {
    HICON hIcon = LoadIcon(hInst, szIconName);
    if (hIcon) DrawIcon(hDC, 1, 1, hIcon);
    return;
  }

  if (!OpenClipboard(hWnd)) return;
  hBitmap = GetClipboardData(CF_BITMAP);
  if (hBitmap) {
    hMemDC = CreateCompatibleDC(hDC);
    hOldBitmap = SelectObject(hMemDC, hBitmap);
    GetObject(hBitmap, sizeof(BITMAP), &bm);
    SetStretchBltMode(hDC, COLORONCOLOR);
    StretchBlt(hDC, 0, 0, cx, cy, hMemDC, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
    SelectObject(hMemDC, hOldBitmap);
    DeleteDC(hMemDC);
  }
  CloseClipboard();
}

// --- helpers --------------------------------------------------------------------------------

// x in the low word, y in the high word, both signed: while the window is an icon
// the mouse is mostly left of or above its client area.
static POINT MousePoint(LPARAM lParam) {
  POINT pt;

  pt.x = (int16_t)LOWORD(lParam);
  pt.y = (int16_t)HIWORD(lParam);
  return pt;
}
