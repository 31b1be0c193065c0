// fonts.h - module FONTS: the catalogue of the printer's faces and sizes, and the
// current font that every new text line receives.
//
// All sizes are twips (1/20 point) in 16 bits; a size that comes from the printer
// or the user is stored as points * 20 + 9. Start reading at InitFonts in fonts.cpp.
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

extern char fontList[MAX_FONTS][FACE_NAME_LEN];  // the printer's faces, in its order, no two equal
extern int16_t fontCount;                        // faces in use, 0 to 40
extern int16_t sizeList[MAX_SIZES];              // sizes of one face, twips, ascending, no two equal
extern int16_t sizeCount;                        // sizes in use, 0 to 20 (SCALABLE_FACE while enumerating)
extern const int16_t cannedSizes[CANNED_SIZE_COUNT];

extern LOGFONT lfCurFont;    // the current font's description
extern HFONT hCurFont;       // built from lfCurFont; 0 when none
extern int16_t curFontSize;  // the current font's size, twips
extern int16_t boldFont;     // style flags of the current font
extern int16_t italicFont;
extern int16_t underLineFont;
extern int16_t fontFaceIndex;  // the face chosen in the Select Font dialog
extern int16_t fontSizeIndex;  // the size row it preselects, -1 for none

void InitFonts(void);
void GetFonts(void);
void GetSizes(int16_t fontIndex);
void CreateMatchingFont(LPCSTR faceName, int16_t ptSize);
int16_t AddFont(LPCSTR str);
void AddSize(int16_t value);
int16_t FAR PASCAL EnumFunc(const LOGFONT FAR* lpLF, const TEXTMETRIC FAR* lpTM, int16_t fontType,
                            LPARAM lpData);
// points * 20 + 9 from a character height in twips, rounded to the nearest point.
int16_t SizeFromHeight(int16_t height);
