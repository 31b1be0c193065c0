// framelet.h - FRAMELET, the screen-capture utility: what the program exports.
//
// The program is one module, framelet.cpp; start reading there at WinMain.
#pragma once

#include "win16.h"

// The size of the last capture, client pixels; 0 before the first. The window
// shows the clipboard's bitmap at this size.
extern int16_t cxCapture, cyCapture;

int PASCAL WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpszCmdLine, int16_t nCmdShow);

// The window procedure of class "Cliptor". The PASCAL convention of the system
// exports names in capitals, so its exported name is WNDPROC.
LONG FAR PASCAL WndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) __asm__("WNDPROC");

void DrawSelectBox(HWND hWnd, POINT ptFrom, POINT ptTo);
void PaintBuffer(HWND hWnd, HDC hDC, int16_t cx, int16_t cy);
