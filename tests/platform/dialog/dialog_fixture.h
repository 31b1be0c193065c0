// dialog_fixture.h - what the dialog tests share: an owner window, a dialog
// procedure that writes down what it gets, and the ids of dialog_test.rc.
#pragma once

#include <functional>
#include <vector>

#include "testing/harness.h"
#include "win16.h"

constexpr int IDC_NAME = 100;
constexpr int IDC_NUMBER = 101;
constexpr int IDC_CHECK = 102;
constexpr int IDC_AUTO = 103;
constexpr int IDC_APPLY = 104;

struct Command {
  WORD id;
  WORD code;
  HWND from;
};

// What the test procedure saw, and how it answers.
struct DialogLog {
  HWND dlg = 0;
  WPARAM initFocus = 0;
  LPARAM initParam = 0;
  BOOL initResult = TRUE;
  std::function<void(HWND)> onInit;
  bool handleClose = true;  // WM_CLOSE posts IDCANCEL, as the programs' dialogs do
  int closes = 0;
  std::vector<Command> commands;
};

extern DialogLog dlgLog;

BOOL FAR PASCAL TestDlgProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);

inline FARPROC asFarProc(DLGPROC p) {
  return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(p));
}

// A shown top-level window of a program class, at (100, 80) with a 400 x 300 window rectangle.
HWND makeOwner();

// The commands the procedure got with this notification code.
std::vector<WORD> commandIds(WORD code);
