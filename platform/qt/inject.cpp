// inject.cpp - input made for the test harness; see inject.h. Only the harness links
// it: a program never carries a way to make input.
//
// Test input enters where a platform plugin hands real input to Qt (the
// window-system entry that Qt's own test library uses), stamped with the layer's
// clock. Qt then does what it does for a real display: picks the receiving
// widget, synthesises double clicks and enter/leave, runs shortcut overrides and
// gives keys their text.
#include "qt/inject.h"

#include <QApplication>
#include <QMenuBar>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include "qt/desktop.h"
#include "qt/frames.h"
#include "user/entry.h"

// Qt's window-system entry for input, as its test library reaches it (exported by
// QtGui; the declarations are not in a public header).
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global,
                                      Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
                                      Qt::KeyboardModifiers mods, int timestamp);
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* window, QEvent::Type type, int key, Qt::KeyboardModifiers mods,
                                    const QString& text, bool autorep, ushort count);
QT_END_NAMESPACE

namespace platform::qt {

namespace {

unsigned injectedButtons = 0;   // the buttons the injected input holds down
QPointer<QWindow> pressWindow;  // the window a held button went down in (the implicit grab)

QWindow* frameWindowOf(HWND h) {
  Window* w = findWindow(topLevelOf(h));
  if (!w || !frameOf(w->hwnd)) return nullptr;
  return frameOf(w->hwnd)->windowHandle();
}

// The window a pointer at this screen position talks to: the one that took the
// press while a button is held, an open menu, the frozen screen, else the
// window the test names.
QWindow* mouseWindowFor(HWND h) {
  if (injectedButtons && pressWindow) return pressWindow;
  if (QWidget* popup = QApplication::activePopupWidget()) return popup->windowHandle();
  if (QWidget* cover = screenOverlayWidget()) return cover->windowHandle();
  return frameWindowOf(h);
}

QWindow* keyWindow() {
  if (QWidget* popup = QApplication::activePopupWidget()) return popup->windowHandle();
  if (QWindow* w = frameWindowOf(GetFocus())) return w;
  if (QWindow* w = frameWindowOf(GetActiveWindow())) return w;
  return QGuiApplication::focusWindow();
}

Qt::KeyboardModifiers qtModifiers(unsigned modifiers) {
  Qt::KeyboardModifiers mods;
  if (modifiers & kShift) mods |= Qt::ShiftModifier;
  if (modifiers & kControl) mods |= Qt::ControlModifier;
  if (modifiers & kAlt) mods |= Qt::AltModifier;
  return mods;
}

void mouseAt(QWindow* win, QPoint global, Qt::MouseButton button, QEvent::Type type,
             Qt::KeyboardModifiers mods) {
  QPointF local = QPointF(global - win->geometry().topLeft());
  qt_handleMouseEvent(win, local, QPointF(global), Qt::MouseButtons(injectedButtons), button, type, mods,
                      static_cast<int>(GetTickCount()));
}

}  // namespace

void injectKey(int vk, bool down, unsigned modifiers) {
  QString text;
  int key = qtKeyForVk(vk, &text);
  if (key == 0) return;
  Qt::KeyboardModifiers mods = qtModifiers(modifiers);
  if ((vk >= VK_NUMPAD0 && vk <= VK_DIVIDE) || vk == VK_CLEAR) mods |= Qt::KeypadModifier;
  if ((modifiers & kShift) && vk >= 'A' && vk <= 'Z') text = QChar(vk);
  if ((modifiers & kShift) && vk >= '0' && vk <= '9') text = QChar(")!@#$%^&*("[vk - '0']);
  if ((modifiers & kControl) && vk >= 'A' && vk <= 'Z') text = QChar(vk - 'A' + 1);
  if (vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU || (vk >= VK_F1 && vk <= VK_F12) ||
      vk == VK_CLEAR || (vk >= VK_PRIOR && vk <= VK_DOWN) || vk == VK_INSERT || vk == VK_DELETE)
    text.clear();
  QWindow* win = keyWindow();
  if (!win) return;
  qt_handleKeyEvent(win, down ? QEvent::KeyPress : QEvent::KeyRelease, key, mods, text, false, 1);
}

void injectCharacter(char32_t c) {
  QWindow* win = keyWindow();
  if (!win) return;
  QString text = QString::fromUcs4(&c, 1);
  // Qt names the key of a letter by its capital, of anything else by itself.
  int key =
      text[0].isLetter() ? static_cast<int>(QString::fromUcs4(&c, 1).toUpper().toUcs4().value(0)) : int(c);
  qt_handleKeyEvent(win, QEvent::KeyPress, key, Qt::NoModifier, text, false, 1);
  qt_handleKeyEvent(win, QEvent::KeyRelease, key, Qt::NoModifier, text, false, 1);
}

void injectMouse(uint16_t hwnd, MouseAction action, int button, int x, int y, unsigned modifiers) {
  if (!findWindow(hwnd)) return;
  POINT o = clientOriginOnScreen(hwnd);
  QPoint global(o.x + x, o.y + y);
  QWindow* win = mouseWindowFor(hwnd);
  if (!win) return;
  Qt::MouseButton b = button == 2 ? Qt::RightButton : button == 1 ? Qt::LeftButton : Qt::NoButton;
  QEvent::Type type = QEvent::MouseMove;
  if (action == MouseAction::Down) {
    type = QEvent::MouseButtonPress;
    if (!injectedButtons) pressWindow = win;
    injectedButtons |= b;
  } else if (action == MouseAction::Up) {
    type = QEvent::MouseButtonRelease;
    injectedButtons &= ~unsigned(b);
  } else {
    b = Qt::NoButton;
  }
  mouseAt(win, global, b, type, qtModifiers(modifiers));
}

void injectMenuBarClick(uint16_t hwnd, int position) {
  QMenuBar* bar = menuBarOf(hwnd);
  if (!bar) return;
  QList<QAction*> items = bar->actions();
  if (position < 0 || position >= items.size()) return;
  QPoint global = bar->mapToGlobal(bar->actionGeometry(items[position]).center());
  QWindow* win = bar->window()->windowHandle();
  if (!win) return;
  pressWindow = win;
  injectedButtons |= Qt::LeftButton;
  mouseAt(win, global, Qt::LeftButton, QEvent::MouseButtonPress, Qt::NoModifier);
  injectedButtons &= ~unsigned(Qt::LeftButton);
  // The popup that opened holds the pointer now, as it would on a display.
  if (QWidget* popup = QApplication::activePopupWidget()) win = popup->windowHandle();
  mouseAt(win, global, Qt::LeftButton, QEvent::MouseButtonRelease, Qt::NoModifier);
}

// The close box belongs to the desktop's decorations: its press arrives as a
// close request for the frame's window.
void injectClose(uint16_t hwnd) {
  Window* w = findWindow(hwnd);
  if (w && frameOf(w->hwnd) && frameOf(w->hwnd)->windowHandle()) frameOf(w->hwnd)->windowHandle()->close();
}

void injectFrameMove(uint16_t hwnd, int x, int y) {
  Window* w = findWindow(hwnd);
  if (!w || !frameOf(w->hwnd) || !frameOf(w->hwnd)->windowHandle()) return;
  frameOf(w->hwnd)->windowHandle()->setPosition(x, y - nonClientOf(*w).menu);
  pumpEvents();
}

void processPendingEvents() {
  pumpEvents();
}

}  // namespace platform::qt
