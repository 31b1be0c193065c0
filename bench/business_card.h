// business_card.h - the business card of the print benchmarks: a 96 x 48 black
// picture placed 1 x 0.5 inch, two plain lines, an auto number counting from 1 and
// an auto-text line fed from a 1,000-element file, all in DejaVu Sans 12 points.
// Put together through the program's own routines, once VELLUMAT's main window is
// up; print_bench prints it in-process and bench_card saves it as a card file for
// the command-line print.
#pragma once

#include <fstream>
#include <string>

#include "canvas/paint.h"
#include "fonts/fonts.h"
#include "fonts/internal.h"
#include "print/print.h"
#include "shell/state.h"
#include "shell/vellumat.h"
#include "text/autotext.h"
#include "text/text.h"
#include "win16.h"

inline void AddBenchLine(const char* text, int16_t slot, int16_t type) {
  EditTextObject(hWndMain, -1, text, slot, 0);
  cardText[sys.textObjectCount - 1].type = type;
  cardText[sys.textObjectCount - 1].autoNumVal = 1;
  cardText[sys.textObjectCount - 1].autoNumInc = 1;
}

// The names, "Person 1" to "Person 1000", two a line, in the auto-text file NAMES.
inline void WriteBenchNames(const std::string& names) {
  std::ofstream f(names);
  for (int i = 1; i <= 1000; i++) f << "Person " << i << (i % 2 ? "," : "\r\n");
}

// The same card every time: the program's globals outlive a run in a process, so
// the lines of a previous card are dropped first. The auto-text file is
// DIR/names.txt.
inline void SetUpBenchCard(const std::string& dir) {
  sys.textObjectCount = 0;
  NewCardBitmap(96, 48);
  PatBlt(hMemDC, 0, 0, 1440, -720, BLACKNESS);
  actualImageLP = {1440, -720};
  SetRect(&imageRectLP, 2880, -180, 4320, -900);
  sys.imagePresent = 1;
  boldFont = italicFont = underLineFont = 0;
  CreateMatchingFont("DejaVu Sans", 249);  // 12 points, as Select Font makes it
  AddBenchLine("Ann Example", 1, TEXT_PLAIN);
  AddBenchLine("Sales Director", 2, TEXT_PLAIN);
  AddBenchLine("#1", 3, TEXT_AUTO_NUMBER);
  AddBenchLine("AUTO TEXT Line #1", 4, TEXT_AUTO_TEXT);
  std::string names = dir + "/names.txt";
  WriteBenchNames(names);
  lstrcpy(textFilename, names.c_str());
}
