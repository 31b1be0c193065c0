// internal.h - what the files of module PRINT (print.cpp and progress.cpp) and
// its tests reach of the module's own state: the sheet layouts, the current
// printer's name and setup block, the running job's context and its cancel flag.
// The printer state other modules share is in shell/state.h.
#pragma once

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

// Defined in progress.cpp.
extern int16_t printerAbort;  // 0 while the job may go on; 1 once the user cancelled it
