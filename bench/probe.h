// probe.h - what the benchmarks that run on a real display share: a monotonic
// clock that several processes read alike, the resident memory of this process,
// input made at Qt's window-system entry (the road an X event takes once the xcb
// plugin has read it), and a watch that notes when Qt has handed a window's newly
// painted pixels to the window system. Header only, for the VELLUMAT side and for
// the plain Qt programs they are compared with.
#pragma once

#include <QApplication>
#include <QEvent>
#include <QPointF>
#include <QString>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <vector>

// Qt's window-system entry points for input, as the test library's QWindow
// overloads call them: the event goes through QGuiApplication's processing of
// window-system events, the same as a mouse or key event read from the display.
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global,
                                      Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
                                      Qt::KeyboardModifiers mods, int timestamp);
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* window, QEvent::Type t, int k, Qt::KeyboardModifiers mods,
                                    const QString& text, bool autorep, ushort count);

namespace probe {

// Microseconds of CLOCK_MONOTONIC: the same clock in every process of the machine.
inline double nowUs() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

// VmRSS of this process in kilobytes.
inline long residentKb() {
  FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return -1;
  char line[256];
  long kb = -1;
  while (std::fgets(line, sizeof line, f))
    if (std::strncmp(line, "VmRSS:", 6) == 0) kb = std::strtol(line + 6, nullptr, 10);
  std::fclose(f);
  return kb;
}

inline double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// A mouse event at a point of a widget, entering at its top-level window.
inline void mouse(QWidget* widget, QPoint at, QEvent::Type type, Qt::MouseButton button,
                  Qt::MouseButtons state) {
  static int timestamp = 1000;
  QWidget* top = widget->window();
  QWindow* win = top->windowHandle();
  if (!win) return;
  QPointF local = widget->mapTo(top, at);
  QPointF global = widget->mapToGlobal(at);
  // Event times as a mouse sends them; a press comes well after the last release,
  // so presses of successive drags never make a double click.
  timestamp += type == QEvent::MouseButtonPress ? 1000 : 2;
  qt_handleMouseEvent(win, local, global, state, button, type, Qt::NoModifier, timestamp);
}

// A key pressed and released in the window that has the keyboard focus.
inline void keyStroke(int qtKey, const QString& text) {
  QWindow* win = QGuiApplication::focusWindow();
  if (!win) return;
  qt_handleKeyEvent(win, QEvent::KeyPress, qtKey, Qt::NoModifier, text, false, 1);
  qt_handleKeyEvent(win, QEvent::KeyRelease, qtKey, Qt::NoModifier, text, false, 1);
}

// Sees every repaint of a top-level window: Qt paints widgets and flushes the
// backing store to the window system while it handles an update request or an
// expose event, so the moment that handling returns after widgets were painted is
// the moment the new pixels have been handed over. `flushed` hears of it with the
// top-level widget and the time.
class FlushWatch : public QObject {
 public:
  std::function<void(QWidget* top, double us)> flushed;

  FlushWatch() { qApp->installEventFilter(this); }
  ~FlushWatch() override { qApp->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Paint) {
      painted_ = true;
      return false;
    }
    bool update = e->type() == QEvent::UpdateRequest || e->type() == QEvent::Expose;
    if (!update || inside_) return false;
    QWidget* top = nullptr;
    if (o->isWidgetType())
      top = static_cast<QWidget*>(o)->window();
    else if (auto* win = qobject_cast<QWindow*>(o))
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowHandle() == win) top = w;
    if (!top) return false;
    // Deliver it here, so the time is taken once Qt's own handling has returned.
    inside_ = true;
    painted_ = false;
    QCoreApplication::sendEvent(o, e);
    inside_ = false;
    if (painted_ && flushed) flushed(top, nowUs());
    return true;
  }

 private:
  bool inside_ = false;
  bool painted_ = false;
};

}  // namespace probe
