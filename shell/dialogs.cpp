// dialogs.cpp - the skeleton every dialog of VELLUMAT follows, its helpers, and
// the program's own two small dialogs.
//
// Every dialog procedure answers TRUE for what it handled and FALSE for the rest:
// WM_INITDIALOG centres it over the main window (CwCenter) and, in a dialog that
// needs scratch space, empties its own szarWorkBuf; WM_CLOSE posts IDCANCEL, so
// the close box is exactly Cancel; WM_CONTEXTHELP shows the dialog's help topic. Fields are checked on OK
// with nCwNumericValidate / nCwSignedNumericValidate (a beep through WM_FIELDERROR) and nRequired (a message
// box). Start reading at INTROMsgProc, the start-up chooser; ABOUTMsgProc adds the bouncing picture.
#include "shell/dialogs.h"

#include "canvas/paint.h"
#include "resources/vellumat_res.h"
#include "shell/state.h"

#define FORMAT_SIZE 80  // templates of nRequired: 79 characters and the NUL

// The template characters that mark a position to be filled.
#define IS_FORMAT_PLACE(c) ((c) == 'X' || (c) == 'x' || (c) == '9' || (c) == '?')
#define FORMAT_BLANK_MARK '^'
#define FORMAT_REQUIRED_OFF "NULL"

// The About box's animation.
#define ABOUT_TIMER 1
#define ABOUT_TICK_MS 80
#define ABOUT_FIRST_TICK 32000  // bounceWait before the first frame
#define ABOUT_REST_TICKS 30     // ticks without a frame after the first one
#define ABOUT_X_START 32
#define ABOUT_Y_START 40
#define ABOUT_RADIUS 16
#define ABOUT_STEP 4
#define ABOUT_SIZE 32

// State of the About box's picture, set afresh at every WM_INITDIALOG; all in
// client pixels of the box.
static HBITMAP hBitmap = 0;         // the BALL picture; 0 whenever the box is not showing
static int16_t bounce = 0;          // 1 while the animation timer runs
static int16_t bounceWait = 0;      // ticks left before the picture moves
static int16_t xCenter, yCenter;    // centre of the picture
static int16_t cxRadius, cyRadius;  // half size for the edge test
static int16_t cxMove, cyMove;      // step per frame
static int16_t cxTotal, cyTotal;    // size of the picture as drawn
static int16_t cxClient, cyClient;  // size of the box's client area

static void AboutInit(HWND hWndDlg);
static void AboutTick(HWND hWndDlg);
static void AboutDrawFrame(HWND hWndDlg);
static void AboutEnd(HWND hWndDlg, int16_t nResult);

void CwCenter(HWND hWnd, int16_t nTop) {
  RECT rcDlg, rcMain;
  POINT ptCentre;
  int16_t w, h, x, y;

  GetWindowRect(hWnd, &rcDlg);
  w = rcDlg.right - rcDlg.left;
  h = rcDlg.bottom - rcDlg.top;

  GetClientRect(hWndMain, &rcMain);
  ptCentre.x = (int16_t)(rcMain.right - rcMain.left) / 2;
  ptCentre.y = (int16_t)(rcMain.bottom - rcMain.top) / 2;
  ClientToScreen(hWndMain, &ptCentre);

  // Not clamped: a dialog wider than the main window reaches past its left edge.
  x = ptCentre.x - w / 2;
  y = ptCentre.y - h / 2;
  if (nTop != 0) y = y + nTop;
  MoveWindow(hWnd, x, y, w, h, FALSE);
}

int16_t nCwNumericValidate(LPCSTR szString) {
  int16_t i;

  for (i = 0; szString[i] != '\0'; i++)
    if (szString[i] < '0' || szString[i] > '9') return 0;
  return 1;
}

int16_t nCwSignedNumericValidate(LPCSTR szString) {
  int16_t i;

  for (i = 0; szString[i] != '\0'; i++) {
    if (szString[i] >= '0' && szString[i] <= '9') continue;
    if (i == 0 && (szString[i] == '-' || szString[i] == '+')) continue;
    return 0;
  }
  return 1;
}

// nSw 3: digits become blanks. nSw 2: the template mask, blanks become '^' and the
// places to fill blanks. Otherwise the display mask: places to fill become blanks.
void CreateFormatString(LPSTR szOutstring, LPCSTR szInstring, int16_t nSw) {
  int16_t i;
  char c;

  for (i = 0; szInstring[i] != '\0'; i++) {
    c = szInstring[i];
    if (nSw == 3) {
      if (c >= '0' && c <= '9') c = ' ';
    } else if (nSw == 2) {
      if (c == ' ')
        c = FORMAT_BLANK_MARK;
      else if (IS_FORMAT_PLACE(c))
        c = ' ';
    } else {
      if (IS_FORMAT_PLACE(c)) c = ' ';
    }
    szOutstring[i] = c;
  }
  szOutstring[i] = '\0';
}

int16_t nRequired(LPCSTR szInstring, LPCSTR format) {
  char szTemplate[FORMAT_SIZE];
  char szMask[FORMAT_SIZE];
  char szDisplay[FORMAT_SIZE];
  int16_t i, nLength, nFormatLength;

  if (lstrcmp(format, FORMAT_REQUIRED_OFF) == 0) return szInstring[0] != '\0';

  // A longer template is cut to what the masks can hold.
  for (i = 0; i < FORMAT_SIZE - 1 && format[i] != '\0'; i++) szTemplate[i] = format[i];
  szTemplate[i] = '\0';
  CreateFormatString(szMask, szTemplate, 2);
  CreateFormatString(szDisplay, szTemplate, 1);

  nLength = lstrlen(szInstring);
  nFormatLength = lstrlen(szTemplate);
  for (i = 0; i <= nLength && i <= nFormatLength; i++) {
    if (szMask[i] == szDisplay[i] && szDisplay[i] != ' ') continue;  // a literal of the template
    if (szInstring[i] == ' ' && szMask[i] != FORMAT_BLANK_MARK) return 0;
  }
  return 1;
}

// The start-up chooser: which kind of card to design. 1 with sys.cardType set, or
// 0 when cancelled with sys.cardType left alone.
BOOL FAR PASCAL INTROMsgProc(HWND hWndDlg, UINT Message, WPARAM wParam, LPARAM lParam) {
  (void)lParam;
  switch (Message) {
    case WM_INITDIALOG:
      CwCenter(hWndDlg, 0);
      return TRUE;

    case WM_CLOSE:
      PostMessage(hWndDlg, WM_COMMAND, IDCANCEL, 0);
      return TRUE;

    case WM_COMMAND:
      switch (wParam) {
        case IDC_INTRO_BUSINESS:
          sys.cardType = CARD_BUSINESS;
          EndDialog(hWndDlg, 1);
          return TRUE;
        case IDC_INTRO_INDEX:
          sys.cardType = CARD_INDEX;
          EndDialog(hWndDlg, 1);
          return TRUE;
        case IDC_INTRO_INVITATION:
          sys.cardType = CARD_INVITATION;
          EndDialog(hWndDlg, 1);
          return TRUE;
        case IDCANCEL:
          EndDialog(hWndDlg, 0);
          return TRUE;
      }
      return FALSE;

    case WM_CONTEXTHELP:
      WinHelp(hWndDlg, szarHelpFile, HELP_CONTEXT, HELPID_INTRO);
      return TRUE;
  }
  return FALSE;
}

// The About box: 1 for OK, 0 for Cancel or Close.
BOOL FAR PASCAL ABOUTMsgProc(HWND hWndDlg, UINT Message, WPARAM wParam, LPARAM lParam) {
  (void)lParam;
  switch (Message) {
    case WM_INITDIALOG:
      CwCenter(hWndDlg, 0);
      AboutInit(hWndDlg);
      return TRUE;

    case WM_TIMER:
      AboutTick(hWndDlg);
      return TRUE;

    case WM_CLOSE:
      PostMessage(hWndDlg, WM_COMMAND, IDCANCEL, 0);
      return TRUE;

    case WM_COMMAND:
      switch (wParam) {
        case IDOK:
          AboutEnd(hWndDlg, 1);
          return TRUE;
        case IDCANCEL:
          AboutEnd(hWndDlg, 0);
          return TRUE;
      }
      return FALSE;

    case WM_CONTEXTHELP:
      WinHelp(hWndDlg, szarHelpFile, HELP_CONTEXT, HELPID_ABOUT);
      return TRUE;
  }
  return FALSE;
}

// Without a timer the box works as well, only without its picture.
static void AboutInit(HWND hWndDlg) {
  RECT rc;

  bounceWait = ABOUT_FIRST_TICK;
  if (SetTimer(hWndDlg, ABOUT_TIMER, ABOUT_TICK_MS, NULL) == 0) {
    bounce = 0;
    return;
  }
  bounce = 1;
  GetClientRect(hWndDlg, &rc);
  cxClient = rc.right - rc.left;
  cyClient = rc.bottom - rc.top;
  xCenter = ABOUT_X_START;
  yCenter = ABOUT_Y_START;
  cxRadius = ABOUT_RADIUS;
  cyRadius = ABOUT_RADIUS;
  cxMove = ABOUT_STEP;
  cyMove = ABOUT_STEP;
  cxTotal = ABOUT_SIZE;
  cyTotal = ABOUT_SIZE;
  hBitmap = LoadBitmap(hInst, "BALL");
}

// The first tick shows the picture, the next ABOUT_REST_TICKS show nothing, and
// from then on every tick moves it one step.
static void AboutTick(HWND hWndDlg) {
  if (hBitmap == 0) return;
  if (bounceWait == ABOUT_FIRST_TICK) {
    bounceWait = ABOUT_REST_TICKS;
    AboutDrawFrame(hWndDlg);
  } else if (bounceWait != 0) {
    bounceWait--;
  } else {
    AboutDrawFrame(hWndDlg);
  }
}

// Nothing erases the previous frame: the new one covers all of it but a strip
// ABOUT_STEP pixels wide.
static void AboutDrawFrame(HWND hWndDlg) {
  HDC hDC, hDCMem;
  HBITMAP hOldBitmap;

  hDC = GetDC(hWndDlg);
  hDCMem = CreateCompatibleDC(hDC);
  hOldBitmap = SelectObject(hDCMem, hBitmap);
  BitBlt(hDC, xCenter - cxTotal / 2, yCenter - cyTotal / 2, cxTotal, cyTotal, hDCMem, 0, 0, SRCCOPY);
  SelectObject(hDCMem, hOldBitmap);
  ReleaseDC(hWndDlg, hDC);
  DeleteDC(hDCMem);

  // The edges are tested after the move, so a frame may reach a little past the
  // right or bottom edge, where it is clipped.
  xCenter += cxMove;
  yCenter += cyMove;
  if (xCenter + cxRadius >= cxClient || xCenter - cxRadius <= 0) cxMove = -cxMove;
  if (yCenter + cyRadius >= cyClient || yCenter - cyRadius <= 0) cyMove = -cyMove;
}

static void AboutEnd(HWND hWndDlg, int16_t nResult) {
  if (bounce == 1) {
    KillTimer(hWndDlg, ABOUT_TIMER);
    bounce = 0;
  }
  if (hBitmap != 0) {
    DeleteObject(hBitmap);
    hBitmap = 0;
  }
  EndDialog(hWndDlg, nResult);
}
