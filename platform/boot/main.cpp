// main.cpp - the process entry of every program: start the layer, call WinMain with
// the program's instance and its command line, and end with its exit code.
//
// The arguments reach WinMain as one command line, as on the original platform:
// each argument that holds a blank, a tab or a quote is quoted so that the program
// can split the line back into exactly these arguments (a quote inside is written
// \", backslashes before a quote or the closing quote are doubled).
//
// Without an X server to show windows on (DISPLAY not set or not answering, also
// in a Wayland session without Xwayland) a program runs on Qt's offscreen platform
// only when it says its command line shows no window (WinCmdLineNeedsDesktop
// answers FALSE, for instance for a print from the command line); otherwise it
// ends at once with a message that names what is missing.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "boot/boot.h"
#include "kernel/session.h"
#include "win16.h"

// A program may define this to tell whether a command line needs the desktop; a
// program that does not define it always needs it.
BOOL PASCAL WinCmdLineNeedsDesktop(LPCSTR lpszCmdLine) __attribute__((weak));

// The build names the program's window class on the desktop and the desktop entry
// it is installed with; the layer gives every window of the program both.
#if defined(WIN16_DESKTOP_CLASS) && defined(WIN16_DESKTOP_ENTRY)
extern const char* const win16DesktopClass = WIN16_DESKTOP_CLASS;
extern const char* const win16DesktopEntry = WIN16_DESKTOP_ENTRY;
#endif

namespace {

void appendQuoted(std::string& line, const char* arg) {
  if (*arg != '\0' && std::strpbrk(arg, " \t\n\v\"") == nullptr) {
    line += arg;
    return;
  }
  line += '"';
  for (const char* p = arg;; ++p) {
    size_t backslashes = 0;
    while (*p == '\\') {
      ++backslashes;
      ++p;
    }
    if (*p == '\0') {
      line.append(backslashes * 2, '\\');
      break;
    }
    if (*p == '"') {
      line.append(backslashes * 2 + 1, '\\');
      line += '"';
    } else {
      line.append(backslashes, '\\');
      line += *p;
    }
  }
  line += '"';
}

const char* programName(const char* argv0) {
  const char* slash = argv0 ? std::strrchr(argv0, '/') : nullptr;
  return slash ? slash + 1 : (argv0 ? argv0 : "program");
}

}  // namespace

int main(int argc, char** argv) {
  platform::installDesktop();
  int helped = platform::runAsHelper();
  if (helped >= 0) return helped;
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    appendQuoted(line, argv[i]);
  }
  std::string cmdLine = line;  // WinMain may write into its copy

  bool needsDesktop = WinCmdLineNeedsDesktop == nullptr || WinCmdLineNeedsDesktop(cmdLine.c_str());
  platform::setWindowless(!needsDesktop);
  std::string missing = platform::missingDesktop();
  if (!missing.empty()) {
    if (needsDesktop) {
      std::fprintf(stderr, "%s: %s\n", programName(argv[0]), missing.c_str());
      return 1;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  }

  // Qt sees only the program's name, so no argument is taken for an option of its own.
  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  HINSTANCE hInstance = platform::startSession(&qtArgc, qtArgv);
  int code = WinMain(hInstance, 0, cmdLine.data(), SW_SHOWNORMAL);
  platform::endSession();
  return code & 0xFF;
}
