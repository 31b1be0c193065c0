// startup_bench.cpp - start-up as a user sees it, on a real display (run it under X;
// bench/run.sh starts Xvfb and a window manager): from the exec of the program to
// the first pixels of its first window handed to the window system, beside a
// trivial Qt Widgets program built with it. Two starts are compared:
//
//   - to the start-up chooser: VELLUMAT without arguments against a small window
//     with the chooser's three buttons; each run's first painted window must show
//     the chooser's buttons;
//   - into a card, as a double click on a card file starts it: VELLUMAT with the
//     worst card (worst_card.h, saved by bench_card) against a window of the same
//     size with a five-menu bar over a canvas; the pixels that count are the
//     first with the card drawn, and every run must show the same card.
//
// The runs alternate between the two programs, and the medians are compared as a
// ratio.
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

// What a run's first counted window showed: "WxH |A|B|C dark=N".
struct Shown {
  std::string size;
  std::string buttons;
  long dark = 0;
  std::string text;
};

Shown parseShown(const std::string& what) {
  Shown s;
  s.text = what;
  size_t space = what.find(' ');
  s.size = what.substr(0, space);
  size_t dark = what.rfind("dark=");
  if (dark != std::string::npos) s.dark = std::atol(what.c_str() + dark + 5);
  if (space != std::string::npos && dark != std::string::npos && dark > space + 1)
    s.buttons = what.substr(space + 1, dark - space - 2);
  return s;
}

// One start of the program: milliseconds to its first counted paint, or -1.
double startOnce(const std::vector<std::string>& argv, long minDark, Shown* shown) {
  int report[2];
  if (pipe(report) != 0) return -1;
  pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    close(report[0]);
    char fd[16], start[32], dark[32];
    std::snprintf(fd, sizeof fd, "%d", report[1]);
    setenv("VELLUMATE_BENCH_REPORT_FD", fd, 1);
    if (minDark > 0) {
      std::snprintf(dark, sizeof dark, "%ld", minDark);
      setenv("VELLUMATE_BENCH_MIN_DARK", dark, 1);
    }
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::snprintf(start, sizeof start, "%.1f", probe::nowUs());
    setenv("VELLUMATE_BENCH_START_US", start, 1);
    execv(args[0], args.data());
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
  *shown = parseShown(what);
  return us / 1000;
}

struct Side {
  const char* name;
  std::vector<std::string> argv;
  long minDark = 0;
  std::vector<double> ms;
  Shown shown;
};

// Interleaved starts of the two sides; `good` checks what each run showed.
bool compare(const char* title, Side (&sides)[2], int runs, double goal,
             bool (*good)(const Side&, const Shown&)) {
  auto start = [&](Side& s) {
    Shown shown;
    double ms = startOnce(s.argv, s.minDark, &shown);
    if (ms < 0) {
      std::fprintf(stderr, "%s did not paint: %s\n", s.name, s.argv[0].c_str());
      return false;
    }
    if (!good(s, shown)) {
      std::fprintf(stderr, "%s first painted a window that is not the one asked for: %s\n", s.name,
                   shown.text.c_str());
      return false;
    }
    s.shown = shown;
    s.ms.push_back(ms);
    return true;
  };
  // Once each unmeasured, so both start with the libraries and fonts in the page cache.
  for (Side& s : sides) {
    if (!start(s)) return false;
    s.ms.clear();
  }
  for (int r = 0; r < runs; ++r)
    for (int k = 0; k < 2; ++k)
      if (!start(sides[(k + r) % 2])) return false;
  double ours = probe::median(sides[0].ms), peer = probe::median(sides[1].ms);
  std::printf("%s: %d runs a side, medians\n", title, runs);
  for (const Side& s : sides) {
    std::vector<double> v = s.ms;
    std::sort(v.begin(), v.end());
    std::printf("  %-30s %7.1f ms   (quartiles %.1f-%.1f; painted %s)\n", s.name, probe::median(v),
                v[v.size() / 4], v[v.size() * 3 / 4], s.shown.text.c_str());
  }
  std::printf("  VELLUMAT / trivial Qt        %7.2f x    goal <= %.2f x: %s\n", ours / peer, goal,
              ours <= goal * peer ? "met" : "MISSED");
  return true;
}

// The chooser's three buttons, on both sides.
bool showsChooser(const Side&, const Shown& shown) {
  return shown.buttons == "|Business|Index|Invitation";
}

// The card, the same in every run, in a window of the size the first run had.
bool showsCard(const Side& side, const Shown& shown) {
  if (!shown.buttons.empty() || shown.dark < side.minDark) return false;
  return side.shown.text.empty() || (shown.size == side.shown.size && shown.dark == side.shown.dark);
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

  Side chooser[2] = {{"VELLUMAT to its chooser", {dir + "startup_vellumat"}, 0, {}, {}},
                     {"trivial Qt Widgets program", {dir + "startup_qt"}, 0, {}, {}}};
  if (!compare("start-up to the chooser, exec to the first window's pixels handed to X", chooser, runs, 0.95,
               showsChooser))
    return 2;

  // The worst card, saved by the program itself; its window's size sets the
  // trivial window's.
  char tmpl[] = "/tmp/vellumate-startup-XXXXXX";
  if (!mkdtemp(tmpl)) return 2;
  std::string cardDir = tmpl, card = cardDir + "/worst.vmd";
  if (std::system(("'" + dir + "bench_card' '" + cardDir + "' --worst >/dev/null 2>&1").c_str()) != 0) {
    std::fprintf(stderr, "bench_card could not save the worst card\n");
    return 2;
  }
  // The worst card's picture alone darkens far more than this.
  const long kCardInk = 2000;
  Side first = {"VELLUMAT card.vmd", {dir + "startup_vellumat", card}, kCardInk, {}, {}};
  Shown shown;
  if (startOnce(first.argv, first.minDark, &shown) < 0 || !showsCard(first, shown)) {
    std::fprintf(stderr, "VELLUMAT did not show the worst card: %s\n", shown.text.c_str());
    return 2;
  }
  Side card2[2] = {{"VELLUMAT into the worst card", first.argv, kCardInk, {}, {}},
                   {"trivial card window", {dir + "startup_qt", "--window", shown.size}, 1, {}, {}}};
  bool ok =
      compare("start-up into a card, exec to the card's pixels handed to X", card2, runs, 1.0, showsCard);
  std::system(("rm -rf '" + cardDir + "'").c_str());
  return ok ? 0 : 2;
}
