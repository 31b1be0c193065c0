// clipboard.cpp - the system clipboard through QClipboard, for user/clipboard.cpp.
//
// A picture goes there as a QImage inside mime data of our own, so Qt offers it to
// other programs as image/png and its other image formats. Whether the content is
// still ours is whether the clipboard still shows that mime data: Qt drops it as
// soon as another program takes the clipboard. See backend/backend.h.
//
// Qt waits five seconds for a program that owns the clipboard to answer, and a
// stalled one (stopped, or busy for good) would freeze the program that long at
// every look. So before Qt asks another program's clipboard for anything, the owner
// is asked for its list of formats on a connection of our own, and given a second
// to answer. An owner that stays silent makes the clipboard count as empty, and is
// not asked again until another owner takes the clipboard.
#include "backend/backend.h"

#include <poll.h>
#include <xcb/xcb.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <chrono>
#include <cstdlib>
#include <cstring>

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

xcb_atom_t internAtom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(
      c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
  xcb_atom_t a = r ? r->atom : XCB_ATOM_NONE;
  std::free(r);
  return a;
}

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
  probe.clipboard = internAtom(c, "CLIPBOARD");
  probe.targets = internAtom(c, "TARGETS");
  probe.property = internAtom(c, "WIN16_CLIPBOARD_PROBE");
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
