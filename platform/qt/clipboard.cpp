// clipboard.cpp - the system clipboard through QClipboard, for user/clipboard.cpp.
//
// A picture goes there as a QImage inside mime data of our own, so Qt offers it to
// other programs as image/png (encoded once, see PictureData) and its other image
// formats. Whether the content is still ours is whether the clipboard still shows
// that mime data: Qt drops it as soon as another program takes the clipboard. See
// backend/backend.h.
//
// Qt waits five seconds for a program that owns the clipboard to answer, and a
// stalled one (stopped, or busy for good) would freeze the program that long at
// every look. So before Qt asks another program's clipboard for anything, the owner
// is asked for its list of formats on a connection of our own, and given a second
// to answer. An owner that stays silent makes the clipboard count as empty, and is
// not asked again until another owner takes the clipboard.
#include "qt/desktop.h"
#include "qt/x11.h"

#include <poll.h>
#include <sched.h>
#include <xcb/xcb.h>
#include <zlib.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <future>
#include <thread>
#include <vector>

namespace platform::qt {

namespace {

constexpr int kAnswerMs = 1000;  // how long another program's clipboard has to answer

QPointer<QMimeData> ours;
uint32_t generation = 0;
bool watching = false;

// The connection on which owners are asked whether they answer at all.
struct Probe {
  xcb_connection_t* c = nullptr;
  xcb_window_t window = 0;  // the requestor, never shown
  xcb_atom_t clipboard = 0, targets = 0, property = 0;
  bool unavailable = false;  // not on X, or no connection to be had
};
Probe probe;
xcb_window_t silentOwner = XCB_NONE;  // the owner that did not answer, until another owner comes
uint32_t silences = 0;

bool openProbe() {
  if (probe.c != nullptr) return true;
  if (probe.unavailable) return false;
  probe.unavailable = true;
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return false;
  int screenNumber = 0;
  xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
  if (xcb_connection_has_error(c)) {
    xcb_disconnect(c);
    return false;
  }
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
  for (int i = 0; i < screenNumber && it.rem > 1; ++i) xcb_screen_next(&it);
  probe.window = xcb_generate_id(c);
  xcb_create_window(c, XCB_COPY_FROM_PARENT, probe.window, it.data->root, 0, 0, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
  probe.clipboard = atomNamed(c, "CLIPBOARD");
  probe.targets = atomNamed(c, "TARGETS");
  probe.property = atomNamed(c, "WIN16_CLIPBOARD_PROBE");
  probe.c = c;
  probe.unavailable = false;
  return true;
}

// Waits at most kAnswerMs for the owner's answer to our request.
bool answerArrives() {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kAnswerMs);
  for (;;) {
    while (xcb_generic_event_t* e = xcb_poll_for_event(probe.c)) {
      bool answer = (e->response_type & 0x7F) == XCB_SELECTION_NOTIFY &&
                    reinterpret_cast<xcb_selection_notify_event_t*>(e)->requestor == probe.window;
      std::free(e);
      if (answer) return true;
    }
    if (xcb_connection_has_error(probe.c)) return false;
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{xcb_get_file_descriptor(probe.c), POLLIN, 0};
    poll(&p, 1, static_cast<int>(left.count()));
  }
}

// Another program owns the clipboard and has not answered within a second.
bool ownerSilent(QClipboard* c) {
  if (c->ownsClipboard() || !openProbe()) return false;
  xcb_get_selection_owner_reply_t* r =
      xcb_get_selection_owner_reply(probe.c, xcb_get_selection_owner(probe.c, probe.clipboard), nullptr);
  xcb_window_t owner = r ? r->owner : XCB_NONE;
  std::free(r);
  if (owner == XCB_NONE) return false;
  if (owner == silentOwner) return true;
  silentOwner = XCB_NONE;
  xcb_convert_selection(probe.c, probe.window, probe.clipboard, probe.targets, probe.property,
                        XCB_CURRENT_TIME);
  xcb_flush(probe.c);
  if (answerArrives()) {
    xcb_delete_property(probe.c, probe.window, probe.property);
    xcb_flush(probe.c);
    return false;
  }
  silentOwner = owner;
  ++silences;
  return true;
}

// What another program offers, or nothing when it does not answer.
const QMimeData* content(QClipboard* c) {
  if (c == nullptr || ownerSilent(c)) return nullptr;
  return c->mimeData(QClipboard::Clipboard);
}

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
    if (p.bitsPerPixel == 32) {
      // The same bytes a pixel (blue, green, red), with the fourth made opaque.
      const uint8_t* in = p.bits.data() + static_cast<size_t>(y) * p.stride;
      for (int x = 0; x < p.width; ++x) {
        uint32_t v;
        std::memcpy(&v, in + static_cast<size_t>(x) * 4, 4);
        row[x] = v | 0xFF000000u;
      }
      continue;
    }
    for (int x = 0; x < p.width; ++x) row[x] = 0xFF000000u | p.get(x, y);
  }
  return img;
}

void appendBigEndian(QByteArray& out, uint32_t v) {
  const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
  out.append(b, 4);
}

void appendChunk(QByteArray& out, const char* type, const QByteArray& data) {
  appendBigEndian(out, static_cast<uint32_t>(data.size()));
  qsizetype at = out.size();
  out.append(type, 4);
  out.append(data);
  appendBigEndian(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(out.constData() + at),
                                                   static_cast<uInt>(out.size() - at))));
}

// At most this many bands of a picture's rows are encoded at once.
constexpr int kMaxBands = 8;

// One band for each processor the program may run on (which a desktop or a
// container may hold to fewer than the machine has), and one for a small picture.
int bandsFor(int rowCount) {
  if (rowCount < 64) return 1;
  cpu_set_t set;
  CPU_ZERO(&set);
  int cpus = sched_getaffinity(0, sizeof set, &set) == 0
                 ? CPU_COUNT(&set)
                 : static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(cpus, 1, kMaxBands);
}

// The Adler-32 of n bytes after those that gave `adler`, as zlib's adler32 sums
// them, 16 bytes a step in vector lanes where the processor has them (several
// times faster on a screen's rows). A block of steps keeps, in 32-bit lanes, the
// bytes' sum and the sum of that sum before each step, and in 16-bit lanes each
// column's bytes, which weigh 16 down to 1 in the second sum; 128 steps keep the
// columns below 2^15, as the weighing multiply wants them.
uLong adler32Of(uLong adler, const uint8_t* p, size_t n) {
#if defined(__SSE2__)
  constexpr uint64_t kBase = 65521;
  uint64_t s1 = adler & 0xFFFF, s2 = adler >> 16;
  const __m128i zero = _mm_setzero_si128();
  const __m128i weightsLo = _mm_setr_epi16(16, 15, 14, 13, 12, 11, 10, 9);
  const __m128i weightsHi = _mm_setr_epi16(8, 7, 6, 5, 4, 3, 2, 1);
  while (n >= 16) {
    size_t steps = std::min<size_t>(n / 16, 128);
    __m128i sums = zero, before = zero, columnsLo = zero, columnsHi = zero;
    for (size_t i = 0; i < steps; ++i, p += 16) {
      __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      before = _mm_add_epi32(before, sums);
      sums = _mm_add_epi32(sums, _mm_sad_epu8(v, zero));
      columnsLo = _mm_add_epi16(columnsLo, _mm_unpacklo_epi8(v, zero));
      columnsHi = _mm_add_epi16(columnsHi, _mm_unpackhi_epi8(v, zero));
    }
    __m128i weighed =
        _mm_add_epi32(_mm_madd_epi16(columnsLo, weightsLo), _mm_madd_epi16(columnsHi, weightsHi));
    uint32_t sum[4], sumBefore[4], weight[4];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(sum), sums);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(sumBefore), before);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(weight), weighed);
    uint64_t bytes = uint64_t(sum[0]) + sum[2], earlier = uint64_t(sumBefore[0]) + sumBefore[2];
    uint64_t weights = uint64_t(weight[0]) + weight[1] + weight[2] + weight[3];
    s2 = (s2 + 16 * steps * s1 + 16 * earlier + weights) % kBase;
    s1 = (s1 + bytes) % kBase;
    n -= steps * 16;
  }
  adler = static_cast<uLong>(s2 << 16 | s1);
#endif
  return adler32(adler, p, static_cast<uInt>(n));
}

// Rows [top, bottom) of the picture, each filtered by its left neighbour (PNG's
// Sub) and deflated at zlib's fastest level as raw deflate data that another band
// may follow (or that ends the stream, for the last band), with the Adler-32 of
// the filtered bytes.
struct Band {
  QByteArray data;
  uLong adler = 1;
  qsizetype length = 0;  // filtered bytes
};
Band encodeBand(const QImage& img, int top, int bottom, bool last) {
  const int w = img.width();
  const qsizetype rowBytes = qsizetype(w) * 3 + 1;
  Band band;
  band.length = rowBytes * (bottom - top);
  z_stream z{};
  // A hash table half zlib's usual size deflates a screen a tenth faster, hardly larger.
  if (deflateInit2(&z, 1, Z_DEFLATED, -MAX_WBITS, 7, Z_DEFAULT_STRATEGY) != Z_OK) return band;
  band.data.resize(static_cast<qsizetype>(deflateBound(&z, static_cast<uLong>(band.length))) + 16);
  z.next_out = reinterpret_cast<Bytef*>(band.data.data());
  z.avail_out = static_cast<uInt>(band.data.size());
  // A few rows at a time, filtered into a buffer that stays in the cache while it
  // is summed and deflated.
  constexpr int kRowsAStep = 8;
  QByteArray rows(rowBytes * kRowsAStep, Qt::Uninitialized);
  for (int from = top; from < bottom; from += kRowsAStep) {
    const int to = std::min(bottom, from + kRowsAStep);
    for (int y = from; y < to; ++y) {
      const auto* in = reinterpret_cast<const QRgb*>(img.constScanLine(y));
      auto* out = reinterpret_cast<uint8_t*>(rows.data() + rowBytes * (y - from));
      *out++ = 1;
      uint8_t r = 0, g = 0, b = 0;
      for (int x = 0; x < w; ++x) {
        uint8_t nr = uint8_t(qRed(in[x])), ng = uint8_t(qGreen(in[x])), nb = uint8_t(qBlue(in[x]));
        *out++ = uint8_t(nr - r);
        *out++ = uint8_t(ng - g);
        *out++ = uint8_t(nb - b);
        r = nr, g = ng, b = nb;
      }
    }
    const qsizetype n = rowBytes * (to - from);
    band.adler =
        adler32Of(band.adler, reinterpret_cast<const uint8_t*>(rows.constData()), static_cast<size_t>(n));
    z.next_in = reinterpret_cast<Bytef*>(rows.data());
    z.avail_in = static_cast<uInt>(n);
    deflate(&z, to < bottom ? Z_NO_FLUSH : last ? Z_FINISH : Z_FULL_FLUSH);
  }
  band.data.resize(static_cast<qsizetype>(z.total_out));
  deflateEnd(&z);
  return band;
}

// The filtered rows as one zlib stream, a band of rows to each processor at
// once: the bands' data joined behind the zlib header, and their Adler-32 sums
// combined into the stream's.
QByteArray zlibOf(const QImage& img) {
  const int h = img.height(), bands = bandsFor(h);
  auto top = [&](int i) { return static_cast<int>(qsizetype(h) * i / bands); };
  std::vector<std::future<Band>> later;
  for (int i = 1; i < bands; ++i)
    later.push_back(
        std::async(std::launch::async, encodeBand, std::cref(img), top(i), top(i + 1), i == bands - 1));
  Band first = encodeBand(img, 0, top(1), bands == 1);
  QByteArray out("\x78\x01", 2);  // deflate, 32 KB window, fastest
  out.append(first.data);
  uLong adler = first.adler;
  for (std::future<Band>& f : later) {
    Band b = f.get();
    out.append(b.data);
    adler = adler32_combine(adler, b.adler, static_cast<z_off_t>(b.length));
  }
  appendBigEndian(out, static_cast<uint32_t>(adler));
  return out;
}

// The picture as PNG, 8 bits a channel. Left alone, Qt encodes a picture again for
// every program that asks, which for a whole screen takes longer than a user
// waits; zlibOf makes it in bands at once.
QByteArray pngOf(const QImage& img) {
  QByteArray header;
  appendBigEndian(header, static_cast<uint32_t>(img.width()));
  appendBigEndian(header, static_cast<uint32_t>(img.height()));
  header.append("\x08\x02\x00\x00\x00", 5);  // 8 bits a channel, RGB, deflate, no interlace
  QByteArray png("\x89PNG\r\n\x1a\n", 8);
  appendChunk(png, "IHDR", header);
  appendChunk(png, "IDAT", zlibOf(img));
  appendChunk(png, "IEND", QByteArray());
  return png;
}

// A picture on the clipboard. Its PNG is made once, on a thread of its own from
// the moment the picture is put there, so the program goes on (a capture shows
// itself) while it is made, and every program that asks for the picture as PNG
// (or as Qt's own image format, which is PNG too) gets the same bytes.
class PictureData : public QMimeData {
 public:
  explicit PictureData(const QImage& img)
      : png_(std::async(std::launch::async, [img] { return pngOf(img); })) {
    setImageData(img);
  }
  ~PictureData() override {
    if (png_.valid()) png_.wait();
  }

  QStringList formats() const override {
    QStringList f = QMimeData::formats();
    if (!f.contains(kPng)) f.prepend(kPng);
    return f;
  }
  bool hasFormat(const QString& mimeType) const override {
    return mimeType == kPng || QMimeData::hasFormat(mimeType);
  }

 protected:
  QVariant retrieveData(const QString& mimeType, QMetaType type) const override {
    bool asBytes = type.id() == QMetaType::QByteArray;
    if (mimeType == kPng || (asBytes && mimeType == QLatin1String("application/x-qt-image"))) return bytes();
    return QMimeData::retrieveData(mimeType, type);
  }

 private:
  static inline const QString kPng = QStringLiteral("image/png");

  const QByteArray& bytes() const {
    if (png_.valid()) bytes_ = png_.get();
    return bytes_;
  }

  mutable std::future<QByteArray> png_;
  mutable QByteArray bytes_;
};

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
  put(new PictureData(toImage(pixels)));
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
  const QMimeData* m = content(board());
  return m && m->hasImage();
}

bool clipboardHasText() {
  const QMimeData* m = content(board());
  return m && m->hasText();
}

uint32_t clipboardSilences() {
  return silences;
}

bool clipboardImage(PixelBuffer& out) {
  QClipboard* c = board();
  if (!c || content(c) == nullptr) return false;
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
