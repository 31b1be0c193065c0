// save.cpp - module SAVE: the card's name and the title bar, the program's message
// boxes, and the file commands.
//
// Every warning of the program goes through Alert and every question through
// Question, both captioned "Vellumate". SetTitle shows the card's name state in the
// title bar. Start reading at SetTitle.
#include "files/save.h"

#define MESSAGE_CAPTION "Vellumate"
#define TITLE_FORMAT "Vellumate - (%s)"

int16_t untitled = 1;
char cardFilename[CARD_FILENAME_SIZE] = "*.vmd";
char untitledMsg[9] = "Untitled";
char str[SCRATCH_SIZE];
int16_t hFile = 0;

int16_t Alert(HWND hWnd, LPCSTR warning) {
  return MessageBox(hWnd, warning, MESSAGE_CAPTION, MB_OK | MB_ICONEXCLAMATION);
}

// IDYES, IDNO or IDCANCEL; Esc and the close box answer IDCANCEL.
int16_t Question(HWND hWnd, LPCSTR requestStr) {
  return MessageBox(hWnd, requestStr, MESSAGE_CAPTION, MB_YESNOCANCEL | MB_ICONQUESTION);
}

void SetTitle(HWND hWnd) {
  wsprintf(str, TITLE_FORMAT, untitled ? untitledMsg : cardFilename);
  SetWindowText(hWnd, str);
}

// Nothing can change the card yet, so there is never anything to save.
// FIXME: asking to save sys.cardChanged changes, and the New, Open, Save and Save As
// commands, come with the file commands.
int16_t QuerySaveFile(HWND hWnd) {
  (void)hWnd;
  return IDYES;
}
