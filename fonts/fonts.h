// fonts.h - module FONTS: the catalogue of the printer's faces and sizes, and the
// current font that every new text line receives.
//
// All sizes are twips (1/20 point) in 16 bits; a size that comes from the printer
// or the user is stored as points * 20 + 9. The current font's globals are in
// shell/state.h, the catalogue's in fonts/internal.h. Start reading at InitFonts
// in fonts.cpp.
#pragma once

#include "win16.h"

#define MAX_FONTS 40          // faces in fontList
#define MAX_SIZES 20          // sizes in sizeList
#define CANNED_SIZE_COUNT 14  // sizes offered for a scalable face
#define FACE_NAME_LEN 32      // characters of a face name, with its zero
#define SCALABLE_FACE (-2)    // sizeCount while a size enumeration meets a scalable face

// The modes of EnumFunc, in the low 16 bits of the enumeration's data.
#define ENUM_FACES 0
#define ENUM_SIZES 1
#define ENUM_DESCRIPTION 2

void InitFonts(void);
void GetFonts(void);
void GetSizes(int16_t fontIndex);
void CreateMatchingFont(LPCSTR faceName, int16_t ptSize);
int16_t AddFont(LPCSTR str);
void AddSize(int16_t value);
int16_t FAR PASCAL EnumFunc(const LOGFONT FAR* lpLF, const TEXTMETRIC FAR* lpTM, int16_t fontType,
                            LPARAM lpData);
// Tells in one message which faces of the card's lines the printer lacks and the
// faces they are shown and printed in instead; says nothing when it has them all.
void ReportMissingFaces(HWND hWnd);
int16_t FAR PASCAL FaceFoundFunc(const LOGFONT FAR* lpLF, const TEXTMETRIC FAR* lpTM, int16_t fontType,
                                 LPARAM lpData);
// points * 20 + 9 from a character height in twips, rounded to the nearest point.
int16_t SizeFromHeight(int16_t height);
