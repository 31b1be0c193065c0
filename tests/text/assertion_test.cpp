// assertion_test.cpp - a font for painting a text line that cannot be made: the
// "ASSERTION FAILED" box names the expression, the module and the line, and the
// program ends. Run as a death test, since the program really ends its process.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "gdi/objects.h"
#include "shell/state.h"
#include "tests/canvas/card_fixture.h"
#include "text/text.h"

using platform::testing::Session;

namespace {

// The texts of the box that is up: its caption and its static texts.
std::string shownBox() {
  HWND box = GetActiveWindow();
  char text[256];
  GetWindowText(box, text, sizeof text);
  std::string shown = text;
  for (HWND h = GetWindow(box, GW_CHILD); h != 0; h = GetWindow(h, GW_HWNDNEXT)) {
    GetWindowText(h, text, sizeof text);
    shown += std::string("|") + text;
  }
  return shown;
}

void paintWithoutFonts() {
  Session s;
  card::usePrinter(s);
  s.then([&] { s.key(VK_RETURN); });
  s.then([&] {
    EditTextObject(hWndMain, -1, "a line", 0, 0);
    platform::gdi::setFontsRefused(true);
    InvalidateRect(hWndMain, NULL, TRUE);  // the next paint builds the line's font
  });
  s.then([&] {
    std::fprintf(stderr, "box: %s\n", shownBox().c_str());
    s.key(VK_RETURN);
  });
  s.runProgram(WinMain);
}

}  // namespace

TEST(AssertionFailedDeathTest, AFontThatCannotBeMadeIsToldAndEndsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(paintWithoutFonts(), ::testing::ExitedWithCode(1),
              "box: ASSERTION FAILED\\|.*Expression hFont != NULL, File text.cpp, Line [0-9]+");
}
