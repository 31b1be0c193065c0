// backend.cpp - where the core finds the desktop: the one backend the start of the
// session installed; see backend.h.
#include "backend/backend.h"

#include <cstdio>
#include <cstdlib>

namespace platform::backend {

namespace {
Backend* installed = nullptr;
}  // namespace

void install(Backend& desktop) {
  installed = &desktop;
}

Backend& desktop() {
  if (installed == nullptr) {
    // A program or test that reaches the desktop without starting a session.
    std::fputs("the layer's desktop is not installed: start a session first (boot/boot.h)\n", stderr);
    std::abort();
  }
  return *installed;
}

}  // namespace platform::backend
