// painter.h - a printer device that draws every GDI call through a QPainter onto
// a paged Qt device: lines and rectangles as vectors, text as real text in a real
// font, monochrome pictures as 1-bit images. The PDF and CUPS drivers derive from
// it and say only how a document is opened, finished and abandoned.
//
// Device coordinates are pixels of the driver's resolution with their origin at
// the top-left corner of the printable area; the printer offset calibration of
// the device-mode block (shift and scale) is applied to every page on top.
#pragma once

#include <QPagedPaintDevice>
#include <QPainter>
#include <memory>
#include <string>

#include "drivers/driver.h"
#include "gdi/printer.h"

namespace platform::drivers {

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

  int startDoc(gdi::DC& dc, const std::string& docName) override;
  int endPage(gdi::DC& dc, const std::function<bool()>& stillWanted) override;
  int endDoc(gdi::DC& dc) override;
  void abortDoc(gdi::DC& dc) override;

 protected:
  // The paged device of a new document, set up for the mode, or null with an SP_
  // code in err.
  virtual std::unique_ptr<QPagedPaintDevice> open(const std::string& docName, int& err) = 0;
  // After QPainter::end of a finished document; false when the output failed.
  virtual bool finished() { return true; }
  // The document is abandoned (the painter has ended or never began).
  virtual void abandoned() {}
  // The printable area in device pixels and its offset from the paper's corner.
  virtual QRect printableArea() const;

  const DriverMode mode_;
  const std::string port_;

 private:
  QPainter* page();  // the painter, with a new page begun when the last one ended
  void applyClip(gdi::DC& dc);
  void withPen(gdi::DC& dc, bool& draws);
  QColor color(COLORREF c) const;

  std::unique_ptr<QPagedPaintDevice> target_;
  std::unique_ptr<QPainter> painter_;
  bool pageEnded_ = false;
};

// The paper size and orientation of a device-mode block as a Qt page layout with
// the given margins (points).
QPageLayout pageLayout(const DriverMode& m, double marginPoints);

}  // namespace platform::drivers
