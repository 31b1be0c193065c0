// progress.cpp - module PRINT, its progress side: the progress dialog PRABORT,
// the abort procedure and the paper prompt PFEED.
//
// The print job creates PRABORT modeless, owned by the main window, and registers
// PrintAbortProc with the printer. The platform calls the procedure while a page is
// output; it empties the message queue without waiting, so the dialog's Cancel
// reaches the program in the middle of a page. Cancel there, or "Cancel Print" in
// the paper prompt, sets printerAbort, and the job stops drawing and ends its
// page. The flag starts out clear when each job's progress dialog opens. Start
// reading at PrintAbortProc.
#include "print/progress.h"

#include "print/internal.h"
#include "resources/vellumat_res.h"
#include "shell/dialogs.h"
#include "shell/state.h"

int16_t printerAbort = 0;

// Never waits: it serves what is queued and gives the page output back.
BOOL FAR PASCAL PrintAbortProc(HDC hPr, int16_t code) {
  MSG msg;

  (void)hPr;
  (void)code;
  while (!printerAbort) {
    if (!PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) break;
    if (hDlgPRABORT != 0 && IsDialogMessage(hDlgPRABORT, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return !printerAbort;
}

BOOL FAR PASCAL PRABORTMsgProc(HWND hWndDlg, UINT Message, WPARAM wParam, LPARAM lParam) {
  (void)lParam;
  switch (Message) {
    case WM_INITDIALOG:
      CwCenter(hWndDlg, 0);
      printerAbort = 0;
      return TRUE;

    case WM_CLOSE:
      PostMessage(hWndDlg, WM_COMMAND, IDCANCEL, 0);
      return TRUE;

    case WM_COMMAND:
      if (wParam == IDCANCEL) {
        // The job releases the dialog's procedure instance once, at its end.
        DestroyWindow(hWndDlg);
        hDlgPRABORT = 0;
        printerAbort = 1;
        return TRUE;
      }
      return FALSE;

    case WM_CONTEXTHELP:
      WinHelp(hWndDlg, szarHelpFile, HELP_CONTEXT, HELPID_PRABORT);
      return TRUE;
  }
  return FALSE;
}

// 1 for Continue, 0 for Cancel Print or the close box.
BOOL FAR PASCAL PFEEDMsgProc(HWND hWndDlg, UINT Message, WPARAM wParam, LPARAM lParam) {
  (void)lParam;
  switch (Message) {
    case WM_INITDIALOG:
      CwCenter(hWndDlg, 0);
      return TRUE;

    case WM_CLOSE:
      PostMessage(hWndDlg, WM_COMMAND, IDCANCEL, 0);
      return TRUE;

    case WM_COMMAND:
      switch (wParam) {
        case IDOK:
          EndDialog(hWndDlg, 1);
          return TRUE;
        case IDCANCEL:
          EndDialog(hWndDlg, 0);
          return TRUE;
      }
      return FALSE;

    case WM_CONTEXTHELP:
      WinHelp(hWndDlg, szarHelpFile, HELP_CONTEXT, HELPID_PFEED);
      return TRUE;
  }
  return FALSE;
}

// A prompt that cannot be shown (DialogBox answers -1) lets the job go on.
void PromptPaperLoad(HWND hWnd) {
  DLGPROC lpProc;
  int16_t nResult;

  lpProc = MakeProcInstance(PFEEDMsgProc, hInst);
  nResult = DialogBox(hInst, "PFEED", hWnd, lpProc);
  FreeProcInstance(lpProc);
  if (nResult == 0) printerAbort = 1;
}
