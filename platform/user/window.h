// window.h - window records of the layer as its parts see them.
//
// USER owns these records (user/window.cpp); GDI paints into their surfaces and keeps
// their update regions (gdi/paint.cpp); the dialog manager and the controls hang
// their own data on them; the Qt side (platform/qt) shows them. Geometry is the
// layer's own: a top-level window's rectangle is its client rectangle plus the
// frame, caption and menu metrics, whatever decorations the desktop draws.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gdi/pixels.h"
#include "gdi/region.h"
#include "win16.h"

namespace platform {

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

  PixelBuffer surface;      // 32-bit client surface of program-class windows; empty for controls
  Region update;            // client pixels invalidated since the last paint
  bool eraseOnPaint = false;

  std::vector<uint8_t> extraBytes;  // cbWndExtra bytes for Get/SetWindowWord/Long

  void* dialog = nullptr;     // the dialog manager's data of a dialog window
  std::unique_ptr<ControlData> control;  // a built-in control's data
};

// --- window records (user/window.cpp) --------------------------------------

Window* findWindow(HWND hwnd);                // nullptr when hwnd is not a live window
// The data of a built-in control of class T; nullptr for any other window.
template <typename T>
T* controlData(HWND hwnd) {
  Window* w = findWindow(hwnd);
  return w != nullptr ? dynamic_cast<T*>(w->control.get()) : nullptr;
}
std::vector<HWND> childWindows(HWND parent);  // direct children, in creation order
std::vector<HWND> topLevelWindows();          // in creation order
const WindowClass* findClass(const char* name);
// The top-level window that holds hwnd (hwnd itself for a top-level window).
HWND topLevelOf(HWND hwnd);

// Screen position of a window's client origin.
POINT clientOriginOnScreen(HWND hwnd);

// --- loops (user/queue.cpp) -------------------------------------------------

// Runs a nested modal loop until done() answers true: each message is offered to the
// WH_MSGFILTER hooks with msgf, then to IsDialogMessage(dialog) when dialog is not 0,
// then translated and dispatched. When idle the loop calls the idle handler and
// sends WM_ENTERIDLE(msgf, dialog) to owner. A WM_QUIT taken here is posted again
// and ends the loop. Returns false when the loop ended because of WM_QUIT.
bool runModalLoop(HWND owner, int16_t msgf, HWND dialog, const std::function<bool()>& done);

// Takes every WH_MSGFILTER hook out of the chain: the test harness starts each
// session without the hooks a program run that ended abnormally left behind.
void removeMessageFilterHooks();

// What a key press typed, as the keyboard layout made it (AltGr, dead keys and
// compose included): its characters in the programs' character set, or refused
// when one of them has no place there.
struct TypedText {
  std::string chars;
  bool refused = false;
};

// Registers BUTTON, STATIC, EDIT, LISTBOX, COMBOBOX and the dialog class, once at
// start-up (user/controls.cpp).
void registerBuiltinClasses();

// Puts an input message (keyboard or mouse, already translated from a Qt event)
// into the program's input queue; a key press brings what it typed.
void postInput(const MSG& msg, const TypedText* typed = nullptr);

}  // namespace platform
