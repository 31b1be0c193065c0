// internal.h - what the two files of module FONTS, the catalogue (fonts.cpp) and
// the Select Font dialog (selfont.cpp), share: the printer's faces and sizes and
// the current font's styles. Defined in fonts.cpp; the rest of the program knows
// the current font only through shell/state.h.
#pragma once

#include "fonts/fonts.h"
#include "win16.h"

extern char fontList[MAX_FONTS][FACE_NAME_LEN];  // the printer's faces, in its order, no two equal
extern int16_t fontCount;                        // faces in use, 0 to 40
extern int16_t sizeList[MAX_SIZES];              // sizes of one face, twips, ascending, no two equal
extern int16_t sizeCount;                        // sizes in use, 0 to 20 (SCALABLE_FACE while enumerating)
extern const int16_t cannedSizes[CANNED_SIZE_COUNT];  // sizes offered for a scalable face, twips

extern int16_t boldFont;  // style flags of the current font
extern int16_t italicFont;
extern int16_t underLineFont;
extern int16_t fontFaceIndex;  // the face chosen in the Select Font dialog
extern int16_t fontSizeIndex;  // the size row it preselects, -1 for none
