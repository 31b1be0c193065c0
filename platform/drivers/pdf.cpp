// pdf.cpp - the PDF printer driver: every document becomes a PDF file.
//
// The file is the one the setup dialog names, else the port when it is a path,
// else the user is asked for one at STARTDOC (port "FILE:"). The page has a
// printable area a quarter inch in from every edge, as a laser printer's has.
// Start reading at PdfDevice::open.
#include <QFile>
#include <QPdfWriter>
#include <strings.h>

#include "drivers/painter.h"

namespace platform::drivers {

namespace {

constexpr double kMarginPoints = 18;  // a quarter inch

const DriverInfo kPdf = {"PDF", 300, false, true, nullptr};

bool isFilePort(const std::string& port) {
  return port.empty() || strcasecmp(port.c_str(), "FILE:") == 0 || strcasecmp(port.c_str(), "FILE") == 0;
}

class PdfDevice : public PainterDevice {
 public:
  using PainterDevice::PainterDevice;

 protected:
  std::unique_ptr<QPagedPaintDevice> open(const std::string& docName, int& err) override {
    path_ = mode_.output;
    if (path_.empty() && !isFilePort(port_)) path_ = port_;
    if (path_.empty() && !askOutputFile(path_)) {
      err = SP_USERABORT;
      return nullptr;
    }
    // The writer opens its file only when painting begins; find out now whether
    // the file can be written, so STARTDOC fails rather than the first page.
    QFile probe(QString::fromLocal8Bit(path_.c_str()));
    if (!probe.open(QIODevice::WriteOnly)) {
      err = SP_ERROR;
      return nullptr;
    }
    probe.close();
    auto w = std::make_unique<QPdfWriter>(QString::fromLocal8Bit(path_.c_str()));
    w->setResolution(mode_.resolution);
    w->setPageLayout(pageLayout(mode_, kMarginPoints));
    w->setTitle(QString::fromLatin1(docName.c_str()));
    w->setCreator(QStringLiteral("win16 PDF driver"));
    return w;
  }

  void abandoned() override {
    if (!path_.empty()) QFile::remove(QString::fromLocal8Bit(path_.c_str()));
  }

  QRect printableArea() const override { return pageLayout(mode_, kMarginPoints).paintRectPixels(mode_.resolution); }

 private:
  std::string path_;
};

std::shared_ptr<gdi::Device> makePdf(const char* device, const char* output, const void* initData, bool) {
  if (device == nullptr) return nullptr;
  return std::make_shared<PdfDevice>(modeFor(kPdf, device, initData), output != nullptr ? output : "");
}

int16_t FAR PASCAL PdfExtDeviceMode(HWND hWnd, HMODULE, void FAR* out, LPSTR device, LPSTR port, void FAR* in,
                                    LPSTR, WORD mode) {
  return extDeviceMode(kPdf, hWnd, out, device, port, in, mode);
}

}  // namespace

void registerPdfDriver() {
  registerBuiltin("PDF", makePdf, PdfExtDeviceMode);
}

}  // namespace platform::drivers
