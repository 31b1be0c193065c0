// internal.h - what the files of module VELLUMAT in shell/ share among themselves
// (and with their tests) besides shell/state.h: the parsed command line, the
// menu-help state, the class name and the main window's end.
#pragma once

#include "shell/cmdline.h"
#include "win16.h"

extern CMDLINEStruct Cmdline;  // what the command line asks for (cmdline.cpp)

// Defined in help.cpp.
extern BOOL bHelpFlag;  // 1 while a posted Enter is on its way to a menu
extern WORD hHelpMenu;  // the highlighted command id or popup handle, 0 when no menu is open

extern char szarAppName[20];  // "VELLUMAT": class, class menu and accelerator table name (vellumat.cpp)

// Destroys the main window with what lives as long as it: the dialog hook and help
// (vellumat.cpp).
void DestroyMainWindow(HWND hWnd);
