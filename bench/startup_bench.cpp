// startup_bench.cpp - start-up as a user sees it, on a real display (run it under X;
// bench/run.sh starts Xvfb and a window manager): from the exec of the program to
// the first pixels of its first window handed to the window system, for VELLUMAT
// (its start-up chooser) and for a trivial Qt Widgets program built beside it.
// The runs alternate between the two, and the medians are compared as a ratio.
// Each run's first painted window must show the chooser's three buttons.
//
//   startup_bench [--runs N]   (41 a side unless told)
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "probe.h"

namespace {

// One start of the program: milliseconds to its first paint, or -1; `shown` gets
// what the window of that paint showed (its size and the labels of its buttons).
double startOnce(const std::string& program, std::string* shown) {
  int report[2];
  if (pipe(report) != 0) return -1;
  pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    close(report[0]);
    char fd[16], start[32];
    std::snprintf(fd, sizeof fd, "%d", report[1]);
    setenv("VELLUMATE_BENCH_REPORT_FD", fd, 1);
    std::snprintf(start, sizeof start, "%.1f", probe::nowUs());
    setenv("VELLUMATE_BENCH_START_US", start, 1);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(report[1]);
  char line[256] = {0};
  FILE* from = fdopen(report[0], "r");
  bool got = std::fgets(line, sizeof line, from) != nullptr;
  std::fclose(from);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!got || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  char* rest = nullptr;
  double us = std::strtod(line, &rest);
  std::string what = rest;
  while (!what.empty() && (what.front() == ' ')) what.erase(0, 1);
  while (!what.empty() && (what.back() == '\n' || what.back() == ' ')) what.pop_back();
  *shown = what;
  return us / 1000;
}

// The buttons of a "WxH |A|B|C" report.
std::string buttonsOf(const std::string& shown) {
  size_t space = shown.find(' ');
  return space == std::string::npos ? std::string() : shown.substr(space + 1);
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 41;
  for (int i = 1; i + 1 < argc; i += 2)
    if (std::string(argv[i]) == "--runs") runs = std::atoi(argv[i + 1]);
  if (!std::getenv("DISPLAY")) {
    std::fprintf(stderr, "startup_bench needs a display: run it under X or through bench/run.sh\n");
    return 2;
  }
  std::string self = argv[0];
  std::string dir = self.substr(0, self.find_last_of('/') + 1);
  // Both first paint a small window with the same three buttons: VELLUMAT its
  // start-up chooser, the Qt program its imitation of it. Every run is checked.
  const std::string buttons = "|Business|Index|Invitation";
  struct Side {
    const char* name;
    std::string program;
    std::vector<double> ms;
    std::string shown;
  } sides[] = {{"VELLUMAT to its chooser", dir + "startup_vellumat", {}, {}},
               {"trivial Qt Widgets program", dir + "startup_qt", {}, {}}};
  auto start = [&](Side& s) {
    std::string shown;
    double ms = startOnce(s.program, &shown);
    if (ms < 0) {
      std::fprintf(stderr, "%s did not paint: %s\n", s.name, s.program.c_str());
      return false;
    }
    if (buttonsOf(shown) != buttons) {
      std::fprintf(stderr, "%s first painted a window without the chooser's buttons: %s\n", s.name,
                   shown.c_str());
      return false;
    }
    s.shown = shown;
    s.ms.push_back(ms);
    return true;
  };
  // Once each unmeasured, so both start with the libraries and fonts in the page cache.
  for (Side& s : sides) {
    if (!start(s)) return 2;
    s.ms.clear();
  }
  for (int r = 0; r < runs; ++r)
    for (int k = 0; k < 2; ++k)
      if (!start(sides[(k + r) % 2])) return 2;
  double ours = probe::median(sides[0].ms), peer = probe::median(sides[1].ms);
  std::printf("start-up, exec to the first window's pixels handed to X: %d runs a side, medians\n", runs);
  for (const Side& s : sides) {
    std::vector<double> v = s.ms;
    std::sort(v.begin(), v.end());
    std::printf("  %-28s %7.1f ms   (quartiles %.1f-%.1f; painted %s)\n", s.name, probe::median(v),
                v[v.size() / 4], v[v.size() * 3 / 4], s.shown.c_str());
  }
  std::printf("  VELLUMAT / trivial Qt      %7.2f x    goal <= 1.00 x: %s\n", ours / peer,
              ours <= peer ? "met" : "MISSED");
  return 0;
}
