// framelet.h - FRAMELET, the screen-capture utility: what the program exports.
//
// The program is one module, framelet.cpp; start reading there at WinMain.
#pragma once

#include "win16.h"

// Capture state; coordinates are client pixels of the main window.
extern int16_t bArmed;                // 1 from Start Capture until the end of the drag
extern int16_t bDragging;             // 1 from the press that starts the rectangle until its release
extern POINT ptAnchor;                // corner where the drag began
extern POINT ptCorner;                // opposite corner of the rectangle as last drawn
extern int16_t cxCapture, cyCapture;  // size of the last capture; 0 before the first
extern HINSTANCE hInst;               // recorded at WM_CREATE, for loading the icon

int PASCAL WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpszCmdLine, int16_t nCmdShow);

// The window procedure of class "Cliptor". The PASCAL convention of the system
// exports names in capitals, so its exported name is WNDPROC.
LONG FAR PASCAL WndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) __asm__("WNDPROC");

void DrawSelectBox(HWND hWnd, POINT ptFrom, POINT ptTo);
void PaintBuffer(HWND hWnd, HDC hDC, int16_t cx, int16_t cy);
