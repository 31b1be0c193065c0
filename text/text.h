// text.h - module TEXT: the card's text lines, their hit test and painting, and
// the text commands of the Edit menu with their dialogs.
//
// A card holds up to 32 lines in cardText, the first sys.textObjectCount in use.
// Every line is created or changed through EditTextObject, which measures it in a
// font. Start reading at EditTextObject in text.cpp, then AddTextMenu.
#pragma once

#include <cstddef>

#include "win16.h"

#define MAX_TEXT_OBJECTS 32
#define TEXT_LEN 80          // characters of a line's text, without its zero
#define TEXT_FIELD_LIMIT 57  // characters the text dialogs' fields take

// Kinds of line, the values of tagCARDTEXT.type.
#define TEXT_PLAIN 0
#define TEXT_AUTO_TEXT 1
#define TEXT_AUTO_NUMBER 2

#pragma pack(push, 1)

// One text line; the card file stores it byte for byte as this record.
//
//   OFFSET SIZE  DESCRIPTION
//        0    2  type: TEXT_PLAIN, TEXT_AUTO_TEXT or TEXT_AUTO_NUMBER
//        2   81  text, zero-terminated, at most 80 characters
//       83    8  textRectLP: left, top, right, bottom, card twips, top > bottom
//       91    4  textBaseLP: x, y; y is the baseline
//       95   50  logFont: the line's own font (lfHeight is minus the size)
//      145    2  fontSize: twips, points * 20 + 9
//      147    2  autoNumVal: the number printed on the first card
//      149    2  autoNumInc: added after each printed card
//      151    2  currentVal: the running number of a print job
//      153       (end)
typedef struct tagCARDTEXT {
  int16_t type;             // kind of line
  char text[TEXT_LEN + 1];  // the line's text; for the automatic kinds the placeholder shown
  RECT textRectLP;          // bounding rectangle: left + text width, baseline + ascent, top - height
  POINT textBaseLP;         // x moves with the rectangle; y is the baseline
  LOGFONT logFont;          // the line's own font
  int16_t fontSize;         // the size the line received, twips
  int16_t autoNumVal;       // auto number: first value
  int16_t autoNumInc;       // auto number: step from card to card
  int16_t currentVal;       // auto number: running value while printing
} tagCARDTEXT;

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

static_assert(sizeof(tagCARDTEXT) == 153, "a text line is a 153-byte record of the card file");
static_assert(offsetof(tagCARDTEXT, text) == 2);
static_assert(offsetof(tagCARDTEXT, textRectLP) == 83);
static_assert(offsetof(tagCARDTEXT, textBaseLP) == 91);
static_assert(offsetof(tagCARDTEXT, logFont) == 95);
static_assert(offsetof(tagCARDTEXT, fontSize) == 145);
static_assert(offsetof(tagCARDTEXT, autoNumVal) == 147);
static_assert(offsetof(tagCARDTEXT, autoNumInc) == 149);
static_assert(offsetof(tagCARDTEXT, currentVal) == 151);

extern tagCARDTEXT cardText[MAX_TEXT_OBJECTS];
extern TEXTEDITStruct Textedit;
extern TEXT4Struct Text4;
extern AUTOINCStruct Autoinc;
extern int16_t autoNumLine;   // auto-number lines added to this card: numbers "#%d"
extern int16_t autoTextLine;  // auto-text lines added to this card: numbers "AUTO TEXT Line #%d"

// Text lines: creation and change, painting, hit test.
void EditTextObject(HWND hWnd, int16_t oIndex, LPCSTR textStr, int16_t objectNo, int16_t fontChange);
void ModifyTextObject(HWND hWnd, int16_t editIndex, LPCSTR str, int16_t changeFont);
void PaintCardText(HDC hDC);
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
