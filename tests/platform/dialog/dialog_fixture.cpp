// dialog_fixture.cpp - the owner window and the recording dialog procedure.
#include "dialog_fixture.h"
#include "kernel/session.h"

// Gives the dialog tests a procedure that logs into one shared record, and an owner window to open
// dialogs from. A test sets the answers in dlgLog before the dialog opens; TestDlgProc then fills
// in the rest, and the test reads it back directly or through commandIds.
DialogLog dlgLog;

BOOL FAR PASCAL TestDlgProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG:
      dlgLog.dlg = hDlg;
      dlgLog.initFocus = wParam;
      dlgLog.initParam = lParam;
      if (dlgLog.onInit) dlgLog.onInit(hDlg);
      return dlgLog.initResult;
    case WM_CLOSE:
      ++dlgLog.closes;
      if (!dlgLog.handleClose) return FALSE;
      PostMessage(hDlg, WM_COMMAND, IDCANCEL, 0);
      return TRUE;
    case WM_COMMAND: {
      dlgLog.commands.push_back({wParam, HIWORD(lParam), LOWORD(lParam)});
      bool button =
          wParam == IDOK || wParam == IDCANCEL || wParam == IDC_APPLY || wParam == 200 || wParam == 201;
      // The IDCANCEL posted for WM_CLOSE has lParam 0, so its high word equals BN_CLICKED (0) and
      // it ends the dialog with 2, just as a real click does.
      if (button && HIWORD(lParam) == BN_CLICKED) EndDialog(hDlg, static_cast<int16_t>(wParam));
      return TRUE;
    }
    default:
      return FALSE;
  }
}

static LONG FAR PASCAL OwnerProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  return DefWindowProc(h, m, w, l);
}

HWND makeOwner() {
  WNDCLASS wc = {};
  wc.lpfnWndProc = OwnerProc;
  wc.hInstance = platform::programInstance();
  wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = "DlgTestOwner";
  RegisterClass(&wc);
  HWND h = CreateWindow("DlgTestOwner", "Owner", WS_OVERLAPPEDWINDOW, 100, 80, 400, 300, 0, 0, wc.hInstance,
                        nullptr);
  ShowWindow(h, SW_SHOWNORMAL);
  return h;
}

std::vector<WORD> commandIds(WORD code) {
  std::vector<WORD> out;
  for (const Command& c : dlgLog.commands)
    if (c.code == code) out.push_back(c.id);
  return out;
}
