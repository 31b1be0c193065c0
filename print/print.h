// print.h - module PRINT: the current printer and its setup, the sheet layouts,
// the Print dialog and the print job. The progress dialog, the abort procedure and
// the paper prompt are in progress.h.
//
// The printer's globals that other modules share are in shell/state.h, those only
// the module uses in print/internal.h. Start reading at GetPrinter in print.cpp,
// then PrintCard.
#pragma once

#include "win16.h"

#define BUS_CARDS_PER_SHEET 10
#define INV_CARDS_PER_SHEET 4

// Print modes: the ids of the Print dialog's print buttons.
#define PRINT_SAMPLE 200  // one card at place 0 with its cutting outline
#define PRINT_FINAL 201   // as many full sheets as the Copies field says
#define PRINT_FOIL 202    // one blank page

#define PRINT_DOC_NAME "Vellumate"

#define PRINT_INFO_LEN 160  // the Device entry of win.ini, with its zero
#define DRIVER_FILE_LEN 32  // "%s.drv" of the driver name, with its zero

void SetCardType(void);
HDC GetPrinter(int16_t mode);
int16_t GetInitializationData(HWND hWnd);
void ChangePrinter(void);
void CheckPrinter(void);  // on opening the menus: Print comes back once the printer answers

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
int16_t OpenAutoTextFile(HWND hWnd, int16_t cardCount, int16_t printMode);
