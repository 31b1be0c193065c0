// application.cpp - the Qt application under the layer.
//
// FIXME: skeleton only; the Qt side of windows, input and menus fills this in.
#include <QApplication>

namespace platform::qt {

void startApplication(int* argc, char** argv) {
  static int fallbackArgc = 1;
  static char name[] = "win16";
  static char* fallbackArgv[] = {name, nullptr};
  if (argc == nullptr || argv == nullptr) {
    argc = &fallbackArgc;
    argv = fallbackArgv;
  }
  new QApplication(*argc, argv);
}

}  // namespace platform::qt
