// controls.cpp - the built-in window classes: the dialog class and the controls.
//
// registerBuiltinClasses() runs once when the session starts, before any program
// registers a class of its own. The class procedures are DefDlgProc (user/dialog.cpp),
// ButtonWndProc (user/button.cpp), StaticWndProc (user/static.cpp) and EditWndProc
// (user/edit.cpp); start reading at dialog.h.
#include "backend/backend.h"
#include "user/dialog.h"
#include "user/listbox.h"
#include "user/window.h"

namespace platform {

void destroyControl(HWND hwnd) {
  backend::destroyControlWidget(hwnd);
  if (Window* w = findWindow(hwnd)) w->control.reset();
}

namespace {

LONG FAR PASCAL DialogClassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefDlgProc(hwnd, msg, wParam, lParam);
}

void registerBuiltin(const char* name, WNDPROC proc, HBRUSH background) {
  WNDCLASS wc = {};
  wc.style = CS_GLOBALCLASS | CS_DBLCLKS;
  wc.lpfnWndProc = proc;
  wc.hbrBackground = background;
  wc.lpszClassName = name;
  RegisterClass(&wc);
  // The window core gives a client surface to windows of program classes and to
  // dialogs; controls show themselves through their widgets instead.
  if (auto* cls = const_cast<WindowClass*>(findClass(name))) cls->builtin = true;
}

}  // namespace

void registerBuiltinClasses() {
  registerBuiltin(kDialogClass, DialogClassProc, static_cast<HBRUSH>(COLOR_WINDOW + 1));
  registerBuiltin("BUTTON", ButtonWndProc, 0);
  registerBuiltin("STATIC", StaticWndProc, 0);
  registerBuiltin("EDIT", EditWndProc, 0);
  registerBuiltin("LISTBOX", ListBoxWndProc, 0);    // user/listbox.cpp
  registerBuiltin("COMBOBOX", ComboBoxWndProc, 0);  // user/combo.cpp
}

}  // namespace platform
