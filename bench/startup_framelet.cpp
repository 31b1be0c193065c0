// startup_framelet.cpp - FRAMELET as its own main() starts it, with its paints
// reported as startup_vellumat's are (first_paint.h), for idle_bench.sh.
#include "boot/boot.h"
#include "capture/framelet.h"
#include "first_paint.h"
#include "kernel/session.h"

int main(int, char** argv) {
  static char cmdLine[] = "";
  int qtArgc = 1;
  HINSTANCE hInstance = platform::startSession(&qtArgc, argv);
  ReportFirstPaint();
  return WinMain(hInstance, 0, cmdLine, SW_SHOWNORMAL) & 0xFF;
}
