// help.h - context help of VELLUMAT: F1 on a menu item or in a dialog, the Help
// menu commands, and the picture that stands for Help index in the Help menu.
//
// Menu help runs inside WndProc (WM_MENUSELECT, WM_ENTERIDLE, WM_CONTEXTHELP and
// the WM_COMMAND that follows); dialog help runs through the message-filter hook
// MainHookProc. Start reading at MenuHelpContext in help.cpp.
#pragma once

#include "win16.h"

#define HELP_FILE_NAME "VELLUMAT.hlp"
#define HELP_ON_HELP_FILE "WINHELP.HLP"

DWORD FAR PASCAL MainHookProc(int16_t nCode, WPARAM Param1, LPARAM Param2);
HBITMAP StretchBitmap(HBITMAP hBitmap1);

// The hook lives from the main window's WM_CREATE to its close.
void InstallMainHook(void);
void RemoveMainHook(void);

// Start-up: the Help index item shows the BIGHELP picture; Extended help and Keys
// help leave the menu.
void SetupHelpMenu(HWND hWnd, HINSTANCE hInstance);

// The menu side of F1, called from WndProc.
void MenuHelpSelect(WPARAM wParam);
void MenuHelpEnterIdle(HWND hWnd, WPARAM wParam);
void MenuHelpContext(HWND hWnd);
void HelpModeCommand(HWND hWnd, WPARAM wParam);

// The Help menu's own commands (5000 to 5200).
void ExecuteHelpCommand(HWND hWnd, WPARAM wParam);
