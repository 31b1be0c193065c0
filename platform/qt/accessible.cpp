// accessible.cpp - what the layer's windows are to assistive technologies, a
// screen reader over AT-SPI: the role of each top-level window and the names of
// the controls that show no text of their own. Qt's accessibility does the rest:
// buttons and labels read as their text, lists expose their rows, edit fields
// their text, menus their items.
#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

#include "qt/desktop.h"
#include "qt/frames.h"
#include "user/entry.h"

namespace platform::qt {

namespace {

constexpr char kRoleProperty[] = "win16.role";

// A top-level frame is a plain widget to Qt, which would make it a filler. Its role is
// read each time it is asked for: the dialog manager names it only after the
// frame is made.
class FrameAccessible : public QAccessibleWidget {
 public:
  explicit FrameAccessible(QWidget* frame) : QAccessibleWidget(frame, QAccessible::Window) {}

  QAccessible::Role role() const override {
    switch (static_cast<WindowRole>(widget()->property(kRoleProperty).toInt())) {
      case WindowRole::Dialog:
        return QAccessible::Dialog;
      case WindowRole::Alert:
        return QAccessible::AlertMessage;
      default:
        return QAccessible::Window;
    }
  }
};

QAccessibleInterface* frameInterface(const QString&, QObject* object) {
  if (object == nullptr || !object->isWidgetType()) return nullptr;
  auto* widget = static_cast<QWidget*>(object);
  // A combo box is a plain frame around its edit field and list.
  if (widget->property(kComboProperty).toBool()) return new QAccessibleWidget(widget, QAccessible::ComboBox);
  if (!widget->isWindow() || !widget->property(kHwndProperty).isValid()) return nullptr;
  return new FrameAccessible(widget);
}

}  // namespace

void installAccessibility() {
  QAccessible::installFactory(frameInterface);
}

void setWindowRole(HWND hwnd, WindowRole role) {
  Window* w = findWindow(hwnd);
  if (w != nullptr && frameOf(w->hwnd) != nullptr)
    frameOf(w->hwnd)->setProperty(kRoleProperty, static_cast<int>(role));
}

void setAccessibleName(HWND hwnd, const std::string& name) {
  Window* w = findWindow(hwnd);
  QWidget* widget = w == nullptr ? nullptr : frameOf(w->hwnd) ? frameOf(w->hwnd) : controlWidget(hwnd);
  if (widget != nullptr) widget->setAccessibleName(fromProgramText(name));
}

}  // namespace platform::qt
