// pictures.cpp - XPM strings made into pixels by Qt's XPM reader, for the
// pictures of the programs' resources; see readXpm() in backend/backend.h.
#include <QImage>
#include <cstdio>

#include "backend/backend.h"

namespace platform::qt {

namespace {

bool pureBlackOrWhite(QRgb c) {
  return qAlpha(c) == 255 && (qRgb(0, 0, 0) == c || qRgb(255, 255, 255) == c);
}

}  // namespace

bool readXpm(const char* const* lines, size_t count, XpmPixels& out) {
  out = XpmPixels{};
  // QImage reads as many strings as the header names, so the header is checked
  // against the count before Qt sees the lines.
  int w = 0, h = 0, colors = 0, cpp = 0;
  if (count == 0 || std::sscanf(lines[0], "%d %d %d %d", &w, &h, &colors, &cpp) != 4) return false;
  if (w <= 0 || h <= 0 || colors <= 0 || cpp <= 0) return false;
  if (count < 1 + static_cast<size_t>(colors) + static_cast<size_t>(h)) return false;
  QImage image(lines);
  if (image.isNull()) return false;

  bool bw = true;
  for (QRgb c : image.colorTable()) bw = bw && pureBlackOrWhite(c);
  const bool palette = !image.colorTable().isEmpty();
  image.convertTo(QImage::Format_ARGB32);
  out.width = image.width();
  out.height = image.height();
  out.rgb.resize(static_cast<size_t>(out.width) * out.height);
  out.transparent.resize(out.rgb.size());
  for (int y = 0; y < out.height; ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < out.width; ++x) {
      size_t i = static_cast<size_t>(y) * out.width + x;
      bool none = qAlpha(row[x]) == 0;
      out.transparent[i] = none;
      out.rgb[i] = none ? 0 : row[x] & 0xFFFFFF;
      if (!palette) bw = bw && pureBlackOrWhite(row[x]);
    }
  }
  out.blackAndWhite = bw;
  return true;
}

}  // namespace platform::qt
