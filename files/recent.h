// recent.h - module RECENT: the last four cards opened or saved, listed in the
// File menu above Exit as "&1 name" to "&4 name" and kept in win.ini with their
// full paths, the newest first; and a card file dropped on the window.
//
// Start reading at SetRecentMenu in recent.cpp.
#pragma once

#include "win16.h"

#define RECENT_COUNT 4        // cards the list keeps
#define RECENT_PATH_SIZE 512  // a card's full path, with its zero
#define RECENT_SECTION "Vellumate"

void AddRecentCard(LPCSTR lpszName);
void SetRecentMenu(HMENU hMenu);
void OpenRecentCard(HWND hWnd, int16_t index);
BOOL IsCardDrop(HDROP hDrop);
void OpenDroppedCard(HWND hWnd, HDROP hDrop);
int16_t nGetRecentCard(int16_t index, LPSTR lpszPath, int16_t cbPath);
void ShortenName(LPSTR lpszDest, LPCSTR lpszName, int16_t cchMax);
