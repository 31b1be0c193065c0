// autotext.h - the auto-text file: the command that chooses it and the reader that
// hands out its elements one at a time to the print job.
//
// The chosen file's name and the reader's state are in shell/state.h. Start
// reading at GetAutoText in autotext.cpp.
#pragma once

#include "win16.h"

#define TOKEN_BUFF_SIZE 256  // the token buffer: 255 bytes of the file and a NUL

void AutoTextFile(HWND hWnd);
LPSTR GetAutoText(void);
