// entry.h - what the backend (platform/qt) sees of USER: the window and menu
// records it shows, read-only, and the entry points it calls when something
// happens on the desktop: input, focus and activation, a frame moved, resized or
// minimised, a menu opened or an item chosen. The backend includes nothing else of
// USER, so everything it may do to the core is declared here.
//
// USER owns these records (user/window.cpp, user/menu.cpp). Geometry is the layer's
// own: a top-level window's rectangle is its client rectangle plus the frame,
// caption and menu metrics, whatever decorations the desktop draws.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gdi/pixels.h"
#include "gdi/region.h"
#include "win16.h"

namespace platform {

// --- the records ----------------------------------------------------------------

struct WindowClass {
  std::string name;
  WORD style = 0;
  WNDPROC proc = nullptr;
  int16_t clsExtra = 0, wndExtra = 0;
  HINSTANCE instance = 0;
  HICON icon = 0;
  HCURSOR cursor = 0;
  HBRUSH background = 0;
  std::string menuName;  // "" when none; "#123" for a numbered menu
  bool builtin = false;  // BUTTON, STATIC, EDIT, LISTBOX, COMBOBOX, the dialog class
};

// What a built-in control keeps of its own, one class of it per control class.
struct ControlData {
  virtual ~ControlData() = default;
};

struct Window {
  HWND hwnd = 0;
  WNDPROC proc = nullptr;
  const WindowClass* cls = nullptr;
  HINSTANCE instance = 0;
  DWORD style = 0;
  DWORD exStyle = 0;
  HWND parent = 0;  // the parent of a child window (WS_CHILD), else 0
  HWND owner = 0;   // the owner of a popup or dialog, else 0
  WORD id = 0;      // a child's control id
  HMENU menu = 0;   // the menu bar of a top-level window
  std::string text;
  bool visible = false;
  bool enabled = true;
  bool iconic = false;
  bool destroyed = false;

  // Window rectangle: screen pixels for a top-level window, parent client pixels
  // for a child. The client area sits at (clientX, clientY) inside it.
  int x = 0, y = 0, w = 0, h = 0;
  int clientX = 0, clientY = 0, clientW = 0, clientH = 0;

  PixelBuffer surface;          // 32-bit client surface of program-class windows; empty for controls
  bool surfacePending = false;  // surface not made yet (see windowSurface)
  Region update;                // client pixels invalidated since the last paint
  bool eraseOnPaint = false;

  std::vector<uint8_t> extraBytes;  // cbWndExtra bytes for Get/SetWindowWord/Long

  std::unique_ptr<ControlData> dialog;   // the dialog manager's data of a dialog window
  std::unique_ptr<ControlData> control;  // a built-in control's data
};

struct MenuItemRec {
  WORD flags = 0;  // MF_ flags as given, without MF_BYPOSITION and the like
  WORD id = 0;     // command id; 0xFFFF for a popup
  std::string text;
  HMENU popup = 0;     // with MF_POPUP
  HBITMAP bitmap = 0;  // with MF_BITMAP
  std::string name;    // what a screen reader calls a picture item: the text it replaced
  uint32_t uid = 0;    // stable identity for the backend
  std::string help;    // the help line shown while it is highlighted, "" for none
};

struct MenuRec {
  HMENU handle = 0;
  bool bar = false;  // made by CreateMenu/LoadMenu (a menu bar), else a popup
  std::vector<MenuItemRec> items;
};

// --- reading them (user/window.cpp, user/menu.cpp) ---------------------------------

Window* findWindow(HWND hwnd);  // nullptr when hwnd is not a live window
// The record of a window, destroyed ones included until their handle is free.
Window* findAnyWindow(HWND hwnd);
std::vector<HWND> topLevelWindows();  // in creation order
// The top-level window that holds hwnd (hwnd itself for a top-level window).
HWND topLevelOf(HWND hwnd);
// Screen position of a window's client origin.
POINT clientOriginOnScreen(HWND hwnd);
// The icon the desktop shows for a top-level window, in its title bar, task list
// and window switcher: its class's icon, else the first icon of its program. 0
// when the program has none.
HICON windowIcon(HWND hwnd);

// Non-client widths of a window as its style and menu give them.
struct NonClient {
  int left = 0, top = 0, right = 0, bottom = 0;
  int caption = 0;  // part of top
  int menu = 0;     // part of top
};
NonClient nonClientOf(const Window& w);
bool hasCaption(const Window& w);
bool isControl(const Window& w);   // a built-in control (its widget comes from the control)
bool isTopLevel(const Window& w);  // not WS_CHILD: owned or not, it has a frame of its own

MenuRec* findMenu(HMENU h);
// Finds the item with this command id, popups searched too; parent gets its menu.
MenuItemRec* findMenuCommand(HMENU h, WORD id, HMENU* parent = nullptr);
// The item stands at the right end of the menu bar: MF_HELP, or a text starting
// with "\b".
bool rightAligned(const MenuItemRec& item);

// --- input (user/queue.cpp) -----------------------------------------------------------

// What a key press typed, as the keyboard layout made it (AltGr, dead keys and
// compose included): its characters in the programs' character set, or refused
// when one of them has no place there.
struct TypedText {
  std::string chars;
  bool refused = false;
};

// Puts an input message (keyboard or mouse, already translated from a desktop
// event) into the program's input queue; a key press brings what it typed.
void postInput(const MSG& msg, const TypedText* typed = nullptr);
void setKeyState(int vk, bool down);
bool isKeyDown(int vk);
// Keys that did not go through the queue (into an open menu): GetKeyState sees them now.
void keyStateSettled();
HWND captureWindow();
// Input may go to hwnd: it and its top-level window are enabled.
bool acceptsInput(HWND hwnd);
// A button went down on a window that takes no input (its top-level window is
// disabled, as under a modal dialog): a beep, and the window that holds the input
// comes to the front (user/window.cpp).
void refusedClick(HWND hwnd);
// The text of an edit control's widget changed: typing, paste, undo (user/edit.cpp).
void editWidgetChanged(HWND hwnd);

// --- focus and activation (user/window.cpp) --------------------------------------------

// The desktop moved its focus (a click) to a widget of hwnd: follow it.
void focusChanged(HWND hwnd);
// The desktop activated a frame (a click on it).
void frameActivated(HWND hwnd);
// The user pressed the close box of a top-level window.
void closeBoxPressed(HWND hwnd);

// --- settings (user/window.cpp) ------------------------------------------------------

// win.ini changed on disk (backend::watchProfile saw other bytes): every top-level
// window gets WM_WININICHANGE.
void profileChanged();

// --- geometry the desktop changed (user/window.cpp) --------------------------------------

// The window manager or the user moved a top-level window: its client area's
// top-left corner is now at (x, y) on the screen.
void frameMoved(HWND hwnd, int clientLeft, int clientTop);
// ... or resized it: the client area is now cx by cy pixels.
void frameResized(HWND hwnd, int cx, int cy);
// ... or minimised or restored it.
void frameIconicChanged(HWND hwnd, bool iconic);

// --- files dragged over a frame (user/drop.cpp) ------------------------------------------

// Paths as the file system spells them. Whether the top-level window that holds
// hwnd would take these files, were they dropped now (it is asked).
bool filesOffered(HWND hwnd, const std::vector<std::string>& systemPaths);
// They were dropped at (x, y) of its client area: it gets WM_DROPFILES. False when
// the window takes no files.
bool filesDropped(HWND hwnd, const std::vector<std::string>& systemPaths, int x, int y);

// --- menus (user/menu.cpp) ------------------------------------------------------------

void menuSessionStarts(HWND owner);                     // WM_INITMENU
void menuPopupOpens(HWND owner, HMENU popup, int pos);  // WM_INITMENUPOPUP
void menuHighlight(HWND owner, HMENU menu, int pos);    // WM_MENUSELECT for an item
void menuSessionEnds(HWND owner, WORD chosen);          // closing WM_MENUSELECT, WM_COMMAND

}  // namespace platform
