// procinst.cpp - procedure instances. On this machine a callback needs no thunk, so an
// instance is the procedure itself; the layer only counts the instances that are
// live, so a test can see that every MakeProcInstance has its FreeProcInstance.
#include <map>

#include "kernel/session.h"
#include "win16.h"

namespace {
std::map<FARPROC, int> live;  // instances made and not yet freed, per procedure
}  // namespace

FARPROC FAR PASCAL MakeProcInstance(FARPROC lpProc, HINSTANCE /*hInstance*/) {
  if (lpProc == nullptr) return nullptr;
  ++live[lpProc];
  ++platform::counters().procInstances;
  return lpProc;
}

void FAR PASCAL FreeProcInstance(FARPROC lpProc) {
  auto it = live.find(lpProc);
  if (it == live.end()) return;
  if (--it->second == 0) live.erase(it);
  --platform::counters().procInstances;
}
