// pdf.cpp - the PDF printer driver: every document becomes a PDF file.
//
// The file is the one the setup dialog names, else the port when it is a path,
// else the user is asked for one at STARTDOC (port "FILE:"), and asked again
// before an existing file is replaced. The document is written into a spool file
// beside its target and renamed onto it only when ENDDOC finishes it, so a job
// that is cancelled or fails leaves every existing file as it was; one that cannot
// be written is told to the user with the file's name and the system's reason,
// and a full disk answers SP_OUTOFDISK. The page has a printable area 12 points
// (a sixth of an inch) in from every edge, as its setup dialog says: a sheet of
// ten business cards fits it on Letter and on A4 alike.
// Start reading at PdfDevice::open.
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFileInfo>
#include <QPdfWriter>

#include "drivers/painter.h"
#include "kernel/filename.h"
#include "kernel/session.h"

namespace platform::drivers {

namespace {

constexpr double kMarginPoints = 12;  // a sixth of an inch, whole points as Qt keeps margins

const DriverInfo kPdf = {"PDF", 300, false, true, nullptr, "Printable area: 1/6 inch in from every edge."};

bool isFilePort(const std::string& port) {
  return port.empty() || strcasecmp(port.c_str(), "FILE:") == 0 || strcasecmp(port.c_str(), "FILE") == 0;
}

// The permission bits the finished file gets: those of the file it replaces, else
// those a new file of this user gets.
unsigned permissionsFor(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) return st.st_mode & 07777;
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

class PdfDevice : public PainterDevice {
 public:
  using PainterDevice::PainterDevice;
  ~PdfDevice() override { dropDocument(); }

 protected:
  std::unique_ptr<QPagedPaintDevice> open(const std::string& docName, int& err) override {
    path_ = systemPath(mode_.output);  // typed in the setup dialog: the program's characters
    if (path_.empty() && !isFilePort(port_)) path_ = port_;
    if (path_.empty() && !askOutputFile(path_)) {
      err = SP_USERABORT;
      return nullptr;
    }
    // What is there may be replaced only by a file of the same kind that could be
    // written in its place.
    struct stat st;
    if (::stat(path_.c_str(), &st) == 0 && (!S_ISREG(st.st_mode) || ::access(path_.c_str(), W_OK) != 0)) {
      err = SP_ERROR;
      return nullptr;
    }
    QFileInfo target(QString::fromLocal8Bit(path_.c_str()));
    if (!spool_.create(target.absolutePath().toLocal8Bit().toStdString(),
                       target.fileName().toLocal8Bit().toStdString())) {
      tellWhyNotWritten();
      err = spool_.outOfRoom() ? SP_OUTOFDISK : SP_ERROR;
      return nullptr;
    }
    auto w = std::make_unique<QPdfWriter>(spool_.device());
    w->setResolution(mode_.resolution);
    w->setPageLayout(layout());
    w->setTitle(QString::fromLatin1(docName.c_str()));
    w->setCreator(QStringLiteral("win16 PDF driver"));
    return w;
  }

  bool finished() override {
    if (spool_.finish()) return spool_.publish(path_, permissionsFor(path_));
    tellWhyNotWritten();
    outOfDisk_ = spool_.outOfRoom();
    return false;
  }

  void abandoned() override { spool_.discard(); }

  QPageLayout layout() const override {
    return pageLayout(mode_, QMarginsF(kMarginPoints, kMarginPoints, kMarginPoints, kMarginPoints));
  }

 private:
  void tellWhyNotWritten() {
    if (!spool_.failure().empty())
      tellUser("Cannot write " + programSpelling(path_) + ": " + spool_.failure() + ".");
  }

  std::string path_;
  SpoolFile spool_;
};

std::shared_ptr<gdi::Device> makePdf(const char* device, const char* output, const void* initData, bool) {
  if (device == nullptr) return nullptr;
  return std::make_shared<PdfDevice>(modeFor(kPdf, device, output, initData),
                                     output != nullptr ? output : "");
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
