// winini_fuzz.cpp - the layer's win.ini of any bytes: every read answers a string
// that fits the caller's buffer and ends in its zero (lists in two), and a write
// either is refused and leaves the file byte for byte, or is read back as written
// with everything else as it was.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz/fuzz_card.h"

namespace {

// The session keeps win.ini in a folder of its own, named by XDG_CONFIG_HOME.
std::string iniPath() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config == nullptr) abort();
  return std::string(config) + "/vellumate/win.ini";
}

std::string contentOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A value as GetProfileString gives it, checked to fit its buffer.
std::string value(const char* app, const char* key, int16_t size) {
  char buf[300];
  std::memset(buf, 'X', sizeof buf);
  int16_t n = GetProfileString(app, key, "dflt", buf, size);
  if (n < 0 || n >= size || buf[n] != '\0' || buf[size] != 'X') abort();
  // A list ends in two zeros: its last name's and its own, or, cut to fit, the
  // last two bytes of the buffer.
  if (app == nullptr || key == nullptr) {
    bool whole = (n == 0 ? buf[1] : buf[n - 1]) == '\0';
    bool cut = n == size - 2 && buf[n + 1] == '\0';
    if (!whole && !cut) abort();
  }
  return std::string(buf, static_cast<size_t>(n));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzSession();
  GetProfileInt("windows", "x", 0);  // makes the folder and a first win.ini
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string path = iniPath();
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  std::string device = value("windows", "device", 160);
  value("WINDOWS", "Device", 8);
  value(nullptr, nullptr, 64);
  value("windows", nullptr, 2);
  value("windows", nullptr, 200);
  GetProfileInt("windows", "device", 7);

  // A write syncs the file to disk: one input in four tries one.
  if (size % 4 != 0) return 0;
  std::string before = contentOf(path);
  if (WriteProfileString("fuzz", "key", "a value")) {
    if (value("fuzz", "key", 160) != "a value") abort();
    if (value("windows", "device", 160) != device) abort();
  } else if (contentOf(path) != before) {
    abort();
  }
  return 0;
}
