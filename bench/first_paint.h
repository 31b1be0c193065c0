// first_paint.h - for the programs startup_bench starts: on the first pixels a
// window of the process hands to the window system, report how long it has been
// since the benchmark started the program (its clock reading is in the
// environment) and what that window shows (the labels of its visible push
// buttons, its size) on the descriptor it names, and end the process there.
#pragma once

#include <unistd.h>

#include <QPushButton>
#include <QString>
#include <cstdio>
#include <cstdlib>

#include "probe.h"

inline void ReportFirstPaint() {
  static probe::FlushWatch watch;
  watch.flushed = [](QWidget* top, double us) {
    const char* start = std::getenv("VELLUMATE_BENCH_START_US");
    const char* fd = std::getenv("VELLUMATE_BENCH_REPORT_FD");
    if (start && fd) {
      // Taken once the clock has stopped: the window's size and its buttons.
      QString buttons;
      for (QPushButton* b : top->findChildren<QPushButton*>())
        if (b->isVisibleTo(top)) buttons += QLatin1Char('|') + b->text().remove(QLatin1Char('&'));
      char line[256];
      int n = std::snprintf(line, sizeof line, "%.1f %dx%d %s\n", us - std::atof(start), top->width(),
                            top->height(), buttons.toUtf8().constData());
      if (n < 0 || n >= static_cast<int>(sizeof line)) _exit(3);
      if (write(std::atoi(fd), line, static_cast<size_t>(n)) != n) _exit(3);
    }
    _exit(0);
  };
}
