// input.cpp - Qt input turned into the layer's messages. Input made for tests enters
// through qt/inject.cpp, which only the test harness links.
//
// One application-wide event filter sees every key and mouse event. It keeps the
// keyboard state (also for keys that go to an open menu), swallows the events of
// the layer's widgets and posts the translated message to the window the layer
// says: the focus window for keys, the window under the pointer or the capture
// window for the mouse. A control's own Qt event is kept and given back to its
// widget when the control's window procedure asks (deliverToWidget), so dialogs
// and hooks see every key first. Start with InputFilter::eventFilter().
//
// On a scaled screen Qt hands the pointer's position rounded to its own pixels
// (at a scale of 1.5 screen pixels 100 and 101 both arrive as 67, whose screen
// pixels are 101 and 102), so the X server's own position of each pointer event
// is kept as it passes (PointerFilter), and the message is for the device pixel
// that holds the screen pixel under the pointer (pointerCorrection).
#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <array>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <optional>

#include "gdi/objects.h"
#include "qt/desktop.h"
#include "qt/frames.h"
#include "user/entry.h"

namespace platform::qt {

namespace {

struct KeyName {
  int qt;
  int vk;
};

// Qt keys and the virtual keys they stand for; keypad variants are found through
// the keypad modifier. AltGr has none: it only chooses the characters of other
// keys, and is not an Alt key (it neither opens the menu bar nor makes system keys).
const KeyName kKeys[] = {
    {Qt::Key_F1, VK_F1},           {Qt::Key_F2, VK_F2},
    {Qt::Key_F3, VK_F3},           {Qt::Key_F4, VK_F4},
    {Qt::Key_F5, VK_F5},           {Qt::Key_F6, VK_F6},
    {Qt::Key_F7, VK_F7},           {Qt::Key_F8, VK_F8},
    {Qt::Key_F9, VK_F9},           {Qt::Key_F10, VK_F10},
    {Qt::Key_F11, VK_F11},         {Qt::Key_F12, VK_F12},
    {Qt::Key_Left, VK_LEFT},       {Qt::Key_Up, VK_UP},
    {Qt::Key_Right, VK_RIGHT},     {Qt::Key_Down, VK_DOWN},
    {Qt::Key_Insert, VK_INSERT},   {Qt::Key_Delete, VK_DELETE},
    {Qt::Key_Home, VK_HOME},       {Qt::Key_End, VK_END},
    {Qt::Key_PageUp, VK_PRIOR},    {Qt::Key_PageDown, VK_NEXT},
    {Qt::Key_Clear, VK_CLEAR},     {Qt::Key_Return, VK_RETURN},
    {Qt::Key_Enter, VK_RETURN},    {Qt::Key_Escape, VK_ESCAPE},
    {Qt::Key_Tab, VK_TAB},         {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Backspace, VK_BACK},  {Qt::Key_Space, VK_SPACE},
    {Qt::Key_Shift, VK_SHIFT},     {Qt::Key_Control, VK_CONTROL},
    {Qt::Key_Alt, VK_MENU},        {Qt::Key_CapsLock, VK_CAPITAL},
    {Qt::Key_NumLock, VK_NUMLOCK}, {Qt::Key_Pause, VK_PAUSE},
    {Qt::Key_Print, VK_SNAPSHOT},  {Qt::Key_Help, VK_HELP},
    {Qt::Key_Semicolon, 0xBA},     {Qt::Key_Colon, 0xBA},
    {Qt::Key_Equal, 0xBB},         {Qt::Key_Comma, 0xBC},
    {Qt::Key_Less, 0xBC},          {Qt::Key_Underscore, 0xBD},
    {Qt::Key_Greater, 0xBE},       {Qt::Key_Question, 0xBF},
    {Qt::Key_QuoteLeft, 0xC0},     {Qt::Key_AsciiTilde, 0xC0},
    {Qt::Key_BracketLeft, 0xDB},   {Qt::Key_BraceLeft, 0xDB},
    {Qt::Key_Backslash, 0xDC},     {Qt::Key_Bar, 0xDC},
    {Qt::Key_BracketRight, 0xDD},  {Qt::Key_BraceRight, 0xDD},
    {Qt::Key_Apostrophe, 0xDE},    {Qt::Key_QuoteDbl, 0xDE},
    {Qt::Key_Exclam, '1'},         {Qt::Key_At, '2'},
    {Qt::Key_NumberSign, '3'},     {Qt::Key_Dollar, '4'},
    {Qt::Key_Percent, '5'},        {Qt::Key_AsciiCircum, '6'},
    {Qt::Key_Ampersand, '7'},      {Qt::Key_ParenLeft, '9'},
    {Qt::Key_ParenRight, '0'},
};

int vkForQtKey(int key, Qt::KeyboardModifiers mods) {
  bool keypad = mods & Qt::KeypadModifier;
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return 'A' + (key - Qt::Key_A);
  if (key >= Qt::Key_0 && key <= Qt::Key_9)
    return keypad ? VK_NUMPAD0 + (key - Qt::Key_0) : '0' + (key - Qt::Key_0);
  if (keypad) {
    switch (key) {
      case Qt::Key_Asterisk:
        return VK_MULTIPLY;
      case Qt::Key_Plus:
        return VK_ADD;
      case Qt::Key_Minus:
        return VK_SUBTRACT;
      case Qt::Key_Period:
        return VK_DECIMAL;
      case Qt::Key_Slash:
        return VK_DIVIDE;
      default:
        break;
    }
  }
  switch (key) {
    case Qt::Key_Plus:
      return 0xBB;
    case Qt::Key_Minus:
      return 0xBD;
    case Qt::Key_Period:
      return 0xBE;
    case Qt::Key_Slash:
      return 0xBF;
    case Qt::Key_Asterisk:
      return '8';
    default:
      break;
  }
  for (const KeyName& k : kKeys)
    if (k.qt == key) return k.vk;
  return 0;
}

// Scan codes of a PC keyboard, for the lParam of key messages.
int scanCodeOf(int vk) {
  static const char kLetters[] =
      "\x1e\x30\x2e\x20\x12\x21\x22\x23\x17\x24\x25\x26\x32\x31\x18\x19\x10\x13\x1f\x14\x16\x2f\x11\x2d\x15"
      "\x2c";
  if (vk >= 'A' && vk <= 'Z') return static_cast<unsigned char>(kLetters[vk - 'A']);
  if (vk >= '1' && vk <= '9') return 0x02 + (vk - '1');
  if (vk == '0') return 0x0B;
  if (vk >= VK_F1 && vk <= VK_F10) return 0x3B + (vk - VK_F1);
  switch (vk) {
    case VK_ESCAPE:
      return 0x01;
    case VK_BACK:
      return 0x0E;
    case VK_TAB:
      return 0x0F;
    case VK_RETURN:
      return 0x1C;
    case VK_CONTROL:
      return 0x1D;
    case VK_SHIFT:
      return 0x2A;
    case VK_MENU:
      return 0x38;
    case VK_SPACE:
      return 0x39;
    case VK_F11:
      return 0x57;
    case VK_F12:
      return 0x58;
    case VK_HOME:
      return 0x47;
    case VK_UP:
      return 0x48;
    case VK_PRIOR:
      return 0x49;
    case VK_LEFT:
      return 0x4B;
    case VK_CLEAR:
      return 0x4C;
    case VK_RIGHT:
      return 0x4D;
    case VK_END:
      return 0x4F;
    case VK_DOWN:
      return 0x50;
    case VK_NEXT:
      return 0x51;
    case VK_INSERT:
      return 0x52;
    case VK_DELETE:
      return 0x53;
    default:
      return 0;
  }
}

// The virtual key of a key by its place on a PC keyboard (the X server's key code
// less 8), as the keys of a US layout are named; 0 for a place without one.
int vkForScanCode(int keycode) {
  static const uint8_t kPlaces[0x59] = {
      0,   0,   '1', '2',  '3',  '4',  '5',  '6',  '7',  '8',  '9',  '0',  0xBD, 0xBB, 0,   0,    // 00
      'Q', 'W', 'E', 'R',  'T',  'Y',  'U',  'I',  'O',  'P',  0xDB, 0xDD, 0,    0,    'A', 'S',  // 10
      'D', 'F', 'G', 'H',  'J',  'K',  'L',  0xBA, 0xDE, 0xC0, 0,    0xDC, 'Z',  'X',  'C', 'V',  // 20
      'B', 'N', 'M', 0xBC, 0xBE, 0xBF, 0,    0,    0,    0,    0,    0,    0,    0,    0,   0,    // 30
      0,   0,   0,   0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,   0,    // 40
      0,   0,   0,   0,    0,    0,    0xE2, 0,    0,                                             // 50
  };
  int place = keycode - 8;
  return place >= 0 && place < int(sizeof kPlaces) ? kPlaces[place] : 0;
}

// The virtual key of a key that types a character but has neither a symbol nor a
// place the table above knows.
constexpr int kVkOtherKey = 0xDF;

// A Qt event held back for a control until its window procedure asks for it.
struct Held {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  QPointer<QObject> receiver;
  std::unique_ptr<QEvent> event;
};
std::deque<Held> held;
bool replaying = false;

QPoint lastPointer;  // layer screen coordinates of the pointer
bool haveClip = false;
RECT clipRect{};

bool isKeyEvent(QEvent::Type t) {
  return t == QEvent::KeyPress || t == QEvent::KeyRelease || t == QEvent::ShortcutOverride;
}

bool isMouseEvent(QEvent::Type t) {
  return t == QEvent::MouseButtonPress || t == QEvent::MouseButtonRelease || t == QEvent::MouseMove ||
         t == QEvent::MouseButtonDblClick;
}

void keepModifiers(Qt::KeyboardModifiers m, int vkOfEvent) {
  if (vkOfEvent != VK_SHIFT) setKeyState(VK_SHIFT, m & Qt::ShiftModifier);
  if (vkOfEvent != VK_CONTROL) setKeyState(VK_CONTROL, m & Qt::ControlModifier);
  if (vkOfEvent != VK_MENU) setKeyState(VK_MENU, m & Qt::AltModifier);
}

WPARAM mouseKeys(Qt::MouseButtons b, Qt::KeyboardModifiers m) {
  WPARAM w = 0;
  if (b & Qt::LeftButton) w |= MK_LBUTTON;
  if (b & Qt::RightButton) w |= MK_RBUTTON;
  if (b & Qt::MiddleButton) w |= MK_MBUTTON;
  if (m & Qt::ShiftModifier) w |= MK_SHIFT;
  if (m & Qt::ControlModifier) w |= MK_CONTROL;
  return w;
}

QPoint clampToClip(QPoint p) {
  if (!haveClip) return p;
  int x = std::clamp(p.x(), int(clipRect.left), std::max<int>(clipRect.left, clipRect.right - 1));
  int y = std::clamp(p.y(), int(clipRect.top), std::max<int>(clipRect.top, clipRect.bottom - 1));
  return QPoint(x, y);
}

// The message of a mouse event. Qt makes the second press of a double click a
// MouseButtonDblClick of its own; it is a press like any other here, and the
// layer's own rule (class style, time, distance) decides whether the program sees
// a double click.
UINT mouseMessageOf(const QMouseEvent* e) {
  if (e->type() == QEvent::MouseMove) return WM_MOUSEMOVE;
  bool press = e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick;
  switch (e->button()) {
    case Qt::LeftButton:
      return press ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    case Qt::RightButton:
      return press ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    case Qt::MiddleButton:
      return press ? WM_MBUTTONDOWN : WM_MBUTTONUP;
    default:
      return 0;
  }
}

bool isButtonDown(UINT msg) {
  return msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN;
}

bool realDisplay() {
  return !headlessDesktop();
}

// What a key press typed in the programs' character set; refused when the layout
// gave a character the set does not have.
TypedText typedBy(const QKeyEvent* e) {
  TypedText t;
  for (char32_t u : e->text().toUcs4()) {
    int c = programCharOf(u);
    if (c < 0) {
      t.refused = true;
      t.chars.clear();
      break;
    }
    t.chars += static_cast<char>(c);
  }
  return t;
}

// A key event for a widget of ours: the message for the focus window.
bool translateKey(QObject* receiver, QKeyEvent* e) {
  int vk = vkForQtKey(e->key(), e->modifiers());
  // A key whose symbol has no virtual key of its own (a letter of another
  // alphabet, an umlaut, a dead key) gets the one of its place on the keyboard,
  // so that virtual keys and accelerators do not depend on the layout.
  if (vk == 0) vk = vkForScanCode(static_cast<int>(e->nativeScanCode()));
  if (vk == 0 && !e->text().isEmpty()) vk = kVkOtherKey;
  if (vk == 0) return true;
  bool down = e->type() == QEvent::KeyPress;
  bool wasDown = isKeyDown(vk);
  keepModifiers(e->modifiers(), vk);
  setKeyState(vk, down);
  HWND target = GetFocus();
  if (!target) target = GetActiveWindow();
  if (!target) target = hwndOfWidget(receiver);
  if (!target) return true;
  bool alt = (e->modifiers() & Qt::AltModifier) || (vk == VK_MENU && !down);
  bool ctrl = e->modifiers() & Qt::ControlModifier;
  bool sys = (alt && !ctrl) || vk == VK_F10 || (vk == VK_MENU && !ctrl);
  UINT msg = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
  DWORD lp = 1u | (DWORD(scanCodeOf(vk)) << 16);
  if (alt && vk != VK_MENU) lp |= 1u << 29;
  if (vk == VK_MENU && down) lp |= 1u << 29;
  if (!down || wasDown || e->isAutoRepeat()) lp |= 1u << 30;
  if (!down) lp |= 1u << 31;
  MSG m{};
  m.hwnd = target;
  m.message = msg;
  m.wParam = static_cast<WPARAM>(vk);
  m.lParam = static_cast<LPARAM>(lp);
  m.pt = POINT{int16_t(lastPointer.x()), int16_t(lastPointer.y())};
  Window* tw = findWindow(target);
  if (tw && isControl(*tw)) {
    auto copy = std::make_unique<QKeyEvent>(e->type(), e->key(), e->modifiers(), e->nativeScanCode(),
                                            e->nativeVirtualKey(), e->nativeModifiers(), e->text(),
                                            e->isAutoRepeat(), e->count());
    held.push_back(Held{target, msg, m.wParam, m.lParam, receiver, std::move(copy)});
    while (held.size() > 64) held.pop_front();
  }
  if (down) {
    TypedText typed = typedBy(e);
    postInput(m, &typed);
  } else {
    postInput(m);
  }
  return true;
}

// --- the pointer's screen pixel -----------------------------------------------------------

enum class PointerKind { Move, Press, Release };

// A pointer event as the X server sent it.
struct NativePointer {
  uint32_t time = 0;  // the server's time of the event, which Qt's event carries too
  PointerKind kind = PointerKind::Move;
  QPoint root;  // the screen pixel under the pointer
};
std::array<NativePointer, 32> nativePointers;  // the latest, newest at nativeNext - 1
size_t nativeNext = 0;

void notePointer(uint32_t time, PointerKind kind, int x, int y) {
  nativePointers[nativeNext++ % nativePointers.size()] = NativePointer{time, kind, QPoint(x, y)};
}

// The input extension's events: its opcode, asked once the first extension event
// comes; 0 where the server has none.
uint8_t xinputOpcode() {
  static int opcode = -1;
  if (opcode >= 0) return static_cast<uint8_t>(opcode);
  opcode = 0;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11) return 0;
  static const char kName[] = "XInputExtension";
  xcb_connection_t* c = x11->connection();
  xcb_query_extension_reply_t* r =
      xcb_query_extension_reply(c, xcb_query_extension(c, sizeof kName - 1, kName), nullptr);
  if (r && r->present) opcode = r->major_opcode;
  std::free(r);
  return static_cast<uint8_t>(opcode);
}

// An input extension pointer event (XI_ButtonPress 4, XI_ButtonRelease 5,
// XI_Motion 6): its time 12 bytes in, its root position as 16.16 fixed point 36
// and 40 bytes in (xcb puts the full sequence number at 32).
void noteExtensionPointer(const xcb_ge_generic_event_t* g) {
  if (g->event_type < 4 || g->event_type > 6 || g->extension != xinputOpcode()) return;
  const auto* bytes = reinterpret_cast<const uint8_t*>(g);
  uint32_t time = 0;
  int32_t x = 0, y = 0;
  std::memcpy(&time, bytes + 12, 4);
  std::memcpy(&x, bytes + 36, 4);
  std::memcpy(&y, bytes + 40, 4);
  PointerKind kind = g->event_type == 4   ? PointerKind::Press
                     : g->event_type == 5 ? PointerKind::Release
                                          : PointerKind::Move;
  notePointer(time, kind, static_cast<int>(x / 65536.0), static_cast<int>(y / 65536.0));
}

class PointerFilter : public QAbstractNativeEventFilter {
 public:
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* e = static_cast<const xcb_generic_event_t*>(message);
    switch (e->response_type & 0x7F) {
      case XCB_BUTTON_PRESS:
      case XCB_BUTTON_RELEASE: {
        const auto* b = reinterpret_cast<const xcb_button_press_event_t*>(e);
        bool press = (e->response_type & 0x7F) == XCB_BUTTON_PRESS;
        notePointer(b->time, press ? PointerKind::Press : PointerKind::Release, b->root_x, b->root_y);
        break;
      }
      case XCB_MOTION_NOTIFY: {
        const auto* m = reinterpret_cast<const xcb_motion_notify_event_t*>(e);
        notePointer(m->time, PointerKind::Move, m->root_x, m->root_y);
        break;
      }
      case XCB_GE_GENERIC:
        noteExtensionPointer(reinterpret_cast<const xcb_ge_generic_event_t*>(e));
        break;
    }
    return false;
  }
};

bool translateMouse(QObject* receiver, QMouseEvent* e) {
  HWND h = hwndOfWidget(receiver);
  if (!h) return false;
  Window* w = findWindow(h);
  QWidget* client = w ? clientWidgetOf(h) : nullptr;
  if (!client) return true;
  QWidget* rw = qobject_cast<QWidget*>(receiver);
  PixelBuffer screenPixels;
  screenPixels.scale = screenScale();
  QPoint local = e->position().toPoint() + pointerCorrection(e, screenPixels);
  if (rw && rw != client && client->isAncestorOf(rw)) local = rw->mapTo(client, local);
  QWidget* frame = frameOf(h);
  if (frame && rw == frame) local -= client->pos();
  POINT origin = clientOriginOnScreen(h);
  QPoint global(origin.x + local.x(), origin.y + local.y());
  if (haveClip) {
    QPoint c = clampToClip(global);
    if (c != global) {
      if (realDisplay()) QCursor::setPos(e->globalPosition().toPoint() + (c - global));
      local += c - global;
      global = c;
    }
  }
  lastPointer = global;
  setKeyState(VK_LBUTTON, e->buttons() & Qt::LeftButton);
  setKeyState(VK_RBUTTON, e->buttons() & Qt::RightButton);
  setKeyState(VK_MBUTTON, e->buttons() & Qt::MiddleButton);
  keepModifiers(e->modifiers(), 0);

  HWND target = h;
  HWND cap = captureWindow();
  if (cap) {
    target = cap;
    POINT co = clientOriginOnScreen(cap);
    local = QPoint(global.x() - co.x, global.y() - co.y);
  }
  UINT msg = mouseMessageOf(e);
  if (msg == 0) return true;
  if (isButtonDown(msg) && !acceptsInput(target)) {
    refusedClick(target);
    return true;
  }
  MSG m{};
  m.hwnd = target;
  m.message = msg;
  m.wParam = mouseKeys(e->buttons(), e->modifiers());
  m.lParam = MAKELONG(int16_t(local.x()), int16_t(local.y()));
  m.pt = POINT{int16_t(global.x()), int16_t(global.y())};
  Window* tw = findWindow(target);
  if (tw && isControl(*tw)) {
    auto copy = std::make_unique<QMouseEvent>(e->type(), e->position(), e->scenePosition(),
                                              e->globalPosition(), e->button(), e->buttons(), e->modifiers());
    held.push_back(Held{target, msg, m.wParam, m.lParam, receiver, std::move(copy)});
    while (held.size() > 64) held.pop_front();
  }
  postInput(m);
  return true;
}

class InputFilter : public QObject {
 public:
  bool eventFilter(QObject* o, QEvent* e) override {
    QEvent::Type t = e->type();
    if (replaying) return false;
    if (isKeyEvent(t)) return key(o, static_cast<QKeyEvent*>(e));
    if (isMouseEvent(t)) return mouse(o, static_cast<QMouseEvent*>(e));
    if (t == QEvent::FocusIn && o->isWidgetType()) {
      auto* fe = static_cast<QFocusEvent*>(e);
      if (fe->reason() == Qt::MouseFocusReason) {
        HWND h = hwndOfWidget(o);
        Window* w = findWindow(h);
        if (w && isControl(*w)) focusChanged(h);
      }
    }
    if (t == QEvent::WindowActivate && o->isWidgetType() && static_cast<QWidget*>(o)->isWindow() &&
        realDisplay()) {
      HWND h = hwndOfWidget(o);
      if (h) frameActivated(h);
    }
    return false;
  }

 private:
  bool key(QObject* o, QKeyEvent* e) {
    bool ours =
        o->isWidgetType() && hwndOfWidget(o) != 0 && !qobject_cast<QMenu*>(o) && !qobject_cast<QMenuBar*>(o);
    if (e->type() == QEvent::ShortcutOverride) {
      // No Qt shortcut fires for the layer's windows: keys are messages.
      if (ours) {
        e->accept();
        return true;
      }
      return false;
    }
    if (!ours || menuOpen()) {
      // Keys for an open menu do not go through the queue; the keyboard state
      // must still show them (F1 held while a menu waits). A key the menu does
      // not use travels on to the window behind it and ends here.
      if (ours) {
        noteMenuKey(e);
        return true;
      }
      noteMenuKey(e);
      return false;
    }
    return translateKey(o, e);
  }

  void noteMenuKey(QKeyEvent* e) {
    int vk = vkForQtKey(e->key(), e->modifiers());
    keepModifiers(e->modifiers(), vk);
    if (vk) setKeyState(vk, e->type() == QEvent::KeyPress);
    keyStateSettled();
  }

  bool mouse(QObject* o, QMouseEvent* e) {
    if (!o->isWidgetType()) return false;
    if (auto* bar = qobject_cast<QMenuBar*>(o)) {
      HWND h = hwndOfWidget(bar);
      // The menu of a window that takes no input (a modal dialog is up) stays shut.
      return h && !acceptsInput(h);
    }
    if (qobject_cast<QMenu*>(o)) return false;
    return translateMouse(o, e);
  }
};

QWidget* widgetOf(HWND h) {
  Window* w = findWindow(h);
  return w ? clientWidgetOf(w->hwnd) : nullptr;
}

Qt::CursorShape shapeFor(int idc) {
  switch (idc) {
    case 32513:
      return Qt::IBeamCursor;
    case 32514:
      return Qt::WaitCursor;
    case 32515:
      return Qt::CrossCursor;
    case 32516:
      return Qt::UpArrowCursor;
    case 32640:
      return Qt::SizeAllCursor;
    case 32642:
      return Qt::SizeFDiagCursor;
    case 32643:
      return Qt::SizeBDiagCursor;
    case 32644:
      return Qt::SizeHorCursor;
    case 32645:
      return Qt::SizeVerCursor;
    default:
      return Qt::ArrowCursor;
  }
}

bool cursorHidden = false;
Qt::CursorShape currentShape = Qt::ArrowCursor;

void applyCursor() {
  QCursor c(cursorHidden ? Qt::BlankCursor : currentShape);
  if (QGuiApplication::overrideCursor())
    QGuiApplication::changeOverrideCursor(c);
  else
    QGuiApplication::setOverrideCursor(c);
}

}  // namespace

void installInputFilter() {
  qApp->installEventFilter(new InputFilter);
  if (QGuiApplication::platformName() == QLatin1String("xcb"))
    qApp->installNativeEventFilter(new PointerFilter);
}

QPoint pointerCorrection(const QMouseEvent* e, const PixelBuffer& rule) {
  QPoint at = e->globalPosition().toPoint();
  // Near the right or bottom edge Qt may round the pointer onto the pixel just past
  // the screen's last, which no screen holds.
  QScreen* s = QGuiApplication::screenAt(at);
  for (QScreen* t : QGuiApplication::screens())
    if (!s && t->geometry().adjusted(0, 0, 1, 1).contains(at)) s = t;
  double ratio = s ? s->devicePixelRatio() : 1.0;
  if (ratio == 1.0) return QPoint();
  PointerKind kind = e->type() == QEvent::MouseMove            ? PointerKind::Move
                     : e->type() == QEvent::MouseButtonRelease ? PointerKind::Release
                                                               : PointerKind::Press;
  QPoint origin = s->geometry().topLeft();
  for (size_t i = 1; i <= nativePointers.size() && i <= nativeNext; ++i) {
    const NativePointer& n = nativePointers[(nativeNext - i) % nativePointers.size()];
    QPoint p = n.root - origin;  // the pixel counted from the screen's first
    // The event Qt made of it has its time, its kind and its position rounded.
    if (n.time != static_cast<uint32_t>(e->timestamp()) || n.kind != kind ||
        QPoint(qRound(p.x() / ratio), qRound(p.y() / ratio)) + origin != at)
      continue;
    return origin + QPoint(rule.deviceOfX(p.x()), rule.deviceOfY(p.y())) - at;
  }
  return QPoint();
}

int qtKeyForVk(int vk, QString* text) {
  QString t;
  int key = 0;
  if (vk >= 'A' && vk <= 'Z') {
    key = Qt::Key_A + (vk - 'A');
    t = QChar(vk - 'A' + 'a');
  } else if (vk >= '0' && vk <= '9') {
    key = Qt::Key_0 + (vk - '0');
    t = QChar(vk);
  } else if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) {
    key = Qt::Key_0 + (vk - VK_NUMPAD0);
    t = QChar('0' + vk - VK_NUMPAD0);
  } else {
    switch (vk) {
      case VK_MULTIPLY:
        key = Qt::Key_Asterisk;
        t = "*";
        break;
      case VK_ADD:
        key = Qt::Key_Plus;
        t = "+";
        break;
      case VK_SUBTRACT:
        key = Qt::Key_Minus;
        t = "-";
        break;
      case VK_DECIMAL:
        key = Qt::Key_Period;
        t = ".";
        break;
      case VK_DIVIDE:
        key = Qt::Key_Slash;
        t = "/";
        break;
      case VK_SPACE:
        key = Qt::Key_Space;
        t = " ";
        break;
      case VK_RETURN:
        key = Qt::Key_Return;
        t = "\r";
        break;
      case VK_ESCAPE:
        key = Qt::Key_Escape;
        t = QChar(27);
        break;
      case VK_TAB:
        key = Qt::Key_Tab;
        t = "\t";
        break;
      case VK_BACK:
        key = Qt::Key_Backspace;
        t = QChar(8);
        break;
      case 0xBA:
        key = Qt::Key_Semicolon;
        t = ";";
        break;
      case 0xBB:
        key = Qt::Key_Equal;
        t = "=";
        break;
      case 0xBC:
        key = Qt::Key_Comma;
        t = ",";
        break;
      case 0xBD:
        key = Qt::Key_Minus;
        t = "-";
        break;
      case 0xBE:
        key = Qt::Key_Period;
        t = ".";
        break;
      case 0xBF:
        key = Qt::Key_Slash;
        t = "/";
        break;
      default:
        for (const KeyName& k : kKeys)
          if (k.vk == vk) {
            key = k.qt;
            break;
          }
    }
  }
  if (text) *text = t;
  return key;
}

// --- controls get their own events back -----------------------------------------------------

namespace {

// A double click and its press are one family: the layer may have turned Qt's
// double click into a press, or a press into a double click.
UINT buttonFamily(UINT m) {
  switch (m) {
    case WM_LBUTTONDBLCLK:
      return WM_LBUTTONDOWN;
    case WM_RBUTTONDBLCLK:
      return WM_RBUTTONDOWN;
    case WM_MBUTTONDBLCLK:
      return WM_MBUTTONDOWN;
    default:
      return m;
  }
}

// The desktop event held back for the message the program passed on, if any.
std::optional<Held> takeHeld(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  for (auto it = held.begin(); it != held.end(); ++it) {
    if (it->hwnd != hwnd || buttonFamily(it->message) != buttonFamily(message) || it->wParam != wParam ||
        it->lParam != lParam)
      continue;
    Held h = std::move(*it);
    held.erase(it);
    return h;
  }
  return std::nullopt;
}

// Printable characters come as WM_CHAR, so the program can refuse them: the key
// goes back without its text.
void replayKey(QObject* to, const QKeyEvent* ke) {
  QString text = ke->text();
  if (!text.isEmpty() && text[0].unicode() >= 32) text.clear();
  QKeyEvent k(ke->type(), ke->key(), ke->modifiers(), ke->nativeScanCode(), ke->nativeVirtualKey(),
              ke->nativeModifiers(), text, ke->isAutoRepeat(), ke->count());
  QCoreApplication::sendEvent(to, &k);
}

// The widget sees a double click the way Qt shows one (press, release, double
// click, release) when the layer made the press a double click, and a plain press
// when it did not.
void replayMouse(QObject* to, const QMouseEvent* me, UINT message) {
  auto send = [&](QEvent::Type type) {
    QMouseEvent copy(type, me->position(), me->scenePosition(), me->globalPosition(), me->button(),
                     me->buttons(), me->modifiers());
    QCoreApplication::sendEvent(to, &copy);
  };
  bool layerDouble =
      message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDBLCLK || message == WM_MBUTTONDBLCLK;
  bool qtDouble = me->type() == QEvent::MouseButtonDblClick;
  if (layerDouble) {
    if (!qtDouble) send(QEvent::MouseButtonPress);
    send(QEvent::MouseButtonDblClick);
  } else {
    send(qtDouble ? QEvent::MouseButtonPress : me->type());
  }
}

void replayHeld(QWidget* w, Held& h, UINT message) {
  QWidget* receiver = qobject_cast<QWidget*>(h.receiver.data());
  QObject* to = h.receiver && (h.receiver == w || w->isAncestorOf(receiver)) ? h.receiver.data() : w;
  if (auto* ke = dynamic_cast<QKeyEvent*>(h.event.get()))
    replayKey(to, ke);
  else if (auto* me = dynamic_cast<QMouseEvent*>(h.event.get()))
    replayMouse(to, me, message);
}

QWidget* keyTarget(QWidget* w) {
  return w->focusProxy() ? w->focusProxy() : w;
}

void sendMadeChar(QWidget* w, WPARAM ch) {
  if (ch < 32) return;
  char byte = static_cast<char>(ch & 0xFF);
  QString text = fromProgramText(&byte, 1);
  QChar c = text[0];
  int key = c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - 'A') : c.unicode();
  QKeyEvent k(QEvent::KeyPress, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(keyTarget(w), &k);
}

void sendMadeKey(QWidget* w, UINT message, WPARAM vk) {
  int key = qtKeyForVk(vk, nullptr);
  if (!key) return;
  Qt::KeyboardModifiers mods;
  if (GetKeyState(VK_SHIFT) < 0) mods |= Qt::ShiftModifier;
  if (GetKeyState(VK_CONTROL) < 0) mods |= Qt::ControlModifier;
  bool press = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
  QKeyEvent k(press ? QEvent::KeyPress : QEvent::KeyRelease, key, mods, QString());
  QCoreApplication::sendEvent(keyTarget(w), &k);
}

struct MouseOf {
  Qt::MouseButton button;
  QEvent::Type type;
};
MouseOf mouseOf(UINT message) {
  switch (message) {
    case WM_LBUTTONDOWN:
      return {Qt::LeftButton, QEvent::MouseButtonPress};
    case WM_LBUTTONUP:
      return {Qt::LeftButton, QEvent::MouseButtonRelease};
    case WM_LBUTTONDBLCLK:
      return {Qt::LeftButton, QEvent::MouseButtonDblClick};
    case WM_RBUTTONDOWN:
      return {Qt::RightButton, QEvent::MouseButtonPress};
    case WM_RBUTTONUP:
      return {Qt::RightButton, QEvent::MouseButtonRelease};
    default:
      return {Qt::NoButton, QEvent::MouseMove};
  }
}

void sendMadeMouse(QWidget* w, UINT message, WPARAM keys, LPARAM at) {
  QPoint local(int16_t(LOWORD(at)), int16_t(HIWORD(at)));
  QWidget* to = w->childAt(local) ? w->childAt(local) : w;
  QPoint p = to == w ? local : to->mapFrom(w, local);
  MouseOf m = mouseOf(message);
  Qt::MouseButtons bs;
  if (keys & MK_LBUTTON) bs |= Qt::LeftButton;
  if (keys & MK_RBUTTON) bs |= Qt::RightButton;
  QMouseEvent me(m.type, p, to->mapToGlobal(p), m.button, bs, Qt::NoModifier);
  QCoreApplication::sendEvent(to, &me);
}

}  // namespace

// A control's own input comes back to its widget: the desktop's event that was
// held back for it when there is one, otherwise an equivalent event for a message
// the program made itself.
bool deliverToWidget(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  QWidget* w = widgetOf(hwnd);
  if (!w) return false;
  bool done = true;
  replaying = true;
  if (std::optional<Held> h = takeHeld(hwnd, message, wParam, lParam))
    replayHeld(w, *h, message);
  else if (message == WM_CHAR)
    sendMadeChar(w, wParam);
  else if (message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SYSKEYDOWN || message == WM_SYSKEYUP)
    sendMadeKey(w, message, wParam);
  else if (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST)
    sendMadeMouse(w, message, wParam, lParam);
  else
    done = false;
  replaying = false;
  return done;
}

// --- cursor and pointer -----------------------------------------------------------------

void setCursorShape(HCURSOR h) {
  int shape = h ? gdi::cursorSystemShape(h) : -1;
  currentShape = h == 0 ? Qt::BlankCursor : shapeFor(shape);
  applyCursor();
}

void showCursor(bool show) {
  cursorHidden = !show;
  applyCursor();
}

POINT cursorPos() {
  QPoint p = clampToClip(lastPointer);
  return POINT{int16_t(p.x()), int16_t(p.y())};
}

void setCursorPos(int x, int y) {
  lastPointer = clampToClip(QPoint(x, y));
  if (realDisplay()) QCursor::setPos(lastPointer);
}

// As on the original system, confining the cursor moves it only when it is outside
// the rectangle, and then to the nearest point inside. The pointer's place is read
// from the display: input not yet handled may already have moved it on.
void clipCursorTo(const RECT* r) {
  haveClip = r != nullptr;
  if (!r) return;
  clipRect = *r;
  QPoint now = realDisplay() ? QCursor::pos() : lastPointer;
  QPoint inside = clampToClip(now);
  if (inside != now) setCursorPos(inside.x(), inside.y());
}

void grabPointer(HWND hwnd) {
  Window* w = findWindow(hwnd);
  // FIXME: a capture held while the window is minimised gets no pointer grab.
  if (w && clientWidgetOf(w->hwnd) && clientWidgetOf(w->hwnd)->isVisible() && realDisplay())
    clientWidgetOf(w->hwnd)->grabMouse();
}

void releasePointer() {
  if (QWidget* g = QWidget::mouseGrabber()) g->releaseMouse();
}

int screenWidth() {
  QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->geometry().width() : 640;
}

int screenHeight() {
  QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->geometry().height() : 480;
}

double screenScale() {
  QScreen* s = QGuiApplication::primaryScreen();
  double r = s ? s->devicePixelRatio() : 1.0;
  return r > 0 ? r : 1.0;
}

}  // namespace platform::qt
