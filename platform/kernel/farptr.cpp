// farptr.cpp - far-pointer tokens: an address carried in a 32-bit LPARAM or DWORD.
//
// Each distinct address gets one token for the whole run, so the same buffer passed
// twice gives the same value, and a token read back gives the address it was made
// from. Tokens have a high word of at least 0x0100, so no token is mistaken for a
// small number or a MAKEINTRESOURCE value.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "win16.h"

namespace {
std::unordered_map<const void*, uint32_t> tokens;
std::vector<const void*> addresses;
constexpr uint32_t kBase = 0x01000000;
}  // namespace

LPARAM MAKEFARPTR(const void FAR* p) {
  if (p == nullptr) return 0;
  auto it = tokens.find(p);
  if (it != tokens.end()) return static_cast<LPARAM>(it->second);
  uint32_t token = kBase + static_cast<uint32_t>(addresses.size());
  addresses.push_back(p);
  tokens.emplace(p, token);
  return static_cast<LPARAM>(token);
}

void FAR* FARPTR(LPARAM token) {
  uint32_t t = static_cast<uint32_t>(token);
  if (t < kBase || t - kBase >= addresses.size()) return nullptr;
  return const_cast<void*>(addresses[t - kBase]);
}
