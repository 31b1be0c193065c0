// combo.cpp - the COMBOBOX class: the simple combo box, an edit field above a list
// that is always shown.
//
// The combo box is a frame with two child windows of its own: an EDIT (id 1001)
// and a LISTBOX (id 1000). They are real windows, so a key typed into the field is a
// message for the edit window, whose parent is the combo box, and a message filter
// sees exactly that. The combo box turns its children's notifications into its own
// (CBN_SELCHANGE, CBN_DBLCLK, CBN_EDITCHANGE, CBN_SETFOCUS, CBN_KILLFOCUS) for its
// parent, and the CB_ messages into messages to them. A row chosen in the list, by
// the user or with CB_SETCURSEL, is copied into the field. The drop-down styles are
// shown the same way. Start with ComboBoxWndProc.
#include <algorithm>
#include <string>

#include "backend/backend.h"
#include "user/dialog.h"
#include "user/listbox.h"
#include "user/window.h"

namespace platform {

namespace {

constexpr int kEditHeight = 22;  // the field: a line of the system font with its border
constexpr int kGap = 2;          // between the field and the list

struct ComboData : ControlData {
  HWND edit = 0;
  HWND list = 0;
  bool settingText = false;  // the field's text is being set by the combo box, not typed
};

ComboData* data(HWND hwnd) {
  return controlData<ComboData>(hwnd);
}

HWND comboOfEdit(HWND edit) {
  return GetParent(edit);
}

void setEditText(HWND hwnd, const char* text) {
  ComboData* d = data(hwnd);
  if (d == nullptr) return;
  d->settingText = true;
  SendMessage(d->edit, WM_SETTEXT, 0, MAKEFARPTR(text));
  d->settingText = false;
}

// The field shows the selected row, all of it selected, as after a choice.
void showSelection(HWND hwnd) {
  ComboData* d = data(hwnd);
  if (d == nullptr) return;
  LONG row = SendMessage(d->list, LB_GETCURSEL, 0, 0);
  if (row == LB_ERR) return;
  std::string text(static_cast<size_t>(std::max<LONG>(0, SendMessage(d->list, LB_GETTEXTLEN, row, 0))), '\0');
  SendMessage(d->list, LB_GETTEXT, row, MAKEFARPTR(text.data()));
  setEditText(hwnd, text.c_str());
  SendMessage(d->edit, EM_SETSEL, 0, MAKELONG(0, 32767));
}

// Up and Down in the field move the selection of the list, as the user sees it.
LONG FAR PASCAL ComboEditProc(HWND edit, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_KEYDOWN && (wParam == VK_UP || wParam == VK_DOWN)) {
    if (ComboData* d = data(comboOfEdit(edit))) {
      SendMessage(d->list, WM_KEYDOWN, wParam, lParam);
      return 0;
    }
  }
  return EditWndProc(edit, msg, wParam, lParam);
}

LONG onCreate(HWND hwnd) {
  Window* w = findWindow(hwnd);
  w->control = std::make_unique<ComboData>();
  auto* d = static_cast<ComboData*>(w->control.get());
  backend::createComboWidget(hwnd);
  int width = w->clientW, height = w->clientH;
  HINSTANCE instance = w->instance;
  DWORD listStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | LBS_NOTIFY;
  if (w->style & CBS_SORT) listStyle |= LBS_SORT;
  if (w->style & WS_VSCROLL) listStyle |= WS_VSCROLL;
  d->edit = CreateWindow("EDIT", w->text.c_str(), WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, 0, 0,
                         static_cast<int16_t>(width), kEditHeight, hwnd, static_cast<HMENU>(kComboEditId),
                         instance, nullptr);
  int listTop = kEditHeight + kGap;
  d->list = CreateWindow("LISTBOX", "", listStyle, 0, static_cast<int16_t>(listTop),
                         static_cast<int16_t>(width), static_cast<int16_t>(std::max(0, height - listTop)),
                         hwnd, static_cast<HMENU>(kComboListId), instance, nullptr);
  if (d->edit == 0 || d->list == 0) return -1;
  if (Window* e = findWindow(d->edit)) e->proc = ComboEditProc;
  return 0;
}

void onSize(HWND hwnd, int width, int height) {
  ComboData* d = data(hwnd);
  if (d == nullptr) return;
  MoveWindow(d->edit, 0, 0, static_cast<int16_t>(width), kEditHeight, TRUE);
  int listTop = kEditHeight + kGap;
  MoveWindow(d->list, 0, static_cast<int16_t>(listTop), static_cast<int16_t>(width),
             static_cast<int16_t>(std::max(0, height - listTop)), TRUE);
}

bool ownsFocus(HWND hwnd) {
  HWND f = GetFocus();
  return f != 0 && (f == hwnd || IsChild(hwnd, f));
}

// What the children tell the combo box, told on to its parent in its own words.
void onChildCommand(HWND hwnd, WORD id, WORD code) {
  ComboData* d = data(hwnd);
  if (d == nullptr) return;
  if (id == kComboListId) {
    if (code == LBN_SELCHANGE) {
      showSelection(hwnd);
      notifyParent(hwnd, CBN_SELCHANGE);
    } else if (code == LBN_DBLCLK) {
      notifyParent(hwnd, CBN_DBLCLK);
    }
  } else if (id == kComboEditId) {
    if (code == EN_CHANGE && !d->settingText) {
      notifyParent(hwnd, CBN_EDITUPDATE);
      notifyParent(hwnd, CBN_EDITCHANGE);
    } else if (code == EN_SETFOCUS) {
      notifyParent(hwnd, CBN_SETFOCUS);
    } else if (code == EN_KILLFOCUS && !ownsFocus(hwnd)) {
      notifyParent(hwnd, CBN_KILLFOCUS);
    }
  }
}

LONG toList(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  ComboData* d = data(hwnd);
  return d != nullptr ? SendMessage(d->list, msg, wParam, lParam) : CB_ERR;
}

LONG toEdit(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  ComboData* d = data(hwnd);
  return d != nullptr ? SendMessage(d->edit, msg, wParam, lParam) : 0;
}

LONG selectRow(HWND hwnd, LONG row) {
  if (row == CB_ERR) {
    setEditText(hwnd, "");
    return CB_ERR;
  }
  showSelection(hwnd);
  return row;
}

}  // namespace

LONG FAR PASCAL ComboBoxWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CREATE:
      return onCreate(hwnd);
    case WM_DESTROY:
      destroyControl(hwnd);
      return 0;
    case WM_SIZE:
      onSize(hwnd, static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam)));
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
      if (ComboData* d = data(hwnd)) {
        SetFocus(d->edit);
        SendMessage(d->edit, EM_SETSEL, 0, MAKELONG(0, 32767));
      }
      return 0;
    case WM_ENABLE:
      if (ComboData* d = data(hwnd)) {
        EnableWindow(d->edit, wParam);
        EnableWindow(d->list, wParam);
      }
      return 0;
    case WM_COMMAND:
      onChildCommand(hwnd, wParam, HIWORD(lParam));
      return 0;
    case WM_SETTEXT: {
      DefWindowProc(hwnd, msg, wParam, lParam);
      auto* text = static_cast<const char*>(FARPTR(lParam));
      setEditText(hwnd, text != nullptr ? text : "");
      return TRUE;
    }
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
      return toEdit(hwnd, msg, wParam, lParam);
    case CB_LIMITTEXT:
      toEdit(hwnd, EM_LIMITTEXT, wParam, 0);
      return TRUE;
    case CB_GETEDITSEL:
      return toEdit(hwnd, EM_GETSEL, 0, 0);
    case CB_SETEDITSEL:
      toEdit(hwnd, EM_SETSEL, 0, lParam);
      return TRUE;
    case CB_ADDSTRING:
      return toList(hwnd, LB_ADDSTRING, wParam, lParam);
    case CB_INSERTSTRING:
      return toList(hwnd, LB_INSERTSTRING, wParam, lParam);
    case CB_DELETESTRING:
      return toList(hwnd, LB_DELETESTRING, wParam, lParam);
    case CB_RESETCONTENT:
      toList(hwnd, LB_RESETCONTENT, 0, 0);
      setEditText(hwnd, "");
      return 0;
    case CB_GETCOUNT:
      return toList(hwnd, LB_GETCOUNT, 0, 0);
    case CB_GETCURSEL:
      return toList(hwnd, LB_GETCURSEL, 0, 0);
    case CB_GETLBTEXT:
      return toList(hwnd, LB_GETTEXT, wParam, lParam);
    case CB_GETLBTEXTLEN:
      return toList(hwnd, LB_GETTEXTLEN, wParam, lParam);
    case CB_FINDSTRING:
      return toList(hwnd, LB_FINDSTRING, wParam, lParam);
    case CB_SELECTSTRING:
      return selectRow(hwnd, toList(hwnd, LB_SELECTSTRING, wParam, lParam));
    case CB_SETCURSEL:
      return selectRow(hwnd, toList(hwnd, LB_SETCURSEL, wParam, 0));
    default:
      break;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace platform
