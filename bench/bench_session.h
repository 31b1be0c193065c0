// bench_session.h - one headless session per benchmark process, shared by the
// benchmarks, a helper that runs VELLUMAT's WinMain as a later instance when a
// previous run left the window class registered, and the largest card picture.
#pragma once

#include <vector>

#include "canvas/paint.h"
#include "shell/state.h"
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

// The largest picture a paste keeps (512 x 1000 pixels, 64,000 bytes of bits), in a
// pattern that no run-length shortcut can take, stretched over the card.
inline void FillPasteLimitPicture() {
  const int16_t w = 512, h = 1000;
  std::vector<unsigned char> bits(static_cast<size_t>(h) * (w / 8));
  for (size_t i = 0; i < bits.size(); i++) bits[i] = static_cast<unsigned char>(i * 13);
  NewCardBitmap(w, h);
  SetBitmapBits(hCardBits, static_cast<LONG>(bits.size()), bits.data());
  sys.imagePresent = 1;
  SetRect(&imageRectLP, 0, 0, 4680, -2520);
}
