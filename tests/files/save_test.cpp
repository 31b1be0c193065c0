// save_test.cpp - the title bar and the program's message boxes.
#include "files/save.h"

#include <gtest/gtest.h>

#include <string>

#include "shell/state.h"
#include "testing/harness.h"

using platform::testing::Session;

namespace {

// Leaves all messages to the default handling, so what the tests see comes from the functions
// under test and not from the program's own window.
LONG FAR PASCAL PlainProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(hWnd, msg, wParam, lParam);
}

HWND makeWindow(Session& s) {
  WNDCLASS wc = {};
  wc.lpfnWndProc = PlainProc;
  wc.hInstance = s.instance();
  wc.lpszClassName = "SAVETEST";
  RegisterClass(&wc);
  HWND hWnd = CreateWindow("SAVETEST", "", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, 0, 0, s.instance(), NULL);
  ShowWindow(hWnd, SW_SHOWNORMAL);
  return hWnd;
}

}  // namespace

TEST(SetTitle, ShowsTheCardsNameOrUntitled) {
  Session s;
  HWND hWnd = makeWindow(s);
  // The longest title is 13 + 80 + 1 = 94 characters, and it must come out uncut.
  std::string longName(80, 'N');
  struct Case {
    const char* name;
    int16_t untitled;
    std::string filename;
    std::string title;
  } cases[] = {
      {"new card", 1, "*.vmd", "Vellumate - (Untitled)"},
      {"untitled wins over a kept name", 1, "CARD1.vmd", "Vellumate - (Untitled)"},
      {"saved card", 0, "CARD1.vmd", "Vellumate - (CARD1.vmd)"},
      {"longest name", 0, longName, "Vellumate - (" + longName + ")"},
  };
  for (const Case& c : cases) {
    // Both globals are set before the call because SetTitle reads them. The flag decides: with
    // untitled at 1 the name is ignored, even "CARD1.vmd".
    untitled = c.untitled;
    lstrcpy(cardFilename, c.filename.c_str());
    SetTitle(hWnd);
    EXPECT_EQ(s.windowText(hWnd), c.title) << "case " << c.name;
  }
}

TEST(MessageBoxes, AlertIsAWarningWithOneButton) {
  Session s;
  HWND hWnd = makeWindow(s);
  EnableWindow(hWnd, FALSE);
  // Queued first, because Alert does not return until the box is answered.
  s.then([&] { s.key(VK_RETURN); });
  EXPECT_EQ(Alert(hWnd, "Cannot Access Printer"), IDOK);
  ASSERT_EQ(s.records().messageBoxes.size(), 1u);
  const auto& box = s.records().messageBoxes[0];
  EXPECT_EQ(box.text, "Cannot Access Printer");
  EXPECT_EQ(box.caption, "Vellumate");
  // 0x30 is MB_ICONEXCLAMATION with MB_OK, whose value is 0.
  EXPECT_EQ(box.style, 0x30);
  EXPECT_EQ(box.owner, hWnd);
}

TEST(MessageBoxes, QuestionAnswersYesNoOrCancel) {
  Session s;
  HWND hWnd = makeWindow(s);
  struct Case {
    const char* name;
    int vk;
    int16_t answer;
  } cases[] = {
      {"Enter takes Yes", VK_RETURN, IDYES},
      {"N is No", 'N', IDNO},
      {"Esc is Cancel", VK_ESCAPE, IDCANCEL},
  };
  for (const Case& c : cases) {
    s.then([&] { s.key(c.vk); });
    EXPECT_EQ(Question(hWnd, "Save current changes?"), c.answer) << "case " << c.name;
    // The session is shared by the cases and its records add up, so the newest box is the last
    // one.
    const auto& box = s.records().messageBoxes.back();
    EXPECT_EQ(box.caption, "Vellumate") << "case " << c.name;
    // 0x23 is MB_ICONQUESTION (0x20) plus MB_YESNOCANCEL (3). No default button bit is set, so the
    // first button, Yes, takes Enter.
    EXPECT_EQ(box.style, 0x23) << "case " << c.name;
  }
}
