// menu.h - module MENU: the mouse on the card (select, move, stretch, snap, edit
// on a double click), the menu state of the main window, and the switch of the
// card type from the Options menu.
//
// Start reading at ProcessMouseDown in menu.cpp.
#pragma once

#include "win16.h"

#define GRID_TWIPS 90  // the snap grid: 1/16 inch, anchored at the card's top-left corner

void CheckCardType(HWND hWnd, int16_t cardType);
void SwitchCardType(HWND hWnd, int16_t cardType);
void ProcessInitMenu(HWND hWnd, HMENU hMenu);

void ProcessMouseDown(HWND hWnd, POINT ptMouse);
void ProcessMouseMove(HWND hWnd, POINT ptMouse);
void ProcessMouseUp(HWND hWnd, POINT ptMouse);
void ProcessDoubleClick(HWND hWnd, POINT ptMouse);
BOOL ProcessKeyDown(HWND hWnd, WORD vk);
void SnapObject(void);
void ToggleSnap(HWND hWnd);
