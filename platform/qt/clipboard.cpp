// clipboard.cpp - the system clipboard through QClipboard, for user/clipboard.cpp.
//
// A picture goes there as a QImage inside mime data of our own, so Qt offers it to
// other programs as image/png and its other image formats. Whether the content is
// still ours is whether the clipboard still shows that mime data: Qt drops it as
// soon as another program takes the clipboard. See backend/backend.h.
#include "backend/backend.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <cstring>

namespace platform::qt {

namespace {

QPointer<QMimeData> ours;
uint32_t generation = 0;
bool watching = false;

QClipboard* board() {
  QClipboard* c = QGuiApplication::clipboard();
  if (c && !watching) {
    watching = true;
    QObject::connect(c, &QClipboard::dataChanged, [] { ++generation; });
  }
  return c;
}

QImage toImage(const PixelBuffer& p) {
  QImage img(p.width, p.height, QImage::Format_RGB32);
  for (int y = 0; y < p.height; ++y) {
    auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < p.width; ++x) row[x] = 0xFF000000u | p.get(x, y);
  }
  return img;
}

void put(QMimeData* data) {
  QClipboard* c = board();
  if (!c) {
    delete data;
    return;
  }
  ours = data;
  c->setMimeData(data, QClipboard::Clipboard);
}

}  // namespace

void clipboardPutImage(const PixelBuffer& pixels) {
  auto* data = new QMimeData;
  data->setImageData(toImage(pixels));
  put(data);
}

void clipboardPutNothing() {
  put(new QMimeData);
}

bool clipboardOurs() {
  QClipboard* c = board();
  return c && ours && c->mimeData(QClipboard::Clipboard) == ours.data();
}

uint32_t clipboardGeneration() {
  board();
  return generation;
}

bool clipboardHasImage() {
  QClipboard* c = board();
  const QMimeData* m = c ? c->mimeData(QClipboard::Clipboard) : nullptr;
  return m && m->hasImage();
}

bool clipboardHasText() {
  QClipboard* c = board();
  const QMimeData* m = c ? c->mimeData(QClipboard::Clipboard) : nullptr;
  return m && m->hasText();
}

bool clipboardImage(PixelBuffer& out) {
  QClipboard* c = board();
  if (!c) return false;
  QImage img = c->image(QClipboard::Clipboard);
  if (img.isNull() || img.width() <= 0 || img.height() <= 0) return false;
  if (img.width() > kMaxImageSide || img.height() > kMaxImageSide) return false;
  // Transparent and half-transparent pixels are the paper the picture lies on:
  // the picture is laid over white before it becomes the program's bitmap.
  if (img.hasAlphaChannel()) {
    QImage paper(img.size(), QImage::Format_RGB32);
    paper.fill(Qt::white);
    QPainter p(&paper);
    p.drawImage(0, 0, img);
    p.end();
    img = paper;
  }
  img = img.convertToFormat(QImage::Format_RGB32);
  out.reset(img.width(), img.height(), 32);
  for (int y = 0; y < img.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    for (int x = 0; x < img.width(); ++x) out.set(x, y, row[x] & 0xFFFFFFu);
  }
  return true;
}

}  // namespace platform::qt
