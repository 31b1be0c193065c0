// farptr.cpp - far-pointer tokens: an address carried in a 32-bit LPARAM or DWORD.
//
// The same address always gives the same token while it is known, and a token read
// back gives the address it was made from. Two kinds of address:
//  - inside the program's own image (its functions, string literals, globals):
//    these last as long as the program, and so do their tokens;
//  - anything else (a buffer on the stack or the heap): such addresses come and go
//    without end over a long run, so the layer remembers only the most recent
//    kTransientSlots of them. An older token then reads back as a null pointer,
//    never as some other address.
// Every token has a high word of at least 0x0100, so no token is mistaken for a
// small number or a MAKEINTRESOURCE value.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "win16.h"

extern "C" char __executable_start;  // the image's first and last bytes, from the linker
extern "C" char _end;

namespace {

constexpr uint32_t kLastingBase = 0x01000000;    // tokens of addresses in the image
constexpr uint32_t kTransientBase = 0x80000000;  // tokens of everything else
constexpr uint32_t kTransientSlots = 1u << 14;

std::unordered_map<const void*, uint32_t> lastingTokens;
std::vector<const void*> lastingAddresses;

struct Slot {
  const void* address = nullptr;
  uint32_t token = 0;
};
std::unordered_map<const void*, uint32_t> transientTokens;
std::vector<Slot> slots;     // grows to kTransientSlots as tokens are made, then is reused
uint32_t transientMade = 0;  // transient tokens made so far, modulo 2^31

bool inImage(const void* p) {
  auto a = reinterpret_cast<uintptr_t>(p);
  return a >= reinterpret_cast<uintptr_t>(&__executable_start) && a < reinterpret_cast<uintptr_t>(&_end);
}

uint32_t lastingToken(const void* p) {
  auto it = lastingTokens.find(p);
  if (it != lastingTokens.end()) return it->second;
  uint32_t token = kLastingBase + static_cast<uint32_t>(lastingAddresses.size());
  lastingAddresses.push_back(p);
  lastingTokens.emplace(p, token);
  return token;
}

uint32_t transientToken(const void* p) {
  auto it = transientTokens.find(p);
  if (it != transientTokens.end()) return it->second;
  uint32_t n = transientMade;
  transientMade = (transientMade + 1) & 0x7FFFFFFF;
  uint32_t at = n % kTransientSlots;
  if (at >= slots.size()) slots.resize(at + 1);
  Slot& s = slots[at];
  if (s.address != nullptr) transientTokens.erase(s.address);
  s.address = p;
  s.token = kTransientBase | n;
  transientTokens.emplace(p, s.token);
  return s.token;
}

}  // namespace

LPARAM MAKEFARPTR(const void FAR* p) {
  if (p == nullptr) return 0;
  return static_cast<LPARAM>(inImage(p) ? lastingToken(p) : transientToken(p));
}

void FAR* FARPTR(LPARAM token) {
  uint32_t t = static_cast<uint32_t>(token);
  if (t >= kTransientBase) {
    uint32_t at = (t & 0x7FFFFFFF) % kTransientSlots;
    if (at >= slots.size()) return nullptr;
    const Slot& s = slots[at];
    return s.token == t ? const_cast<void*>(s.address) : nullptr;
  }
  if (t < kLastingBase || t - kLastingBase >= lastingAddresses.size()) return nullptr;
  return const_cast<void*>(lastingAddresses[t - kLastingBase]);
}
