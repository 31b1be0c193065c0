// dialogs.h - what every dialog of VELLUMAT shares: centring over the main window,
// field validation, the two private dialog messages; and the program's own two
// small dialogs, the start-up card-type chooser INTRO and the About box.
//
// Start reading at INTROMsgProc in dialogs.cpp: it is the smallest dialog that
// follows the common skeleton.
#pragma once

#include "win16.h"

// Posted by a dialog to itself: beep, then focus the control whose handle is in wParam.
#define WM_FIELDERROR (WM_USER + 1)
// Show the help topic of whatever is current; posted to the main window or a dialog.
#define WM_CONTEXTHELP (WM_USER + 2)

void CwCenter(HWND hWnd, int16_t nTop);
int16_t nCwNumericValidate(LPCSTR szString);
int16_t nCwSignedNumericValidate(LPCSTR szString);
void CreateFormatString(LPSTR szOutstring, LPCSTR szInstring, int16_t nSw);
int16_t nRequired(LPCSTR szInstring, LPCSTR format);

BOOL FAR PASCAL INTROMsgProc(HWND hWndDlg, UINT Message, WPARAM wParam, LPARAM lParam);
BOOL FAR PASCAL ABOUTMsgProc(HWND hWndDlg, UINT Message, WPARAM wParam, LPARAM lParam);
