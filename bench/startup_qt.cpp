// startup_qt.cpp - the trivial Qt Widgets program VELLUMAT's start-up is compared
// with, whose first pixels on the display end the run (first_paint.h). Without
// arguments, a small window like the start-up chooser (a title line and three
// buttons, in the Fusion style the layer uses); with --window WxH, a window of
// that size like a card window: a menu bar of five menus over a canvas that
// paints a striped picture, as VELLUMAT opens a card given on its command line.
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdio>
#include <cstring>

#include "first_paint.h"

namespace {

class Canvas : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    for (int x = 0; x < width(); x += 20) p.fillRect(x, 0, 10, height(), Qt::black);
  }
};

}  // namespace

int main(int argc, char** argv) {
  int width = 0, height = 0;
  if (argc == 3 && std::strcmp(argv[1], "--window") == 0) std::sscanf(argv[2], "%dx%d", &width, &height);
  QApplication app(argc, argv);
  app.setStyle("Fusion");
  ReportFirstPaint();
  QWidget window;
  window.setWindowTitle("Card type");
  if (width > 0 && height > 0) {
    window.setWindowTitle("Card");
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new QMenuBar;
    for (const char* title : {"&File", "&Edit", "O&ptions", "F&ont", "&Help"}) bar->addMenu(title);
    column->setMenuBar(bar);
    column->addWidget(new Canvas);
    window.setFixedSize(width, height);
  } else {
    auto* column = new QVBoxLayout(&window);
    column->addWidget(new QLabel("Vellumate"));
    auto* row = new QHBoxLayout;
    for (const char* name : {"&Business", "I&ndex", "&Invitation"}) row->addWidget(new QPushButton(name));
    column->addLayout(row);
  }
  window.show();
  return app.exec();
}
