// dialog_items.cpp - the calls a dialog procedure uses on its controls: finding
// them by id, their texts and numbers, check boxes, and dialog units.
//
// Every call here is a message to the control (WM_SETTEXT, WM_GETTEXT, BM_SETCHECK
// ...), so a control class of a program's own answers them the same way.
#include <cstdio>
#include <string>

#include "user/dialog.h"
#include "user/window.h"

namespace platform {

namespace {

// The number in a control's text: blanks around it are allowed, a minus sign only
// when signed, anything else makes it no number.
bool parseInt(const char* s, bool isSigned, long& value) {
  while (*s == ' ' || *s == '\t') ++s;
  bool negative = false;
  if (isSigned && *s == '-') {
    negative = true;
    ++s;
  }
  if (*s < '0' || *s > '9') return false;
  long v = 0;
  while (*s >= '0' && *s <= '9') {
    v = v * 10 + (*s - '0');
    if (v > 65535) return false;
    ++s;
  }
  while (*s == ' ' || *s == '\t') ++s;
  if (*s != '\0') return false;
  if (negative) v = -v;
  if (isSigned ? (v < -32768 || v > 32767) : v > 65535) return false;
  value = v;
  return true;
}

}  // namespace

}  // namespace platform

using namespace platform;

HWND FAR PASCAL GetDlgItem(HWND hDlg, int16_t nIDDlgItem) {
  for (HWND kid : childWindows(hDlg)) {
    Window* w = findWindow(kid);
    if (w != nullptr && w->id == static_cast<WORD>(nIDDlgItem)) return kid;
  }
  return 0;
}

int16_t FAR PASCAL GetDlgCtrlID(HWND hWnd) {
  Window* w = findWindow(hWnd);
  return w != nullptr ? static_cast<int16_t>(w->id) : 0;
}

LONG FAR PASCAL SendDlgItemMessage(HWND hDlg, int16_t nIDDlgItem, UINT wMsg, WPARAM wParam, LPARAM lParam) {
  HWND hCtl = GetDlgItem(hDlg, nIDDlgItem);
  return hCtl != 0 ? SendMessage(hCtl, wMsg, wParam, lParam) : 0;
}

void FAR PASCAL SetDlgItemText(HWND hDlg, int16_t nIDDlgItem, LPCSTR lpString) {
  SendDlgItemMessage(hDlg, nIDDlgItem, WM_SETTEXT, 0, MAKEFARPTR(lpString != nullptr ? lpString : ""));
}

int16_t FAR PASCAL GetDlgItemText(HWND hDlg, int16_t nIDDlgItem, LPSTR lpString, int16_t nMaxCount) {
  if (lpString == nullptr || nMaxCount <= 0) return 0;
  lpString[0] = '\0';
  return static_cast<int16_t>(
      SendDlgItemMessage(hDlg, nIDDlgItem, WM_GETTEXT, static_cast<WPARAM>(nMaxCount), MAKEFARPTR(lpString)));
}

void FAR PASCAL SetDlgItemInt(HWND hDlg, int16_t nIDDlgItem, WORD wValue, BOOL bSigned) {
  char buf[8];
  if (bSigned)
    std::snprintf(buf, sizeof buf, "%d", static_cast<int16_t>(wValue));
  else
    std::snprintf(buf, sizeof buf, "%u", static_cast<unsigned>(wValue));
  SetDlgItemText(hDlg, nIDDlgItem, buf);
}

WORD FAR PASCAL GetDlgItemInt(HWND hDlg, int16_t nIDDlgItem, BOOL FAR* lpTranslated, BOOL bSigned) {
  char buf[64];
  GetDlgItemText(hDlg, nIDDlgItem, buf, sizeof buf);
  long v = 0;
  bool ok = parseInt(buf, bSigned != 0, v);
  if (lpTranslated != nullptr) *lpTranslated = ok ? TRUE : FALSE;
  return ok ? static_cast<WORD>(v) : 0;
}

void FAR PASCAL CheckDlgButton(HWND hDlg, int16_t nIDButton, WORD wCheck) {
  SendDlgItemMessage(hDlg, nIDButton, BM_SETCHECK, wCheck, 0);
}

WORD FAR PASCAL IsDlgButtonChecked(HWND hDlg, int16_t nIDButton) {
  return static_cast<WORD>(SendDlgItemMessage(hDlg, nIDButton, BM_GETCHECK, 0, 0));
}

void FAR PASCAL MapDialogRect(HWND, LPRECT lpRect) {
  if (lpRect == nullptr) return;
  lpRect->left = static_cast<int16_t>(dialogUnitsToPixelsX(lpRect->left));
  lpRect->right = static_cast<int16_t>(dialogUnitsToPixelsX(lpRect->right));
  lpRect->top = static_cast<int16_t>(dialogUnitsToPixelsY(lpRect->top));
  lpRect->bottom = static_cast<int16_t>(dialogUnitsToPixelsY(lpRect->bottom));
}

DWORD FAR PASCAL GetDialogBaseUnits(void) {
  return static_cast<DWORD>(MAKELONG(kBaseUnitX, kBaseUnitY));
}
