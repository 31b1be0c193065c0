// window.h - window records of the layer as USER's parts see them.
//
// platform/user: the layer's USER (windows, messages and input, menus, dialogs
// and controls, painting and update regions). Part of the core: the
// backend shows its windows and calls it through user/entry.h.
//
// The records themselves and what the backend may read of them are in
// user/entry.h; here is what USER's modules, the dialog manager and the controls
// use besides: typed control data, children and classes, modal loops.
#pragma once

#include <functional>
#include <vector>

#include "user/entry.h"
#include "win16.h"

namespace platform {

// --- window records (user/window.cpp) --------------------------------------

// The data of a built-in control of class T; nullptr for any other window.
template <typename T>
T* controlData(HWND hwnd) {
  Window* w = findWindow(hwnd);
  return w != nullptr ? dynamic_cast<T*>(w->control.get()) : nullptr;
}
std::vector<HWND> childWindows(HWND parent);  // direct children, in creation order
const WindowClass* findClass(const char* name);

// The client surface to draw on, made first when the window was created hidden at
// the system's size and has not been sized, shown or drawn on since.
PixelBuffer& windowSurface(Window& w);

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

// Registers BUTTON, STATIC, EDIT, LISTBOX, COMBOBOX and the dialog class, once at
// start-up (user/controls.cpp).
void registerBuiltinClasses();

}  // namespace platform
