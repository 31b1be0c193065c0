// frames.cpp - the widgets that show the layer's windows: a frame (Qt top-level
// widget) holding the menu bar and the client widget of each top-level window, a
// client widget for every child window of a program class, and the control widgets
// the built-in controls hand over. Client widgets only show the window's surface.
//
// Start with createWindowWidgets(); the geometry rule is in syncGeometry().
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QIcon>
#include <QIconEngine>
#include <QImage>
#include <QMenuBar>
#include <QMimeData>
#include <QMoveEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPointer>
#include <QResizeEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <deque>
#include <unordered_map>

#include "qt/desktop.h"
#include "qt/frames.h"
#include "user/entry.h"

namespace platform::qt {

// Puts the part r (device pixels) of a 32-bit surface on the widget p paints. A
// surface that holds the screen's physical pixels goes on the screen one for one.
void drawPixels(QPainter& p, const PixelBuffer& s, const QRect& r) {
  QImage img(s.bits.data(), s.width, s.height, s.stride, QImage::Format_RGB32);
  if (s.scaled()) {
    img.setDevicePixelRatio(s.scale);
    QRect from(s.edgeX(r.left()), s.edgeY(r.top()), s.edgeX(r.right() + 1) - s.edgeX(r.left()),
               s.edgeY(r.bottom() + 1) - s.edgeY(r.top()));
    p.drawImage(QRectF(r), img, QRectF(from));
  } else {
    p.drawImage(r.topLeft(), img, r);
  }
}

namespace {

class ClientWidget : public QWidget {
 public:
  ClientWidget(HWND hwnd, QWidget* parent) : QWidget(parent), hwnd_(hwnd) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setProperty(kHwndProperty, QVariant::fromValue<uint>(hwnd));
  }

 protected:
  void paintEvent(QPaintEvent* e) override {
    QPainter p(this);
    Window* w = findWindow(hwnd_);
    if (!w || w->surface.width == 0 || w->surface.height == 0) {
      p.fillRect(e->rect(), Qt::white);
      return;
    }
    const PixelBuffer& s = w->surface;
    drawPixels(p, s, e->rect());
    QRect surfaceRect(0, 0, s.deviceWidth, s.deviceHeight);
    QRegion rest = QRegion(e->rect()) - QRegion(surfaceRect);
    for (const QRect& r : rest) p.fillRect(r, Qt::white);
  }

 private:
  HWND hwnd_;
};

// The decorations a frame asks the window manager for: only the buttons its style
// names, and a resizable border only with WS_THICKFRAME (see syncGeometry).
Qt::WindowFlags frameFlags(const Window& w) {
  Qt::WindowFlags f = w.owner ? Qt::Dialog : Qt::Window;
  if (!hasCaption(w)) return f | Qt::FramelessWindowHint;
  f |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (w.style & WS_SYSMENU) f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (w.style & WS_MINIMIZEBOX) f |= Qt::WindowMinimizeButtonHint;
  if (w.style & WS_MAXIMIZEBOX) f |= Qt::WindowMaximizeButtonHint;
  return f;
}

// A top-level window's frame. An owned window's frame is a Qt child of its
// owner's, which makes it transient for the owner: the window manager keeps it
// above the owner and minimises it with the owner.
//
// Moves and resizes that the desktop makes (the user dragging the title or the
// border, the window manager placing the window) come back as spontaneous events
// and update the layer's record. The desktop also confirms each geometry the
// layer asks for, maybe late: a confirmation of a geometry the layer has since
// replaced is not a move of the user's.
class FrameWidget : public QWidget {
 public:
  FrameWidget(HWND hwnd, Qt::WindowFlags flags, QWidget* owner) : QWidget(owner, flags), hwnd_(hwnd) {
    setProperty(kHwndProperty, QVariant::fromValue<uint>(hwnd));
    setPalette(classicPalette());
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAttribute(Qt::WA_QuitOnClose, false);
    setAcceptDrops(true);
  }

  void showState(bool minimized) {
    if (minimized == isMinimized() && requestedStates_.empty()) {
      if (!isVisible()) {
        show();
        keepPhysicalSize(this);
      }
      return;
    }
    requestedStates_.push_back(minimized);
    while (requestedStates_.size() > 8) requestedStates_.pop_front();
    if (minimized)
      showMinimized();
    else
      showNormal();
    keepPhysicalSize(this);
  }

  void place(const QRect& r, bool resizable) {
    requested_.push_back(r);
    while (requested_.size() > 16) requested_.pop_front();
    // Loosen the size limits first so that setting them never resizes the frame
    // to a geometry nobody asked for.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setGeometry(r);
    if (!resizable) setFixedSize(r.size());
    if (isVisible()) keepPhysicalSize(this);
  }

 protected:
  // The close box asks the program; the window goes only when it is destroyed.
  void closeEvent(QCloseEvent* e) override {
    e->ignore();
    closeBoxPressed(hwnd_);
  }
  void moveEvent(QMoveEvent* e) override {
    if (e->spontaneous()) geometryFromDesktop();
  }
  void resizeEvent(QResizeEvent* e) override {
    if (e->spontaneous()) geometryFromDesktop();
  }
  bool event(QEvent* e) override {
    if (e->type() == QEvent::WinIdChange) nameDesktopEntry(this);
    return QWidget::event(e);
  }
  // Files dragged from a file manager: the window says whether it takes them, and
  // the pointer shows a refusal when it does not (nor for anything but local files).
  // The files are read when the drag comes in: the dragged data need not be
  // readable any more when it is dropped.
  void dragEnterEvent(QDragEnterEvent* e) override {
    dragFiles_ = localFiles(e->mimeData());
    dragTaken_ = filesOffered(hwnd_, dragFiles_);
    if (dragTaken_)
      e->acceptProposedAction();
    else
      e->ignore();
  }
  void dragMoveEvent(QDragMoveEvent* e) override {
    if (dragTaken_)
      e->acceptProposedAction();
    else
      e->ignore();
  }
  void dropEvent(QDropEvent* e) override {
    QWidget* client = clientWidgetOf(hwnd_);
    QPoint at = e->position().toPoint() - (client ? client->pos() : QPoint());
    if (dragTaken_ && filesDropped(hwnd_, dragFiles_, at.x(), at.y()))
      e->acceptProposedAction();
    else
      e->ignore();
    dragTaken_ = false;
    dragFiles_.clear();
  }
  void changeEvent(QEvent* e) override {
    QWidget::changeEvent(e);
    if (e->type() != QEvent::WindowStateChange || !e->spontaneous()) return;
    bool minimized = isMinimized();
    // The desktop confirms each minimise or restore the layer asked for, maybe
    // late: a confirmation of a state the layer has since left is not the user's.
    if (!requestedStates_.empty() && requestedStates_.front() == minimized) {
      requestedStates_.pop_front();
      if (!requestedStates_.empty()) {
        // The window manager may have carried out the older request after the
        // newer one (a restore of a window it had not yet minimised does
        // nothing): ask again for the state the layer wants.
        bool want = requestedStates_.back();
        if (want != minimized)
          QTimer::singleShot(0, this, [this, want] { want ? showMinimized() : showNormal(); });
        return;
      }
    } else {
      requestedStates_.clear();
    }
    frameIconicChanged(hwnd_, minimized);
  }

 private:
  void geometryFromDesktop() {
    QRect g = geometry();
    auto it =
        std::find_if(requested_.begin(), requested_.end(), [&](const QRect& r) { return confirms(g, r); });
    if (it != requested_.end()) {
      requested_.erase(requested_.begin(), it);
      if (requested_.size() > 1) return;  // the layer has asked for another since
    } else {
      requested_.clear();
    }
    Window* w = findWindow(hwnd_);
    if (!w || w->iconic) return;
    int bar = nonClientOf(*w).menu;
    frameMoved(hwnd_, g.x(), g.y() + bar);
    frameResized(hwnd_, g.width(), std::max(0, g.height() - bar));
  }

  // At a fractional scale the window manager may first give the frame its size in
  // its own steps of whole physical pixels, a device pixel short of the size asked
  // for, until keepPhysicalSize asks again: that is the geometry asked for too.
  bool confirms(const QRect& got, const QRect& asked) const {
    if (got == asked) return true;
    double scale = devicePixelRatioF();
    return scale != std::floor(scale) && got.topLeft() == asked.topLeft() &&
           std::abs(got.width() - asked.width()) <= 1 && std::abs(got.height() - asked.height()) <= 1;
  }

  // The paths of a drag that holds only local files, as the file system spells
  // them; none for anything else.
  static std::vector<std::string> localFiles(const QMimeData* data) {
    std::vector<std::string> out;
    if (!data || !data->hasUrls()) return out;
    for (const QUrl& u : data->urls()) {
      if (!u.isLocalFile()) return {};
      out.push_back(QFile::encodeName(u.toLocalFile()).toStdString());
    }
    return out;
  }

  HWND hwnd_;
  bool dragTaken_ = false;
  std::vector<std::string> dragFiles_;  // of the drag over the frame
  std::deque<QRect> requested_;
  std::deque<bool> requestedStates_;  // minimised or not, as the layer asked
};

struct Shown {
  QWidget* frame = nullptr;
  QWidget* widget = nullptr;
};
std::unordered_map<HWND, Shown> shown;

// An icon that hands out its pictures as they are. A QIcon made of pixmaps keeps
// a copy of every picture it hands out in Qt's pixmap cache, which is swept on a
// thirty-second timer for as long as it holds anything: a window's icon would
// wake an idle program.
class PictureIcon : public QIconEngine {
 public:
  explicit PictureIcon(QList<QPixmap> pictures) : pictures_(std::move(pictures)) {}

  void paint(QPainter* p, const QRect& r, QIcon::Mode, QIcon::State) override {
    p->drawPixmap(r, nearest(r.size()));
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override {
    QPixmap picture = nearest(size);
    return picture.size() == size ? picture
                                  : picture.scaled(size, Qt::KeepAspectRatio, Qt::FastTransformation);
  }
  QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
    QSize own = nearest(size).size();
    return own == size ? own : own.scaled(size, Qt::KeepAspectRatio);
  }
  QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
    QList<QSize> sizes;
    for (const QPixmap& p : pictures_) sizes << p.size();
    return sizes;
  }
  QString key() const override { return QStringLiteral("PictureIcon"); }
  QIconEngine* clone() const override { return new PictureIcon(*this); }

 private:
  // The smallest picture at least as large as asked for, else the largest.
  QPixmap nearest(const QSize& size) const {
    QPixmap best = pictures_.back();
    for (const QPixmap& p : pictures_)
      if (p.width() >= size.width() && p.height() >= size.height() && p.width() < best.width()) best = p;
    return best;
  }

  QList<QPixmap> pictures_;  // ascending
};

// The window's icon at its own size and pixel-doubled, which a desktop shows in
// a dock or a window switcher as sharply as the picture is drawn.
QIcon desktopIcon(HWND hwnd) {
  QPixmap picture = iconPixmap(windowIcon(hwnd));
  if (picture.isNull()) return QIcon();
  return QIcon(new PictureIcon(
      {picture, picture.scaled(picture.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation)}));
}

QWidget* parentClientWidget(const Window& w) {
  Window* p = findWindow(w.parent);
  return p ? clientWidgetOf(p->hwnd) : nullptr;
}

}  // namespace

QWidget*& frameOf(HWND hwnd) {
  return shown[hwnd].frame;
}
QWidget*& clientWidgetOf(HWND hwnd) {
  return shown[hwnd].widget;
}

HWND hwndOfWidget(const QObject* o) {
  for (; o; o = o->parent()) {
    QVariant v = o->property(kHwndProperty);
    if (v.isValid()) {
      HWND h = static_cast<HWND>(v.toUInt());
      if (h == 0) return 0;
      return IsWindow(h) ? h : 0;
    }
    if (o->isWidgetType() && static_cast<const QWidget*>(o)->isWindow()) break;
  }
  return 0;
}

QMenuBar* menuBarOf(HWND hwnd) {
  Window* w = findWindow(hwnd);
  if (!w || !frameOf(w->hwnd)) return nullptr;
  return frameOf(w->hwnd)->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
}

int menuBarHeight() {
  static int height = 0;
  if (height == 0) {
    QMenuBar probe;
    probe.addAction(QStringLiteral("&File"));
    height = probe.sizeHint().height();
    if (height <= 0) height = 20;
  }
  return height;
}

void createWindowWidgets(HWND hwnd) {
  Window* w = findWindow(hwnd);
  if (!w || isControl(*w)) return;
  if (isTopLevel(*w)) {
    Window* owner = findWindow(w->owner);
    auto* f = new FrameWidget(hwnd, frameFlags(*w), owner ? frameOf(owner->hwnd) : nullptr);
    f->setWindowTitle(fromProgramText(w->text));
    f->setWindowIcon(desktopIcon(hwnd));
    frameOf(w->hwnd) = f;
    clientWidgetOf(w->hwnd) = new ClientWidget(hwnd, f);
    // The menu bar is made when the frame is first shown (syncVisible).
  } else {
    QWidget* parent = parentClientWidget(*w);
    clientWidgetOf(w->hwnd) = new ClientWidget(hwnd, parent);
    clientWidgetOf(w->hwnd)->hide();
  }
  syncGeometry(hwnd);
  syncEnabled(hwnd);
}

void destroyWindowWidgets(HWND hwnd) {
  Window* w = findAnyWindow(hwnd);
  if (!w) return;
  auto retire = [](QWidget* wd) {
    if (!wd) return;
    wd->setProperty(kHwndProperty, QVariant::fromValue<uint>(0));
    wd->hide();
    wd->deleteLater();
  };
  if (frameOf(w->hwnd)) {
    retire(frameOf(w->hwnd));  // takes the client widget and menu bar with it
  } else if (clientWidgetOf(w->hwnd)) {
    // A control's widget belongs to the control, which deletes it when it is told
    // to; a program window's client widget is ours.
    if (isControl(*w)) {
      clientWidgetOf(w->hwnd)->setProperty(kHwndProperty, QVariant::fromValue<uint>(0));
      clientWidgetOf(w->hwnd)->hide();
    } else {
      retire(clientWidgetOf(w->hwnd));
    }
  }
  shown.erase(hwnd);
}

void syncGeometry(HWND hwnd) {
  Window* w = findWindow(hwnd);
  if (!w) return;
  NonClient nc = nonClientOf(*w);
  if (frameOf(w->hwnd)) {
    int barH = nc.menu;
    static_cast<FrameWidget*>(frameOf(w->hwnd))
        ->place(QRect(w->x + nc.left, w->y + nc.top - barH, w->clientW, w->clientH + barH),
                (w->style & WS_THICKFRAME) != 0);
    if (QMenuBar* bar = menuBarOf(hwnd)) bar->setGeometry(0, 0, w->clientW, barH);
    if (clientWidgetOf(w->hwnd)) clientWidgetOf(w->hwnd)->setGeometry(0, barH, w->clientW, w->clientH);
  } else if (clientWidgetOf(w->hwnd)) {
    if (isControl(*w))
      clientWidgetOf(w->hwnd)->setGeometry(w->x, w->y, w->w, w->h);
    else
      clientWidgetOf(w->hwnd)->setGeometry(w->x + w->clientX, w->y + w->clientY, w->clientW, w->clientH);
  }
}

void syncVisible(HWND hwnd) {
  Window* w = findAnyWindow(hwnd);
  if (!w) return;
  if (frameOf(w->hwnd)) {
    if (!w->visible) {
      frameOf(w->hwnd)->hide();
    } else {
      if (w->menu && !menuBarOf(hwnd)) menuBarChanged(hwnd);
      if (clientWidgetOf(w->hwnd)) clientWidgetOf(w->hwnd)->show();
      static_cast<FrameWidget*>(frameOf(w->hwnd))->showState(w->iconic);
    }
  } else if (clientWidgetOf(w->hwnd)) {
    clientWidgetOf(w->hwnd)->setVisible(w->visible);
  }
}

void syncEnabled(HWND hwnd) {
  Window* w = findWindow(hwnd);
  if (!w || !clientWidgetOf(w->hwnd) || frameOf(w->hwnd)) return;
  // Only controls show their state; a disabled program window looks the same and
  // its input is refused by the layer.
  if (isControl(*w)) clientWidgetOf(w->hwnd)->setEnabled(w->enabled);
}

void syncTitle(HWND hwnd) {
  Window* w = findWindow(hwnd);
  if (w && frameOf(w->hwnd)) frameOf(w->hwnd)->setWindowTitle(fromProgramText(w->text));
}

void syncFocus(HWND hwnd) {
  Window* w = findWindow(hwnd);
  if (!w || !clientWidgetOf(w->hwnd)) return;
  QWidget* target =
      clientWidgetOf(w->hwnd)->focusProxy() ? clientWidgetOf(w->hwnd)->focusProxy() : clientWidgetOf(w->hwnd);
  if (QApplication::focusWidget() != target) target->setFocus(Qt::OtherFocusReason);
}

bool headlessDesktop() {
  return QGuiApplication::platformName() == QLatin1String("offscreen");
}

void activateFrame(HWND hwnd) {
  Window* w = findWindow(hwnd);
  if (!w || !frameOf(w->hwnd) || !frameOf(w->hwnd)->isVisible()) return;
  if (!headlessDesktop()) frameOf(w->hwnd)->raise();
  frameOf(w->hwnd)->activateWindow();
}

void surfaceChanged(HWND hwnd, const IRect& r) {
  Window* w = findWindow(hwnd);
  if (!w || !clientWidgetOf(w->hwnd) || isControl(*w)) return;
  clientWidgetOf(w->hwnd)->update(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top));
}

void attachControlWidget(HWND hwnd, QWidget* widget) {
  Window* w = findWindow(hwnd);
  if (!w || !widget) return;
  clientWidgetOf(w->hwnd) = widget;
  widget->setProperty(kHwndProperty, QVariant::fromValue<uint>(hwnd));
  widget->setMouseTracking(true);
  QWidget* parent = parentClientWidget(*w);
  bool inside = false;
  for (QWidget* p = widget->parentWidget(); p; p = p->parentWidget())
    if (p == parent) inside = true;
  if (parent && !inside) {
    widget->setParent(parent);
    syncGeometry(hwnd);
  }
  widget->setEnabled(w->enabled);
  widget->setVisible(w->visible);
}

// --- the loop ------------------------------------------------------------------------------

void pumpEvents() {
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void waitForEvents(int timeoutMs) {
  QTimer wake;
  if (timeoutMs >= 0) {
    wake.setSingleShot(true);
    wake.start(timeoutMs);
  }
  QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace platform::qt
