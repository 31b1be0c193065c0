// drag_source.cpp - a file manager for the drop test: a small window that, when the
// mouse button goes down on it, drags the files named on its command line (a
// text/uri-list of file URIs, by XDND) and prints "taken" or "refused" when the
// drag ends.
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWidget>
#include <cstdio>
class Source : public QWidget {
 public:
  QList<QUrl> urls;

 protected:
  void mousePressEvent(QMouseEvent*) override {
    auto* drag = new QDrag(this);
    auto* data = new QMimeData;
    data->setUrls(urls);
    drag->setMimeData(data);
    Qt::DropAction a = drag->exec(Qt::CopyAction);
    std::printf("%s\n", a == Qt::IgnoreAction ? "refused" : "taken");
    std::fflush(stdout);
    QApplication::quit();
  }
};
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  Source w;
  for (int i = 1; i < argc; i++) w.urls << QUrl::fromLocalFile(QString::fromLocal8Bit(argv[i]));
  w.setWindowTitle("Drag source");
  w.setGeometry(0, 0, 120, 80);
  w.show();
  return app.exec();
}
