// clipboard_image_fuzz.cpp - Edit > Paste of any picture another program may put
// on the clipboard: any size up to beyond what a BITMAP holds, in the image
// formats Qt hands over. A picture Paste can take becomes the card picture at its
// own pixel size; any other says "Paste Image too large" and leaves the card as it
// was. The input's first five bytes choose the format and the size; the rest are
// the pixels, repeated as needed.
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <algorithm>
#include <cstring>

#include "canvas/paint.h"
#include "files/save.h"
#include "fuzz/fuzz_card.h"
#include "shell/state.h"

namespace {

constexpr long kMaxPixels = 1L << 18;  // a picture's pixels the fuzzer makes at most
constexpr int kMaxSide = 40000;        // past the 32767 a BITMAP holds

QImage MakeImage(const uint8_t* data, size_t size) {
  static const QImage::Format kFormats[] = {QImage::Format_RGB32, QImage::Format_Mono,
                                            QImage::Format_Indexed8, QImage::Format_ARGB32,
                                            QImage::Format_Grayscale8};
  QImage::Format format = kFormats[data[0] % (sizeof kFormats / sizeof kFormats[0])];
  int w = 1 + (data[1] | data[2] << 8) % kMaxSide;
  int h = 1 + (data[3] | data[4] << 8) % kMaxSide;
  if (static_cast<long>(w) * h > kMaxPixels) h = static_cast<int>(kMaxPixels / w);
  QImage img(w, h, format);
  if (format == QImage::Format_Mono) img.setColorTable({0xFF000000u, 0xFFFFFFFFu});
  if (format == QImage::Format_Indexed8) {
    QList<QRgb> table;
    for (int i = 0; i < 256; i++) table.push_back(qRgb(i, 255 - i, i * 7));
    img.setColorTable(table);
  }
  static const uint8_t kNoPixels[] = {0x00, 0xFF, 0x5A};
  const uint8_t* pixels = size > 5 ? data + 5 : kNoPixels;
  size_t count = size > 5 ? size - 5 : sizeof kNoPixels;
  uchar* bits = img.bits();
  size_t total = static_cast<size_t>(img.sizeInBytes());
  for (size_t at = 0; at < total; at += count) std::memcpy(bits + at, pixels, std::min(count, total - at));
  return img;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartVellumat();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  platform::testing::Session& s = FuzzSession();
  QImage img = MakeImage(data, size);
  QGuiApplication::clipboard()->setImage(img);

  LONG bytes = static_cast<LONG>(img.height()) * (((img.width() + 15) / 16) * 2);
  LONG cx = static_cast<LONG>(img.width()) * 1440 / GetDeviceCaps(hMemDC, LOGPIXELSX);
  LONG cy = static_cast<LONG>(img.height()) * 1440 / GetDeviceCaps(hMemDC, LOGPIXELSY);
  bool tooLarge = bytes > PASTE_LIMIT || cx > 32767 || cy > 32767;

  NewCard(hWndMain);
  size_t boxes = s.records().messageBoxes.size();
  if (tooLarge) s.then([&] { s.key(VK_RETURN); });
  PasteCardBitmap(hWndMain);
  if (s.stepsLeft() != 0) abort();  // a box was wanted and none came
  if (tooLarge) {
    if (s.records().messageBoxes.size() != boxes + 1) abort();
    if (s.records().messageBoxes.back().text != "Paste Image too large") abort();
    if (sys.imagePresent != 0) abort();
  } else {
    if (s.records().messageBoxes.size() != boxes) abort();
    BITMAP bm;
    GetObject(hCardBits, sizeof bm, &bm);
    if (sys.imagePresent != 1 || bm.bmWidth != img.width() || bm.bmHeight != img.height()) abort();
    if (bm.bmBitsPixel != 1 || bm.bmPlanes != 1) abort();
  }
  s.records().messageBoxes.clear();
  sys.cardChanged = 0;
  return 0;
}
