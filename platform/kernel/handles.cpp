// handles.cpp - one allocator for every handle value of the layer; see handles.h.
#include "kernel/handles.h"

#include <bitset>
#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {
constexpr uint32_t kFirst = 0x2000;
constexpr uint32_t kLast = 0xFFFE;
std::bitset<0x10000> inUse;
uint32_t next = kFirst;
}  // namespace

uint16_t allocHandle() {
  for (uint32_t tries = 0; tries <= kLast - kFirst; ++tries) {
    uint32_t h = next;
    next = (next >= kLast) ? kFirst : next + 1;
    if (!inUse.test(h)) {
      inUse.set(h);
      return static_cast<uint16_t>(h);
    }
  }
  std::fprintf(stderr, "platform: out of handles\n");
  std::abort();
}

void freeHandle(uint16_t h) {
  inUse.reset(h);
}

}  // namespace platform
