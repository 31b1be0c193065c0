// autotext.h - the auto-text file: the command that chooses it and the reader that
// hands out its elements one at a time to the print job.
//
// Start reading at GetAutoText in autotext.cpp.
#pragma once

#include "win16.h"

#define TEXT_FILENAME_SIZE 81
#define TOKEN_BUFF_SIZE 256  // the token buffer: 255 bytes of the file and a NUL

extern char textFilename[TEXT_FILENAME_SIZE];  // the auto-text file printing reads; "*.txt" at first

// The reader's state. The print job allocates the buffer in hBuff, locks it into
// ptokenBuff, makes it an empty string and points autoTokenPtr at it, with hFile
// open at the start of the file; it restores exactly that state to read again.
extern HLOCAL hBuff;        // the 256-byte token buffer; 0 outside a job that needs it
extern LPSTR ptokenBuff;    // the locked token buffer: file bytes not yet handed out, NUL-ended
extern LPSTR autoTokenPtr;  // where the next element begins, inside ptokenBuff

void AutoTextFile(HWND hWnd);
LPSTR GetAutoText(void);
