// vellumat.h - module VELLUMAT: the program entry, the main window and the
// dispatch of its messages and menu commands.
//
// Start reading at WinMain in vellumat.cpp; WndProc is the table of contents of
// everything the main window does.
#pragma once

#include "win16.h"

extern HINSTANCE hInst;       // the program instance, set first thing in WinMain
extern HWND hWndMain;         // the main window; 0 before it exists and after it is closed
extern HACCEL hAccel;         // the accelerator table VELLUMAT
extern char szarAppName[20];  // "VELLUMAT": class, class menu and accelerator table name
extern char szarString[128];  // string-table texts on their way to a message box
extern HWND hDlgPRABORT;      // the modeless print-abort dialog while it exists, else 0

int16_t nCwRegisterClasses(void);
void CwUnRegisterClasses(void);
LONG FAR PASCAL WndProc(HWND hWnd, UINT Message, WPARAM wParam, LPARAM lParam);
