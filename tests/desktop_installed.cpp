// desktop_installed.cpp - every test program has the desktop backend installed
// before its first test, as a program has from its first line, so a test of a part
// that reaches the desktop (win.ini's watch, file names) needs no session of its own.
#include "boot/boot.h"

namespace {

const bool installed = (platform::installDesktop(), true);

}  // namespace
