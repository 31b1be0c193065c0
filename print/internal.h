// internal.h - what the files of module PRINT (print.cpp and progress.cpp) and
// its tests reach of the module's own state: the sheet layouts, the current
// printer's name and setup block, the running job's context and its cancel flag.
// The printer state other modules share is in shell/state.h.
#pragma once

#include "canvas/paint.h"
#include "print/print.h"
#include "win16.h"

extern const RECT busCardRects[BUS_CARDS_PER_SHEET];  // business and index cards on a sheet, twips
extern const RECT invCardRects[INV_CARDS_PER_SHEET];  // invitations on a sheet, twips
extern int16_t maxCards;                              // places on a sheet: 10 or 4

extern char printInfo[PRINT_INFO_LEN];  // device, driver and port, each ended by a zero
extern LPSTR lpPrintDevice;             // the device name: the start of printInfo
extern LPSTR lpPrintDriver;             // the driver name, or NULL
extern LPSTR lpPrintPort;               // the port name, or NULL
extern HLOCAL hInitData;                // the device-mode block of the setup dialog, or 0
extern HDC hPrinterDC;                  // the printer's device context of a running job

// What the print job and the print preview (preview.cpp) share of the job's steps.
#define MSG_SHEET_TOO_BIG                                                                             \
  "The sheet of cards does not fit the printable area of this printer. Choose portrait orientation, " \
  "larger paper, or a smaller shift or scale in Printer setup."
BOOL SheetFitsPrintableArea(HDC hDC);  // every place of the sheet on a new printer context
void DrawSheetPlaces(HDC hDC, int16_t cardCount, WORD what, LINETEXTPROC lpfnLineText, int16_t FAR* lpStop);
void DrawSampleOutline(HDC hDC);
void RestartAutoNumbers(void);
LPSTR PrintLineText(int16_t oIndex);

// StartAutoText's answers.
#define AUTO_TEXT_OPEN 1       // the buffer is ready and the file open at its start
#define AUTO_TEXT_NO_BUFFER 0  // no memory for the token buffer
#define AUTO_TEXT_NO_FILE -1   // the file could not be opened: ofStruct.nErrCode says why
int16_t StartAutoText(void);
void RewindAutoText(void);
void EndAutoText(void);

// Defined in preview.cpp: what the print preview shows.
extern int16_t previewDPI;     // its pixels to the inch
extern RECT rcPreviewPaper;    // the paper in the preview dialog's client area, pixels
extern int16_t previewMode;    // PRINT_FINAL or PRINT_SAMPLE
extern int16_t previewSheet;   // the sheet shown, from 1
extern int16_t previewSheets;  // the sheets of the final print

// Defined in progress.cpp.
extern int16_t printerAbort;  // 0 while the job may go on; 1 once the user cancelled it
