// application.cpp - the Qt application under the layer: made once per process,
// with the menu bar inside each window, no quitting when the last window closes
// (the program decides when it ends), the Fusion look everywhere and the classic
// system colours whatever the desktop's theme, so a window looks the same headless
// and on any desktop, and the programs' own drawing (black on white) always
// matches the controls around it.
#include <fontconfig/fontconfig.h>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <QApplication>
#include <QPalette>
#include <cstdlib>
#include <cstring>
#include <string>

#include "qt/frames.h"

// The program's class on the desktop and its desktop entry, when its build names
// them (kernel/main.cpp); the tests' programs have neither.
extern const char* const win16DesktopClass __attribute__((weak));
extern const char* const win16DesktopEntry __attribute__((weak));

namespace platform::qt {

namespace {

// Fontconfig reads its configuration, some sixty files, and the caches of the
// font folders when it is first asked for a font, which Qt does when the first
// window measures its text: about as long as Qt takes to load its display plugin
// and connect to the display. It is read on a thread beside that, kept off the
// processor the program is starting on (the system often puts a new thread
// there, where it would wait behind the start), and is ready by the time the
// first window needs a font. False when no thread could be made; Qt then reads
// the configuration itself, as it otherwise does.
bool startReadingFontConfiguration(pthread_t* thread) {
  auto read = [](void*) -> void* {
    FcInit();
    return nullptr;
  };
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) == 0) {
    cpu_set_t cpus;
    int here = sched_getcpu();
    if (here >= 0 && sched_getaffinity(0, sizeof cpus, &cpus) == 0 && CPU_COUNT(&cpus) > 1 &&
        CPU_ISSET(here, &cpus)) {
      CPU_CLR(here, &cpus);
      pthread_attr_setaffinity_np(&attr, sizeof cpus, &cpus);
    }
    bool started = pthread_create(thread, &attr, read, nullptr) == 0;
    pthread_attr_destroy(&attr);
    if (started) return true;
  }
  return pthread_create(thread, nullptr, read, nullptr) == 0;
}

// In a session without a bus (none named, none at its usual place) the D-Bus
// library tries to start one with dbus-launch when Qt's accessibility first asks
// for the bus, as the first window shows: a fork of the whole program, waited
// for. Where dbus-launch is not installed that try can only fail, so the bus is
// named absent beforehand: the accessibility finds no bus at once, as it would
// after the failed start, and the first window shows sooner. Only on X: the
// offscreen platform asks for no bus, and a Wayland session always has one.
void noteAbsentSessionBus() {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (platform == nullptr || std::strcmp(platform, "xcb") != 0) return;
  if (std::getenv("DBUS_SESSION_BUS_ADDRESS") != nullptr) return;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && *runtime != '\0' && access((std::string(runtime) + "/bus").c_str(), F_OK) == 0)
    return;
  if (access("/usr/bin/dbus-launch", X_OK) == 0) return;
  setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
}

// Every window carries the program's class (WM_CLASS on X), whatever name the
// program was started by (a lower-case link), and its desktop entry, so that a
// dock shows a window beside the program's launcher, with its name and icon.
void nameTheProgram() {
  if (&win16DesktopClass == nullptr || &win16DesktopEntry == nullptr) return;
  QCoreApplication::setApplicationName(QString::fromLatin1(win16DesktopClass));
  QGuiApplication::setDesktopFileName(QString::fromLatin1(win16DesktopEntry));
}

QColor sysColor(int16_t index) {
  DWORD c = GetSysColor(index);
  return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// The system colours are fixed: the palette is made once, and every window and
// the style share it.
QPalette makeClassicPalette() {
  QPalette p;
  const QColor face = sysColor(COLOR_BTNFACE), window = sysColor(COLOR_WINDOW),
               text = sysColor(COLOR_WINDOWTEXT);
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    bool off = g == QPalette::Disabled;
    QColor shown = off ? sysColor(COLOR_GRAYTEXT) : text;
    p.setColor(g, QPalette::Window, window);
    p.setColor(g, QPalette::WindowText, shown);
    p.setColor(g, QPalette::Base, window);
    p.setColor(g, QPalette::AlternateBase, window);
    p.setColor(g, QPalette::Text, shown);
    p.setColor(g, QPalette::PlaceholderText, sysColor(COLOR_GRAYTEXT));
    p.setColor(g, QPalette::Button, face);
    p.setColor(g, QPalette::ButtonText, off ? sysColor(COLOR_GRAYTEXT) : sysColor(COLOR_BTNTEXT));
    p.setColor(g, QPalette::BrightText, Qt::white);
    p.setColor(g, QPalette::Light, Qt::white);
    p.setColor(g, QPalette::Midlight, face.lighter(115));
    p.setColor(g, QPalette::Mid, sysColor(COLOR_BTNSHADOW));
    p.setColor(g, QPalette::Dark, sysColor(COLOR_BTNSHADOW));
    p.setColor(g, QPalette::Shadow, Qt::black);
    p.setColor(g, QPalette::Highlight, sysColor(COLOR_HIGHLIGHT));
    p.setColor(g, QPalette::HighlightedText, sysColor(COLOR_HIGHLIGHTTEXT));
    p.setColor(g, QPalette::ToolTipBase, window);
    p.setColor(g, QPalette::ToolTipText, text);
    p.setColor(g, QPalette::Link, QColor(0, 0, 255));
    p.setColor(g, QPalette::LinkVisited, QColor(128, 0, 128));
  }
  return p;
}

}  // namespace

QPalette classicPalette() {
  static const QPalette palette = makeClassicPalette();
  return palette;
}

void startApplication(int* argc, char** argv) {
  if (QApplication::instance()) return;
  static int fallbackArgc = 1;
  static char name[] = "win16";
  static char* fallbackArgv[] = {name, nullptr};
  if (argc == nullptr || argv == nullptr) {
    argc = &fallbackArgc;
    argv = fallbackArgv;
  }
  chooseDisplayPlatform();
  noteAbsentSessionBus();
  QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
  pthread_t fonts;
  bool readingFonts = startReadingFontConfiguration(&fonts);
  auto* app = new QApplication(*argc, argv);
  nameTheProgram();
  app->setQuitOnLastWindowClosed(false);
  app->setStyle(makeLayerStyle());
  app->setPalette(classicPalette());
  app->setDoubleClickInterval(500);
  installInputFilter();
  installAccessibility();
  if (readingFonts) pthread_join(fonts, nullptr);
}

}  // namespace platform::qt
