// first_paint.h - for the programs startup_bench starts: on the first pixels a
// window of the process hands to the window system, report how long it has been
// since the benchmark started the program (its clock reading is in the
// environment) on the descriptor it names, and end the process there.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "probe.h"

inline void ReportFirstPaint() {
  static probe::FlushWatch watch;
  watch.flushed = [](QWidget*, double us) {
    const char* start = std::getenv("VELLUMATE_BENCH_START_US");
    const char* fd = std::getenv("VELLUMATE_BENCH_REPORT_FD");
    if (start && fd) {
      char line[64];
      int n = std::snprintf(line, sizeof line, "%.1f\n", us - std::atof(start));
      if (write(std::atoi(fd), line, static_cast<size_t>(n)) != n) _exit(3);
    }
    _exit(0);
  };
}
