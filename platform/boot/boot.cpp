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

// What KERNEL has to tell or ask the user (win.ini not read, a file OpenFile cannot
// find) is a message box over the active window.
int showMessage(const std::string& text, uint16_t style) {
  return MessageBox(GetActiveWindow(), text.c_str(), nullptr, style);
}

}  // namespace

uint16_t startSession(int* argc, char** argv) {
  if (openSession()) {
    backend::startApplication(argc, argv);
    drivers::registerBuiltinDrivers();
    registerBuiltinClasses();
    setMessageShower(showMessage);
  }
  return sessionInstance();
}

}  // namespace platform
