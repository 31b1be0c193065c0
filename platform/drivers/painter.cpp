// painter.cpp - the QPainter printer device of painter.h. Start reading at
// startDoc, then the drawing calls.
#include "drivers/painter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QGlyphRun>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QRawFont>
#include <QRegion>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "gdi/objects.h"
#include "qt/frames.h"
#include "qt/print.h"

namespace platform::drivers {

namespace {

const gdi::Object* selected(uint16_t h, gdi::Kind kind) {
  return gdi::findObject(h, kind);
}

// A 1-bit picture as Qt's monochrome image: a set bit is white, as in the layer.
QImage monoImage(const PixelBuffer& px, const IRect& sr, QRgb zero, QRgb one) {
  // Qt leaves a new image's memory unset and pads each line to a multiple of four bytes, so each
  // line is cleared whole before bits are set in it.
  QImage img(sr.right - sr.left, sr.bottom - sr.top, QImage::Format_Mono);
  img.setColorTable({zero, one});
  for (int y = 0; y < img.height(); ++y) {
    uchar* line = img.scanLine(y);
    std::fill(line, line + img.bytesPerLine(), 0);
    for (int x = 0; x < img.width(); ++x) {
      int sx = sr.left + x, sy = sr.top + y;
      // The leftmost pixel is the highest bit: x = 10 sets 0x80 >> 2 = 0x20 in byte 1. Source
      // positions outside the buffer stay 0 and take the colour passed as zero.
      if (px.contains(sx, sy) && px.get(sx, sy) != 0) line[x / 8] |= static_cast<uchar>(0x80 >> (x % 8));
    }
  }
  return img;
}

QImage colourImage(const PixelBuffer& px, const IRect& sr) {
  QImage img(sr.right - sr.left, sr.bottom - sr.top, QImage::Format_RGB32);
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      int sx = sr.left + x, sy = sr.top + y;
      // Positions outside the source become white, the colour of bare paper. The top byte is then
      // set because RGB32 expects it to be 0xFF.
      uint32_t v = px.contains(sx, sy) ? px.get(sx, sy) : 0xFFFFFFu;
      img.setPixel(x, y, 0xFF000000u | v);
    }
  return img;
}

}  // namespace

// --- the spool file ------------------------------------------------------------------

void SpoolFile::noteFailure(int err) {
  failure_ = std::strerror(err);
  outOfRoom_ = err == ENOSPC || err == EDQUOT;
}

bool SpoolFile::create(const std::string& dir, const std::string& stem) {
  discard();
  failure_.clear();
  outOfRoom_ = false;
  std::string name = (dir.empty() ? std::string(".") : dir) + "/." + stem + "-XXXXXX";
  std::vector<char> buf(name.begin(), name.end());
  buf.push_back('\0');
  int fd = mkostemp(buf.data(), O_CLOEXEC);
  if (fd < 0) {
    noteFailure(errno);
    return false;
  }
  path_ = buf.data();
  if (!file_.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    ::unlink(path_.c_str());
    path_.clear();
    return false;
  }
  return true;
}

bool SpoolFile::finish() {
  if (!file_.isOpen()) return false;
  errno = 0;
  bool ok = file_.flush() && file_.error() == QFileDevice::NoError;
  if (!ok && errno != 0) {
    noteFailure(errno);  // the write the flush made
  } else if (!ok) {
    // An earlier write failed: Qt keeps its words, and calls a full disk a
    // resource error.
    failure_ = file_.errorString().toStdString();
    outOfRoom_ = file_.error() == QFileDevice::ResourceError || failure_ == std::strerror(ENOSPC) ||
                 failure_ == std::strerror(EDQUOT);
  } else if (::fsync(file_.handle()) != 0) {
    noteFailure(errno);
    ok = false;
  }
  file_.close();
  return ok;
}

// Moves a finished file to its final name; finish must have closed it, otherwise nothing happens
// and the result is false. The mode is set before the rename so that target never appears with the
// spool file's private permissions. Rename replaces an existing target in one step but works only
// within one file system, so the spool has to be created on the target's.
bool SpoolFile::publish(const std::string& target, unsigned mode) {
  if (path_.empty() || file_.isOpen()) return false;
  if (::chmod(path_.c_str(), mode) != 0 || ::rename(path_.c_str(), target.c_str()) != 0) {
    discard();
    return false;
  }
  // The file now belongs to the target name, and with the path cleared a later discard has nothing
  // to remove.
  path_.clear();
  return true;
}

// Can be called at any time and more than once; without a file it does nothing. After publish it
// leaves the published file alone.
void SpoolFile::discard() {
  if (file_.isOpen()) file_.close();
  if (!path_.empty()) ::unlink(path_.c_str());
  path_.clear();
}

// --- the device --------------------------------------------------------------------

QPageLayout pageLayout(const DriverMode& m, const QMarginsF& margins) {
  QPageSize size(m.paper == kPaperA4 ? QPageSize::A4 : QPageSize::Letter);
  if (m.orientation != kLandscape)
    return QPageLayout(size, QPageLayout::Portrait, margins, QPageLayout::Point);
  // The paper turned a quarter to the left: its right edge is the top.
  QMarginsF turned(margins.top(), margins.right(), margins.bottom(), margins.left());
  return QPageLayout(size, QPageLayout::Landscape, turned, QPageLayout::Point);
}

PainterDevice::PainterDevice(const DriverMode& mode, std::string port)
    : mode_(mode), port_(std::move(port)) {}

PainterDevice::~PainterDevice() {
  dropDocument();
}

// A context deleted in the middle of a document abandons it. A driver calls this
// from its own destructor, while the spool its paged device writes into is there.
void PainterDevice::dropDocument() {
  pending_ = PendingText{};
  if (painter_) {
    painter_->end();
    painter_.reset();
    target_.reset();
  }
  if (docOpen_) {
    docOpen_ = false;
    abandoned();
  }
}

QPageLayout PainterDevice::layout() const {
  return pageLayout(mode_, QMarginsF(18, 18, 18, 18));
}

QRect PainterDevice::printableArea() const {
  return layout().paintRectPixels(mode_.resolution);
}

// The paper as it is, before the calibration: the calibration corrects where the
// printer puts a page, so the page's own coordinates are the paper's.
bool PainterDevice::paper(gdi::DC&, int& width, int& height, int& offsetX, int& offsetY) {
  QPageLayout l = layout();
  // Both rectangles are in device pixels. Letter upright at 300 dpi with 18-point margins gives a
  // full size of 2550 x 3300 and an offset of 75 each way to the printable area.
  QRect full = l.fullRectPixels(mode_.resolution);
  QRect area = l.paintRectPixels(mode_.resolution);
  width = full.width();
  height = full.height();
  offsetX = area.left() - full.left();
  offsetY = area.top() - full.top();
  return true;
}

// The calibration puts the page's point p at shift + scale * p of the printable
// area: the page's points that land inside it are these.
IRect PainterDevice::bounds(gdi::DC&) {
  QRect area = printableArea();
  double dpi = mode_.resolution, scale = mode_.scale / 1000.0;
  double shiftX = mode_.shiftX * dpi / 100.0, shiftY = mode_.shiftY * dpi / 100.0;
  return {static_cast<int>(std::ceil(-shiftX / scale)), static_cast<int>(std::ceil(-shiftY / scale)),
          static_cast<int>(std::floor((area.width() - shiftX) / scale)),
          static_cast<int>(std::floor((area.height() - shiftY) / scale))};
}

bool PainterDevice::setPageTitle(const std::string& title) {
  pageTitle_ = title;
  return jobPerPage();
}

// What beginPage applies to every page, rounded to whole device pixels.
bool PainterDevice::calibration(gdi::DC&, int& shiftX, int& shiftY, int& scale) {
  shiftX = static_cast<int>(std::lround(mode_.shiftX * mode_.resolution / 100.0));
  shiftY = static_cast<int>(std::lround(mode_.shiftY * mode_.resolution / 100.0));
  scale = mode_.scale;
  return true;
}

gdi::DeviceCaps PainterDevice::caps(gdi::DC&) {
  gdi::DeviceCaps c;
  QRect area = printableArea();
  // The page size reported is that of the printable area, not of the sheet: 2400 x 3150 for
  // upright Letter at 300 dpi with the default margins.
  c.horzRes = area.width();
  c.vertRes = area.height();
  c.logPixelsX = c.logPixelsY = mode_.resolution;
  c.bitsPixel = 24;
  c.technology = DT_RASPRINTER;
  c.rasterCaps = RC_BITBLT | RC_STRETCHBLT;
  return c;
}

HFONT PainterDevice::defaultFont(gdi::DC&) {
  return gdi::defaultPrinterFont(mode_.resolution);
}

// --- the document -------------------------------------------------------------------

int PainterDevice::startDoc(gdi::DC&, const std::string& docName) {
  error_.clear();
  docName_ = docName;
  pagesOut_ = 0;
  int err = SP_ERROR;
  if (!beginDocument(err)) return err;
  docOpen_ = true;
  return 1;
}

bool PainterDevice::beginDocument(int& err) {
  target_ = open(docName_, err);
  if (!target_) return false;
  painter_ = std::make_unique<QPainter>();
  if (!painter_->begin(target_.get())) {
    painter_.reset();
    target_.reset();
    abandoned();
    err = SP_ERROR;
    return false;
  }
  pageEnded_ = false;
  beginPage();
  return true;
}

// A page of its own document begins with a document of its own; one that cannot
// be opened leaves no painter, and the page's NEWFRAME fails.
QPainter* PainterDevice::page() {
  if (pageEnded_ && jobPerPage() && docOpen_) {
    int err = SP_ERROR;
    pageEnded_ = false;
    if (!beginDocument(err)) return nullptr;
  }
  if (!painter_) return nullptr;
  if (pageEnded_) {
    target_->newPage();
    pageEnded_ = false;
    beginPage();
  }
  return painter_.get();
}

void PainterDevice::beginPage() {
  // The calibration: the page's content moves by the shift and grows by the scale,
  // around the printable area's corner.
  double dpi = mode_.resolution;
  // Qt applies the scale to a point first and the shift afterwards, so the shift itself is not
  // scaled. At 300 dpi with a shift of 10 and a scale of 1100, x = 100 lands at 110 + 30 = 140.
  // Setting the transform replaces the earlier one, so pages do not add up their shifts.
  QTransform t;
  t.translate(mode_.shiftX * dpi / 100.0, mode_.shiftY * dpi / 100.0);
  t.scale(mode_.scale / 1000.0, mode_.scale / 1000.0);
  painter_->setWorldTransform(t);
  painter_->setRenderHint(QPainter::Antialiasing, false);
  painter_->setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter_->setRenderHint(QPainter::LosslessImageRendering, true);
}

// The abort procedure is asked before a page of its own document is handed over:
// a page the user cancelled while it went out never reaches the printer.
int PainterDevice::endPage(gdi::DC&, const std::function<bool()>& stillWanted) {
  if (!docOpen_ || page() == nullptr) return SP_ERROR;  // a page with nothing on it is still a page
  flushText();
  if (!stillWanted()) return SP_APPABORT;
  pageEnded_ = true;
  if (!jobPerPage()) return 1;
  bool ok = painter_->end();
  painter_.reset();
  target_.reset();
  return ok && pageOut(++pagesOut_) ? 1 : SP_ERROR;
}

int PainterDevice::endDoc(gdi::DC&) {
  if (!docOpen_ || (!painter_ && !jobPerPage())) return SP_ERROR;
  bool ok = true;
  outOfDisk_ = false;
  if (painter_) {
    // With a document a page, what was drawn after the last NEWFRAME is a page too.
    flushText();
    ok = painter_->end();
    painter_.reset();
    target_.reset();
    if (jobPerPage() && !pageEnded_) ok = ok && pageOut(++pagesOut_);
  }
  ok = ok && finished();
  docOpen_ = false;
  if (!ok) abandoned();
  return ok ? 1 : outOfDisk_ ? SP_OUTOFDISK : SP_ERROR;
}

void PainterDevice::abortDoc(gdi::DC&) {
  pending_ = PendingText{};
  if (painter_) painter_->end();
  painter_.reset();
  target_.reset();
  docOpen_ = false;
  abandoned();
}

// --- drawing ------------------------------------------------------------------------

QColor PainterDevice::color(COLORREF c) const {
  return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

void PainterDevice::applyClip(gdi::DC& dc) {
  QPainter* p = painter_.get();
  // The painter keeps its clip between calls, so a context without one has to switch the last one
  // off.
  if (!dc.st.hasClip) {
    p->setClipping(false);
    return;
  }
  QRegion r;
  for (const IRect& c : dc.st.clip.rects()) r += QRect(c.left, c.top, c.right - c.left, c.bottom - c.top);
  p->setClipRegion(r);
}

// Sets the painter's pen from the context and reports in draws whether an outline is visible. With
// a null pen or R2_NOP the painter gets no pen, so a caller that fills a shape can still go on.
void PainterDevice::withPen(gdi::DC& dc, bool& draws) {
  const gdi::Object* pen = selected(dc.st.pen, gdi::Kind::Pen);
  draws = pen != nullptr && pen->penStyle != PS_NULL && dc.st.rop2 != R2_NOP;
  if (!draws) {
    painter_->setPen(Qt::NoPen);
    return;
  }
  QColor c = color(pen->color);
  if (dc.st.rop2 == R2_WHITE) c = Qt::white;
  if (dc.st.rop2 == R2_BLACK) c = Qt::black;
  QPen qp(c);
  // The width is at least one device pixel, because Qt takes 0 as a cosmetic pen that ignores the
  // page's scale.
  qp.setWidth(std::max(1, gdi::deviceLengthX(dc.st, pen->penWidth)));
  // Qt's default square cap would carry a line half a pen width beyond its ends, and its bevel
  // join would cut off the corners of a frame.
  qp.setCapStyle(Qt::FlatCap);
  qp.setJoinStyle(Qt::MiterJoin);
  switch (pen->penStyle) {
    case PS_DASH:
      qp.setStyle(Qt::DashLine);
      break;
    case PS_DOT:
      qp.setStyle(Qt::DotLine);
      break;
    case PS_DASHDOT:
      qp.setStyle(Qt::DashDotLine);
      break;
    case PS_DASHDOTDOT:
      qp.setStyle(Qt::DashDotDotLine);
      break;
    default:
      break;
  }
  painter_->setPen(qp);
}

// FIXME: raster operations that read the page (XOR, inversion, AND) cannot be
// done on paper; they are drawn as their plain copy.
void PainterDevice::patBlt(gdi::DC& dc, const IRect& r, DWORD rop) {
  QPainter* p = page();
  // Waiting text was asked for earlier, so it is drawn before anything else goes on the page;
  // otherwise a later fill would end up beneath it. The other drawing calls flush for the same
  // reason.
  flushText();
  if (p == nullptr || r.empty()) return;
  applyClip(dc);
  QRect q(r.left, r.top, r.right - r.left, r.bottom - r.top);
  if (rop == WHITENESS) {
    p->fillRect(q, Qt::white);
    return;
  }
  if (rop == BLACKNESS) {
    p->fillRect(q, Qt::black);
    return;
  }
  const gdi::Object* brush = selected(dc.st.brush, gdi::Kind::Brush);
  if (brush == nullptr || brush->brushStyle == BS_NULL) return;
  if (brush->brushStyle == BS_HATCHED) {
    static const Qt::BrushStyle hatches[] = {Qt::HorPattern,   Qt::VerPattern,   Qt::FDiagPattern,
                                             Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
    // The hatch number is an index into the table, and one out of range is held to its ends.
    int i = std::clamp<int>(brush->hatch, 0, 5);
    p->fillRect(q, QBrush(color(brush->color), hatches[i]));
    return;
  }
  p->fillRect(q, color(brush->color));
}

void PainterDevice::line(gdi::DC& dc, int x0, int y0, int x1, int y1) {
  QPainter* p = page();
  flushText();
  if (p == nullptr) return;
  applyClip(dc);
  bool draws = false;
  withPen(dc, draws);
  if (!draws) return;
  // Half a pixel moves the line from the corners of its pixels to their centres, so a one-pixel
  // pen covers the intended row or column.
  p->drawLine(QLineF(x0 + 0.5, y0 + 0.5, x1 + 0.5, y1 + 0.5));
}

void PainterDevice::frame(gdi::DC& dc, const IRect& r) {
  QPainter* p = page();
  flushText();
  if (p == nullptr || r.empty()) return;
  applyClip(dc);
  bool draws = false;
  withPen(dc, draws);
  if (!draws) return;
  p->setBrush(Qt::NoBrush);
  // Qt centres the stroke on the rectangle's edge; moving in by half the pen keeps it inside r.
  // With r from 0 to 100 and a pen of 4, the path runs from 2 to 98 and the ink from 0 to 100.
  double inset = p->pen().widthF() / 2.0;
  p->drawRect(
      QRectF(r.left + inset, r.top + inset, r.right - r.left - 2 * inset, r.bottom - r.top - 2 * inset));
}

void PainterDevice::ellipse(gdi::DC& dc, const IRect& r) {
  QPainter* p = page();
  flushText();
  if (p == nullptr || r.empty()) return;
  applyClip(dc);
  const gdi::Object* brush = selected(dc.st.brush, gdi::Kind::Brush);
  if (brush != nullptr && brush->brushStyle != BS_NULL)
    p->setBrush(color(brush->color));
  else
    p->setBrush(Qt::NoBrush);
  bool draws = false;
  withPen(dc, draws);
  // Drawn even when draws is false: withPen has then taken the pen away, and the inside may still
  // need its brush.
  p->drawEllipse(QRectF(r.left, r.top, r.right - r.left, r.bottom - r.top));
}

void PainterDevice::stretchBlt(gdi::DC& dc, const IRect& dr, bool mirrorX, bool mirrorY,
                               const gdi::BlitSource& src, const IRect& sr, DWORD rop) {
  // An operation that ignores the source is a plain fill, so it works even with no source pixels.
  if (!gdi::ropUsesSource(rop)) {
    patBlt(dc, dr, rop);
    return;
  }
  QPainter* p = page();
  flushText();
  if (p == nullptr || dr.empty() || sr.empty() || src.pixels == nullptr) return;
  applyClip(dc);
  QRgb zero = 0, one = 0;
  if (src.pixels->bitsPerPixel == 1) {
    // A monochrome picture takes the page's text colour for its black and its
    // background colour for its white, and stays a 1-bit image in the output.
    zero = color(dc.st.textColor).rgb();
    one = color(dc.st.bkColor).rgb();
  }
  // A bitmap made for a HiDPI window holds its physical pixels: the page gets all
  // of them for the device pixels asked for.
  const QImage& img =
      pictureFor(*src.pixels, gdi::physical(*src.pixels, sr), zero, one, rop, mirrorX, mirrorY);
  p->drawImage(QRectF(dr.left, dr.top, dr.right - dr.left, dr.bottom - dr.top), img);
}

// Keeps the last picture converted, so that drawing the same one again, as with a repeated card or
// symbol, costs no conversion. Everything the result depends on is part of the comparison; a new
// parameter that changes the image must join it, or an old picture would be returned. The
// reference holds until the next call with other arguments.
const QImage& PainterDevice::pictureFor(const PixelBuffer& px, const IRect& sr, QRgb zero, QRgb one,
                                        DWORD rop, bool mirrorX, bool mirrorY) {
  Picture& c = picture_;
  bool same = !c.image.isNull() && c.width == px.width && c.height == px.height &&
              c.bitsPerPixel == px.bitsPerPixel && c.sr.left == sr.left && c.sr.top == sr.top &&
              c.sr.right == sr.right && c.sr.bottom == sr.bottom && c.zero == zero && c.one == one &&
              c.rop == rop && c.mirrorX == mirrorX && c.mirrorY == mirrorY && c.bits == px.bits;
  if (same) return c.image;
  QImage img;
  if (px.bitsPerPixel == 1) {
    // Inverting a monochrome picture means exchanging its two colours, so the bits stay as they
    // are. Colour pictures have their pixels inverted below.
    img = rop == NOTSRCCOPY ? monoImage(px, sr, one, zero) : monoImage(px, sr, zero, one);
  } else {
    img = colourImage(px, sr);
    if (rop == NOTSRCCOPY) img.invertPixels();
  }
  if (mirrorX || mirrorY) img = img.mirrored(mirrorX, mirrorY);
  c.width = px.width;
  c.height = px.height;
  c.bitsPerPixel = px.bitsPerPixel;
  c.bits = px.bits;
  c.sr = sr;
  c.zero = zero;
  c.one = one;
  c.rop = rop;
  c.mirrorX = mirrorX;
  c.mirrorY = mirrorY;
  c.image = img;
  return c.image;
}

uint32_t PainterDevice::setPixel(gdi::DC& dc, int x, int y, uint32_t rgb) {
  QPainter* p = page();
  flushText();
  // With no document open nothing is drawn, and the all-ones value reports the failure.
  if (p == nullptr) return ~0u;
  applyClip(dc);
  p->fillRect(QRect(x, y, 1, 1), QColor(QRgb(rgb)));
  return rgb;
}

void PainterDevice::drawIcon(gdi::DC& dc, int x, int y, const PixelBuffer& colour, const PixelBuffer& mask) {
  QPainter* p = page();
  flushText();
  if (p == nullptr) return;
  applyClip(dc);
  QImage img(colour.width, colour.height, QImage::Format_ARGB32);
  for (int yy = 0; yy < colour.height; ++yy)
    for (int xx = 0; xx < colour.width; ++xx) {
      // A set mask bit makes the pixel fully transparent, so the page shows through; the others
      // are opaque. Pixels the mask does not cover count as opaque.
      bool clear = mask.contains(xx, yy) && mask.get(xx, yy) != 0;
      img.setPixel(xx, yy, clear ? 0u : (0xFF000000u | colour.get(xx, yy)));
    }
  p->drawImage(QPoint(x, y), img);
}

void PainterDevice::text(gdi::DC& dc, int x, int y, const char* s, int n) {
  QPainter* p = page();
  if (p == nullptr || n <= 0) return;
  gdi::FontMetrics m = gdi::deviceMetrics(dc);
  const FontRequest& request = gdi::selectedFontRequest(dc);
  QFont font = qt::fontFor(request);
  QColor ink = color(dc.st.textColor);
  // The glyphs of the font's own character map, one after another at their
  // advances, as the screen draws them: a card's Latin text needs no shaping, and
  // shaping each line on each place of each sheet is most of what text costs on a
  // page.
  if (rawFor_ == nullptr || !(font == rawFont_)) {
    rawFont_ = font;
    rawFor_ = &rawFonts_[font.key()];
    if (!rawFor_->isValid()) *rawFor_ = qt::rawFontFor(request);
  }
  const QRawFont& raw = *rawFor_;
  QString str = qt::fromProgramText(s, static_cast<size_t>(n));
  qt::PlainGlyphs plain = qt::plainGlyphs(raw, str);
  QPointF origin(x, y + m.ascent);

  bool waits = !dc.st.hasClip && dc.st.bkMode != OPAQUE && !font.underline() && !font.strikeOut();
  if (!waits || pending_.raw != &raw || pending_.color != ink) flushText();
  if (waits) {
    pending_.raw = &raw;
    pending_.color = ink;
    for (const QPointF& at : plain.positions) pending_.positions.append(origin + at);
    pending_.glyphs.append(plain.glyphs);
    return;
  }

  applyClip(dc);
  if (dc.st.bkMode == OPAQUE)
    p->fillRect(QRect(x, y, gdi::deviceTextWidth(dc, s, n), m.height), color(dc.st.bkColor));
  p->setPen(ink);
  p->drawGlyphRun(origin, qt::glyphRunOf(raw, plain, font));
}

// Draws the collected text and empties the lists. Clipping is switched off because only text
// without a clip is ever collected, while the painter may still hold the clip of an earlier call.
// Without a painter the text is just dropped.
void PainterDevice::flushText() {
  if (pending_.glyphs.isEmpty()) return;
  QPainter* p = painter_.get();
  if (p != nullptr) {
    p->setClipping(false);
    p->setPen(pending_.color);
    QGlyphRun run;
    run.setRawFont(*pending_.raw);
    run.setGlyphIndexes(pending_.glyphs);
    run.setPositions(pending_.positions);
    p->drawGlyphRun(QPointF(0, 0), run);
  }
  pending_.glyphs.clear();
  pending_.positions.clear();
}

}  // namespace platform::drivers
