// spy.h - a window procedure for the layer's tests that records every message it
// gets and otherwise behaves like a plain program window.
#pragma once

#include <vector>

#include "win16.h"

struct SpyMsg {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

struct Spy {
  std::vector<SpyMsg> log;
  LONG answer = 0;  // what WM_USER+1 returns
  bool refuseCreate = false;
  bool keepOpen = false;   // WM_CLOSE does not destroy
  CREATESTRUCT created{};  // copy of the last WM_CREATE's record
  bool gotCreate = false;
  // Extra behaviour a test plugs in; returns true when it handled the message.
  bool (*extra)(HWND, UINT, WPARAM, LPARAM, LONG*) = nullptr;

  void clear() { log.clear(); }
  int count(UINT m) const {
    int n = 0;
    for (auto& e : log) n += e.message == m;
    return n;
  }
  const SpyMsg* find(UINT m) const {
    for (auto& e : log)
      if (e.message == m) return &e;
    return nullptr;
  }
};

inline Spy& spy() {
  static Spy s;
  return s;
}

inline LONG FAR PASCAL SpyProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  spy().log.push_back({h, m, w, l});
  LONG r = 0;
  if (spy().extra && spy().extra(h, m, w, l, &r)) return r;
  switch (m) {
    case WM_CREATE:
      spy().gotCreate = true;
      spy().created = *static_cast<const CREATESTRUCT*>(FARPTR(l));
      return spy().refuseCreate ? -1 : 0;
    case WM_USER + 1:
      return spy().answer;
    case WM_CLOSE:
      if (spy().keepOpen) return 0;
      break;
    default:
      break;
  }
  return DefWindowProc(h, m, w, l);
}

inline WNDCLASS spyClass(const char* name, WORD style) {
  WNDCLASS wc{};
  wc.style = style;
  wc.lpfnWndProc = SpyProc;
  wc.hbrBackground = COLOR_WINDOW + 1;
  wc.lpszClassName = name;
  return wc;
}

inline void registerSpy(const char* name, WORD style = 0) {
  WNDCLASS wc = spyClass(name, style);
  RegisterClass(&wc);
}
