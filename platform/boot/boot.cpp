// boot.cpp - starting a session; see boot.h.
#include "boot/boot.h"

#include <string>

#include "backend/backend.h"
#include "drivers/driver.h"
#include "kernel/session.h"
#include "user/window.h"
#include "win16.h"

namespace platform {

namespace {

// What KERNEL has to tell the user (win.ini not read, a card's fonts adjusted) is
// shown once the program waits for input, over its active window.
void showNotice(const std::string& text) {
  MessageBox(GetActiveWindow(), text.c_str(), nullptr, MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace

uint16_t startSession(int* argc, char** argv) {
  if (openSession()) {
    backend::startApplication(argc, argv);
    drivers::registerBuiltinDrivers();
    registerBuiltinClasses();
    setNoticeShower(showNotice);
  }
  return sessionInstance();
}

}  // namespace platform
