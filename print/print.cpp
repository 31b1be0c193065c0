// print.cpp - module PRINT: the current printer and its setup, the sheet layouts
// and the print request.
//
// The printer is always the default printer of win.ini's Device entry, read afresh
// for every context. The only setting the program keeps is the device-mode block
// of the driver's setup dialog, in memory for the run, handed to every later
// context of the same device and dropped once the default device is another.
//
// Sheet coordinates are twips from the top-left corner of the printable area, y
// upward, so places below the top are negative. A card placed at sheet rectangle R
// shows its point (x, y) at (R.left + x, R.top + y). Start reading at GetPrinter.
#include "print/print.h"

#include <cstring>

#include "canvas/paint.h"
#include "fonts/fonts.h"

PRREQStruct Prreq;

char printInfo[PRINT_INFO_LEN];
LPSTR lpPrintDevice;
LPSTR lpPrintDriver;
LPSTR lpPrintPort;
HLOCAL hInitData;
int16_t printerCap;
HDC hPrinterIC;
HDC hPrinterDC;
char szExtDeviceMode[14] = "EXTDEVICEMODE";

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

const RECT* cardRects = busCardRects;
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
  if (GetProfileString("windows", "Device", "", printInfo, PRINT_INFO_LEN) == 0) return 0;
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
