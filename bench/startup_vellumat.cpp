// startup_vellumat.cpp - VELLUMAT as its own main() starts it, with one addition:
// the first pixels on the display (the start-up chooser's, or the card window's
// when a card file is named) are reported to startup_bench and end the run
// (first_paint.h).
#include <cstdio>

#include "boot/boot.h"
#include "first_paint.h"
#include "kernel/session.h"
#include "win16.h"

int main(int argc, char** argv) {
  static char cmdLine[1024] = "";
  if (argc > 1) std::snprintf(cmdLine, sizeof cmdLine, "%s", argv[1]);
  int qtArgc = 1;  // Qt sees only the program's name, as the layer's main() has it
  HINSTANCE hInstance = platform::startSession(&qtArgc, argv);
  ReportFirstPaint();
  return WinMain(hInstance, 0, cmdLine, SW_SHOWNORMAL) & 0xFF;
}
