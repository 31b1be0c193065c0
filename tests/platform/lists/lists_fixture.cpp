// lists_fixture.cpp - the recording dialog procedure and the helpers of lists_fixture.h.
#include "lists_fixture.h"
#include "kernel/session.h"

#include <gtest/gtest.h>

// Handlers and tests share this one log. Nothing here empties it, so a second dialog appends its
// notifications to those of the first.
ListsLog listsLog;

namespace {

BOOL FAR PASCAL ListsDlgProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG:
      listsLog.dlg = hDlg;
      if (listsLog.onInit) listsLog.onInit(hDlg);
      return TRUE;
    case WM_COMMAND:
      // Win16 packs a notification as control id in wParam, code in the high word of lParam and
      // control window in the low word.
      listsLog.commands.push_back({wParam, HIWORD(lParam), LOWORD(lParam)});
      if ((wParam == IDOK || wParam == IDCANCEL) && HIWORD(lParam) == BN_CLICKED)
        EndDialog(hDlg, static_cast<int16_t>(wParam));
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

int16_t runDialog(const char* name) {
  return DialogBox(platform::programInstance(), name, 0,
                   reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(ListsDlgProc)));
}

// Works only while the dialog is up, since dlg is set at WM_INITDIALOG and keeps the old handle
// afterwards.
HWND item(int id) {
  return GetDlgItem(listsLog.dlg, static_cast<int16_t>(id));
}

std::vector<WORD> codesFrom(int id) {
  std::vector<WORD> out;
  for (const Notification& n : listsLog.commands)
    if (n.id == id) out.push_back(n.code);
  return out;
}

std::vector<std::string> rowsOf(HWND list) {
  std::vector<std::string> out;
  // An error result of LB_ERR is -1, so the loop is skipped and the result is empty.
  LONG n = SendMessage(list, LB_GETCOUNT, 0, 0);
  for (LONG i = 0; i < n; ++i) {
    // LB_GETTEXT takes no buffer size, so rows must stay within 255 characters plus the
    // terminator.
    char buf[256] = {};
    SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), MAKEFARPTR(buf));
    out.push_back(buf);
  }
  return out;
}

std::string textOf(HWND hwnd) {
  char buf[256] = {};
  SendMessage(hwnd, WM_GETTEXT, sizeof buf, MAKEFARPTR(buf));
  return buf;
}

void clickRow(platform::testing::Session& s, HWND list, int row) {
  RECT r{};
  // A failed ASSERT returns from this function, so a bad row is never clicked.
  ASSERT_NE(SendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(row), MAKEFARPTR(&r)), LB_ERR)
      << "row " << row;
  s.click(list, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
}
