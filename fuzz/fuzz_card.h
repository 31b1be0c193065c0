// fuzz_card.h - what the fuzz targets share: one headless session for the whole
// run, VELLUMAT's main window set up as at start-up, and the input as a file.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "canvas/paint.h"
#include "shell/internal.h"
#include "shell/state.h"
#include "shell/vellumat.h"
#include "testing/harness.h"
#include "win16.h"

inline platform::testing::Session& FuzzSession() {
  static platform::testing::Session session;
  return session;
}

// The program as WinMain sets it up: class, main window, card.
inline void StartVellumat() {
  platform::testing::Session& s = FuzzSession();
  if (chdir(s.tempDir().c_str()) != 0) abort();
  hInst = s.instance();
  lstrcpy(szarAppName, "VELLUMAT");
  if (nCwRegisterClasses() != 0) abort();
  hWndMain = CreateWindow(szarAppName, "Vellumate", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, 0, 0, hInst, NULL);
  if (hWndMain == 0) abort();
  sys.cardType = CARD_BUSINESS;
  // Hidden, as before the first ShowWindow: the reader's repaints cost nothing.
  InitProgram(hWndMain, hInst);
}

inline void WriteInput(const char* name, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(name, "wb");
  if (f == nullptr) abort();
  if (size != 0 && std::fwrite(data, 1, size, f) != size) abort();
  std::fclose(f);
}
