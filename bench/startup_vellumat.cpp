// startup_vellumat.cpp - VELLUMAT as its own main() starts it, with one addition:
// the first pixels on the display (the start-up chooser's) are reported to
// startup_bench and end the run (first_paint.h).
#include "boot/boot.h"
#include "first_paint.h"
#include "kernel/session.h"
#include "win16.h"

int main(int argc, char** argv) {
  HINSTANCE hInstance = platform::startSession(&argc, argv);
  ReportFirstPaint();
  static char cmdLine[] = "";
  return WinMain(hInstance, 0, cmdLine, SW_SHOWNORMAL) & 0xFF;
}
