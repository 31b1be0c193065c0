// session.cpp - process-wide state of the layer: start-up, clock, idle hook, counters
// and records; see session.h.
#include "kernel/session.h"

#include <errno.h>

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <deque>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "backend/backend.h"
#include "kernel/file.h"
#include "kernel/handles.h"
#include "kernel/records.h"
#include "win16.h"

namespace platform {

namespace {
bool started = false;
uint16_t instance = 0;
bool manual = false;
uint32_t manualNow = 0;
const auto startTime = std::chrono::steady_clock::now();
IdleHandler idleHandler;
Counters theCounters;
Records* theRecorder = nullptr;
bool windowless = false;
std::deque<std::string> notices;  // told once the program waits for input

MessageShower messageShower = nullptr;

void printNotice(const std::string& text) {
  std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, text.c_str());
  std::fflush(stderr);
}

void showNotices() {
  while (!notices.empty()) {
    std::string text = std::move(notices.front());
    notices.pop_front();
    askUser(text, MB_OK | MB_ICONEXCLAMATION);
  }
}

}  // namespace

// During a print job the heap keeps what it gives back. The PDF writer takes two
// blocks of 16 MB for every page it writes out (and the pages of a job are many);
// with the C library's sliding limits the heap grew by them and was cut back at
// each page, at the price of system calls and fresh zero pages every time. So
// while a job runs, blocks up to 32 MB come from the heap and up to 64 MB free at
// its top stay there; when it ends the limits are the library's first ones again
// and the free memory goes back to the system.
void keepFreedMemory(bool keep) {
#if defined(__GLIBC__)
  mallopt(M_MMAP_THRESHOLD, keep ? 32 << 20 : 128 << 10);
  mallopt(M_TRIM_THRESHOLD, keep ? 64 << 20 : 128 << 10);
  if (!keep) malloc_trim(0);
#else
  (void)keep;
#endif
}

// The threads a program runs beside its own (the display's event reader, the
// font thread, a picture's encoders) each take a heap of their own from the C
// library, which keeps the top of every such heap when its blocks are freed: the
// encoders of a picture, gone after a moment, leave one heap each behind. They
// share two heaps instead: with a single one, the font thread making a card's
// fonts while the main thread shows the card's window waits for the main thread's
// allocations and the main thread for its own, and the card shows later.
namespace {
void shareHeaps() {
#if defined(__GLIBC__)
  mallopt(M_ARENA_MAX, 2);
#endif
}
}  // namespace

bool openSession() {
  if (started) return false;
  started = true;
  shareHeaps();
  return true;
}

uint16_t sessionInstance() {
  if (instance == 0) instance = allocHandle();
  return instance;
}

std::string missingDesktop() {
  return backend::missingDisplay();
}

bool sessionStarted() {
  return started;
}

void endSession() {
  closeProgramFiles();
  if (started) backend::keepClipboardAfterExit();
}

int runAsHelper() {
  return backend::isClipboardHolder() ? backend::runClipboardHolder() : -1;
}
uint16_t programInstance() {
  return instance;
}

namespace {
DefaultPrinter defaultPrinterOf = nullptr;
}  // namespace

void setDefaultPrinter(DefaultPrinter which) {
  defaultPrinterOf = which;
}

std::string defaultPrinter() {
  return defaultPrinterOf ? defaultPrinterOf() : "PDF Printer,PDF,FILE:";
}

void setMessageShower(MessageShower show) {
  messageShower = show;
}

int askUser(const std::string& text, uint16_t style) {
  if (messageShower) return messageShower(text, style);
  printNotice(text);
  return IDCANCEL;
}

void setWindowless(bool on) {
  windowless = on;
}

void tellUser(const std::string& text) {
  if (windowless || !started) {
    printNotice(text);
    return;
  }
  notices.push_back(text);
  if (notices.size() == 1) backend::whenIdle(showNotices);
}

uint32_t now() {
  if (manual) return manualNow;
  auto d = std::chrono::steady_clock::now() - startTime;
  return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
}

void useManualClock(bool on) {
  if (on && !manual) manualNow = now();
  manual = on;
}

void advanceClock(uint32_t ms) {
  manualNow += ms;
}
bool manualClock() {
  return manual;
}

void setIdleHandler(IdleHandler h) {
  idleHandler = std::move(h);
}

bool callIdleHandler(int what) {
  return idleHandler ? idleHandler(what) : false;
}

Counters& counters() {
  return theCounters;
}
void installRecorder(Records* r) {
  theRecorder = r;
}
Records* recorder() {
  return theRecorder;
}

void noteBeep(uint16_t type) {
  if (theRecorder) theRecorder->beeps.push_back(type);
}
void noteMessageBox(uint16_t owner, const std::string& text, const std::string& caption, uint16_t style,
                    int result) {
  if (theRecorder) theRecorder->messageBoxes.push_back({owner, text, caption, style, result});
}
void noteHelp(uint16_t hwnd, const std::string& file, uint16_t command, uint32_t data,
              const std::string& keyword) {
  if (theRecorder) theRecorder->help.push_back({hwnd, file, command, data, keyword});
}
void noteCursor(uint16_t cursor) {
  if (theRecorder) theRecorder->cursors.push_back(cursor);
}

void trace(const char* fmt, ...) {
  static const bool on = std::getenv("WIN16_TRACE") != nullptr;
  if (!on) return;
  va_list ap;
  va_start(ap, fmt);
  std::vfprintf(stderr, fmt, ap);
  va_end(ap);
  std::fputc('\n', stderr);
}

}  // namespace platform
