// menu.h - module MENU: the menu state of the main window and the switch of the
// card type from the Options menu.
//
// Start reading at CheckCardType in menu.cpp.
#pragma once

#include "win16.h"

void CheckCardType(HWND hWnd, int16_t cardType);
void ProcessInitMenu(HWND hWnd, HMENU hMenu);
