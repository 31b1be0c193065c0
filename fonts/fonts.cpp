// fonts.cpp - module FONTS: the printer font catalogue and the current font.
//
// Every font the program offers comes from the printer's information context
// hPrinterIC, which has the twips mapping, so every height arrives in twips. One
// callback, EnumFunc, serves all enumerations; the mode in its data says whether
// it collects faces, collects sizes or copies a face's description. Start reading
// at InitFonts. ReportMissingFaces tells which faces of an opened card the printer
// lacks and what stands in for them.
#include "fonts/fonts.h"

#include <algorithm>
#include <cstring>

#include "canvas/paint.h"
#include "files/save.h"
#include "fonts/internal.h"
#include "print/print.h"
#include "shell/state.h"

char fontList[MAX_FONTS][FACE_NAME_LEN];
int16_t fontCount;
int16_t sizeList[MAX_SIZES];
int16_t sizeCount;
const int16_t cannedSizes[CANNED_SIZE_COUNT] = {120, 160, 200, 240, 280, 320, 360,
                                                400, 480, 600, 640, 720, 800, 960};

int16_t boldFont;
int16_t italicFont;
int16_t underLineFont;
int16_t fontFaceIndex;
int16_t fontSizeIndex = -1;

// Runs one enumeration of hPrinterIC through EnumFunc in the given mode.
static void EnumPrinterFonts(LPCSTR faceName, int16_t mode) {
  FONTENUMPROC lpfnEnumFunc;

  if (hPrinterIC == 0) return;
  lpfnEnumFunc = MakeProcInstance(EnumFunc, hInst);
  EnumFonts(hPrinterIC, faceName, lpfnEnumFunc, static_cast<LPARAM>(mode));
  FreeProcInstance(lpfnEnumFunc);
}

int16_t SizeFromHeight(int16_t height) {
  return static_cast<int16_t>(static_cast<int16_t>((height + 10) / 20) * 20 + 9);
}

void InitFonts(void) {
  char face[FACE_NAME_LEN];
  TEXTMETRIC tm;

  hPrinterIC = GetPrinter(1);
  if (hPrinterIC == 0) return;
  SetMapping(hPrinterIC);
  face[0] = '\0';
  GetTextFace(hPrinterIC, FACE_NAME_LEN, face);
  GetTextMetrics(hPrinterIC, &tm);
  curFontSize = SizeFromHeight(static_cast<int16_t>(tm.tmHeight - tm.tmInternalLeading));
  boldFont = tm.tmWeight > FW_NORMAL ? 1 : 0;
  italicFont = tm.tmItalic;
  underLineFont = tm.tmUnderlined;
  CreateMatchingFont(face, curFontSize);
}

void GetFonts(void) {
  fontCount = 0;
  EnumPrinterFonts(NULL, ENUM_FACES);
}

void GetSizes(int16_t fontIndex) {
  int16_t i;

  sizeCount = 0;
  if (fontIndex < 0 || fontIndex >= fontCount) return;
  EnumPrinterFonts(fontList[fontIndex], ENUM_SIZES);
  if (sizeCount == SCALABLE_FACE) {
    sizeCount = CANNED_SIZE_COUNT;
    for (i = 0; i < CANNED_SIZE_COUNT; i++) sizeList[i] = cannedSizes[i];
  }
}

void CreateMatchingFont(LPCSTR faceName, int16_t ptSize) {
  EnumPrinterFonts(faceName, ENUM_DESCRIPTION);
  lfCurFont.lfHeight = static_cast<int16_t>(-ptSize);
  lfCurFont.lfWidth = 0;
  lfCurFont.lfWeight = boldFont ? FW_BOLD : FW_NORMAL;
  lfCurFont.lfItalic = static_cast<BYTE>(italicFont);
  lfCurFont.lfUnderline = static_cast<BYTE>(underLineFont);
  if (hCurFont != 0) DeleteObject(hCurFont);
  hCurFont = CreateFontIndirect(&lfCurFont);
}

int16_t AddFont(LPCSTR str) {
  int16_t i;

  for (i = 0; i < fontCount; i++)
    if (lstrcmp(fontList[i], str) == 0) return 0;
  // A face name is at most 31 characters; a longer one is cut rather than let run
  // into the next entry.
  size_t n = std::min(std::strlen(str), static_cast<size_t>(FACE_NAME_LEN - 1));
  std::memcpy(fontList[fontCount], str, n);
  fontList[fontCount][n] = '\0';
  fontCount++;
  return 1;
}

void AddSize(int16_t value) {
  int16_t i, hand, t;

  for (i = 0; i < sizeCount; i++)
    if (sizeList[i] == value) return;
  hand = value;
  for (i = 0; i < sizeCount; i++) {
    if (sizeList[i] > hand) {
      t = sizeList[i];
      sizeList[i] = hand;
      hand = t;
    }
  }
  sizeList[sizeCount] = hand;
  sizeCount++;
}

int16_t FAR PASCAL EnumFunc(const LOGFONT FAR* lpLF, const TEXTMETRIC FAR* lpTM, int16_t fontType,
                            LPARAM lpData) {
  switch (LOWORD(lpData)) {
    case ENUM_FACES:
      if (fontCount >= MAX_FONTS) return 0;
      AddFont(lpLF->lfFaceName);
      return fontCount;
    case ENUM_SIZES:
      if ((fontType & (RASTER_FONTTYPE | DEVICE_FONTTYPE)) == 0) {
        sizeCount = SCALABLE_FACE;
        return 0;
      }
      if (sizeCount >= MAX_SIZES) return 0;
      AddSize(SizeFromHeight(static_cast<int16_t>(lpTM->tmHeight - lpTM->tmInternalLeading)));
      return sizeCount;
    case ENUM_DESCRIPTION:
      std::memcpy(&lfCurFont, lpLF, sizeof(LOGFONT));
      return 0;
    default:
      return 0;
  }
}

// ---------------------------------------------------------------------------
// Faces of a card that the printer lacks
// ---------------------------------------------------------------------------

static int16_t bFaceFound;

int16_t FAR PASCAL FaceFoundFunc(const LOGFONT FAR*, const TEXTMETRIC FAR*, int16_t, LPARAM) {
  bFaceFound = 1;
  return 0;
}

// 1 when the printer lists the face.
static int16_t PrinterHasFace(LPCSTR faceName) {
  FONTENUMPROC lpfnFound;

  bFaceFound = 0;
  lpfnFound = MakeProcInstance(FaceFoundFunc, hInst);
  EnumFonts(hPrinterIC, faceName, lpfnFound, 0);
  FreeProcInstance(lpfnFound);
  return bFaceFound;
}

// The face the printer draws a line's font in, into face.
static void StandInFace(const LOGFONT* lpLF, LPSTR face) {
  HFONT hFont, hOld;

  face[0] = '\0';
  hFont = CreateFontIndirect(lpLF);
  if (hFont == 0) return;
  hOld = SelectObject(hPrinterIC, hFont);
  GetTextFace(hPrinterIC, FACE_NAME_LEN, face);
  SelectObject(hPrinterIC, hOld);
  DeleteObject(hFont);
}

void ReportMissingFaces(HWND hWnd) {
  static const char szHead[] = "The printer lacks faces of this card. Its lines are shown and printed in:";
  char szMessage[1024];
  char szStandIn[FACE_NAME_LEN];
  char szSeen[MAX_TEXT_OBJECTS][FACE_NAME_LEN];
  int16_t i, k, seen = 0, listed = 0;

  if (hPrinterIC == 0) return;
  lstrcpy(szMessage, szHead);
  for (i = 0; i < sys.textObjectCount; i++) {
    const LOGFONT* lpLF = &cardText[i].logFont;
    char szFace[FACE_NAME_LEN];
    std::strncpy(szFace, lpLF->lfFaceName, FACE_NAME_LEN - 1);
    szFace[FACE_NAME_LEN - 1] = '\0';
    if (szFace[0] == '\0') continue;
    for (k = 0; k < seen; k++)
      if (lstrcmp(szSeen[k], szFace) == 0) break;
    if (k < seen) continue;
    lstrcpy(szSeen[seen++], szFace);
    if (PrinterHasFace(szFace)) continue;
    StandInFace(lpLF, szStandIn);
    // A face the printer does not list but still draws under its own name is no loss.
    if (szStandIn[0] == '\0' || lstrcmpi(szStandIn, szFace) == 0) continue;
    wsprintf(str, "\n%s instead of %s", (LPSTR)szStandIn, (LPSTR)szFace);
    if (lstrlen(szMessage) + lstrlen(str) >= (int16_t)sizeof(szMessage) - 5) {
      lstrcat(szMessage, "\n...");
      listed++;
      break;
    }
    lstrcat(szMessage, str);
    listed++;
  }
  if (listed > 0) Alert(hWnd, szMessage);
}
