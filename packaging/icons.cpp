// icons.cpp - a build tool: draws the desktop icons of the programs from their own
// 32 x 32 icon pictures (resources/pictures/*.xpm) at every size the icon theme
// asks for, and the document icon of the card file.
//
//   win16icons app PICTURE.xpm OUT_DIR NAME     OUT_DIR/<N>x<N>/apps/NAME.png
//   win16icons document PICTURE.xpm OUT_DIR NAME  OUT_DIR/<N>x<N>/mimetypes/NAME.png
//
// The pictures are pixel art: sizes that are whole multiples of 32 repeat each
// pixel, smaller and in-between sizes are smoothed down from the next multiple.
#include <QColor>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

const int kSizes[] = {16, 32, 48, 64, 128, 256};

// On the desktop the white around a picture drawn for a white window would show as
// a square: the white that reaches the edges becomes transparent.
void clearBackground(QImage& picture) {
  const QRgb white = qRgb(255, 255, 255);
  std::vector<QPoint> todo;
  for (int x = 0; x < picture.width(); ++x) todo.insert(todo.end(), {{x, 0}, {x, picture.height() - 1}});
  for (int y = 0; y < picture.height(); ++y) todo.insert(todo.end(), {{0, y}, {picture.width() - 1, y}});
  while (!todo.empty()) {
    QPoint p = todo.back();
    todo.pop_back();
    if (!picture.rect().contains(p) || picture.pixel(p) != white) continue;
    picture.setPixel(p, qRgba(0, 0, 0, 0));
    todo.insert(todo.end(), {{p.x() + 1, p.y()}, {p.x() - 1, p.y()}, {p.x(), p.y() + 1}, {p.x(), p.y() - 1}});
  }
}

QImage scaled(const QImage& picture, int size) {
  int whole = ((size + picture.width() - 1) / picture.width()) * picture.width();
  QImage big = picture.scaled(whole, whole, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  if (whole == size) return big;
  return big.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// A sheet of paper with its top right corner folded over, and the program's
// picture on it.
QImage document(const QImage& picture, int size) {
  QImage out(size, size, QImage::Format_ARGB32);
  out.fill(Qt::transparent);
  QPainter p(&out);
  p.setRenderHint(QPainter::Antialiasing);
  const double s = size / 32.0;
  const double left = 5 * s, top = 1 * s, right = 27 * s, bottom = 31 * s, fold = 7 * s;
  const double pen = size >= 32 ? s : 1.0;
  QPainterPath page;
  page.moveTo(left, top);
  page.lineTo(right - fold, top);
  page.lineTo(right, top + fold);
  page.lineTo(right, bottom);
  page.lineTo(left, bottom);
  page.closeSubpath();
  p.setPen(QPen(Qt::black, pen));
  p.setBrush(Qt::white);
  p.drawPath(page.translated(-pen / 2 + 0.5, -pen / 2 + 0.5));
  QPainterPath corner;
  corner.moveTo(right - fold, top);
  corner.lineTo(right - fold, top + fold);
  corner.lineTo(right, top + fold);
  p.setBrush(QColor(0xC0, 0xC0, 0xC0));
  p.drawPath(corner.translated(-pen / 2 + 0.5, -pen / 2 + 0.5));
  int inner = size * 5 / 8;
  QImage art = scaled(picture, inner);
  p.drawImage(QPointF((left + right) / 2 - inner / 2.0, bottom - inner - 2 * s), art);
  p.end();
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5 || (std::strcmp(argv[1], "app") != 0 && std::strcmp(argv[1], "document") != 0)) {
    std::fprintf(stderr, "usage: win16icons app|document PICTURE.xpm OUT_DIR NAME\n");
    return 2;
  }
  const bool app = std::strcmp(argv[1], "app") == 0;
  QImage picture(QString::fromLocal8Bit(argv[2]));
  if (picture.isNull()) {
    std::fprintf(stderr, "win16icons: cannot read %s\n", argv[2]);
    return 1;
  }
  picture = picture.convertToFormat(QImage::Format_ARGB32);
  clearBackground(picture);
  for (int size : kSizes) {
    QString dir =
        QString("%1/%2x%2/%3").arg(QString::fromLocal8Bit(argv[3])).arg(size).arg(app ? "apps" : "mimetypes");
    QDir().mkpath(dir);
    QImage icon = app ? scaled(picture, size) : document(picture, size);
    QString file = dir + "/" + QString::fromLocal8Bit(argv[4]) + ".png";
    if (!icon.save(file, "PNG")) {
      std::fprintf(stderr, "win16icons: cannot write %s\n", file.toLocal8Bit().constData());
      return 1;
    }
  }
  return 0;
}
