// dialog_keys.cpp - the dialog manager's keyboard: IsDialogMessage and the tab order.
//
// IsDialogMessage takes every message for a dialog and its controls. The keys the
// dialog manager acts on (Tab, Shift+Tab, Enter, Esc, arrows, mnemonics) stop here
// unless the focused control asks for them through WM_GETDLGCODE; everything else
// is translated and dispatched as the program's own loop would. Start reading at
// IsDialogMessage.
#include <strings.h>

#include <cctype>

#include "backend/backend.h"
#include "user/dialog.h"
#include "user/window.h"

namespace platform {

namespace {

bool isInDialog(HWND hDlg, HWND hwnd) {
  return hwnd != 0 && (hwnd == hDlg || IsChild(hDlg, hwnd));
}

// The direct child of the dialog that holds hwnd (hwnd itself for a direct child).
HWND dialogChildOf(HWND hDlg, HWND hwnd) {
  while (hwnd != 0) {
    HWND parent = GetParent(hwnd);
    if (parent == hDlg) return hwnd;
    hwnd = parent;
  }
  return 0;
}

bool usable(HWND hwnd) {
  Window* w = findWindow(hwnd);
  return w != nullptr && w->visible && w->enabled;
}

bool isClass(HWND hwnd, const char* name) {
  Window* w = findWindow(hwnd);
  return w != nullptr && w->cls != nullptr && strcasecmp(w->cls->name.c_str(), name) == 0;
}

DWORD styleOf(HWND hwnd) {
  Window* w = findWindow(hwnd);
  return w != nullptr ? w->style : 0;
}

LONG dlgCode(HWND hDlg, HWND focus, const MSG& m) {
  if (focus == 0 || focus == hDlg) return 0;
  MSG copy = m;
  return SendMessage(focus, WM_GETDLGCODE, 0, MAKEFARPTR(&copy));
}

// Arrows move among the controls of one group: from the control with WS_GROUP up to
// the next one that has it.
HWND nextInGroup(HWND hDlg, HWND ctl, bool previous) {
  std::vector<HWND> kids = childWindows(hDlg);
  int n = static_cast<int>(kids.size());
  int at = -1;
  for (int i = 0; i < n; ++i)
    if (kids[i] == ctl) at = i;
  if (at < 0) return 0;
  int first = at;
  while (first > 0 && !(styleOf(kids[first]) & WS_GROUP)) --first;
  int last = at + 1;
  while (last < n && !(styleOf(kids[last]) & WS_GROUP)) ++last;
  int size = last - first;
  for (int step = 1; step < size; ++step) {
    int i = first + ((at - first + (previous ? size - step : step)) % size);
    if (usable(kids[i]) && !isClass(kids[i], "STATIC")) return kids[i];
  }
  return 0;
}

void pressDefault(HWND hDlg) {
  WORD id = IDOK;
  HWND button = defaultPushButton(hDlg, &id);
  if (button != 0 && !IsWindowEnabled(button)) {
    MessageBeep(0);
    return;
  }
  SendMessage(hDlg, WM_COMMAND, id, MAKELONG(button, BN_CLICKED));
}

// A mnemonic typed: the next control after the focus whose text has it. A static
// text or a group box passes the focus on to the control that follows it.
bool doMnemonic(HWND hDlg, HWND focus, char ch) {
  char want = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  if (want == 0) return false;
  std::vector<HWND> kids = childWindows(hDlg);
  int n = static_cast<int>(kids.size());
  int start = 0;
  HWND from = dialogChildOf(hDlg, focus);
  for (int i = 0; i < n; ++i)
    if (kids[i] == from) start = i + 1;
  for (int k = 0; k < n; ++k) {
    HWND hwnd = kids[(start + k) % n];
    Window* w = findWindow(hwnd);
    if (w == nullptr || !w->visible || isClass(hwnd, "EDIT")) continue;
    bool isStatic = isClass(hwnd, "STATIC");
    if (isStatic && ((w->style & SS_NOPREFIX) || (w->style & 0x0F) == SS_ICON)) continue;
    if (mnemonicOf(w->text) != want) continue;
    bool isButton = isClass(hwnd, "BUTTON");
    if (isStatic || (isButton && buttonKind(w->style) == BS_GROUPBOX)) {
      HWND next = GetNextDlgTabItem(hDlg, hwnd, FALSE);
      if (next != 0) setDialogFocus(hDlg, next);
      return true;
    }
    if (!w->enabled) continue;
    if (isButton) {
      if (!isPushButton(hwnd)) setDialogFocus(hDlg, hwnd);
      clickButton(hwnd);
      return true;
    }
    setDialogFocus(hDlg, hwnd);
    return true;
  }
  return false;
}

// The keys the dialog manager itself acts on. True when the message stops here.
bool dialogKey(HWND hDlg, const MSG& m) {
  HWND focus = m.hwnd;
  switch (m.message) {
    case WM_KEYDOWN: {
      LONG code = dlgCode(hDlg, focus, m);
      if (code & DLGC_WANTMESSAGE) return false;
      switch (m.wParam) {
        case VK_TAB: {
          if (code & DLGC_WANTTAB) return false;
          bool back = GetKeyState(VK_SHIFT) < 0;
          HWND next = GetNextDlgTabItem(hDlg, focus == hDlg ? 0 : dialogChildOf(hDlg, focus), back);
          if (next != 0) setDialogFocus(hDlg, next);
          return true;
        }
        case VK_RETURN:
          pressDefault(hDlg);
          return true;
        case VK_ESCAPE:
          SendMessage(hDlg, WM_COMMAND, IDCANCEL, MAKELONG(GetDlgItem(hDlg, IDCANCEL), BN_CLICKED));
          return true;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN: {
          if ((code & DLGC_WANTARROWS) || focus == hDlg) return false;
          HWND next = nextInGroup(hDlg, dialogChildOf(hDlg, focus), m.wParam == VK_LEFT || m.wParam == VK_UP);
          if (next != 0) setDialogFocus(hDlg, next);
          return true;
        }
        default:
          return false;
      }
    }
    case WM_CHAR: {
      LONG code = dlgCode(hDlg, focus, m);
      if (code & (DLGC_WANTCHARS | DLGC_WANTMESSAGE)) return false;
      if (m.wParam <= ' ') return false;
      return doMnemonic(hDlg, focus, static_cast<char>(m.wParam));
    }
    case WM_SYSCHAR:
      return doMnemonic(hDlg, focus, static_cast<char>(m.wParam));
    default:
      return false;
  }
}

}  // namespace

char mnemonicOf(const std::string& text) {
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    return static_cast<char>(std::tolower(static_cast<unsigned char>(text[i + 1])));
  }
  return 0;
}

void setDialogFocus(HWND hDlg, HWND hCtl) {
  if (hCtl == 0) return;
  SetFocus(hCtl);
  if (SendMessage(hCtl, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
    SendMessage(hCtl, EM_SETSEL, 0, MAKELONG(0, 32767));
  if (DialogData* d = dialogData(hDlg)) d->focus = hCtl;
}

HWND defaultPushButton(HWND hDlg, WORD* id) {
  HWND focus = GetFocus();
  if (focus != 0 && GetParent(focus) == hDlg && isPushButton(focus)) {
    *id = static_cast<WORD>(GetDlgCtrlID(focus));
    return focus;
  }
  DialogData* d = dialogData(hDlg);
  *id = d != nullptr ? d->defaultId : static_cast<WORD>(IDOK);
  return GetDlgItem(hDlg, static_cast<int16_t>(*id));
}

void updateDefaultLook(HWND hDlg, HWND focus) {
  HWND def = 0;
  if (focus != 0 && GetParent(focus) == hDlg && isPushButton(focus)) {
    def = focus;
  } else if (DialogData* d = dialogData(hDlg)) {
    def = GetDlgItem(hDlg, static_cast<int16_t>(d->defaultId));
  }
  for (HWND kid : childWindows(hDlg))
    if (isPushButton(kid)) backend::setButtonDefault(kid, kid == def);
}

}  // namespace platform

using namespace platform;

BOOL FAR PASCAL IsDialogMessage(HWND hDlg, LPMSG lpMsg) {
  if (lpMsg == nullptr || !IsWindow(hDlg) || !isInDialog(hDlg, lpMsg->hwnd)) return FALSE;
  // A modal dialog's loop offers each message to the message filter itself.
  DialogData* d = dialogData(hDlg);
  if (d != nullptr && !d->modal && CallMsgFilter(lpMsg, MSGF_DIALOGBOX)) return TRUE;
  if (dialogKey(hDlg, *lpMsg)) return TRUE;
  TranslateMessage(lpMsg);
  DispatchMessage(lpMsg);
  return TRUE;
}

HWND FAR PASCAL GetNextDlgTabItem(HWND hDlg, HWND hCtl, BOOL bPrevious) {
  std::vector<HWND> kids = childWindows(hDlg);
  int n = static_cast<int>(kids.size());
  if (n == 0) return 0;
  int at = bPrevious ? 0 : n - 1;  // so that the first step lands on the first (or last) child
  HWND from = hCtl != 0 ? dialogChildOf(hDlg, hCtl) : 0;
  for (int i = 0; i < n; ++i)
    if (kids[i] == from) at = i;
  for (int step = 1; step <= n; ++step) {
    int i = bPrevious ? (at - step + n * 2) % n : (at + step) % n;
    if ((styleOf(kids[i]) & WS_TABSTOP) && usable(kids[i])) return kids[i];
  }
  return hCtl;
}
