// module.cpp - modules: LoadLibrary, FreeLibrary, GetModuleHandle, GetProcAddress,
// GetModuleFileName.
//
// The only modules are the program itself and the drivers built into the layer
// (kernel/module.h). A name is looked up without regard to case, with or without
// its ".drv" (or ".dll", ".exe") extension; a name with a directory in it is never
// a built-in module, so no code is loaded from a path. Built-in modules are always
// resident: LoadLibrary and FreeLibrary only count their users. Start reading at
// LoadLibrary.
#include "kernel/module.h"

#include <strings.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/filename.h"
#include "kernel/handles.h"
#include "kernel/session.h"

namespace platform {

namespace {

constexpr HINSTANCE kFileNotFound = 2;  // LoadLibrary's answer for a module it cannot find

struct Module {
  std::string name;  // upper case, no extension
  HMODULE handle = 0;
  int users = 0;  // LoadLibrary calls not yet matched by FreeLibrary
  std::vector<std::pair<std::string, FARPROC>> entries;
};

std::vector<Module>& modules() {
  static std::vector<Module> list;
  return list;
}

std::string baseName(LPCSTR name) {
  if (name == nullptr) return "";
  std::string n = name;
  if (n.find('/') != std::string::npos || n.find('\\') != std::string::npos) return "";
  size_t dot = n.rfind('.');
  if (dot != std::string::npos) {
    std::string ext = n.substr(dot);
    if (strcasecmp(ext.c_str(), ".drv") == 0 || strcasecmp(ext.c_str(), ".dll") == 0 ||
        strcasecmp(ext.c_str(), ".exe") == 0)
      n.resize(dot);
  }
  for (char& c : n) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return n;
}

Module* byName(LPCSTR name) {
  std::string n = baseName(name);
  if (n.empty()) return nullptr;
  for (Module& m : modules())
    if (m.name == n) return &m;
  return nullptr;
}

Module* byHandle(HMODULE h) {
  for (Module& m : modules())
    if (m.handle == h) return &m;
  return nullptr;
}

std::string programPath() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "";
  return std::string(buf, static_cast<size_t>(n));
}

}  // namespace

void registerModule(const char* name, std::vector<std::pair<std::string, FARPROC>> entries) {
  std::string n = baseName(name);
  for (Module& m : modules())
    if (m.name == n) {
      m.entries = std::move(entries);
      return;
    }
  Module m;
  m.name = n;
  m.handle = allocHandle();
  m.entries = std::move(entries);
  modules().push_back(std::move(m));
}

}  // namespace platform

using namespace platform;

HINSTANCE FAR PASCAL LoadLibrary(LPCSTR lpLibFileName) {
  Module* m = byName(lpLibFileName);
  if (m == nullptr) return kFileNotFound;
  ++m->users;
  return m->handle;
}

void FAR PASCAL FreeLibrary(HINSTANCE hLibModule) {
  Module* m = byHandle(hLibModule);
  if (m != nullptr && m->users > 0) --m->users;
}

HMODULE FAR PASCAL GetModuleHandle(LPCSTR lpModuleName) {
  if (Module* m = byName(lpModuleName)) return m->handle;
  return 0;
}

FARPROC FAR PASCAL GetProcAddress(HMODULE hModule, LPCSTR lpProcName) {
  Module* m = byHandle(hModule);
  if (m == nullptr || lpProcName == nullptr || IS_INTRESOURCE(lpProcName)) return nullptr;
  for (auto& [name, proc] : m->entries)
    if (strcasecmp(name.c_str(), lpProcName) == 0) return proc;
  return nullptr;
}

int16_t FAR PASCAL GetModuleFileName(HINSTANCE hModule, LPSTR lpFilename, int16_t nSize) {
  if (lpFilename == nullptr || nSize <= 0) return 0;
  std::string path;
  if (hModule == programInstance()) {
    path = programSpelling(programPath());  // in the program's characters, as a listing has it
  } else if (Module* m = byHandle(hModule)) {
    path = m->name + ".DRV";  // built into the layer: a name, no file
  } else {
    return 0;
  }
  size_t n = std::min(path.size(), static_cast<size_t>(nSize - 1));
  std::memcpy(lpFilename, path.data(), n);
  lpFilename[n] = '\0';
  return static_cast<int16_t>(n);
}
