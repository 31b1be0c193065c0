// save.h - module SAVE: the card's name and the title bar, the program's message
// boxes, and the file commands.
//
// Start reading at SetTitle in save.cpp.
#pragma once

#include "win16.h"

#define SCRATCH_SIZE 255
#define CARD_FILENAME_SIZE 81

extern int16_t untitled;                       // 1 while the card has no file name of its own
extern char cardFilename[CARD_FILENAME_SIZE];  // the card's file name; "*.vmd" while there is none
extern char untitledMsg[9];                    // "Untitled", shown while untitled is 1
extern char str[SCRATCH_SIZE];                 // the program's scratch text buffer
extern int16_t hFile;                          // the program's one file handle; 0 when no file is open

int16_t Alert(HWND hWnd, LPCSTR warning);
int16_t Question(HWND hWnd, LPCSTR requestStr);
void SetTitle(HWND hWnd);
int16_t QuerySaveFile(HWND hWnd);
