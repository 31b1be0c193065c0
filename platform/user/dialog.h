// dialog.h - the dialog manager and the built-in controls as the rest of USER sees them.
//
// Dialogs (user/dialog.cpp) are top-level windows of the dialog class whose window
// procedure is DefDlgProc; keyboard navigation lives in user/dialog_keys.cpp, the
// item calls (GetDlgItem*, SetDlgItem*) in user/dialog_items.cpp. The controls are
// windows of the classes BUTTON (user/button.cpp), STATIC (user/static.cpp) and EDIT
// (user/edit.cpp); each shows itself through a widget the backend makes (qt/controls.cpp).
// Message boxes (user/messagebox.cpp) are dialogs built in memory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "user/entry.h"
#include "win16.h"

namespace platform {

inline constexpr const char* kDialogClass = "#32770";

// Dialog base units: the system font's average character width and height.
inline constexpr int kBaseUnitX = 7;
inline constexpr int kBaseUnitY = 16;
inline int dialogUnitsToPixelsX(int du) {
  return du * kBaseUnitX / 4;
}
inline int dialogUnitsToPixelsY(int du) {
  return du * kBaseUnitY / 8;
}

// What the dialog manager keeps on a dialog window (Window::dialog).
struct DialogData : ControlData {
  DLGPROC proc = nullptr;
  bool modal = false;
  bool ended = false;
  int16_t result = 0;
  HWND focus = 0;         // the control that had the focus when the dialog was last active
  WORD defaultId = IDOK;  // the id Enter chooses when no push button has the focus
};

DialogData* dialogData(HWND hDlg);  // nullptr for a window that is not a dialog

// A dialog made from a template in memory (message boxes) or from a resource.
struct DialogItemSpec {
  std::string className;
  std::string text;
  int16_t id = 0;
  int x = 0, y = 0, cx = 0, cy = 0;  // pixels in the dialog's client area
  DWORD style = 0;
};

struct DialogSpec {
  DWORD style = 0;
  int x = 0, y = 0, cx = 0, cy = 0;  // client rectangle in pixels, relative to the owner's client origin
  bool hasPosition = true;           // false: centre on the screen
  std::string caption;
  std::vector<DialogItemSpec> items;
};

// Places the dialog centred over the owner's window, or over the screen when
// there is none.
void centreOverOwner(DialogSpec& tmpl, HWND owner);

// Creates the dialog window and its controls, sends WM_INITDIALOG and gives the
// focus. The window is shown when `show` is set. Returns 0 on failure.
HWND createDialogWindow(HINSTANCE instance, const DialogSpec& tmpl, HWND owner, DLGPROC proc,
                        LPARAM initParam, bool modal, bool show);

// Runs a modal dialog already created by createDialogWindow: disables the owner,
// loops until EndDialog, re-enables the owner, destroys the dialog and returns
// the EndDialog value.
int16_t runModalDialog(HWND hDlg, HWND owner, int16_t msgf);

// Moves the focus to a control the way the dialog manager does: an edit control
// gets its whole text selected.
void setDialogFocus(HWND hDlg, HWND hCtl);

// The push button Enter presses: the focused push button, else the default one.
HWND defaultPushButton(HWND hDlg, WORD* id);
// Gives the default-button look to the button Enter would press, and takes it
// from every other push button of the dialog.
void updateDefaultLook(HWND hDlg, HWND focus);

// The mnemonic character of a control text ("&Yes" gives 'y'), or 0.
char mnemonicOf(const std::string& text);

// --- controls ---------------------------------------------------------------

LONG FAR PASCAL ButtonWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LONG FAR PASCAL StaticWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LONG FAR PASCAL EditWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// A click on a button, by mouse, Space or mnemonic: an automatic check box
// toggles, then the parent gets BN_CLICKED.
void clickButton(HWND hwnd);

// Sends WM_COMMAND(id, MAKELONG(hwnd, code)) to the control's parent.
void notifyParent(HWND hwnd, WORD code);

// WM_DESTROY of a control: its widget goes, and the state it kept with it.
void destroyControl(HWND hwnd);

// The button kind: the low four bits of its style.
inline int buttonKind(DWORD style) {
  return static_cast<int>(style & 0x0F);
}
bool isPushButton(HWND hwnd);

// A static control that shows one of the message box icons (MB_ICONHAND ...).
void setStaticSystemIcon(HWND hwnd, WORD mbIcon);

}  // namespace platform
