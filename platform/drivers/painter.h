// painter.h - a printer device that draws every GDI call through a QPainter onto
// a paged Qt device: lines and rectangles as vectors, text as real text in a real
// font, monochrome pictures as 1-bit images. The PDF and CUPS drivers derive from
// it and say only how a document is opened, finished and abandoned.
//
// Device coordinates are pixels of the driver's resolution with their origin at
// the top-left corner of the printable area; the printer offset calibration of
// the device-mode block (shift and scale) is applied to every page on top, and
// GetClipBox answers the part of the page that lands on the printable area.
//
// A document is written to a spool file (SpoolFile) and reaches its destination
// only when ENDDOC finishes it: a job that is abandoned at any point leaves no
// output and every earlier file as it was. A driver whose printer is fed by hand
// makes every page a document of its own instead, handed over when NEWFRAME ends
// it (jobPerPage), so the printer has the page before the next one is asked for.
#pragma once

#include <QFile>
#include <QImage>
#include <QList>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QRawFont>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "drivers/driver.h"
#include "gdi/printer.h"

namespace platform::drivers {

// A private file that a document is written into: created exclusively with a
// random name in a folder (beside the file it will replace, or the temporary
// folder), published by renaming it onto its target or handed to a queue, and
// removed when it is neither.
class SpoolFile {
 public:
  SpoolFile() = default;
  SpoolFile(const SpoolFile&) = delete;
  SpoolFile& operator=(const SpoolFile&) = delete;
  ~SpoolFile() { discard(); }

  // Creates the file in dir, its name made from stem; false when it cannot be.
  bool create(const std::string& dir, const std::string& stem);
  QIODevice* device() { return &file_; }
  const std::string& path() const { return path_; }
  // Flushes and closes the file; false when anything written did not reach the disk.
  bool finish();
  // Why creating or finishing the file failed, in the system's words ("" if it did not).
  const std::string& failure() const { return failure_; }
  // That failure was a disk (or the user's quota) out of room.
  bool outOfRoom() const { return outOfRoom_; }
  // Renames the finished file onto target with the given permission bits.
  bool publish(const std::string& target, unsigned mode);
  // Closes and removes the file, if there is one.
  void discard();

 private:
  void noteFailure(int err);

  QFile file_;
  std::string path_;
  std::string failure_;
  bool outOfRoom_ = false;
};

class PainterDevice : public gdi::PrinterDevice {
 public:
  PainterDevice(const DriverMode& mode, std::string port);
  ~PainterDevice() override;

  PixelBuffer* raster(gdi::DC&) override { return nullptr; }
  gdi::DeviceCaps caps(gdi::DC& dc) override;
  HFONT defaultFont(gdi::DC&) override;

  void patBlt(gdi::DC& dc, const IRect& r, DWORD rop) override;
  void line(gdi::DC& dc, int x0, int y0, int x1, int y1) override;
  void frame(gdi::DC& dc, const IRect& r) override;
  void ellipse(gdi::DC& dc, const IRect& r) override;
  void stretchBlt(gdi::DC& dc, const IRect& dr, bool mirrorX, bool mirrorY, const gdi::BlitSource& src,
                  const IRect& sr, DWORD rop) override;
  uint32_t setPixel(gdi::DC& dc, int x, int y, uint32_t rgb) override;
  uint32_t getPixel(gdi::DC&, int, int) override { return ~0u; }
  void drawIcon(gdi::DC& dc, int x, int y, const PixelBuffer& color, const PixelBuffer& mask) override;
  void text(gdi::DC& dc, int x, int y, const char* s, int n) override;

  bool paper(gdi::DC& dc, int& width, int& height, int& offsetX, int& offsetY) override;
  IRect bounds(gdi::DC& dc) override;
  bool setPageTitle(const std::string& title) override;
  std::string errorText() const override { return error_; }
  bool calibration(gdi::DC& dc, int& shiftX, int& shiftY, int& scale) override;

  int startDoc(gdi::DC& dc, const std::string& docName) override;
  int endPage(gdi::DC& dc, const std::function<bool()>& stillWanted) override;
  int endDoc(gdi::DC& dc) override;
  void abortDoc(gdi::DC& dc) override;

 protected:
  // The paged device of a new document, set up for the mode, or null with an SP_
  // code in err.
  virtual std::unique_ptr<QPagedPaintDevice> open(const std::string& docName, int& err) = 0;
  // After QPainter::end of a finished document; false when the output failed, with
  // outOfDisk_ set when the disk had no room for it.
  virtual bool finished() { return true; }
  // The document is abandoned (the painter has ended or never began).
  virtual void abandoned() {}
  // True for a driver that makes every page a document of its own: open() is
  // called for each page, and pageOut when NEWFRAME has ended it.
  virtual bool jobPerPage() const { return false; }
  // The page (from 1) of a document of its own is finished; false when it could
  // not be handed over, with the reason in error_.
  virtual bool pageOut(int page) {
    (void)page;
    return true;
  }
  // Ends and abandons a document still open; drivers call it from their destructor.
  void dropDocument();
  // The paper, its orientation and margins; the printable area is inside the margins.
  virtual QPageLayout layout() const;
  // The printable area in device pixels and its offset from the paper's corner.
  QRect printableArea() const;

  const DriverMode mode_;
  const std::string port_;
  bool outOfDisk_ = false;
  std::string docName_;    // of STARTDOC
  std::string pageTitle_;  // of SETPAGETITLE, for the page being drawn
  std::string error_;      // why the last STARTDOC, NEWFRAME or ENDDOC failed, or ""
  int pagesOut_ = 0;       // pages of this document handed over, by a driver that makes a job of each

 private:
  QPainter* page();              // the painter, with a new page begun when the last one ended
  bool beginDocument(int& err);  // a paged device from open() with its painter
  void beginPage();              // the calibration and render hints of a new page
  void applyClip(gdi::DC& dc);
  void withPen(gdi::DC& dc, bool& draws);
  QColor color(COLORREF c) const;

  // The picture of the last StretchBlt as the page takes it. A card prints the
  // same picture at every place of every sheet: it is converted once and the same
  // image goes to the page again, which the PDF writer stores once for the document.
  struct Picture {
    int width = 0, height = 0, bitsPerPixel = 0;
    std::vector<uint8_t> bits;  // the whole source, to know it again
    IRect sr{};
    QRgb zero = 0, one = 0;
    DWORD rop = 0;
    bool mirrorX = false, mirrorY = false;
    QImage image;
  };
  const QImage& pictureFor(const PixelBuffer& px, const IRect& sr, QRgb zero, QRgb one, DWORD rop,
                           bool mirrorX, bool mirrorY);

  // Lines of text that wait to go onto the page as one glyph run: those drawn
  // one after another in one font and colour, without a clip, on a transparent
  // background and without underline or strikeout (whose lines a run draws
  // under all of its glyphs at once). Every other drawing call, and the end of
  // the page, puts them on the page first, so the page is drawn in the order
  // the calls came. One run for many lines makes much less of the PDF than a
  // run and its state for each line.
  struct PendingText {
    const QRawFont* raw = nullptr;
    QColor color;
    QList<quint32> glyphs;
    QList<QPointF> positions;  // on the page
  };
  void flushText();

  std::unique_ptr<QPagedPaintDevice> target_;
  std::unique_ptr<QPainter> painter_;
  bool pageEnded_ = false;
  bool docOpen_ = false;  // between STARTDOC and ENDDOC or the document's abandonment
  Picture picture_;
  // The fonts text is drawn in, as glyph sources, by QFont::key; the last one used.
  std::map<QString, QRawFont> rawFonts_;
  QFont rawFont_;
  QRawFont* rawFor_ = nullptr;
  PendingText pending_;
};

// The paper size and orientation of a device-mode block as a Qt page layout with
// the given margins (points, of the paper in portrait orientation).
QPageLayout pageLayout(const DriverMode& m, const QMarginsF& marginPoints);

}  // namespace platform::drivers
