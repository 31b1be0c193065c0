// edit.cpp - the EDIT class: a single-line text field.
//
// The text lives in the backend's line edit (qt/controls.cpp); this procedure answers the
// messages about it (WM_SETTEXT, WM_GETTEXT, EM_LIMITTEXT, EM_SETSEL ...), tells the
// parent of focus changes and text changes, and hands the keys and mouse messages it
// gets from the queue to the widget. A character that would take the text past its
// limit is refused with a beep.
#include <algorithm>
#include <cstring>

#include "backend/backend.h"
#include "user/dialog.h"
#include "user/window.h"

namespace platform {

namespace {

// Applies to a new field, and again whenever EM_LIMITTEXT passes 0.
constexpr int kDefaultLimit = 30000;

struct EditData : ControlData {
  int limit = kDefaultLimit;
  bool modified = false;
  // Read by editWidgetChanged: a change reported while this is set leaves modified alone, but the
  // parent still gets EN_CHANGE.
  bool programmatic = false;  // the text is being set by a message, not typed
};

EditData* data(HWND hwnd) {
  return controlData<EditData>(hwnd);
}

// The data record is attached before the widget is made, because editWidgetChanged finds it
// through the window and ignores a change when there is none. The programmatic flag covers the
// creation, so the initial text does not count as an edit.
LONG onCreate(HWND hwnd) {
  Window* w = findWindow(hwnd);
  w->control = std::make_unique<EditData>();
  auto* d = static_cast<EditData*>(w->control.get());
  backend::TextAlign align = backend::TextAlign::Left;
  // The low two style bits hold the alignment: 1 is centred, 2 is right, and 0 or 3 stays left.
  if ((w->style & 0x03) == ES_CENTER) align = backend::TextAlign::Center;
  if ((w->style & 0x03) == ES_RIGHT) align = backend::TextAlign::Right;
  d->programmatic = true;
  backend::createEditWidget(hwnd, w->text, align, (w->style & ES_PASSWORD) != 0);
  backend::setEditLimit(hwnd, d->limit);
  d->programmatic = false;
  return 0;
}

// A null text empties the field. modified is cleared last, so EM_GETMODIFY answers 0 after
// WM_SETTEXT.
void setText(HWND hwnd, const char* text) {
  EditData* d = data(hwnd);
  if (d == nullptr) return;
  d->programmatic = true;
  backend::setEditText(hwnd, text != nullptr ? text : "");
  d->programmatic = false;
  d->modified = false;
}

// max counts the terminating zero: with max 5, "letter" is copied as "lett" plus the zero and the
// result is 4. A max of 0 must leave early, since max - 1u would wrap round to a huge length.
LONG getText(HWND hwnd, WPARAM max, LPARAM lParam) {
  auto* buf = static_cast<char*>(FARPTR(lParam));
  if (buf == nullptr || max == 0) return 0;
  std::string text = backend::editText(hwnd);
  size_t n = std::min<size_t>(text.size(), max - 1u);
  std::memcpy(buf, text.data(), n);
  buf[n] = '\0';
  return static_cast<LONG>(n);
}

// The start is in the low word and the end in the high word, both signed. A value below 0 or past
// the text means its end: in a five-character text, 0 and -1 select 0 to 5.
void setSelection(HWND hwnd, LPARAM lParam) {
  int len = static_cast<int>(backend::editText(hwnd).size());
  int start = static_cast<int16_t>(LOWORD(lParam));
  int end = static_cast<int16_t>(HIWORD(lParam));
  if (start < 0 || start > len) start = len;
  if (end < 0 || end > len) end = len;
  backend::setEditSelection(hwnd, start, end);
}

// Replacing 1 to 3 of "abcdef" with "XY" gives "aXYdef" with the caret at 3, behind the new text.
// A result over the limit is cut at its end, so the caret is held within what remains.
// programmatic stays off, so a change the widget reports here counts as a modification.
void replaceSelection(HWND hwnd, const char* with) {
  EditData* d = data(hwnd);
  if (d == nullptr || with == nullptr) return;
  std::string text = backend::editText(hwnd);
  int start, end;
  backend::editSelection(hwnd, start, end);
  std::string next = text.substr(0, start) + with + text.substr(end);
  if (static_cast<int>(next.size()) > d->limit) next.resize(d->limit);
  backend::setEditText(hwnd, next);
  int caret = std::min<int>(start + static_cast<int>(std::strlen(with)), static_cast<int>(next.size()));
  backend::setEditSelection(hwnd, caret, caret);
}

// A character typed into a full field is refused with a beep.
LONG onChar(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  EditData* d = data(hwnd);
  auto ch = static_cast<unsigned char>(wParam);
  // Control characters such as backspace skip the limit check, so a full field can still be
  // edited.
  if (d != nullptr && ch >= ' ' && ch != 127) {
    int start, end;
    backend::editSelection(hwnd, start, end);
    int len = static_cast<int>(backend::editText(hwnd).size());
    // The typed character replaces the selection, so selected characters do not count. At a limit
    // of 10, a full field with three selected gives 7 and accepts it; with none selected it gives
    // 10 and beeps.
    if (len - (end - start) >= d->limit) {
      MessageBeep(0);
      return 0;
    }
  }
  backend::deliverToWidget(hwnd, msg, wParam, lParam);
  return 0;
}

}  // namespace

void editWidgetChanged(HWND hwnd) {
  EditData* d = data(hwnd);
  if (d == nullptr) return;
  if (!d->programmatic) d->modified = true;
  notifyParent(hwnd, EN_CHANGE);
}

LONG FAR PASCAL EditWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CREATE:
      return onCreate(hwnd);
    case WM_DESTROY:
      destroyControl(hwnd);
      return 0;
    case WM_SETTEXT:
      DefWindowProc(hwnd, msg, wParam, lParam);
      setText(hwnd, static_cast<const char*>(FARPTR(lParam)));
      return TRUE;
    case WM_GETTEXT:
      return getText(hwnd, wParam, lParam);
    case WM_GETTEXTLENGTH:
      return static_cast<LONG>(backend::editText(hwnd).size());
    // Tells the dialog manager to leave characters and arrow keys to the field, and that it
    // understands EM_SETSEL.
    case WM_GETDLGCODE:
      return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case EM_LIMITTEXT:
      if (EditData* d = data(hwnd)) {
        d->limit = wParam != 0 ? wParam : kDefaultLimit;
        backend::setEditLimit(hwnd, d->limit);
      }
      return 0;
    case EM_GETSEL: {
      int start, end;
      backend::editSelection(hwnd, start, end);
      return MAKELONG(start, end);
    }
    case EM_SETSEL:
      setSelection(hwnd, lParam);
      return 0;
    case EM_REPLACESEL:
      replaceSelection(hwnd, static_cast<const char*>(FARPTR(lParam)));
      return 0;
    case EM_GETMODIFY:
      return data(hwnd) != nullptr && data(hwnd)->modified;
    case EM_SETMODIFY:
      if (EditData* d = data(hwnd)) d->modified = wParam != 0;
      return 0;
    case EM_GETLINECOUNT:
      return 1;
    case WM_SETFOCUS:
      backend::focusControlWidget(hwnd);
      notifyParent(hwnd, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      notifyParent(hwnd, EN_KILLFOCUS);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // The focus moves before the press is handed on, so the widget has it when it places the
      // caret.
      if (GetFocus() != hwnd) SetFocus(hwnd);
      backend::deliverToWidget(hwnd, msg, wParam, lParam);
      return 0;
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE:
    case WM_KEYDOWN:
    case WM_KEYUP:
      backend::deliverToWidget(hwnd, msg, wParam, lParam);
      return 0;
    case WM_CHAR:
      return onChar(hwnd, msg, wParam, lParam);
    default:
      break;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace platform
