// bridge.h - what USER asks of the Qt side, in plain types.
//
// user/*.cpp keep the window, menu and queue records and never see Qt; they call
// these functions (implemented in qt/frames.cpp, qt/menus.cpp, qt/input.cpp) to
// make the widgets follow the records. Start with createWindowWidgets().
#pragma once

#include <cstdint>

#include "win16.h"

namespace platform::qt {

// --- windows (qt/frames.cpp) ---------------------------------------------------

// Makes the widgets of a new window: a frame with its client widget for a
// top-level window, a client widget inside the parent's for a child of a program
// class. Controls get theirs through attachControlWidget().
void createWindowWidgets(HWND hwnd);
// Hides the widgets at once and deletes them once Qt is back in its loop.
void destroyWindowWidgets(HWND hwnd);
void syncGeometry(HWND hwnd);  // after the record's rectangle changed
void syncVisible(HWND hwnd);   // visible / iconic
void syncEnabled(HWND hwnd);
void syncTitle(HWND hwnd);
void syncFocus(HWND hwnd);     // give the window's widget Qt's keyboard focus
void activateFrame(HWND hwnd);

// --- the loop (qt/frames.cpp) --------------------------------------------------

// Runs Qt's pending events without waiting.
void pumpEvents();
// Waits until Qt has an event, or at most timeoutMs (-1: no limit), and runs it.
void waitForEvents(int timeoutMs);

// --- menus (qt/menus.cpp) ------------------------------------------------------

void menuBarChanged(HWND hwnd);       // the window's menu bar was set or its items changed
void menuChanged(HMENU hmenu);        // items of a menu changed (shown wherever it is used)
void menuDestroyed(HMENU hmenu);
bool menuOpen();                      // one of the layer's menus is showing
HWND menuOwner();                     // the window whose menu is showing, else 0
// Opens the popup at position pos of the window's menu bar; with selectFirst its
// first item is highlighted, as when the menu is opened from the keyboard.
bool openMenuBarPopup(HWND hwnd, int pos, bool selectFirst);
// Hands a key (a WM_KEYDOWN wParam) to the open menu as if typed; false when none is open.
bool keyToOpenMenu(WPARAM vk);
// Ends a menu session whose popups have all closed: notifies the owner and posts
// the chosen command. Returns true when a session ended.
bool finishClosedMenu();

// --- cursor and pointer (qt/input.cpp) --------------------------------------------

void setCursorShape(HCURSOR hcursor);  // 0 hides the cursor
void showCursor(bool show);
POINT cursorPos();
void setCursorPos(int x, int y);
void clipCursorTo(const RECT* rect);   // nullptr frees it
void grabPointer(HWND hwnd);           // the window holds the mouse capture
void releasePointer();
int screenWidth();
int screenHeight();
// Physical pixels a device pixel on the screen (1 but on HiDPI screens).
double screenScale();

}  // namespace platform::qt
