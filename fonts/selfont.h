// selfont.h - module FONTS, the Select Font dialog: the printer's faces, the sizes
// of the chosen face and the styles; on OK the choice becomes the current font and
// the selected text line's font.
//
// Start reading at SELFONTMsgProc in selfont.cpp; SetNewFont applies the result.
#pragma once

#include "win16.h"

#define MIN_POINT_SIZE 4
#define MAX_POINT_SIZE 127

BOOL FAR PASCAL SELFONTMsgProc(HWND hWndDlg, UINT Message, WPARAM wParam, LPARAM lParam);
void LoadFontList(HWND hDialog);
void LoadSizeList(HWND hDialog, int16_t fontIndex);
void ProcessFaces(HWND hDialog, LPARAM lParam);
void ValidateSelectFont(HWND hDialog);
LONG FontStyleCheck(HWND hWnd, UINT wMsg, WPARAM wParam, LPARAM lParam);
void SetNewFont(HWND hWnd);
