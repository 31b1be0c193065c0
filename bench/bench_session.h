// bench_session.h - one headless session per benchmark process, shared by the
// benchmarks, and a helper that runs VELLUMAT's WinMain as a later instance when a
// previous run left the window class registered.
#pragma once

#include "testing/harness.h"
#include "win16.h"

inline platform::testing::Session& BenchSession() {
  static platform::testing::Session session;
  return session;
}

inline int RunVellumat(platform::testing::Session& s) {
  WNDCLASS wc;
  HINSTANCE prev = GetClassInfo(s.instance(), "VELLUMAT", &wc) ? s.instance() : 0;
  return s.runProgram(WinMain, prev);
}
