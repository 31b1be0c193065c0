// print.cpp - module PRINT: the current printer and its setup, the sheet layouts,
// the Print dialog and the print job.
//
// The printer is always the default printer of win.ini's Device entry, read afresh
// for every context. The only setting the program keeps is the device-mode block
// of the driver's setup dialog, in memory for the run, handed to every later
// context of the same device and dropped once the default device is another.
//
// Sheet coordinates are twips from the top-left corner of the printable area, y
// upward, so places below the top are negative. A card placed at sheet rectangle R
// shows its point (x, y) at (R.left + x, R.top + y).
//
// A print job (PrintCard) takes a device context of the default printer, prepares
// the auto text, starts the document and shows the progress dialog; PrintPages then
// prints the sheets, each after the paper prompt: the picture at every place, then
// every text line at every place. Auto numbers and auto-text elements advance card
// by card through the whole job. Each sheet is named for the printer ("card.vmd,
// sheet 2 of 3"): a driver that hands every sheet to its queue as a job of its own
// names the jobs so. What a driver says of a failure is what the user is told.
// Whatever road the job takes, it ends with every buffer, file, procedure
// instance and context it took given back. Start reading at GetPrinter, then
// PrintCard.
#include "print/print.h"

#include <cstring>

#include "canvas/paint.h"
#include "files/save.h"
#include "fonts/fonts.h"
#include "print/internal.h"
#include "print/progress.h"
#include "resources/vellumat_res.h"
#include "shell/dialogs.h"
#include "shell/state.h"
#include "text/autotext.h"
#include "text/text.h"

#define SAMPLE_OFFSET_BUS 180                  // twips between a business or index card and its outline
#define SAMPLE_OFFSET_INV 360                  // twips between an invitation and its outline
#define PRINTER_LINE_LEN (PRINT_INFO_LEN + 4)  // "%s on %s": device and port from printInfo, two commas fewer
#define PROGRESS_LINE_LEN (CARD_FILENAME_SIZE + 32)  // "%s: Page %d of %d" with any card name
#define AUTO_TEXT_BUFF_SIZE 256                      // the token buffer of the auto-text reader
#define PAGE_TITLE_LEN (CARD_FILENAME_SIZE + 32)     // "%s, sheet %d of %d" with any card name
#define PRINTER_LINE_GAP "..."  // stands for the middle of a printer line too long to show
#define MSG_NO_COPIES "Print Final prints as many sheets as Copies says: type a number of at least 1."

char printInfo[PRINT_INFO_LEN];
LPSTR lpPrintDevice;
LPSTR lpPrintDriver;
LPSTR lpPrintPort;
HLOCAL hInitData;
HDC hPrinterDC;
static char szExtDeviceMode[14] = "EXTDEVICEMODE";

static ABORTPROC lpfnPrinterAbortProc = NULL;  // the abort procedure's instance during a job
static DLGPROC lpfnPRABORTMsgProc = NULL;      // the progress dialog's procedure instance during a job
static BOOL bDocEnded;                         // the running job's ENDDOC went through
static BOOL bDocFailed;                        // the running job's ENDDOC failed: nothing was printed
static BOOL bPageFailed;                       // a page of the running job could not be ended

// Two columns 1800 twips apart; the rows are 360, 720, 720 and 360 twips apart.
const RECT busCardRects[BUS_CARDS_PER_SHEET] = {{180, -180, 4860, -2700},    {6660, -180, 11340, -2700},
                                                {180, -3060, 4860, -5580},   {6660, -3060, 11340, -5580},
                                                {180, -6300, 4860, -8820},   {6660, -6300, 11340, -8820},
                                                {180, -9540, 4860, -12060},  {6660, -9540, 11340, -12060},
                                                {180, -12420, 4860, -14940}, {6660, -12420, 11340, -14940}};

// Two columns and two rows, 1440 twips apart.
const RECT invCardRects[INV_CARDS_PER_SHEET] = {{360, -360, 5040, -6840},
                                                {6480, -360, 11160, -6840},
                                                {360, -8280, 5040, -14760},
                                                {6480, -8280, 11160, -14760}};

static const RECT* cardRects = busCardRects;  // the layout in use
int16_t maxCards = BUS_CARDS_PER_SHEET;

void SetCardType(void) {
  if (sys.cardType == CARD_INVITATION) {
    maxCards = INV_CARDS_PER_SHEET;
    cardRects = invCardRects;
  } else {
    maxCards = BUS_CARDS_PER_SHEET;
    cardRects = busCardRects;
  }
}

// Splits printInfo in place into device, driver and port. Only blanks that follow
// a comma are skipped; the port is all the rest, further commas included.
static void ParsePrintInfo(void) {
  LPSTR p;

  lpPrintDevice = printInfo;
  lpPrintDriver = NULL;
  lpPrintPort = NULL;
  p = printInfo;
  while (*p) {
    if (*p == ',') {
      *p++ = '\0';
      while (*p == ' ') p++;
      if (lpPrintDriver == NULL) {
        lpPrintDriver = p;  // a comma right here closes an empty driver name
        continue;
      }
      lpPrintPort = p;
      break;
    }
    p = AnsiNext(p);
  }
}

// The device-mode block, locked, when it belongs to the current device; otherwise
// the block is freed and the answer is NULL. A block whose leading name has no end
// inside it belongs to no device.
static LPSTR LockInitDataForDevice(void) {
  LPSTR lpInit;

  if (hInitData == 0) return NULL;
  lpInit = LocalLock(hInitData);
  if (lpInit != NULL && std::memchr(lpInit, 0, LocalSize(hInitData)) != NULL &&
      lstrcmp(lpPrintDevice, lpInit) == 0)
    return lpInit;
  LocalUnlock(hInitData);
  LocalFree(hInitData);
  hInitData = 0;
  return NULL;
}

static FARPROC FindExtDeviceMode(HMODULE hDriver) {
  if (hDriver == 0) return NULL;
  return GetProcAddress(hDriver, szExtDeviceMode);
}

HDC GetPrinter(int16_t mode) {
  LPSTR lpInit;
  HDC hDC;

  printerCap = PRINTER_NONE;
  if (lpszPrintDevice != NULL) {
    CopyName(printInfo, lpszPrintDevice, PRINT_INFO_LEN);
    if (printInfo[0] == '\0') return 0;
  } else if (GetProfileString("windows", "Device", "", printInfo, PRINT_INFO_LEN) == 0) {
    return 0;
  }
  ParsePrintInfo();
  lpInit = LockInitDataForDevice();
  if (mode == 0)
    hDC = CreateDC(lpPrintDriver, lpPrintDevice, lpPrintPort, lpInit);
  else
    hDC = CreateIC(lpPrintDriver, lpPrintDevice, lpPrintPort, lpInit);
  if (hInitData != 0) LocalUnlock(hInitData);
  if (hDC == 0) return 0;
  printerCap = PRINTER_ONLY;
  if (lpPrintDriver != NULL && FindExtDeviceMode(GetModuleHandle(lpPrintDriver)) != NULL)
    printerCap = PRINTER_SETUP;
  return hDC;
}

int16_t GetInitializationData(HWND hWnd) {
  WORD wMode = DM_PROMPT | DM_COPY;
  char szDriverFile[DRIVER_FILE_LEN];
  HINSTANCE hDriver;
  LPFNDEVMODE lpfnExtDeviceMode;
  LPSTR lpIn = NULL;
  LPSTR lpOut;
  HLOCAL hOut;
  int16_t size;
  BOOL confirmed;

  // A driver name too long for the file name buffer names no driver.
  if (lpPrintDriver == NULL || lstrlen(lpPrintDriver) + 5 > DRIVER_FILE_LEN) return 0;
  wsprintf(szDriverFile, "%s.drv", lpPrintDriver);
  hDriver = LoadLibrary(szDriverFile);
  if (hDriver < 32) return 0;
  lpfnExtDeviceMode = reinterpret_cast<LPFNDEVMODE>(reinterpret_cast<void (*)()>(FindExtDeviceMode(hDriver)));
  if (lpfnExtDeviceMode == NULL) {
    FreeLibrary(hDriver);
    return 0;
  }
  if (hInitData != 0) {
    lpIn = LocalLock(hInitData);
    wMode |= DM_MODIFY;
  }
  size = lpfnExtDeviceMode(hWnd, hDriver, NULL, lpPrintDevice, lpPrintPort, NULL, NULL, 0);
  hOut = size > 0 ? LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, static_cast<WORD>(size)) : 0;
  if (hOut == 0) {
    // Without a block for the settings the command ends with nothing changed.
    if (hInitData != 0) LocalUnlock(hInitData);
    FreeLibrary(hDriver);
    return 0;
  }
  lpOut = LocalLock(hOut);
  confirmed = lpfnExtDeviceMode(hWnd, hDriver, lpOut, lpPrintDevice, lpPrintPort, lpIn, NULL, wMode) == IDOK;
  LocalUnlock(hOut);
  if (hInitData != 0) LocalUnlock(hInitData);
  if (confirmed) {
    if (hInitData != 0) LocalFree(hInitData);
    hInitData = hOut;
  } else {
    LocalFree(hOut);
  }
  FreeLibrary(hDriver);
  return confirmed ? 1 : 0;
}

void ChangePrinter(void) {
  if (hPrinterIC != 0) DeleteDC(hPrinterIC);
  hPrinterIC = 0;
  InitFonts();
}

// While there is no printer, each opening of the menus asks again, so that Print
// comes back as soon as the printer answers (a print server started again), not
// only when win.ini changes. While there is one, this costs nothing.
void CheckPrinter(void) {
  HDC hIC;

  if (printerCap != PRINTER_NONE) return;
  hIC = GetPrinter(1);
  if (hIC == 0) return;
  DeleteDC(hIC);
  ChangePrinter();
}

// --- the Print dialog -------------------------------------------------------------

static void PrreqInit(HWND hWndDlg);
static void PrreqPrint(HWND hWndDlg, int16_t printMode);

// 0 when cancelled, otherwise the print mode of the button that ended it.
BOOL FAR PASCAL PRREQMsgProc(HWND hWndDlg, UINT Message, WPARAM wParam, LPARAM lParam) {
  (void)lParam;
  switch (Message) {
    case WM_INITDIALOG:
      PrreqInit(hWndDlg);
      return TRUE;

    case WM_CLOSE:
      PostMessage(hWndDlg, WM_COMMAND, IDCANCEL, 0);
      return TRUE;

    case WM_COMMAND:
      switch (wParam) {
        case IDC_PRREQ_SAMPLE:
        case IDC_PRREQ_FINAL:
        case IDC_PRREQ_FOIL:
          PrreqPrint(hWndDlg, (int16_t)wParam);
          return TRUE;
        case IDCANCEL:
          EndDialog(hWndDlg, 0);
          return TRUE;
      }
      return FALSE;

    case WM_FIELDERROR:
      // The only field the dialog refuses is Copies, for Print Final.
      Alert(hWndDlg, MSG_NO_COPIES);
      SetFocus((HWND)wParam);
      SendMessage((HWND)wParam, EM_SETSEL, 0, MAKELONG(0, -1));
      return TRUE;

    case WM_CONTEXTHELP:
      WinHelp(hWndDlg, szarHelpFile, HELP_CONTEXT, HELPID_PRREQ);
      return TRUE;
  }
  return FALSE;
}

// A line too wide for its control keeps its start and its end, with "..." for
// what is left out of the middle: a long queue or file name stays readable and
// never runs behind the buttons.
static void SetPrinterLine(HWND hWndDlg, LPSTR lpLine) {
  HWND hCtl = GetDlgItem(hWndDlg, IDC_PRREQ_PRINTER);
  char szShown[PRINTER_LINE_LEN];
  RECT rc;
  HDC hDC;
  HFONT hFont, hOldFont = 0;
  int16_t len, keep, head;

  len = (int16_t)lstrlen(lpLine);
  GetClientRect(hCtl, &rc);
  hDC = GetDC(hCtl);
  hFont = (HFONT)SendMessage(hCtl, WM_GETFONT, 0, 0);
  if (hFont != 0) hOldFont = (HFONT)SelectObject(hDC, hFont);
  lstrcpy(szShown, lpLine);
  for (keep = len; keep > 0 && (int16_t)LOWORD(GetTextExtent(hDC, szShown, lstrlen(szShown))) > rc.right;
       keep--) {
    head = (int16_t)((keep + 1) / 2);
    std::memcpy(szShown, lpLine, head);
    lstrcpy(szShown + head, PRINTER_LINE_GAP);
    lstrcpy(szShown + head + lstrlen(PRINTER_LINE_GAP), lpLine + len - (keep - head));
  }
  if (hFont != 0) SelectObject(hDC, hOldFont);
  ReleaseDC(hCtl, hDC);
  SetDlgItemText(hWndDlg, IDC_PRREQ_PRINTER, szShown);
}

// A printer without a name of its own is still named, and an absent port is left out.
// win.ini spells the names as the system does; the line shows the program's characters.
static void PrreqInit(HWND hWndDlg) {
  char szPrinter[PRINTER_LINE_LEN], szDevice[PRINTER_LINE_LEN], szPort[PRINTER_LINE_LEN];
  int16_t copies = (int16_t)LOWORD(Prreq.copyCount);

  CwCenter(hWndDlg, 0);
  if (copies > 0) SetDlgItemInt(hWndDlg, IDC_PRREQ_COPIES, copies, TRUE);
  if (lpPrintDevice == NULL || GetProgramText(lpPrintDevice, szDevice, sizeof(szDevice)) == 0)
    lstrcpy(szPrinter, "Default printer");
  else if (lpPrintPort == NULL || GetProgramText(lpPrintPort, szPort, sizeof(szPort)) == 0)
    lstrcpy(szPrinter, szDevice);
  else
    wsprintf(szPrinter, "%s on %s", (LPSTR)szDevice, (LPSTR)szPort);
  SetPrinterLine(hWndDlg, szPrinter);
}

// An empty or non-numeric Copies field reads as 0. A final print of no sheets would
// still use up a blank one on many printers: Print Final refuses fewer than one
// copy with a message that says why and the field to correct, and nothing is
// printed.
static void PrreqPrint(HWND hWndDlg, int16_t printMode) {
  BOOL translated;
  int16_t copies;

  copies = (int16_t)GetDlgItemInt(hWndDlg, IDC_PRREQ_COPIES, &translated, TRUE);
  Prreq.copyCount = (int32_t)(WORD)copies;
  if (printMode == PRINT_FINAL && copies < 1) {
    PostMessage(hWndDlg, WM_FIELDERROR, GetDlgItem(hWndDlg, IDC_PRREQ_COPIES), 0);
    return;
  }
  EndDialog(hWndDlg, printMode);
}

// --- the print job ----------------------------------------------------------------

static void PrintJobCleanUp(HBRUSH hOldBrush);
static void PrintAlert(HWND hWnd, LPCSTR text);
static void PrintFailure(HWND hWnd, LPCSTR lpDefault);

// The job of one print mode, with or without the Print dialog before it: 1 when
// the document was ended and handed to the printer, 0 when nothing was printed.
int16_t PrintCard(HWND hWnd, int16_t printMode) {
  HBRUSH hOldBrush;
  LPCSTR lpszRefusal;
  int16_t cardCount;

  // A final print of no sheets starts no job at all.
  if (printMode == PRINT_FINAL && (int16_t)LOWORD(Prreq.copyCount) < 1) return 0;
  hPrinterDC = GetPrinter(0);
  if (hPrinterDC == 0) {
    MessageBeep(0);
    PrintAlert(hWnd, "Cannot Access Printer");
    return 0;
  }
  SetMapping(hPrinterDC);
  // Told before anything is asked for or used up: not an auto number, not a sheet,
  // not whether to go on without enough auto text for a printer that cannot print.
  lpszRefusal = NULL;
  if (!SheetFitsPrintableArea(hPrinterDC))
    lpszRefusal = MSG_SHEET_TOO_BIG;
  else if (Escape(hPrinterDC, GETPRINTERTROUBLE, sizeof(str), NULL, str) > 0)
    lpszRefusal = str;
  if (lpszRefusal != NULL) {
    PrintAlert(hWnd, lpszRefusal);
    DeleteDC(hPrinterDC);
    hPrinterDC = 0;
    return 0;
  }
  cardCount = printMode == PRINT_FINAL ? maxCards : 1;
  hOldBrush = (HBRUSH)SelectObject(hPrinterDC, GetStockObject(NULL_BRUSH));

  lpfnPRABORTMsgProc = MakeProcInstance(PRABORTMsgProc, hInst);
  lpfnPrinterAbortProc = MakeProcInstance(PrintAbortProc, hInst);
  Escape(hPrinterDC, SETABORTPROC, 0, lpfnPrinterAbortProc, NULL);
  hSaveCursor = SetCursor(hHourGlass);

  if (!OpenAutoTextFile(hWnd, cardCount, printMode)) {
    PrintAlert(hWnd, "Print Aborted");
    PrintJobCleanUp(hOldBrush);
    return 0;
  }
  if (Escape(hPrinterDC, STARTDOC, sizeof(PRINT_DOC_NAME), PRINT_DOC_NAME, NULL) < 0) {
    PrintFailure(hWnd, "Print failed!!");
    PrintJobCleanUp(hOldBrush);
    return 0;
  }

  if (lpfnPrintReport == NULL) {
    hDlgPRABORT = CreateDialog(hInst, "PRABORT", hWnd, lpfnPRABORTMsgProc);
    ShowWindow(hDlgPRABORT, SW_SHOWNORMAL);
    EnableWindow(hWnd, FALSE);
  } else {
    printerAbort = 0;
  }
  SetCursor(hSaveCursor);

  bDocEnded = FALSE;
  bDocFailed = FALSE;
  bPageFailed = FALSE;
  PrintPages(hWnd, hDlgPRABORT, cardCount, printMode);

  if (lpfnPrintReport == NULL) EnableWindow(hWnd, TRUE);
  if (hDlgPRABORT != 0) {
    DestroyWindow(hDlgPRABORT);
    hDlgPRABORT = 0;
  }
  // A document that could not be finished (its file not written, the queue not
  // reached) is a failed print, not a silent one; a page that failed is told
  // when the driver says why.
  if (bDocFailed) PrintFailure(hWnd, "Print failed!!");
  if (bPageFailed && !printerAbort) PrintFailure(hWnd, NULL);
  PrintJobCleanUp(hOldBrush);
  return bDocEnded ? 1 : 0;
}

// Every place of the sheet must lie inside the printable area, whatever the job
// fills of it: a sheet that loses places on this paper, orientation and
// calibration is not printed at all. The clip box of a new printer context with
// the twips mapping is the part of the page the printer can print, in sheet
// twips, with the printer's shift and scale taken into account.
BOOL SheetFitsPrintableArea(HDC hDC) {
  RECT rcArea;
  int16_t c;

  if (GetClipBox(hDC, &rcArea) == ERROR) return FALSE;
  for (c = 0; c < maxCards; c++) {
    if (cardRects[c].left < rcArea.left || cardRects[c].right > rcArea.right) return FALSE;
    if (cardRects[c].top > rcArea.top || cardRects[c].bottom < rcArea.bottom) return FALSE;
  }
  return TRUE;
}

static void PrintAlert(HWND hWnd, LPCSTR text) {
  if (lpfnPrintReport != NULL)
    lpfnPrintReport(PRINT_REPORT_ERROR, text);
  else
    Alert(hWnd, text);
}

// The driver's own words for what failed (a queue that is paused, a file that
// cannot be written), else lpDefault; nothing when both are missing.
static void PrintFailure(HWND hWnd, LPCSTR lpDefault) {
  if (Escape(hPrinterDC, GETERRORTEXT, sizeof(str), NULL, str) > 0)
    PrintAlert(hWnd, str);
  else if (lpDefault != NULL)
    PrintAlert(hWnd, lpDefault);
}

// Every road of a job that has a context ends here.
static void PrintJobCleanUp(HBRUSH hOldBrush) {
  EndAutoText();
  SetCursor(hSaveCursor);
  FreeProcInstance(lpfnPrinterAbortProc);
  FreeProcInstance(lpfnPRABORTMsgProc);
  lpfnPrinterAbortProc = NULL;
  lpfnPRABORTMsgProc = NULL;
  SelectObject(hPrinterDC, hOldBrush);
  DeleteDC(hPrinterDC);
  hPrinterDC = 0;
}

static int16_t PrintSheets(HWND hWndDlg, int16_t cardCount, int16_t pageCount);

// Names the page about to be drawn for the printer: the card's name, the sheet
// and the sheet count by lpFormat.
static void SetPageTitle(LPCSTR lpFormat, int16_t sheet, int16_t pageCount) {
  char szTitle[PAGE_TITLE_LEN];

  wsprintf(szTitle, lpFormat, untitled ? untitledMsg : cardFilename, sheet, pageCount);
  Escape(hPrinterDC, SETPAGETITLE, (int16_t)(lstrlen(szTitle) + 1), szTitle, NULL);
}

void PrintPages(HWND hWnd, HWND hWndDlg, int16_t cardCount, int16_t printMode) {
  int16_t pageCount = (int16_t)LOWORD(Prreq.copyCount);
  int16_t error = 0;

  (void)hWnd;
  RestartAutoNumbers();
  switch (printMode) {
    case PRINT_SAMPLE:
      PrintSampleCardOutline();
      error = PrintSheets(hWndDlg, cardCount, 1);
      break;
    case PRINT_FINAL:
      error = PrintSheets(hWndDlg, cardCount, pageCount);
      break;
    case PRINT_FOIL:
      SetPageTitle("%s, foil", 0, 0);
      error = Escape(hPrinterDC, NEWFRAME, 0, NULL, NULL) < 0;
      break;
  }
  if (error) {
    bPageFailed = TRUE;
    return;
  }
  error = Escape(hPrinterDC, ENDDOC, 0, NULL, NULL);
  if (error > 0)
    bDocEnded = TRUE;
  else if (error != SP_OUTOFDISK)  // the driver names the file and the full disk itself
    bDocFailed = TRUE;
}

// 1 when a page could not be ended (a cancel during page output ends it so too).
static int16_t PrintSheets(HWND hWndDlg, int16_t cardCount, int16_t pageCount) {
  char szProgress[PROGRESS_LINE_LEN];
  int16_t sheet;

  for (sheet = 1; sheet <= pageCount; sheet++) {
    if (lpfnPrintReport == NULL) PromptPaperLoad(hWndDlg);
    wsprintf(szProgress, "%s: Page %d of %d", untitled ? untitledMsg : cardFilename, sheet, pageCount);
    if (hDlgPRABORT != 0) SetDlgItemText(hWndDlg, IDC_PRABORT_STATUS, szProgress);
    if (lpfnPrintReport != NULL) lpfnPrintReport(PRINT_REPORT_PROGRESS, szProgress);
    SetPageTitle("%s, sheet %d of %d", sheet, pageCount);
    if (!printerAbort) PrintCardBitmap(cardCount);
    if (!printerAbort) PrintCardText(cardCount);
    if (Escape(hPrinterDC, NEWFRAME, 0, NULL, NULL) < 0) return 1;
    if (printerAbort) break;
    // A new page starts with the context's default mapping.
    SetMapping(hPrinterDC);
  }
  return 0;
}

void PrintSampleCardOutline(void) {
  DrawSampleOutline(hPrinterDC);
}

// The cutting outline around place 0, on the printer or on the print preview.
void DrawSampleOutline(HDC hDC) {
  int16_t offset = sys.cardType == CARD_INVITATION ? SAMPLE_OFFSET_INV : SAMPLE_OFFSET_BUS;
  RECT rc = cardRects[0];

  MoveTo(hDC, rc.left - offset, rc.top + offset);
  LineTo(hDC, rc.right + offset, rc.top + offset);
  LineTo(hDC, rc.right + offset, rc.bottom - offset);
  LineTo(hDC, rc.left - offset, rc.bottom - offset);
  LineTo(hDC, rc.left - offset, rc.top + offset);
}

static HFONT PrintLineFont(int16_t oIndex);

// One layer of the card at places 0 to cardCount - 1 of the sheet, drawn by the
// card renderer as the card window is drawn, on the printer or on the print
// preview; the texts of the lines from lpfnLineText. Once *lpStop is set (lpStop
// may be NULL), no further line and no further place.
void DrawSheetPlaces(HDC hDC, int16_t cardCount, WORD what, LINETEXTPROC lpfnLineText, int16_t FAR* lpStop) {
  tCARDPLACE place;
  int16_t c;

  place.what = what;
  place.lpfnLineText = lpfnLineText;
  place.lpfnLineFont = PrintLineFont;
  place.lpStop = lpStop;
  for (c = 0; c < cardCount; c++) {
    place.originLP.x = cardRects[c].left;
    place.originLP.y = cardRects[c].top;
    RenderCard(hDC, &place);
    if (lpStop != NULL && *lpStop) return;
  }
}

// The whole card picture, stretched as on screen, at every place.
void PrintCardBitmap(int16_t cardCount) {
  if (sys.imagePresent == 0) return;
  DrawSheetPlaces(hPrinterDC, cardCount, CARD_DRAW_PICTURE, NULL, &printerAbort);
}

// --- text lines and auto text ---------------------------------------------------------

void RestartAutoNumbers(void) {
  int16_t i;

  for (i = 0; i < sys.textObjectCount; i++)
    if (cardText[i].type == TEXT_AUTO_NUMBER) cardText[i].currentVal = cardText[i].autoNumVal;
}

// Place by place, and on each place line by line; one font a line and place. A
// cancel stops the text altogether, after the line being printed.
void PrintCardText(int16_t cardCount) {
  SetTextAlign(hPrinterDC, TA_BASELINE | TA_LEFT);
  DrawSheetPlaces(hPrinterDC, cardCount, CARD_DRAW_TEXT, PrintLineText, &printerAbort);
}

// One font for each line on each place: none lives on from one line or place to
// the next.
static HFONT PrintLineFont(int16_t oIndex) {
  HFONT hFont;

  hFont = CreateFontIndirect(&cardText[oIndex].logFont);
  if (hFont == 0) AssertionFailed("hFont != NULL", __FILE__, __LINE__);
  return hFont;
}

// The text line oIndex prints on the card being printed: its own text, the next
// auto-text element (NULL when the file has no more), or its running number,
// which then moves on by its step.
LPSTR PrintLineText(int16_t oIndex) {
  tagCARDTEXT* lpText = &cardText[oIndex];

  switch (lpText->type) {
    case TEXT_PLAIN:
      return lpText->text;
    case TEXT_AUTO_TEXT:
      return GetAutoText();
    case TEXT_AUTO_NUMBER:
      wsprintf(str, "%-d", lpText->currentVal);
      lpText->currentVal = (int16_t)(lpText->currentVal + lpText->autoNumInc);
      return str;
  }
  return NULL;
}

// 1 to go on, 0 to abandon the job. The count of elements needed is taken in 32
// bits: 32 lines on 10 places of many sheets reach past what 16 bits hold. A foil
// pass prints no text, so it needs no file.
int16_t OpenAutoTextFile(HWND hWnd, int16_t cardCount, int16_t printMode) {
  int32_t elementsRequired = 0;
  int32_t found;
  int16_t i;

  if (printMode == PRINT_FOIL) return 1;
  for (i = 0; i < sys.textObjectCount; i++)
    if (cardText[i].type == TEXT_AUTO_TEXT) elementsRequired++;
  if (elementsRequired == 0) return 1;
  elementsRequired *= cardCount;
  if (printMode == PRINT_FINAL) elementsRequired *= (int16_t)LOWORD(Prreq.copyCount);

  switch (StartAutoText()) {
    case AUTO_TEXT_NO_BUFFER:
      return 0;
    case AUTO_TEXT_NO_FILE:
      wsprintf(str, "Error %d opening %s.", ofStruct.nErrCode, textFilename);
      PrintAlert(hWnd, str);
      return 0;
  }

  for (found = 0; found < elementsRequired; found++)
    if (GetAutoText() == NULL) break;
  if (found < elementsRequired) {
    if (lpfnPrintReport != NULL)
      lpfnPrintReport(PRINT_REPORT_WARNING, "Not enough text elements to fill all cards.");
    else if (Question(hWnd, "Not enough text elements to fill all cards. Continue?") != IDYES)
      return 0;
  }

  // The job reads the elements again from the first one.
  RewindAutoText();
  return 1;
}

// The token buffer allocated and empty, and the auto-text file open at its start.
int16_t StartAutoText(void) {
  if (hBuff == 0) {
    hBuff = LocalAlloc(LMEM_MOVEABLE, TOKEN_BUFF_SIZE);
    if (hBuff == 0) return AUTO_TEXT_NO_BUFFER;
  }
  ptokenBuff = LocalLock(hBuff);
  ptokenBuff[0] = '\0';
  autoTokenPtr = ptokenBuff;

  hFile = OpenFile(textFilename, &ofStruct, OF_READ);
  if (hFile == HFILE_ERROR) {
    hFile = 0;
    return AUTO_TEXT_NO_FILE;
  }
  return AUTO_TEXT_OPEN;
}

void RewindAutoText(void) {
  _llseek(hFile, 0, 0);
  ptokenBuff[0] = '\0';
  autoTokenPtr = ptokenBuff;
}

// The buffer freed and the file closed, whatever of them there is.
void EndAutoText(void) {
  if (hBuff != 0) {
    LocalUnlock(hBuff);
    LocalFree(hBuff);
    hBuff = 0;
  }
  ptokenBuff = NULL;
  autoTokenPtr = NULL;
  if (hFile != 0) {
    close(hFile);
    hFile = 0;
  }
}
