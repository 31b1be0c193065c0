// main.cpp - the process entry of every program: start the layer, call WinMain with
// the program's instance, and end with its exit code. Programs take no arguments.
#include "kernel/session.h"
#include "win16.h"

int main(int argc, char** argv) {
  HINSTANCE hInstance = platform::startSession(&argc, argv);
  static char cmdLine[] = "";
  int code = WinMain(hInstance, 0, cmdLine, SW_SHOWNORMAL);
  return code & 0xFF;
}
