// first_paint.h - for the programs startup_bench starts: on the first pixels a
// window of the process hands to the window system, report how long it has been
// since the benchmark started the program (its clock reading is in the
// environment) and what that window shows (the labels of its visible push
// buttons, its size, how many of its pixels are dark) on the descriptor it names,
// and end the process there. With VELLUMATE_BENCH_MIN_DARK=N in the environment
// the first pixels that count are those of a window with at least N dark pixels:
// a card window counts once its card is drawn. With VELLUMATE_BENCH_STAY set the
// program goes on and reports every later paint the same way (idle_bench.sh).
#pragma once

#include <unistd.h>

#include <QImage>
#include <QPushButton>
#include <QString>
#include <cstdio>
#include <cstdlib>

#include "probe.h"

// Pixels of the window darker than mid-grey, as it shows now.
inline long DarkPixels(QWidget* top) {
  QImage img = top->grab().toImage().convertToFormat(QImage::Format_RGB32);
  long dark = 0;
  for (int y = 0; y < img.height(); ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    for (int x = 0; x < img.width(); ++x) dark += qGray(row[x]) < 128;
  }
  return dark;
}

inline void ReportFirstPaint() {
  static probe::FlushWatch watch;
  static const char* minDark = std::getenv("VELLUMATE_BENCH_MIN_DARK");
  static const bool stay = std::getenv("VELLUMATE_BENCH_STAY") != nullptr;
  watch.flushed = [](QWidget* top, double us) {
    const char* start = std::getenv("VELLUMATE_BENCH_START_US");
    const char* fd = std::getenv("VELLUMATE_BENCH_REPORT_FD");
    if (start && fd) {
      // Taken once the clock has stopped: the window's size, its buttons and its ink.
      long dark = DarkPixels(top);
      if (minDark && dark < std::atol(minDark)) return;
      QString buttons;
      for (QPushButton* b : top->findChildren<QPushButton*>())
        if (b->isVisibleTo(top)) buttons += QLatin1Char('|') + b->text().remove(QLatin1Char('&'));
      char line[256];
      int n = std::snprintf(line, sizeof line, "%.1f %dx%d %s dark=%ld\n", us - std::atof(start),
                            top->width(), top->height(), buttons.toUtf8().constData(), dark);
      if (n < 0 || n >= static_cast<int>(sizeof line)) _exit(3);
      if (write(std::atoi(fd), line, static_cast<size_t>(n)) != n) _exit(3);
    }
    if (!stay) _exit(0);
  };
}
