// display.cpp - which desktop the windows go to.
//
// The layer places its windows itself, confines the pointer and reads the screen,
// and all of that exists only on X. So the programs always run through X (Qt's
// xcb platform), also in a Wayland session that offers X through Xwayland and
// whatever platform plugins Qt finds installed; only a platform the user names
// in QT_QPA_PLATFORM goes first. Without an X server to reach, a program is told
// so before Qt would give up on the display in its own words.
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

#include "qt/desktop.h"

namespace platform::qt {

namespace {

const char* variable(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != '\0' ? v : nullptr;
}

bool throughX() {
  const char* platform = variable("QT_QPA_PLATFORM");
  return platform == nullptr || std::strcmp(platform, "xcb") == 0;
}

}  // namespace

std::string missingDisplay() {
  if (!throughX()) return "";
  const char* display = variable("DISPLAY");
  if (display == nullptr) {
    if (variable("WAYLAND_DISPLAY") != nullptr)
      return "no X server to show windows on: DISPLAY is not set, the Wayland session offers no Xwayland";
    return "no display to show windows on (DISPLAY is not set)";
  }
  xcb_connection_t* c = xcb_connect(display, nullptr);
  bool answered = xcb_connection_has_error(c) == 0;
  xcb_disconnect(c);
  if (!answered) return std::string("no X server answers on display ") + display + " (DISPLAY)";
  return "";
}

void chooseDisplayPlatform() {
  if (variable("QT_QPA_PLATFORM") == nullptr && variable("DISPLAY") != nullptr)
    setenv("QT_QPA_PLATFORM", "xcb", 1);
}

bool waylandSession() {
  const char* type = variable("XDG_SESSION_TYPE");
  return variable("WAYLAND_DISPLAY") != nullptr || (type != nullptr && std::strcmp(type, "wayland") == 0);
}

}  // namespace platform::qt
