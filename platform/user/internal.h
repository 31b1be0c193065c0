// internal.h - what the USER modules share among themselves and with the Qt side.
//
// window.cpp keeps windows and classes, queue.cpp the queue, input state, hooks and
// timers, menu.cpp menus and accelerators. The Qt side calls the notification
// functions below when something happens on screen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "user/window.h"
#include "win16.h"

namespace platform {

// --- layer metrics (window.cpp) -------------------------------------------------

constexpr int kFrameWidth = 4;     // SM_CXFRAME, SM_CYFRAME, SM_CXDLGFRAME, SM_CYDLGFRAME
constexpr int kCaptionHeight = 20; // SM_CYCAPTION
constexpr int kBorderWidth = 1;    // SM_CXBORDER, SM_CYBORDER

// Non-client widths of a window as its style and menu give them.
struct NonClient {
  int left = 0, top = 0, right = 0, bottom = 0;
  int caption = 0;  // part of top
  int menu = 0;     // part of top
};
NonClient nonClientOf(const Window& w);
bool hasCaption(const Window& w);
bool isControl(const Window& w);     // a built-in control (its widget comes from the control)
bool isTopLevel(const Window& w);    // not WS_CHILD: owned or not, it has a frame of its own
// The record of a window, destroyed ones included until their handle is free.
Window* findAnyWindow(HWND hwnd);
std::vector<HWND> ownedWindows(HWND owner);
// Mark the whole client area of a window for painting, with erase.
void invalidateAll(Window& w);

// --- focus and activation (window.cpp) --------------------------------------------

// Qt moved its focus (a click) to a widget of hwnd: follow it.
void focusFollowsQt(HWND hwnd);
// Qt activated a frame (a click on it).
void activationFollowsQt(HWND hwnd);
// The user pressed the close box of a top-level window.
void closeBoxPressed(HWND hwnd);
// A button went down on a window that takes no input (its top-level window is
// disabled, as under a modal dialog): a beep, and the window that holds the input
// comes to the front.
void refusedClick(HWND hwnd);

// --- geometry the desktop changed (window.cpp) --------------------------------------

// The window manager or the user moved a top-level window: its client area's
// top-left corner is now at (x, y) on the screen.
void frameMoved(HWND hwnd, int clientLeft, int clientTop);
// ... or resized it: the client area is now cx by cy pixels.
void frameResized(HWND hwnd, int cx, int cy);
// ... or minimised or restored it.
void frameIconicChanged(HWND hwnd, bool iconic);

// --- input (queue.cpp) ------------------------------------------------------------

void setKeyState(int vk, bool down);
bool isKeyDown(int vk);
// Keys that did not go through the queue (into an open menu): GetKeyState sees them now.
void keyStateSettled();
HWND captureWindow();
// Input may go to hwnd: it and its top-level window are enabled.
bool acceptsInput(HWND hwnd);
// Messages and timers of a window that is going away.
void forgetWindowMessages(HWND hwnd);
// A mouse button press for hwnd at client (x, y) at time t: turns it into a double
// click when the class asks for them and it closely follows the previous press.
UINT classifyButtonDown(HWND hwnd, UINT downMessage, int x, int y, uint32_t t);

// --- menus (menu.cpp) ---------------------------------------------------------------

struct MenuItemRec {
  WORD flags = 0;     // MF_ flags as given, without MF_BYPOSITION and the like
  WORD id = 0;        // command id; 0xFFFF for a popup
  std::string text;
  HMENU popup = 0;    // with MF_POPUP
  HBITMAP bitmap = 0; // with MF_BITMAP
  uint32_t uid = 0;   // stable identity for the Qt side
};

struct MenuRec {
  HMENU handle = 0;
  bool bar = false;   // made by CreateMenu/LoadMenu (a menu bar), else a popup
  std::vector<MenuItemRec> items;
};

MenuRec* findMenu(HMENU h);
void destroyMenuTree(HMENU h);
// Finds the item with this command id, popups searched too; parent gets its menu.
MenuItemRec* findMenuCommand(HMENU h, WORD id, HMENU* parent = nullptr);
// The item stands at the right end of the menu bar: MF_HELP, or a text starting
// with "\b".
bool rightAligned(const MenuItemRec& item);

// Notifications from the Qt menus to the owner window.
void menuSessionStarts(HWND owner);                       // WM_INITMENU
void menuPopupOpens(HWND owner, HMENU popup, int pos);    // WM_INITMENUPOPUP
void menuHighlight(HWND owner, HMENU menu, int pos);      // WM_MENUSELECT for an item
void menuSessionEnds(HWND owner, WORD chosen);            // closing WM_MENUSELECT, WM_COMMAND

}  // namespace platform

namespace platform {
// The menu bar of a top-level window came or went: its client area changes size.
void menuBarSizeChanged(HWND hwnd);
}  // namespace platform
