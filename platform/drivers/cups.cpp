// cups.cpp - the CUPS printer driver: the device name is a CUPS queue (an empty
// name is the CUPS default queue, whichever it is when the context is made), and
// every page of a document becomes a job on it.
//
// The page layout is set explicitly from the device-mode block (a queue's own
// default paper is only the starting value of the setup dialog); the printable
// area is the one the queue reports for that paper (its media margins, or its
// PPD's imageable area), and the page's origin is its corner.
//
// Cards are fed by hand, one sheet at each paper prompt: a page is spooled as a
// PDF into a private temporary file and handed to the queue as a job of its own
// when NEWFRAME ends it, so the printer has the sheet before the next one is
// asked for (CUPS holds a job of several documents until its last one arrives).
// The jobs are named after the page titles the program gives (SETPAGETITLE),
// spelt as CUPS spells its texts (the system's encoding), and the words for the
// user spell the queue's name and CUPS's own texts in the program's characters. A
// page abandoned at any point never reaches the queue, and abandoning the
// document cancels the jobs of its pages that the queue has not begun to print.
//
// The queue is asked for its state when a document starts and after every page:
// a queue that is missing, paused or refusing jobs, or a server that does not
// answer, fails the escape with words that say so (GETERRORTEXT). An information
// context is refused for a queue that cannot be reached, so a program greys its
// printing until the queue answers again; a device context is always made, and
// its STARTDOC tells what is wrong.
//
// libcups is opened the first time a context is made for a queue, not when the
// program starts: it brings some twenty libraries of its own (TLS, Kerberos,
// service discovery) that every start would otherwise wait for. Start reading at
// makeCups.
#include <cups/cups.h>
#include <dlfcn.h>
#include <strings.h>

#include <QDir>
#include <QPdfWriter>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "drivers/painter.h"
#include "kernel/filename.h"

namespace platform::drivers {

namespace {

// The calls of libcups the driver makes, found once; nullptr when the library or
// one of them is missing, and then no queue can be reached.
struct CupsCalls {
  decltype(&cupsGetNamedDest) getNamedDest;
  decltype(&cupsAddOption) addOption;
  decltype(&cupsGetOption) getOption;
  decltype(&cupsFreeDests) freeDests;
  decltype(&cupsCopyDestInfo) copyDestInfo;
  decltype(&cupsFreeDestInfo) freeDestInfo;
  decltype(&cupsGetDestMediaByName) getDestMediaByName;
  decltype(&cupsFindDestDefault) findDestDefault;
  decltype(&ippGetString) getString;
  decltype(&cupsPrintFile) printFile;
  decltype(&cupsFreeOptions) freeOptions;
  decltype(&cupsGetJobs2) getJobs2;
  decltype(&cupsFreeJobs) freeJobs;
  decltype(&cupsCancelJob2) cancelJob2;
  decltype(&cupsLastError) lastError;
  decltype(&cupsLastErrorString) lastErrorString;
  decltype(&cupsServer) server;
  decltype(&ippPort) port;
  decltype(&cupsEncryption) encryption;
  decltype(&httpConnect2) connect;
  decltype(&httpClose) close;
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
               find(calls.getOption, "cupsGetOption") && find(calls.freeDests, "cupsFreeDests") &&
               find(calls.copyDestInfo, "cupsCopyDestInfo") && find(calls.freeDestInfo, "cupsFreeDestInfo") &&
               find(calls.getDestMediaByName, "cupsGetDestMediaByName") &&
               find(calls.findDestDefault, "cupsFindDestDefault") && find(calls.getString, "ippGetString") &&
               find(calls.printFile, "cupsPrintFile") && find(calls.freeOptions, "cupsFreeOptions") &&
               find(calls.getJobs2, "cupsGetJobs2") && find(calls.freeJobs, "cupsFreeJobs") &&
               find(calls.cancelJob2, "cupsCancelJob2") && find(calls.lastError, "cupsLastError") &&
               find(calls.lastErrorString, "cupsLastErrorString") && find(calls.server, "cupsServer") &&
               find(calls.port, "ippPort") && find(calls.encryption, "cupsEncryption") &&
               find(calls.connect, "httpConnect2") && find(calls.close, "httpClose");
    return all ? &calls : nullptr;
  }();
  return found;
}

// A queue as CUPS names it: "queue" or "queue/instance".
struct QueueName {
  std::string queue, instance;
  explicit QueueName(const std::string& device) : queue(device) {
    size_t slash = queue.find('/');
    if (slash != std::string::npos) {
      instance = queue.substr(slash + 1);
      queue.resize(slash);
    }
  }
};

// The queue's destination record, freed with the holder; null when the queue is
// unknown or the server does not answer (then lastError says which).
class Dest {
 public:
  explicit Dest(const std::string& device) : cups_(cupsCalls()) {
    if (cups_ == nullptr) return;
    QueueName n(device);
    dest_ = cups_->getNamedDest(CUPS_HTTP_DEFAULT, n.queue.c_str(),
                                n.instance.empty() ? nullptr : n.instance.c_str());
    if (dest_ == nullptr) status_ = cups_->lastError();
  }
  ~Dest() {
    if (dest_ != nullptr) cups_->freeDests(1, dest_);
  }
  Dest(const Dest&) = delete;
  Dest& operator=(const Dest&) = delete;

  cups_dest_t* get() const { return dest_; }
  ipp_status_t status() const { return status_; }
  const char* option(const char* name) const {
    return dest_ != nullptr ? cups_->getOption(name, dest_->num_options, dest_->options) : nullptr;
  }

 private:
  const CupsCalls* cups_;
  cups_dest_t* dest_ = nullptr;
  ipp_status_t status_ = IPP_STATUS_OK;
};

// Whether the CUPS server takes a connection within a second: a server that is
// down is found out at once (its connection refused), one that cannot be reached
// costs a second, not the long wait of libcups's own requests. Asked before every
// request of the driver that the program waits for.
bool serverAnswers() {
  const CupsCalls* cups = cupsCalls();
  if (cups == nullptr) return false;
  http_t* http =
      cups->connect(cups->server(), cups->port(), nullptr, AF_UNSPEC, cups->encryption(), 1, 1000, nullptr);
  if (http == nullptr) return false;
  cups->close(http);
  return true;
}

// What keeps the queue from printing, in words that name it, or "" when it takes
// jobs and prints them.
std::string queueTrouble(const std::string& device) {
  std::string name = "The printer " + programText(device);
  if (cupsCalls() == nullptr) return name + " cannot be reached: the CUPS library (libcups) is missing.";
  if (!serverAnswers()) return name + " cannot be reached: the CUPS server does not answer.";
  Dest dest(device);
  if (dest.get() == nullptr) {
    if (dest.status() == IPP_STATUS_ERROR_NOT_FOUND)
      return name + " is missing: CUPS has no queue of that name.";
    return name + " cannot be reached: the CUPS server does not answer.";
  }
  const char* accepting = dest.option("printer-is-accepting-jobs");
  if (accepting != nullptr && strcasecmp(accepting, "false") == 0) return name + " does not accept jobs.";
  const char* hold = dest.option("job-hold-until");
  if (hold != nullptr && *hold && std::strcmp(hold, "no-hold") != 0)
    return name + " holds the jobs it gets (until " + programText(hold) + ") instead of printing them.";
  const char* state = dest.option("printer-state");
  if (state != nullptr && std::atoi(state) == IPP_PSTATE_STOPPED) {
    const char* why = dest.option("printer-state-message");
    return name + " is paused" + (why != nullptr && *why ? " (" + programText(why) + ")" : std::string()) +
           ".";
  }
  return "";
}

bool queueAnswers(const std::string& device) {
  if (!serverAnswers()) return false;
  Dest dest(device);
  return dest.get() != nullptr;
}

// The paper and printable area the queue reports for the paper of m: margins in
// points, none when the queue cannot say.
QMarginsF queueMargins(const std::string& device, const DriverMode& m) {
  const CupsCalls* cups = cupsCalls();
  if (!serverAnswers()) return {};
  Dest dest(device);
  if (dest.get() == nullptr) return {};
  cups_dinfo_t* info = cups->copyDestInfo(CUPS_HTTP_DEFAULT, dest.get());
  if (info == nullptr) return {};
  cups_size_t size{};
  const char* media = m.paper == kPaperA4 ? "iso_a4_210x297mm" : "na_letter_8.5x11in";
  QMarginsF margins;
  if (cups->getDestMediaByName(CUPS_HTTP_DEFAULT, dest.get(), info, media, CUPS_MEDIA_FLAGS_DEFAULT, &size)) {
    auto points = [](int hundredthsOfMm) { return hundredthsOfMm * 72.0 / 2540.0; };
    margins = QMarginsF(points(size.left), points(size.top), points(size.right), points(size.bottom));
  }
  cups->freeDestInfo(info);
  return margins;
}

// The paper a queue starts from: its "media-default".
void queueDefaults(const char* device, DriverMode& m) {
  const CupsCalls* cups = cupsCalls();
  if (cups == nullptr || !serverAnswers()) return;
  Dest dest(device != nullptr && *device ? std::string(device) : cupsDefaultDestination());
  if (dest.get() == nullptr) return;
  cups_dinfo_t* info = cups->copyDestInfo(CUPS_HTTP_DEFAULT, dest.get());
  if (info == nullptr) return;
  ipp_attribute_t* media = cups->findDestDefault(CUPS_HTTP_DEFAULT, dest.get(), info, "media");
  const char* name = media != nullptr ? cups->getString(media, 0, nullptr) : nullptr;
  if (name != nullptr) m.paper = strcasestr(name, "a4") != nullptr ? kPaperA4 : kPaperLetter;
  cups->freeDestInfo(info);
}

const DriverInfo kCups = {"CUPS", 300,           true,
                          false,  queueDefaults, "Printable area: as the queue reports it."};

class CupsDevice : public PainterDevice {
 public:
  CupsDevice(const DriverMode& mode, std::string port, std::string queue)
      : PainterDevice(mode, std::move(port)), queue_(std::move(queue)) {
    layout_ = pageLayout(mode_, queueMargins(queue_, mode_));
  }
  ~CupsDevice() override { dropDocument(); }

  std::string trouble() override { return queueTrouble(queue_); }

 protected:
  bool jobPerPage() const override { return true; }

  // The document's first page is where the queue's state is asked: trouble is
  // told before the first sheet is fed.
  std::unique_ptr<QPagedPaintDevice> open(const std::string& docName, int& err) override {
    if (pagesOut_ == 0) {
      jobs_.clear();
      error_ = queueTrouble(queue_);
      if (!error_.empty()) {
        err = SP_ERROR;
        return nullptr;
      }
    }
    if (!spool_.create(QDir::tempPath().toLocal8Bit().toStdString(), "vellumate-job")) {
      error_ = "No page of " + docName + " can be spooled for " + programText(queue_) +
               ": the temporary folder cannot be written.";
      err = SP_ERROR;
      return nullptr;
    }
    auto w = std::make_unique<QPdfWriter>(spool_.device());
    w->setResolution(mode_.resolution);
    w->setPageLayout(layout_);
    w->setTitle(QString::fromLatin1(docName.c_str()));
    w->setCreator(QStringLiteral("win16 CUPS driver"));
    return w;
  }

  // The finished page goes to the queue as a job of its own, then the queue is
  // asked whether it will print it.
  bool pageOut(int page) override {
    std::string title = pageTitle_.empty() ? docName_ + ", page " + std::to_string(page) : pageTitle_;
    pageTitle_.clear();
    std::string stops = " Printing stops at page " + std::to_string(page) +
                        "; what the printer has not printed of this job is cancelled.";
    if (!spool_.finish()) {
      spool_.discard();
      error_ = "Page " + std::to_string(page) + " for " + programText(queue_) +
               " could not be spooled: the disk is full or failing." + stops;
      return false;
    }
    int job = submit(title);
    spool_.discard();
    if (job <= 0) {
      std::string trouble = queueTrouble(queue_);
      error_ = !trouble.empty()
                   ? trouble + stops
                   : "The printer " + programText(queue_) + " refused page " + std::to_string(page) + ": " +
                         programText(cupsCalls()->lastErrorString()) + "." + stops;
      return false;
    }
    jobs_.push_back(job);
    error_ = queueTrouble(queue_);
    if (error_.empty() && jobState(job) == IPP_JSTATE_HELD)
      error_ = "The printer " + programText(queue_) + " holds page " + std::to_string(page) +
               " instead of printing it.";
    if (!error_.empty()) {
      error_ += stops;
      return false;
    }
    return true;
  }

  void abandoned() override {
    spool_.discard();
    cancelUnprinted();
  }

  QPageLayout layout() const override { return layout_; }

 private:
  // The job's number, or 0 when the queue did not take it.
  int submit(const std::string& title) {
    const CupsCalls* cups = cupsCalls();
    if (cups == nullptr) return 0;
    QueueName n(queue_);
    cups_option_t* options = nullptr;
    int count = 0;
    // An instance's saved options come first; the paper the job asked for wins.
    {
      Dest dest(queue_);
      if (dest.get() != nullptr)
        for (int i = 0; i < dest.get()->num_options; i++)
          count = cups->addOption(dest.get()->options[i].name, dest.get()->options[i].value, count, &options);
    }
    count = cups->addOption("media", mode_.paper == kPaperA4 ? "A4" : "Letter", count, &options);
    int job =
        cups->printFile(n.queue.c_str(), spool_.path().c_str(), systemText(title).c_str(), count, options);
    cups->freeOptions(count, options);
    return job;
  }

  // The state of one of this document's jobs while the queue has it; completed
  // (or gone) otherwise.
  ipp_jstate_t jobState(int job) const {
    ipp_jstate_t state = IPP_JSTATE_COMPLETED;
    forActiveJobs([&](const cups_job_t& j) {
      if (j.id == job) state = j.state;
    });
    return state;
  }

  // The jobs of this document that wait or are held are cancelled; one the
  // printer has begun is printed: its sheet is in the printer.
  void cancelUnprinted() {
    if (jobs_.empty()) return;
    std::vector<int> cancel;
    forActiveJobs([&](const cups_job_t& j) {
      if (j.state < IPP_JSTATE_PROCESSING && std::find(jobs_.begin(), jobs_.end(), j.id) != jobs_.end())
        cancel.push_back(j.id);
    });
    QueueName n(queue_);
    for (int id : cancel) cupsCalls()->cancelJob2(CUPS_HTTP_DEFAULT, n.queue.c_str(), id, 0);
    jobs_.clear();
  }

  template <class F>
  void forActiveJobs(F each) const {
    const CupsCalls* cups = cupsCalls();
    if (cups == nullptr) return;
    cups_job_t* jobs = nullptr;
    int count =
        cups->getJobs2(CUPS_HTTP_DEFAULT, &jobs, QueueName(queue_).queue.c_str(), 0, CUPS_WHICHJOBS_ACTIVE);
    for (int i = 0; i < count; i++) each(jobs[i]);
    if (jobs != nullptr) cups->freeJobs(count, jobs);
  }

  std::string queue_;  // the queue the jobs go to: the device, or the default queue
  QPageLayout layout_;
  SpoolFile spool_;
  std::vector<int> jobs_;  // the jobs of the document's pages, in order
};

// An empty device name is the CUPS default queue. An information context is made
// only for a queue that answers.
std::shared_ptr<gdi::Device> makeCups(const char* device, const char* output, const void* initData,
                                      bool infoOnly) {
  if (device == nullptr) return nullptr;
  std::string queue = *device != '\0' ? std::string(device) : cupsDefaultDestination();
  if (queue.empty()) return nullptr;
  if (infoOnly && !queueAnswers(queue)) return nullptr;
  return std::make_shared<CupsDevice>(modeFor(kCups, device, output, initData),
                                      output != nullptr ? output : "", queue);
}

int16_t FAR PASCAL CupsExtDeviceMode(HWND hWnd, HMODULE, void FAR* out, LPSTR device, LPSTR port,
                                     void FAR* in, LPSTR, WORD mode) {
  return extDeviceMode(kCups, hWnd, out, device, port, in, mode);
}

}  // namespace

std::string cupsDefaultDestination() {
  const CupsCalls* cups = cupsCalls();
  if (cups == nullptr || !serverAnswers()) return "";
  cups_dest_t* dest = cups->getNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
  if (dest == nullptr) return "";
  std::string name = dest->name != nullptr ? dest->name : "";
  if (dest->instance != nullptr && *dest->instance) name += std::string("/") + dest->instance;
  cups->freeDests(1, dest);
  return name;
}

void registerCupsDriver() {
  registerBuiltin("CUPS", makeCups, CupsExtDeviceMode);
}

}  // namespace platform::drivers
