// cups.cpp - the CUPS printer driver: the device name is a CUPS queue, and each
// document becomes a job on it through QtPrintSupport.
//
// The page layout is set explicitly from the device-mode block (a queue's own
// default paper is only the starting value of the setup dialog); the printable
// area is the queue's. A context for a queue that CUPS does not know is refused.
// Start reading at makeCups.
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

#include "drivers/painter.h"

namespace platform::drivers {

namespace {

void queueDefaults(const char* device, DriverMode& m) {
  QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromLocal8Bit(device));
  if (info.isNull()) return;
  m.paper = info.defaultPageSize().id() == QPageSize::A4 ? kPaperA4 : kPaperLetter;
}

const DriverInfo kCups = {"CUPS", 300, true, false, queueDefaults};

class CupsDevice : public PainterDevice {
 public:
  CupsDevice(const DriverMode& mode, std::string port) : PainterDevice(mode, std::move(port)) {
    // The printable area of the queue's paper, for GetDeviceCaps before any job.
    QPrinter probe(QPrinter::HighResolution);
    setUp(probe);
    area_ = probe.pageLayout().paintRectPixels(mode_.resolution);
  }

 protected:
  std::unique_ptr<QPagedPaintDevice> open(const std::string& docName, int& err) override {
    auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
    setUp(*p);
    p->setDocName(QString::fromLatin1(docName.c_str()));
    if (!p->isValid()) {
      err = SP_ERROR;
      return nullptr;
    }
    printer_ = p.get();
    return p;
  }

  void abandoned() override { printer_ = nullptr; }

  QRect printableArea() const override { return area_; }

 private:
  void setUp(QPrinter& p) const {
    p.setOutputFormat(QPrinter::NativeFormat);
    p.setPrinterName(QString::fromLocal8Bit(mode_.deviceName));
    p.setResolution(mode_.resolution);
    p.setFullPage(false);
    p.setPageSize(QPageSize(mode_.paper == kPaperA4 ? QPageSize::A4 : QPageSize::Letter));
    p.setPageOrientation(mode_.orientation == kLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  }

  QRect area_;
  QPrinter* printer_ = nullptr;
};

std::shared_ptr<gdi::Device> makeCups(const char* device, const char* output, const void* initData, bool) {
  if (device == nullptr || *device == '\0') return nullptr;
  if (QPrinterInfo::printerInfo(QString::fromLocal8Bit(device)).isNull()) return nullptr;
  return std::make_shared<CupsDevice>(modeFor(kCups, device, initData), output != nullptr ? output : "");
}

int16_t FAR PASCAL CupsExtDeviceMode(HWND hWnd, HMODULE, void FAR* out, LPSTR device, LPSTR port, void FAR* in,
                                     LPSTR, WORD mode) {
  return extDeviceMode(kCups, hWnd, out, device, port, in, mode);
}

}  // namespace

std::string cupsDefaultDestination() {
  return QPrinterInfo::defaultPrinterName().toStdString();
}

void registerCupsDriver() {
  registerBuiltin("CUPS", makeCups, CupsExtDeviceMode);
}

}  // namespace platform::drivers
