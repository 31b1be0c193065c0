// boot.h - the start of a session: the one place that knows every part of the layer.
//
// platform/boot: above the core (kernel, GDI, USER, help), the printer drivers and
// the desktop backend, it wires them together when a program starts: the desktop
// comes up, the printer drivers register with GDI and KERNEL's modules, USER's
// built-in classes register, and the notices KERNEL keeps for the user are shown
// in message boxes. The layer's main() (boot/main.cpp) and the test harness
// start a session here; nothing of the core calls up into it.
#pragma once

#include <cstdint>

namespace platform {

// Starts the desktop and wires the layer (once per process) and returns the
// instance handle of the program. argc/argv may be null.
uint16_t startSession(int* argc, char** argv);
// Installs the desktop backend, so the core may ask it things before the session
// starts (whether an X server answers). startSession does it too.
void installDesktop();

}  // namespace platform
