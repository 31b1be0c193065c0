// clip_qt.cpp - the trivial Qt Widgets program FRAMELET's capture is compared with
// in capture_bench.sh: it freezes the screen as FRAMELET does (a picture of it in
// a window over the whole screen), and when the mouse is released after a drag
// puts the dragged rectangle on the clipboard with QClipboard::setImage, as a
// plain Qt program would. It prints "ready" once its window shows; with a file
// name as its argument it first writes the frozen screen there, as PNG, for the
// benchmark to check the clipboard's picture against.
#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

class Frozen : public QWidget {
 public:
  QImage screen;
  QPoint from;

 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(0, 0, screen); }
  void showEvent(QShowEvent*) override {
    QTimer::singleShot(50, [] {
      std::printf("ready\n");
      std::fflush(stdout);
    });
  }
  void mousePressEvent(QMouseEvent* e) override { from = e->globalPosition().toPoint(); }
  void mouseReleaseEvent(QMouseEvent* e) override {
    // From corner to corner, as FRAMELET counts it: the size is the distance.
    QPoint to = e->globalPosition().toPoint();
    QRect r(std::min(from.x(), to.x()), std::min(from.y(), to.y()), std::abs(to.x() - from.x()),
            std::abs(to.y() - from.y()));
    QGuiApplication::clipboard()->setImage(screen.copy(r));
  }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  Frozen w;
  QScreen* s = QGuiApplication::primaryScreen();
  w.screen = s->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
  if (argc > 1 && !w.screen.save(argv[1], "PNG")) return 2;
  w.setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  w.showFullScreen();
  return app.exec();
}
