// preview.cpp - module PRINT, its preview side: File > Print preview, the sheet
// as the print job would print it, on the printer's paper.
//
// PreviewCard asks the default printer for its resolution, its paper, the corner
// of the printable area on it and the calibration its driver applies to every
// page, then runs the dialog PREVIEW. The dialog opens on sheet 1 of what Print
// Final would print with the Copies of the Print dialog (1 when there are none);
// its buttons, Page Up and Page Down page through the sheets, and one switches
// to the Sample and back. A sheet whose places leave the printer's printable area
// is not shown: the user is told so, in the words of Print.
//
// A sheet is drawn once into a bitmap of the paper, at half the screen's
// resolution (less when the paper would not fit): the job's twips mapping, moved
// and scaled as the driver moves and scales its pages, then the job's own steps,
// the sample outline and every place by the card renderer, with the numbers and
// auto-text elements the job gives that sheet. The dialog paints that bitmap
// below its buttons. Drawing a sheet changes nothing of the card: the running
// numbers are put back, and the auto-text file is open only while a sheet is
// drawn. Start reading at PreviewCard.
#include "print/preview.h"

#include "canvas/paint.h"
#include "files/save.h"
#include "print/internal.h"
#include "print/print.h"
#include "resources/vellumat_res.h"
#include "shell/dialogs.h"
#include "shell/state.h"

#define PREVIEW_MARGIN 6        // pixels between the dialog's edges or buttons and the sheet's area
#define PREVIEW_EXT_FACTOR 20   // twips mapping: 1440 x this twips to the window's extent
#define PREVIEW_SCALE_ONE 1000  // a calibration scale of 1:1, per mille

// What the printer prints a sheet on, and where on it, in the printer's pixels.
typedef struct tagPREVIEWPAPER {
  int16_t dpiX;  // the printer's pixels to the inch
  int16_t dpiY;
  POINT paperDP;    // the paper
  POINT offsetDP;   // the printable area's corner on the paper: the sheet's origin
  CALIBRATION cal;  // the shift and scale the driver applies to every page
} tPREVIEWPAPER;

static tPREVIEWPAPER previewPaper;
static BOOL bPreviewFits = TRUE;  // every place of the sheet lies in the printable area
int16_t previewDPI = 0;
RECT rcPreviewPaper = {0, 0, 0, 0};
int16_t previewMode = PRINT_FINAL;
int16_t previewSheet = 1;
int16_t previewSheets = 1;
static HWND hDlgPREVIEW = 0;
static HDC hPreviewDC = 0;  // the sheet's bitmap, selected
static HBITMAP hPreviewBits = 0;
static HBITMAP hOldPreviewBits = 0;
static HOOKPROC lpfnPreviewHook = NULL;     // turns Page Up and Page Down into the buttons
static HOOKPROC lpfnPreviewDefHook = NULL;  // the hook installed before it

static BOOL ReadPreviewPaper(void);
static DWORD FAR PASCAL PreviewHookProc(int16_t nCode, WPARAM wParam, LPARAM lParam);
static void PreviewOnScreen(HWND hWndDlg);
static void PreviewInit(HWND hWndDlg);
static void PreviewShow(HWND hWndDlg);
static void PreviewDrawSheet(void);
static int16_t PreviewPixels(LONG n, int16_t dpi);
static void PreviewSkipSheets(int16_t cardCount, int16_t sheets);
static LPSTR PreviewLineText(int16_t oIndex);
static void PreviewPaint(HWND hWndDlg);
static void PreviewFree(void);

void PreviewCard(HWND hWnd) {
  DLGPROC lpProc;
  int16_t copies = (int16_t)LOWORD(Prreq.copyCount);

  if (!ReadPreviewPaper()) {
    MessageBeep(0);
    Alert(hWnd, "Cannot Access Printer");
    return;
  }
  // A sheet the printer would refuse is told as Print tells it, not shown cut.
  if (!bPreviewFits) {
    Alert(hWnd, MSG_SHEET_TOO_BIG);
    return;
  }
  previewMode = PRINT_FINAL;
  previewSheet = 1;
  previewSheets = copies > 0 ? copies : 1;

  lpfnPreviewHook = MakeProcInstance(PreviewHookProc, hInst);
  lpfnPreviewDefHook = SetWindowsHook(WH_MSGFILTER, lpfnPreviewHook);
  lpProc = MakeProcInstance(PREVIEWMsgProc, hInst);
  DialogBox(hInst, "PREVIEW", hWnd, lpProc);
  FreeProcInstance(lpProc);
  UnhookWindowsHook(WH_MSGFILTER, lpfnPreviewHook);
  FreeProcInstance(lpfnPreviewHook);
  lpfnPreviewHook = NULL;
  PreviewFree();
}

// The printer's page as the job will find it; a printer that cannot tell its paper
// is taken to be its printable area, one that applies no calibration to apply none.
static BOOL ReadPreviewPaper(void) {
  HDC hDC;
  int16_t escape;

  hDC = GetPrinter(0);
  if (hDC == 0) return FALSE;
  previewPaper.dpiX = GetDeviceCaps(hDC, LOGPIXELSX);
  previewPaper.dpiY = GetDeviceCaps(hDC, LOGPIXELSY);
  escape = GETPHYSPAGESIZE;
  if (Escape(hDC, QUERYESCSUPPORT, sizeof(escape), (LPCSTR)&escape, NULL) <= 0 ||
      Escape(hDC, GETPHYSPAGESIZE, 0, NULL, &previewPaper.paperDP) <= 0 ||
      Escape(hDC, GETPRINTINGOFFSET, 0, NULL, &previewPaper.offsetDP) <= 0) {
    previewPaper.paperDP.x = GetDeviceCaps(hDC, HORZRES);
    previewPaper.paperDP.y = GetDeviceCaps(hDC, VERTRES);
    previewPaper.offsetDP.x = 0;
    previewPaper.offsetDP.y = 0;
  }
  escape = GETCALIBRATION;
  if (Escape(hDC, QUERYESCSUPPORT, sizeof(escape), (LPCSTR)&escape, NULL) <= 0 ||
      Escape(hDC, GETCALIBRATION, 0, NULL, &previewPaper.cal) <= 0) {
    previewPaper.cal.xShift = 0;
    previewPaper.cal.yShift = 0;
    previewPaper.cal.scale = PREVIEW_SCALE_ONE;
  }
  SetMapping(hDC);
  bPreviewFits = SheetFitsPrintableArea(hDC);
  DeleteDC(hDC);
  return previewPaper.dpiX > 0 && previewPaper.dpiY > 0 && previewPaper.paperDP.x > 0 &&
         previewPaper.paperDP.y > 0;
}

// Page Up and Page Down page through the sheets wherever the focus is in the dialog.
static DWORD FAR PASCAL PreviewHookProc(int16_t nCode, WPARAM wParam, LPARAM lParam) {
  LPMSG lpMsg = (LPMSG)FARPTR(lParam);

  if (nCode == MSGF_DIALOGBOX && lpMsg != NULL && lpMsg->message == WM_KEYDOWN && hDlgPREVIEW != 0 &&
      (lpMsg->hwnd == hDlgPREVIEW || IsChild(hDlgPREVIEW, lpMsg->hwnd)) &&
      (lpMsg->wParam == VK_PRIOR || lpMsg->wParam == VK_NEXT)) {
    PostMessage(hDlgPREVIEW, WM_COMMAND, lpMsg->wParam == VK_PRIOR ? IDC_PREVIEW_PREV : IDC_PREVIEW_NEXT, 0);
    return 1;
  }
  return DefHookProc(nCode, wParam, lParam, &lpfnPreviewDefHook);
}

BOOL FAR PASCAL PREVIEWMsgProc(HWND hWndDlg, UINT Message, WPARAM wParam, LPARAM lParam) {
  (void)lParam;
  switch (Message) {
    case WM_INITDIALOG:
      // The first button is greyed on the first sheet: the focus starts on Next.
      PreviewInit(hWndDlg);
      SetFocus(GetDlgItem(
          hWndDlg, IsWindowEnabled(GetDlgItem(hWndDlg, IDC_PREVIEW_NEXT)) ? IDC_PREVIEW_NEXT : IDCANCEL));
      return FALSE;

    case WM_PAINT:
      PreviewPaint(hWndDlg);
      return TRUE;

    case WM_CLOSE:
      PostMessage(hWndDlg, WM_COMMAND, IDCANCEL, 0);
      return TRUE;

    case WM_COMMAND:
      switch (wParam) {
        case IDC_PREVIEW_PREV:
          if (previewMode == PRINT_FINAL && previewSheet > 1) previewSheet--;
          PreviewShow(hWndDlg);
          return TRUE;
        case IDC_PREVIEW_NEXT:
          if (previewMode == PRINT_FINAL && previewSheet < previewSheets) previewSheet++;
          PreviewShow(hWndDlg);
          return TRUE;
        case IDC_PREVIEW_MODE:
          previewMode = previewMode == PRINT_FINAL ? PRINT_SAMPLE : PRINT_FINAL;
          PreviewShow(hWndDlg);
          return TRUE;
        case IDCANCEL:
          EndDialog(hWndDlg, 0);
          return TRUE;
      }
      return FALSE;

    case WM_CONTEXTHELP:
      WinHelp(hWndDlg, szarHelpFile, HELP_CONTEXT, HELPID_PREVIEW);
      return TRUE;

    case WM_DESTROY:
      hDlgPREVIEW = 0;
      return FALSE;
  }
  return FALSE;
}

// A screen lower than the dialog (a small one, or one at a large scale) gets the
// dialog as high as the screen, and the sheet less resolution; the dialog stands
// on the screen, however the main window lies.
static void PreviewOnScreen(HWND hWndDlg) {
  RECT rc;
  int16_t cx, cy, cyScreen, y;

  GetWindowRect(hWndDlg, &rc);
  cx = rc.right - rc.left;
  cy = rc.bottom - rc.top;
  cyScreen = GetSystemMetrics(SM_CYSCREEN);
  if (cy > cyScreen) cy = cyScreen;
  y = rc.top;
  if (y + cy > cyScreen) y = cyScreen - cy;
  if (y < 0) y = 0;
  if (y != rc.top || cy != rc.bottom - rc.top) MoveWindow(hWndDlg, rc.left, y, cx, cy, FALSE);
}

// The sheet's area lies below the buttons. The paper is shown whole in it, at half
// the screen's resolution or less, centred.
static void PreviewInit(HWND hWndDlg) {
  HDC hDC;
  RECT rcClient, rcButton;
  POINT pt;
  int16_t cxArea, cyArea, dpi;

  hDlgPREVIEW = hWndDlg;
  CwCenter(hWndDlg, 0);
  PreviewOnScreen(hWndDlg);
  GetClientRect(hWndDlg, &rcClient);
  GetWindowRect(GetDlgItem(hWndDlg, IDCANCEL), &rcButton);
  pt.x = rcButton.right;
  pt.y = rcButton.bottom;
  ScreenToClient(hWndDlg, &pt);
  cxArea = rcClient.right - 2 * PREVIEW_MARGIN;
  cyArea = rcClient.bottom - pt.y - 2 * PREVIEW_MARGIN;

  hDC = GetDC(hWndDlg);
  dpi = GetDeviceCaps(hDC, LOGPIXELSY) / 2;
  ReleaseDC(hWndDlg, hDC);
  if ((LONG)previewPaper.paperDP.x * dpi > (LONG)cxArea * previewPaper.dpiX)
    dpi = (int16_t)((LONG)cxArea * previewPaper.dpiX / previewPaper.paperDP.x);
  if ((LONG)previewPaper.paperDP.y * dpi > (LONG)cyArea * previewPaper.dpiY)
    dpi = (int16_t)((LONG)cyArea * previewPaper.dpiY / previewPaper.paperDP.y);
  previewDPI = dpi > 0 ? dpi : 1;

  rcPreviewPaper.right = (int16_t)((LONG)previewPaper.paperDP.x * previewDPI / previewPaper.dpiX);
  rcPreviewPaper.bottom = (int16_t)((LONG)previewPaper.paperDP.y * previewDPI / previewPaper.dpiY);
  rcPreviewPaper.left = PREVIEW_MARGIN + (cxArea - rcPreviewPaper.right) / 2;
  rcPreviewPaper.top = pt.y + PREVIEW_MARGIN + (cyArea - rcPreviewPaper.bottom) / 2;
  rcPreviewPaper.right += rcPreviewPaper.left;
  rcPreviewPaper.bottom += rcPreviewPaper.top;
  PreviewShow(hWndDlg);
}

// The sheet of the mode and number, its line and the buttons that can go on from it.
static void PreviewShow(HWND hWndDlg) {
  char szStatus[32];
  BOOL bFinal = previewMode == PRINT_FINAL;
  HWND hFocus = GetFocus();

  PreviewDrawSheet();
  if (bFinal)
    wsprintf(szStatus, "Sheet %d of %d", previewSheet, previewSheets);
  else
    lstrcpy(szStatus, "Sample");
  SetDlgItemText(hWndDlg, IDC_PREVIEW_STATUS, szStatus);
  SetDlgItemText(hWndDlg, IDC_PREVIEW_MODE, bFinal ? "&Sample" : "&Final");
  EnableWindow(GetDlgItem(hWndDlg, IDC_PREVIEW_PREV), bFinal && previewSheet > 1);
  EnableWindow(GetDlgItem(hWndDlg, IDC_PREVIEW_NEXT), bFinal && previewSheet < previewSheets);
  // A button that can do no more hands the focus on to Close.
  if (hFocus != 0 && !IsWindowEnabled(hFocus)) SetFocus(GetDlgItem(hWndDlg, IDCANCEL));
  InvalidateRect(hWndDlg, &rcPreviewPaper, FALSE);
}

// The sheet as the job prints it: the twips mapping of the printer's page, moved
// and scaled by the calibration; the picture at every place, then the text, from
// the first number and element of the job on.
static void PreviewDrawSheet(void) {
  HDC hScreenDC;
  HBRUSH hOldBrush;
  int16_t saved[MAX_TEXT_OBJECTS];
  int16_t cardCount, i, vExt;
  POINT ptCorner;

  if (hPreviewDC == 0) {
    hScreenDC = GetDC(0);
    hPreviewDC = CreateCompatibleDC(hScreenDC);
    hPreviewBits = CreateCompatibleBitmap(hScreenDC, rcPreviewPaper.right - rcPreviewPaper.left,
                                          rcPreviewPaper.bottom - rcPreviewPaper.top);
    ReleaseDC(0, hScreenDC);
    if (hPreviewDC == 0 || hPreviewBits == 0) {
      PreviewFree();
      return;
    }
    hOldPreviewBits = SelectObject(hPreviewDC, hPreviewBits);
  }
  SetMapMode(hPreviewDC, MM_TEXT);
  SetViewportOrg(hPreviewDC, 0, 0);
  SetWindowOrg(hPreviewDC, 0, 0);
  PatBlt(hPreviewDC, 0, 0, rcPreviewPaper.right - rcPreviewPaper.left,
         rcPreviewPaper.bottom - rcPreviewPaper.top, WHITENESS);

  // A page's point p (printer pixels from the printable area's corner) lands at
  // offset + shift + scale * p on the paper.
  ptCorner.x = PreviewPixels(previewPaper.offsetDP.x + previewPaper.cal.xShift, previewPaper.dpiX);
  ptCorner.y = PreviewPixels(previewPaper.offsetDP.y + previewPaper.cal.yShift, previewPaper.dpiY);
  vExt = (int16_t)((LONG)previewDPI * PREVIEW_EXT_FACTOR * previewPaper.cal.scale / PREVIEW_SCALE_ONE);
  SetMapMode(hPreviewDC, MM_ANISOTROPIC);
  SetWindowExt(hPreviewDC, 1440 * PREVIEW_EXT_FACTOR, 1440 * PREVIEW_EXT_FACTOR);
  SetViewportExt(hPreviewDC, vExt, -vExt);
  SetViewportOrg(hPreviewDC, ptCorner.x, ptCorner.y);
  SetBkMode(hPreviewDC, TRANSPARENT);
  SetROP2(hPreviewDC, R2_COPYPEN);
  hOldBrush = SelectObject(hPreviewDC, GetStockObject(NULL_BRUSH));

  cardCount = previewMode == PRINT_FINAL ? maxCards : 1;
  for (i = 0; i < sys.textObjectCount && i < MAX_TEXT_OBJECTS; i++) saved[i] = cardText[i].currentVal;
  RestartAutoNumbers();
  for (i = 0; i < sys.textObjectCount; i++)
    if (cardText[i].type == TEXT_AUTO_TEXT) break;
  if (i < sys.textObjectCount) StartAutoText();
  if (previewMode == PRINT_FINAL) PreviewSkipSheets(cardCount, previewSheet - 1);

  if (previewMode == PRINT_SAMPLE) DrawSampleOutline(hPreviewDC);
  if (sys.imagePresent) DrawSheetPlaces(hPreviewDC, cardCount, CARD_DRAW_PICTURE, NULL, NULL);
  DrawSheetPlaces(hPreviewDC, cardCount, CARD_DRAW_TEXT, PreviewLineText, NULL);

  EndAutoText();
  for (i = 0; i < sys.textObjectCount && i < MAX_TEXT_OBJECTS; i++) cardText[i].currentVal = saved[i];
  SelectObject(hPreviewDC, hOldBrush);
}

// Printer pixels at dpi as the nearest preview pixels.
static int16_t PreviewPixels(LONG n, int16_t dpi) {
  LONG scaled = n * previewDPI * 2;

  return (int16_t)(scaled >= 0 ? (scaled + dpi) / (2 * dpi) : -((-scaled + dpi) / (2 * dpi)));
}

// The numbers and elements the sheets before the one shown use up.
static void PreviewSkipSheets(int16_t cardCount, int16_t sheets) {
  int16_t s, c, i;

  for (s = 0; s < sheets; s++)
    for (c = 0; c < cardCount; c++)
      for (i = 0; i < sys.textObjectCount && i < MAX_TEXT_OBJECTS; i++) PreviewLineText(i);
}

// As the job: an auto-text file that cannot be read gives its lines no text.
static LPSTR PreviewLineText(int16_t oIndex) {
  if (cardText[oIndex].type == TEXT_AUTO_TEXT && hFile == 0) return NULL;
  return PrintLineText(oIndex);
}

// The paper on a grey surround, framed.
static void PreviewPaint(HWND hWndDlg) {
  PAINTSTRUCT ps;
  HDC hDC;
  HBRUSH hOldBrush;
  RECT rcClient, rcArea;
  POINT pt;

  hDC = BeginPaint(hWndDlg, &ps);
  GetClientRect(hWndDlg, &rcClient);
  GetWindowRect(GetDlgItem(hWndDlg, IDCANCEL), &rcArea);
  pt.x = rcArea.left;
  pt.y = rcArea.bottom;
  ScreenToClient(hWndDlg, &pt);
  SetRect(&rcArea, 0, pt.y + PREVIEW_MARGIN / 2, rcClient.right, rcClient.bottom);
  FillRect(hDC, &rcArea, (HBRUSH)GetStockObject(GRAY_BRUSH));
  hOldBrush = SelectObject(hDC, GetStockObject(NULL_BRUSH));
  Rectangle(hDC, rcPreviewPaper.left - 1, rcPreviewPaper.top - 1, rcPreviewPaper.right + 1,
            rcPreviewPaper.bottom + 1);
  SelectObject(hDC, hOldBrush);
  if (hPreviewDC != 0) {
    SetMapMode(hPreviewDC, MM_TEXT);
    SetViewportOrg(hPreviewDC, 0, 0);
    SetWindowOrg(hPreviewDC, 0, 0);
    BitBlt(hDC, rcPreviewPaper.left, rcPreviewPaper.top, rcPreviewPaper.right - rcPreviewPaper.left,
           rcPreviewPaper.bottom - rcPreviewPaper.top, hPreviewDC, 0, 0, SRCCOPY);
  }
  EndPaint(hWndDlg, &ps);
}

static void PreviewFree(void) {
  if (hPreviewDC != 0) {
    if (hOldPreviewBits != 0) SelectObject(hPreviewDC, hOldPreviewBits);
    DeleteDC(hPreviewDC);
  }
  if (hPreviewBits != 0) DeleteObject(hPreviewBits);
  hPreviewDC = 0;
  hPreviewBits = 0;
  hOldPreviewBits = 0;
}
