// application.cpp - the Qt application under the layer: made once per process,
// with the menu bar inside each window, no quitting when the last window closes
// (the program decides when it ends), and the Fusion look everywhere, so a window
// looks the same headless and on a desktop.
#include <QApplication>

#include "qt/frames.h"

namespace platform::qt {

void startApplication(int* argc, char** argv) {
  if (QApplication::instance()) return;
  static int fallbackArgc = 1;
  static char name[] = "win16";
  static char* fallbackArgv[] = {name, nullptr};
  if (argc == nullptr || argv == nullptr) {
    argc = &fallbackArgc;
    argv = fallbackArgv;
  }
  QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
  auto* app = new QApplication(*argc, argv);
  app->setQuitOnLastWindowClosed(false);
  app->setStyle(makeLayerStyle());
  app->setDoubleClickInterval(500);
  installInputFilter();
}

}  // namespace platform::qt
