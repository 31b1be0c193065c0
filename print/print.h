// print.h - module PRINT: the current printer and its setup, the sheet layouts,
// the Print dialog and the print job. The progress dialog, the abort procedure and
// the paper prompt are in progress.h.
//
// Start reading at GetPrinter in print.cpp, then PrintCard.
#pragma once

#include "win16.h"

#define BUS_CARDS_PER_SHEET 10
#define INV_CARDS_PER_SHEET 4

// The Print dialog's transfer record.
typedef struct tagPRREQStruct {
  int32_t copyCount;  // low 16 bits: the number of sheets, signed; high 16 bits 0
} PRREQStruct;

extern PRREQStruct Prreq;

extern const RECT busCardRects[BUS_CARDS_PER_SHEET];  // business and index cards on a sheet, twips
extern const RECT invCardRects[INV_CARDS_PER_SHEET];  // invitations on a sheet, twips
extern const RECT* cardRects;                         // the layout in use
extern int16_t maxCards;                              // places on a sheet: 10 or 4

// Print modes: the ids of the Print dialog's print buttons.
#define PRINT_SAMPLE 200  // one card at place 0 with its cutting outline
#define PRINT_FINAL 201   // as many full sheets as the Copies field says
#define PRINT_FOIL 202    // one blank page

#define PRINT_DOC_NAME "Vellumate"

#define PRINT_INFO_LEN 160  // the Device entry of win.ini, with its zero
#define DRIVER_FILE_LEN 32  // "%s.drv" of the driver name, with its zero

// printerCap: what the current printer offers.
#define PRINTER_NONE 0   // no printer: no Device entry, or no context
#define PRINTER_ONLY 1   // a context could be made
#define PRINTER_SETUP 2  // and its driver has a setup dialog (EXTDEVICEMODE)

extern char printInfo[PRINT_INFO_LEN];  // device, driver and port, each ended by a zero
extern LPSTR lpPrintDevice;             // the device name: the start of printInfo
extern LPSTR lpPrintDriver;             // the driver name, or NULL
extern LPSTR lpPrintPort;               // the port name, or NULL
extern HLOCAL hInitData;                // the device-mode block of the setup dialog, or 0
extern int16_t printerCap;              // PRINTER_NONE, PRINTER_ONLY or PRINTER_SETUP
extern HDC hPrinterIC;                  // the printer's information context (font catalogue)
extern HDC hPrinterDC;                  // the printer's device context of a running job
extern char szExtDeviceMode[14];        // "EXTDEVICEMODE"

// Unattended jobs: a job run from the command line shows no progress dialog and no
// paper prompt and asks nothing. While lpfnPrintReport is set, PrintCard hands its
// messages (PRINT_REPORT_ERROR), the question it would ask (PRINT_REPORT_WARNING,
// taken as Yes) and each progress line (PRINT_REPORT_PROGRESS) to it instead, and
// GetPrinter takes lpszPrintDevice, when set, in place of win.ini's Device entry.
#define PRINT_REPORT_ERROR 0
#define PRINT_REPORT_WARNING 1
#define PRINT_REPORT_PROGRESS 2
typedef void (*PRINTREPORTPROC)(int16_t kind, LPCSTR text);
extern PRINTREPORTPROC lpfnPrintReport;  // NULL for a job started from the Print dialog
extern LPCSTR lpszPrintDevice;           // "NAME,DRIVER,PORT" for this run, or NULL
extern int16_t printJobDone;             // 1 once the last job ended its document

void SetCardType(void);
HDC GetPrinter(int16_t mode);
int16_t GetInitializationData(HWND hWnd);
void ChangePrinter(void);

extern ABORTPROC lpfnPrinterAbortProc;  // the abort procedure's instance during a job
extern DLGPROC lpfnPRABORTMsgProc;      // the progress dialog's procedure instance during a job
extern HCURSOR hSaveCursor;           // the cursor the wait cursor replaced

BOOL FAR PASCAL PRREQMsgProc(HWND hWndDlg, UINT Message, WPARAM wParam, LPARAM lParam);
// One print job of printMode for the main window, as the Print dialog's buttons
// start it; callable without the dialog (Prreq.copyCount holds the sheets of a
// final print). 1 when the document was ended and handed to the printer, 0 when
// nothing was printed (no printer, a sheet that does not fit the paper, no
// copies, the auto text refused, a failure or a cancel).
int16_t PrintCard(HWND hWnd, int16_t printMode);
void PrintPages(HWND hWnd, HWND hWndDlg, int16_t cardCount, int16_t printMode);
void PrintSampleCardOutline(void);
void PrintCardBitmap(int16_t cardCount);
void PrintCardText(int16_t cardCount);
void PrintCardTextLine(int16_t cardNo, int16_t oIndex);
int16_t OpenAutoTextFile(HWND hWnd, int16_t cardCount, int16_t printMode);
