// text.h - module TEXT: the card's text lines, their hit test and painting, and
// the text commands of the Edit menu with their dialogs.
//
// A card holds up to 32 lines in cardText, the first sys.textObjectCount in use;
// the line's record tagCARDTEXT and the lines themselves are in shell/state.h.
// Every line is created or changed through EditTextObject, which measures it in a
// font. Start reading at EditTextObject in text.cpp, then AddTextMenu.
#pragma once

#include "canvas/paint.h"
#include "win16.h"

#define TEXT_FIELD_LIMIT 57  // characters the text dialogs' fields take

#pragma pack(push, 1)

// The Edit Text dialog's transfer record.
typedef struct tagTEXTEDITStruct {
  char textStr[81];  // the one line's text
} TEXTEDITStruct;

// The Add Text dialog's transfer record: the four new lines.
typedef struct tagTEXT4Struct {
  char text1[81];
  char text2[82];
  char text3[81];
  char text4[81];
} TEXT4Struct;

// The Auto Numbering dialog's transfer record, kept for the run.
typedef struct tagAUTOINCStruct {
  int32_t startNumber;    // low 16 bits: the first number, high 16 bits 0
  int32_t autoIncrement;  // low 16 bits: the step, high 16 bits 0
} AUTOINCStruct;

#pragma pack(pop)

// Text lines: creation and change, painting, hit test.
void EditTextObject(HWND hWnd, int16_t oIndex, LPCSTR textStr, int16_t objectNo, int16_t fontChange);
void ModifyTextObject(HWND hWnd, int16_t editIndex, LPCSTR str, int16_t changeFont);
// Every line of the card at a place (RenderCard's text layer), each in its own
// font, with the place's texts and fonts; no line after one that leaves the
// place's stop flag set.
void PaintCardText(HDC hDC, const tCARDPLACE FAR* lpPlace);
void SelectLineFonts(HWND hWnd);
int16_t OnObject(HWND hWnd, POINT ptMouse);
int16_t PtInLogRect(LPRECT lpRect, POINT pt);

// The text commands.
void AddTextMenu(HWND hWnd);
void DoEditText(HWND hWnd, int16_t editIndex);
void DeleteCardObject(HWND hWnd);
void AutoNumber(HWND hWnd);
void AutoText(HWND hWnd);

BOOL FAR PASCAL TEXTEDITMsgProc(HWND hWndDlg, UINT Message, WPARAM wParam, LPARAM lParam);
BOOL FAR PASCAL TEXT4MsgProc(HWND hWndDlg, UINT Message, WPARAM wParam, LPARAM lParam);
BOOL FAR PASCAL AUTOINCMsgProc(HWND hWndDlg, UINT Message, WPARAM wParam, LPARAM lParam);

// The internal check on a font built for painting or printing: a failure shows
// "ASSERTION FAILED" with the expression, module and line, and ends the program.
void AssertionFailed(LPCSTR expression, LPCSTR file, int16_t line);
