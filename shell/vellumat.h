// vellumat.h - module VELLUMAT: the program entry, the main window and the
// dispatch of its messages and menu commands.
//
// Start reading at WinMain in vellumat.cpp; WndProc is the table of contents of
// everything the main window does. The state the modules share is in
// shell/state.h.
#pragma once

#include "win16.h"

int16_t nCwRegisterClasses(void);
void CwUnRegisterClasses(void);
LONG FAR PASCAL WndProc(HWND hWnd, UINT Message, WPARAM wParam, LPARAM lParam);
