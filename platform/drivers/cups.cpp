// cups.cpp - the CUPS printer driver: the device name is a CUPS queue, and each
// document becomes a job on it.
//
// The page layout is set explicitly from the device-mode block (a queue's own
// default paper is only the starting value of the setup dialog); the printable
// area is the queue's. A context for a queue that CUPS does not know is refused.
//
// The document is spooled as a PDF into a private temporary file and handed to
// the queue only when ENDDOC finishes it, as Qt's own CUPS engine does; unlike
// that engine, a job abandoned at any point (ABORTDOC, a NEWFRAME the abort
// procedure stops, a context deleted mid-document) is a removed file and never
// reaches the queue.
//
// libcups is opened when the first finished document goes to a queue, not when
// the program starts: it brings some twenty libraries of its own (TLS, Kerberos,
// service discovery) that every start would otherwise wait for, and a program
// reaches a queue only when it prints. Start reading at makeCups.
#include <cups/cups.h>
#include <dlfcn.h>

#include <QDir>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <type_traits>

#include "drivers/painter.h"

namespace platform::drivers {

namespace {

void queueDefaults(const char* device, DriverMode& m) {
  QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromLocal8Bit(device));
  if (info.isNull()) return;
  m.paper = info.defaultPageSize().id() == QPageSize::A4 ? kPaperA4 : kPaperLetter;
}

const DriverInfo kCups = {"CUPS", 300, true, false, queueDefaults};

// The calls of libcups the driver makes, found once; nullptr when the library or
// one of them is missing, and then no job reaches a queue.
struct CupsCalls {
  decltype(&cupsGetNamedDest) getNamedDest;
  decltype(&cupsAddOption) addOption;
  decltype(&cupsFreeDests) freeDests;
  decltype(&cupsPrintFile) printFile;
  decltype(&cupsFreeOptions) freeOptions;
};

const CupsCalls* cupsCalls() {
  static const CupsCalls* found = []() -> const CupsCalls* {
    // Open for the rest of the process, as a linked library would be.
    void* lib = dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
    if (lib == nullptr) return nullptr;
    static CupsCalls calls;
    auto find = [lib](auto& call, const char* name) {
      call = reinterpret_cast<std::remove_reference_t<decltype(call)>>(dlsym(lib, name));
      return call != nullptr;
    };
    bool all = find(calls.getNamedDest, "cupsGetNamedDest") && find(calls.addOption, "cupsAddOption") &&
               find(calls.freeDests, "cupsFreeDests") && find(calls.printFile, "cupsPrintFile") &&
               find(calls.freeOptions, "cupsFreeOptions");
    return all ? &calls : nullptr;
  }();
  return found;
}

class CupsDevice : public PainterDevice {
 public:
  CupsDevice(const DriverMode& mode, std::string port) : PainterDevice(mode, std::move(port)) {
    // The queue's paper and printable area, for GetDeviceCaps before any job and
    // for the pages of every job.
    QPrinter probe(QPrinter::HighResolution);
    probe.setOutputFormat(QPrinter::NativeFormat);
    probe.setPrinterName(QString::fromLocal8Bit(mode_.deviceName));
    probe.setResolution(mode_.resolution);
    probe.setFullPage(false);
    probe.setPageSize(QPageSize(pageSizeId()));
    probe.setPageOrientation(mode_.orientation == kLandscape ? QPageLayout::Landscape
                                                             : QPageLayout::Portrait);
    layout_ = probe.pageLayout();
  }
  ~CupsDevice() override { dropDocument(); }

 protected:
  std::unique_ptr<QPagedPaintDevice> open(const std::string& docName, int& err) override {
    if (!spool_.create(QDir::tempPath().toLocal8Bit().toStdString(), "vellumate-job")) {
      err = SP_ERROR;
      return nullptr;
    }
    docName_ = docName;
    auto w = std::make_unique<QPdfWriter>(spool_.device());
    w->setResolution(mode_.resolution);
    w->setPageLayout(layout_);
    w->setTitle(QString::fromLatin1(docName.c_str()));
    w->setCreator(QStringLiteral("win16 CUPS driver"));
    return w;
  }

  // The finished document goes to the queue; the spool file goes either way.
  bool finished() override {
    const CupsCalls* cups = cupsCalls();
    if (cups == nullptr || !spool_.finish()) return false;
    std::string queue = mode_.deviceName;
    std::string instance;
    size_t slash = queue.find('/');
    if (slash != std::string::npos) {
      instance = queue.substr(slash + 1);
      queue.resize(slash);
    }
    cups_option_t* options = nullptr;
    int count = 0;
    // An instance's saved options come first; the paper the job asked for wins.
    cups_dest_t* dest =
        cups->getNamedDest(CUPS_HTTP_DEFAULT, queue.c_str(), instance.empty() ? nullptr : instance.c_str());
    if (dest != nullptr) {
      for (int i = 0; i < dest->num_options; i++)
        count = cups->addOption(dest->options[i].name, dest->options[i].value, count, &options);
      cups->freeDests(1, dest);
    }
    count = cups->addOption("media", mode_.paper == kPaperA4 ? "A4" : "Letter", count, &options);
    int job = cups->printFile(queue.c_str(), spool_.path().c_str(), docName_.c_str(), count, options);
    cups->freeOptions(count, options);
    spool_.discard();
    return job > 0;
  }

  void abandoned() override { spool_.discard(); }

  QPageLayout layout() const override { return layout_; }

 private:
  QPageSize::PageSizeId pageSizeId() const {
    return mode_.paper == kPaperA4 ? QPageSize::A4 : QPageSize::Letter;
  }

  QPageLayout layout_;
  SpoolFile spool_;
  std::string docName_;
};

std::shared_ptr<gdi::Device> makeCups(const char* device, const char* output, const void* initData, bool) {
  if (device == nullptr || *device == '\0') return nullptr;
  if (QPrinterInfo::printerInfo(QString::fromLocal8Bit(device)).isNull()) return nullptr;
  return std::make_shared<CupsDevice>(modeFor(kCups, device, initData), output != nullptr ? output : "");
}

int16_t FAR PASCAL CupsExtDeviceMode(HWND hWnd, HMODULE, void FAR* out, LPSTR device, LPSTR port,
                                     void FAR* in, LPSTR, WORD mode) {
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
