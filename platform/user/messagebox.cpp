// messagebox.cpp - MessageBox and MessageBeep.
//
// A message box is a modal dialog the layer builds in memory: an icon, the text and
// a row of push buttons, run by the dialog manager's modal loop with MSGF_MESSAGEBOX,
// so Enter, Esc, Tab and the buttons' mnemonics work as in any dialog and the box is
// the active window with its default button focused. With a test's recorder in
// place, every box that ends and every beep is written to it.
#include <algorithm>
#include <map>

#include "backend/backend.h"
#include "kernel/session.h"
#include "user/dialog.h"
#include "user/window.h"

namespace platform {

namespace {

constexpr int kMargin = 12;
constexpr int kIconSize = 32;
constexpr int kGap = 12;
constexpr int kButtonW = 76;
constexpr int kButtonH = 26;
constexpr int kButtonGap = 8;
constexpr int kMaxTextWidth = 420;
constexpr const char* kDefaultCaption = "Error";

struct ButtonSpec {
  const char* text;
  int16_t id;
};

struct BoxState {
  WORD style = 0;
  std::vector<ButtonSpec> buttons;
  int16_t defaultId = IDOK;
};

std::map<HWND, BoxState*> openBoxes;

std::vector<ButtonSpec> buttonsFor(WORD style) {
  switch (style & 0x0F) {
    case MB_OKCANCEL:
      return {{"OK", IDOK}, {"Cancel", IDCANCEL}};
    case MB_ABORTRETRYIGNORE:
      return {{"&Abort", IDABORT}, {"&Retry", IDRETRY}, {"&Ignore", IDIGNORE}};
    case MB_YESNOCANCEL:
      return {{"&Yes", IDYES}, {"&No", IDNO}, {"Cancel", IDCANCEL}};
    case MB_YESNO:
      return {{"&Yes", IDYES}, {"&No", IDNO}};
    case MB_RETRYCANCEL:
      return {{"&Retry", IDRETRY}, {"Cancel", IDCANCEL}};
    default:
      return {{"OK", IDOK}};
  }
}

bool hasButton(const BoxState& s, int id) {
  return std::any_of(s.buttons.begin(), s.buttons.end(), [&](const ButtonSpec& b) { return b.id == id; });
}

// Esc and the close box answer Cancel when the box has a Cancel button and OK when
// OK is its only button; a Yes/No or Abort/Retry/Ignore box must be answered.
BOOL FAR PASCAL MessageBoxProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG: {
      auto* state = static_cast<BoxState*>(FARPTR(lParam));
      openBoxes[hDlg] = state;
      SetFocus(GetDlgItem(hDlg, state->defaultId));
      return FALSE;
    }
    case WM_COMMAND: {
      auto it = openBoxes.find(hDlg);
      if (it == openBoxes.end()) return TRUE;
      const BoxState& s = *it->second;
      int id = static_cast<int16_t>(wParam);
      if (hasButton(s, id))
        EndDialog(hDlg, static_cast<int16_t>(id));
      else if (id == IDCANCEL && (s.style & 0x0F) == MB_OK)
        EndDialog(hDlg, IDOK);
      return TRUE;
    }
    case WM_DESTROY:
      openBoxes.erase(hDlg);
      return FALSE;
    default:
      return FALSE;
  }
}

DialogSpec layoutBox(const std::string& text, const std::string& caption, WORD style, const BoxState& state,
                     HWND owner) {
  DialogSpec tmpl;
  tmpl.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_ABSALIGN;
  tmpl.caption = caption;

  WORD icon = style & 0xF0;
  int textW = 0, textH = 0;
  backend::measureText(text, kMaxTextWidth, textW, textH);
  int textX = kMargin + (icon != 0 ? kIconSize + kGap : 0);
  int topH = std::max(textH, icon != 0 ? kIconSize : 0);
  int n = static_cast<int>(state.buttons.size());
  int rowW = n * kButtonW + (n - 1) * kButtonGap;
  tmpl.cx = std::max(textX + textW + kMargin, rowW + 2 * kMargin);
  tmpl.cy = kMargin + topH + kGap + kButtonH + kMargin;

  if (icon != 0) {
    DialogItemSpec it;
    it.className = "STATIC";
    it.id = -1;
    it.x = kMargin;
    it.y = kMargin;
    it.cx = it.cy = kIconSize;
    it.style = WS_CHILD | WS_VISIBLE | SS_ICON;
    tmpl.items.push_back(it);
  }
  DialogItemSpec label;
  label.className = "STATIC";
  label.text = text;
  label.id = -1;
  label.x = textX;
  label.y = kMargin + (topH - textH) / 2;
  label.cx = textW + 1;
  label.cy = textH;
  label.style = WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX | WS_GROUP;
  tmpl.items.push_back(label);

  int x = (tmpl.cx - rowW) / 2;
  for (const ButtonSpec& b : state.buttons) {
    DialogItemSpec it;
    it.className = "BUTTON";
    it.text = b.text;
    it.id = b.id;
    it.x = x;
    it.y = kMargin + topH + kGap;
    it.cx = kButtonW;
    it.cy = kButtonH;
    it.style =
        WS_CHILD | WS_VISIBLE | WS_TABSTOP | (b.id == state.defaultId ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    if (&b == &state.buttons.front()) it.style |= WS_GROUP;
    tmpl.items.push_back(it);
    x += kButtonW + kButtonGap;
  }

  centreOverOwner(tmpl, owner);
  return tmpl;
}

}  // namespace

}  // namespace platform

using namespace platform;

int16_t FAR PASCAL MessageBox(HWND hWndParent, LPCSTR lpText, LPCSTR lpCaption, WORD wType) {
  std::string text = lpText != nullptr ? lpText : "";
  std::string caption = lpCaption != nullptr ? lpCaption : kDefaultCaption;
  HWND owner = (hWndParent != 0 && IsWindow(hWndParent)) ? topLevelOf(hWndParent) : 0;

  BoxState state;
  state.style = wType;
  state.buttons = buttonsFor(wType);
  size_t def = (wType >> 8) & 0x0F;
  state.defaultId = state.buttons[std::min(def, state.buttons.size() - 1)].id;

  DialogSpec tmpl = layoutBox(text, caption, wType, state, owner);
  trace("MessageBox: %s: %s", caption.c_str(), text.c_str());
  int16_t result = 0;
  HWND hDlg =
      createDialogWindow(programInstance(), tmpl, owner, MessageBoxProc, MAKEFARPTR(&state), true, false);
  if (hDlg != 0) {
    backend::setWindowRole(hDlg, backend::WindowRole::Alert);
    for (HWND kid : childWindows(hDlg))
      if ((GetWindowLong(kid, GWL_STYLE) & 0x0F) == SS_ICON && GetDlgCtrlID(kid) == static_cast<int16_t>(-1))
        setStaticSystemIcon(kid, wType & 0xF0);
    result = runModalDialog(hDlg, owner, MSGF_MESSAGEBOX);
  }
  noteMessageBox(hWndParent, text, caption, wType, result);
  return result;
}

void FAR PASCAL MessageBeep(WORD wType) {
  noteBeep(wType);
  backend::beep();
}
