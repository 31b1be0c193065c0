// boot.cpp - starting a session; see boot.h.
#include "boot/boot.h"

#include <string>

#include "backend/backend.h"
#include "drivers/driver.h"
#include "kernel/session.h"
#include "qt/desktop.h"
#include "user/window.h"
#include "win16.h"

namespace platform {

namespace {

// What KERNEL has to tell or ask the user (win.ini not read, a file OpenFile cannot
// find) is a message box over the active window.
int showMessage(const std::string& text, uint16_t style) {
  return MessageBox(GetActiveWindow(), text.c_str(), nullptr, style);
}

// A new win.ini names the CUPS default queue when a CUPS server answers: a device
// without a name, which the CUPS driver takes for the default queue of the moment,
// so that a user who never chose a printer prints where CUPS says. Else a PDF
// printer that asks for its file: every machine has one.
std::string newPrinter() {
  return drivers::cupsDefaultDestination().empty() ? "PDF Printer,PDF,FILE:" : ",CUPS,CUPS:";
}

}  // namespace

void installDesktop() {
  backend::install(qt::desktop());
}

uint16_t startSession(int* argc, char** argv) {
  if (openSession()) {
    installDesktop();
    setDefaultPrinter(newPrinter);
    setMessageShower(showMessage);
    backend::startApplication(argc, argv);
    drivers::registerBuiltinDrivers();
    registerBuiltinClasses();
  }
  return sessionInstance();
}

}  // namespace platform
