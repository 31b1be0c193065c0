// startup_qt.cpp - the trivial Qt Widgets program VELLUMAT's start-up is compared
// with: a small window like the start-up chooser (a title line and three buttons,
// in the Fusion style the layer uses), whose first pixels on the display end the
// run (first_paint.h).
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "first_paint.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  app.setStyle("Fusion");
  ReportFirstPaint();
  QWidget window;
  window.setWindowTitle("Card type");
  auto* column = new QVBoxLayout(&window);
  column->addWidget(new QLabel("Vellumate"));
  auto* row = new QHBoxLayout;
  for (const char* name : {"&Business", "I&ndex", "&Invitation"}) row->addWidget(new QPushButton(name));
  column->addLayout(row);
  window.show();
  return app.exec();
}
