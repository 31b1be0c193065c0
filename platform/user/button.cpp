// button.cpp - the BUTTON class: push buttons, the default push button, check
// boxes and group boxes.
//
// The button keeps its own state (check mark, pressed) and works its own mouse and
// Space key, so a click is BN_CLICKED to the parent exactly when the original would
// send it; the backend's widget (qt/controls.cpp) only shows that state. A plain check box
// (BS_CHECKBOX) is toggled by the program alone: a click only notifies.
#include "backend/backend.h"
#include "user/dialog.h"
#include "user/window.h"

namespace platform {

namespace {

// Turns mouse, Space and BM_ messages into a button's check mark, pressed look and BN_CLICKED
// notices. ButtonWndProc routes each message to a helper; a mouse press and release or a Space
// press and release both end in clickButton, which updates the check of the auto kinds before the
// parent is told. The state hangs on the window from WM_CREATE on, and later helpers do nothing
// with it when it is absent. The kind is read from the style each time, so a BM_SETSTYLE takes
// effect at once.
struct ButtonData : ControlData {
  WORD check = 0;          // 0 unchecked, 1 checked, 2 indeterminate
  bool mouseDown = false;  // the left button went down on us and we hold the capture
  bool spaceDown = false;
};

ButtonData* data(HWND hwnd) {
  return controlData<ButtonData>(hwnd);
}

int kindOf(HWND hwnd) {
  Window* w = findWindow(hwnd);
  return w != nullptr ? buttonKind(w->style) : BS_PUSHBUTTON;
}

bool isCheckKind(int kind) {
  return kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_3STATE || kind == BS_AUTO3STATE ||
         kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON;
}

backend::ButtonLook lookOf(int kind) {
  if (kind == BS_GROUPBOX) return backend::ButtonLook::Group;
  // Has to be tested before isCheckKind, which also accepts the radio kinds.
  if (kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON) return backend::ButtonLook::Radio;
  if (isCheckKind(kind)) return backend::ButtonLook::Check;
  return backend::ButtonLook::Push;
}

bool pointInside(HWND hwnd, LPARAM lParam) {
  RECT r;
  GetClientRect(hwnd, &r);
  // Coordinates are signed: while the capture is held the mouse can be left of or above the
  // button, and 0xFFFF then means -1. The right and bottom edges are outside, so a client area 80
  // wide accepts 0 to 79.
  auto x = static_cast<int16_t>(LOWORD(lParam)), y = static_cast<int16_t>(HIWORD(lParam));
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

LONG onCreate(HWND hwnd) {
  Window* w = findWindow(hwnd);
  // Attached first, since the helpers find their state through the window.
  w->control = std::make_unique<ButtonData>();
  backend::createButtonWidget(hwnd, lookOf(buttonKind(w->style)), w->text);
  if (buttonKind(w->style) == BS_DEFPUSHBUTTON) backend::setButtonDefault(hwnd, true);
  return 0;
}

LONG dlgCodeOf(HWND hwnd) {
  int kind = kindOf(hwnd);
  if (kind == BS_GROUPBOX) return DLGC_STATIC;
  // The answer follows the current style, so a dialog asking for its default button sees the
  // effect of an earlier BM_SETSTYLE.
  if (kind == BS_PUSHBUTTON) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
  if (kind == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
  if (kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON) return DLGC_BUTTON | DLGC_RADIOBUTTON;
  return DLGC_BUTTON;
}

void setCheck(HWND hwnd, WORD check) {
  ButtonData* d = data(hwnd);
  if (d == nullptr || !isCheckKind(kindOf(hwnd))) return;
  d->check = check;
  // The widget is told only on or off: the indeterminate value 2 is passed as on, while
  // BM_GETCHECK still answers 2.
  backend::setButtonChecked(hwnd, check != 0);
}

void setStyle(HWND hwnd, WORD style) {
  Window* w = findWindow(hwnd);
  if (w == nullptr) return;
  // Replaces only the low four bits, which hold the button kind; the other style bits stay. A
  // style of 0x50010000 given kind 1 becomes 0x50010001.
  w->style = (w->style & ~0x0FUL) | (style & 0x0F);
  int kind = buttonKind(w->style);
  if (kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON)
    backend::setButtonDefault(hwnd, kind == BS_DEFPUSHBUTTON);
}

void onMouseDown(HWND hwnd) {
  ButtonData* d = data(hwnd);
  if (d == nullptr || kindOf(hwnd) == BS_GROUPBOX) return;
  SetFocus(hwnd);
  // Keeps moves and the release coming here when the mouse leaves the button, so onMouseUp can end
  // the press wherever it happens.
  SetCapture(hwnd);
  d->mouseDown = true;
  backend::setButtonPressed(hwnd, true);
}

void onMouseMove(HWND hwnd, LPARAM lParam) {
  ButtonData* d = data(hwnd);
  // While the button is held, the pressed look follows the mouse out and back in; the press itself
  // goes on until the release.
  if (d != nullptr && d->mouseDown) backend::setButtonPressed(hwnd, pointInside(hwnd, lParam));
}

void onMouseUp(HWND hwnd, LPARAM lParam) {
  ButtonData* d = data(hwnd);
  // A release whose press began elsewhere is no click.
  if (d == nullptr || !d->mouseDown) return;
  d->mouseDown = false;
  if (GetCapture() == hwnd) ReleaseCapture();
  backend::setButtonPressed(hwnd, false);
  // Letting go outside cancels the click. This comes last, with the press already cleared, because
  // the parent's handler may do anything in reply, including destroying the button; do not use d
  // after it.
  if (pointInside(hwnd, lParam)) clickButton(hwnd);
}

void onSpace(HWND hwnd, bool down) {
  ButtonData* d = data(hwnd);
  if (d == nullptr || kindOf(hwnd) == BS_GROUPBOX) return;
  if (down) {
    // Key repeat lands here again and only sets the same flag, so holding Space gives one click,
    // on release. A key-up without a key-down here is ignored.
    d->spaceDown = true;
    backend::setButtonPressed(hwnd, true);
  } else if (d->spaceDown) {
    d->spaceDown = false;
    backend::setButtonPressed(hwnd, false);
    clickButton(hwnd);
  }
}

void onFocus(HWND hwnd, bool gained, HWND other) {
  if (gained) backend::focusControlWidget(hwnd);
  ButtonData* d = data(hwnd);
  // Losing the focus with Space held calls the press off; the key-up that comes later then clicks
  // nothing.
  if (!gained && d != nullptr && d->spaceDown) {
    d->spaceDown = false;
    backend::setButtonPressed(hwnd, false);
  }
  // The default look moves between the buttons of one dialog. The focus leaving
  // for another window leaves it where it is, and it is still there when the
  // focus comes back.
  HWND dialog = GetParent(hwnd);
  bool staysInDialog = gained || (other != 0 && IsChild(dialog, other));
  // The window passed on is the one that has the focus after the change: this button when gaining
  // it, the other window when losing it.
  if (isPushButton(hwnd) && staysInDialog) updateDefaultLook(dialog, gained ? hwnd : other);
}

}  // namespace

bool isPushButton(HWND hwnd) {
  Window* w = findWindow(hwnd);
  if (w == nullptr || w->cls == nullptr || w->cls->proc != ButtonWndProc) return false;
  // Reached only for windows whose class uses ButtonWndProc, since the same low style bits mean
  // other things in other classes.
  int kind = buttonKind(w->style);
  return kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON;
}

// Packs the control's id in wParam, its handle in the low word of lParam and the code in the high
// word. The message is sent, not posted, so the parent has handled it on return.
void notifyParent(HWND hwnd, WORD code) {
  HWND parent = GetParent(hwnd);
  if (parent != 0)
    SendMessage(parent, WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(hwnd)), MAKELONG(hwnd, code));
}

void clickButton(HWND hwnd) {
  ButtonData* d = data(hwnd);
  if (d == nullptr) return;
  int kind = kindOf(hwnd);
  if (kind == BS_GROUPBOX) return;
  if (kind == BS_AUTOCHECKBOX) setCheck(hwnd, d->check ? 0 : 1);
  // Steps through 0, 1, 2 and back: from 2, (2 + 1) % 3 is 0.
  if (kind == BS_AUTO3STATE) setCheck(hwnd, static_cast<WORD>((d->check + 1) % 3));
  if (kind == BS_AUTORADIOBUTTON) setCheck(hwnd, 1);
  // Sent after the check has changed, so a parent that asks with BM_GETCHECK reads the new value.
  // The kinds without "AUTO" reach this with their check untouched.
  notifyParent(hwnd, BN_CLICKED);
}

LONG FAR PASCAL ButtonWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CREATE:
      return onCreate(hwnd);
    case WM_DESTROY:
      destroyControl(hwnd);
      return 0;
    case WM_SETTEXT: {
      // The default handling stores the new text in the window first; the widget then gets it from
      // there.
      LONG r = DefWindowProc(hwnd, msg, wParam, lParam);
      if (Window* w = findWindow(hwnd)) backend::setButtonText(hwnd, w->text);
      return r;
    }
    case WM_GETDLGCODE:
      return dlgCodeOf(hwnd);
    case BM_GETCHECK: {
      ButtonData* d = data(hwnd);
      return d != nullptr ? d->check : 0;
    }
    case BM_SETCHECK:
      setCheck(hwnd, wParam);
      return 0;
    case BM_GETSTATE: {
      ButtonData* d = data(hwnd);
      // The low bits carry the check value and 4 means held down by mouse or Space: a checked box
      // being pressed answers 1 | 4 = 5.
      return d != nullptr ? (d->check | ((d->mouseDown || d->spaceDown) ? 4 : 0)) : 0;
    }
    case BM_SETSTATE:
      backend::setButtonPressed(hwnd, wParam != 0);
      return 0;
    case BM_SETSTYLE:
      setStyle(hwnd, wParam);
      return 0;
    case WM_SETFOCUS:
      onFocus(hwnd, true, wParam);
      return 0;
    case WM_KILLFOCUS:
      onFocus(hwnd, false, wParam);
      return 0;
    case WM_LBUTTONDOWN:
    // The second press of a quick pair arrives as a double click; taking it as a plain press makes
    // both clicks count.
    case WM_LBUTTONDBLCLK:
      onMouseDown(hwnd);
      return 0;
    case WM_MOUSEMOVE:
      onMouseMove(hwnd, lParam);
      return 0;
    case WM_LBUTTONUP:
      onMouseUp(hwnd, lParam);
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_SPACE) {
        onSpace(hwnd, true);
        return 0;
      }
      break;
    case WM_KEYUP:
      if (wParam == VK_SPACE) {
        onSpace(hwnd, false);
        return 0;
      }
      break;
    default:
      break;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace platform
