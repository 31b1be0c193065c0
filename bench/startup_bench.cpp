// startup_bench.cpp - start-up as a user sees it, on a real display (run it under X;
// bench/run.sh starts Xvfb and a window manager): from the exec of the program to
// the first pixels of its first window handed to the window system, for VELLUMAT
// (its start-up chooser) and for a trivial Qt Widgets program built beside it.
// The runs alternate between the two, and the medians are compared as a ratio.
//
//   startup_bench [--runs N]
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "probe.h"

namespace {

// One start of the program: milliseconds to its first paint, or -1.
double startOnce(const std::string& program) {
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
  char line[64] = {0};
  FILE* from = fdopen(report[0], "r");
  bool got = std::fgets(line, sizeof line, from) != nullptr;
  std::fclose(from);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!got || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return std::atof(line) / 1000;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 21;
  for (int i = 1; i + 1 < argc; i += 2)
    if (std::string(argv[i]) == "--runs") runs = std::atoi(argv[i + 1]);
  if (!std::getenv("DISPLAY")) {
    std::fprintf(stderr, "startup_bench needs a display: run it under X or through bench/run.sh\n");
    return 2;
  }
  std::string self = argv[0];
  std::string dir = self.substr(0, self.find_last_of('/') + 1);
  struct Side {
    const char* name;
    std::string program;
    std::vector<double> ms;
  } sides[] = {{"VELLUMAT to its chooser", dir + "startup_vellumat", {}},
               {"trivial Qt Widgets program", dir + "startup_qt", {}}};
  // Once each unmeasured, so both start with the libraries and fonts in the page cache.
  for (Side& s : sides)
    if (startOnce(s.program) < 0) {
      std::fprintf(stderr, "%s did not paint: %s\n", s.name, s.program.c_str());
      return 2;
    }
  for (int r = 0; r < runs; ++r)
    for (int k = 0; k < 2; ++k) {
      Side& s = sides[(k + r) % 2];
      double ms = startOnce(s.program);
      if (ms < 0) {
        std::fprintf(stderr, "%s did not paint\n", s.name);
        return 2;
      }
      s.ms.push_back(ms);
    }
  double ours = probe::median(sides[0].ms), peer = probe::median(sides[1].ms);
  std::printf("start-up, exec to the first window's pixels handed to X: %d runs a side, medians\n", runs);
  std::printf("  %-28s %7.1f ms\n", sides[0].name, ours);
  std::printf("  %-28s %7.1f ms\n", sides[1].name, peer);
  std::printf("  VELLUMAT / trivial Qt      %7.2f x    goal <= 1.00 x: %s\n", ours / peer,
              ours <= peer ? "met" : "MISSED");
  return 0;
}
