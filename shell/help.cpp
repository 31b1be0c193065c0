// help.cpp - context help of VELLUMAT.
//
// F1 on a menu: WM_MENUSELECT keeps what is highlighted in hHelpMenu; when the
// menu waits for input with F1 down (WM_ENTERIDLE), help mode begins and
// WM_CONTEXTHELP is posted. MenuHelpContext finds the highlighted thing on the
// menu bar: a popup gets its topic at once, a command is chosen by a posted Enter
// key, and the WM_COMMAND it brings is turned into a help request by
// HelpModeCommand instead of being carried out.
//
// F1 in a dialog: MainHookProc sees the key in the dialog's loop and posts
// WM_CONTEXTHELP to the parent of the focused control, the dialog, which shows its
// own topic. Start reading at MenuHelpContext.
#include "shell/help.h"

#include "resources/vellumat_res.h"
#include "shell/dialogs.h"
#include "shell/internal.h"
#include "shell/state.h"

// Popups are numbered like the commands: 1000 * (position + 1).
#define MENU_NUMBER_STEP 1000
#define MENU_ITEM_STEP 50
#define NOT_A_COMMAND 0xFFFF

BOOL bHelpFlag = 0;
WORD hHelpMenu = 0;
static HOOKPROC lpfnMainHookProc = NULL;  // the procedure instance of MainHookProc
static HOOKPROC lpfnMainDefProc = NULL;   // the hook installed before ours

static void ChooseHighlightedCommand(HWND hWnd);
static BOOL bSearchPopup(HWND hWnd, HMENU hPopup, int16_t nBarPos);

DWORD FAR PASCAL MainHookProc(int16_t nCode, WPARAM Param1, LPARAM Param2) {
  LPMSG lpMsg = (LPMSG)FARPTR(Param2);

  // The key message's window is the focused control; its parent is the dialog.
  if (nCode == MSGF_DIALOGBOX && lpMsg != NULL && lpMsg->message == WM_KEYDOWN && lpMsg->wParam == VK_F1)
    PostMessage(GetParent(lpMsg->hwnd), WM_CONTEXTHELP, 0, 0);

  DefHookProc(nCode, Param1, Param2, &lpfnMainDefProc);
  return 0;
}

void InstallMainHook(void) {
  lpfnMainHookProc = MakeProcInstance(MainHookProc, hInst);
  lpfnMainDefProc = SetWindowsHook(WH_MSGFILTER, lpfnMainHookProc);
}

void RemoveMainHook(void) {
  if (lpfnMainHookProc == NULL) return;
  UnhookWindowsHook(WH_MSGFILTER, lpfnMainHookProc);
  FreeProcInstance(lpfnMainHookProc);
  lpfnMainHookProc = NULL;
}

void SetupHelpMenu(HWND hWnd, HINSTANCE hInstance) {
  HMENU hMenu = GetMenu(hWnd);

  hBitmapHelp = StretchBitmap(LoadBitmap(hInstance, "BIGHELP"));
  ModifyMenu(hMenu, IDM_HELP_INDEX, MF_BYCOMMAND | MF_BITMAP, IDM_HELP_INDEX, MAKEINTRESOURCE(hBitmapHelp));
  DeleteMenu(hMenu, IDM_HELP_EXTENDED, MF_BYCOMMAND);
  DeleteMenu(hMenu, IDM_HELP_KEYS, MF_BYCOMMAND);
}

// BIGHELP is drawn one pixel to a dialog unit; on the display it becomes as large
// as the dialog units of the system font make it.
HBITMAP StretchBitmap(HBITMAP hBitmap1) {
  HDC hIC, hDCSrc, hDCDst;
  HBITMAP hBitmap2, hOldSrc, hOldDst;
  TEXTMETRIC tm;
  BITMAP bm1 = {};
  BITMAP bm2;

  hIC = CreateIC("DISPLAY", NULL, NULL, NULL);
  GetTextMetrics(hIC, &tm);
  hDCSrc = CreateCompatibleDC(hIC);
  hDCDst = CreateCompatibleDC(hIC);
  DeleteDC(hIC);

  GetObject(hBitmap1, sizeof(BITMAP), &bm1);
  bm2 = bm1;
  bm2.bmWidth = (int16_t)(bm1.bmWidth * tm.tmAveCharWidth) / 4;
  bm2.bmHeight = (int16_t)(bm1.bmHeight * tm.tmHeight) / 8;
  bm2.bmWidthBytes = ((bm2.bmWidth + 15) / 16) * 2;
  hBitmap2 = CreateBitmapIndirect(&bm2);

  hOldSrc = SelectObject(hDCSrc, hBitmap1);
  hOldDst = SelectObject(hDCDst, hBitmap2);
  StretchBlt(hDCDst, 0, 0, bm2.bmWidth, bm2.bmHeight, hDCSrc, 0, 0, bm1.bmWidth, bm1.bmHeight, SRCCOPY);
  SelectObject(hDCSrc, hOldSrc);
  SelectObject(hDCDst, hOldDst);

  DeleteDC(hDCSrc);
  DeleteDC(hDCDst);
  DeleteObject(hBitmap1);
  return hBitmap2;
}

void MenuHelpSelect(WPARAM wParam) {
  hHelpMenu = wParam;
}

void MenuHelpEnterIdle(HWND hWnd, WPARAM wParam) {
  if (wParam == MSGF_MENU && (GetKeyState(VK_F1) & 0x8000)) {
    bHelpFlag = 1;
    PostMessage(hWnd, WM_CONTEXTHELP, 0, 0);
  }
}

// Finds hHelpMenu on the menu bar, at most two levels down; the first match wins.
void MenuHelpContext(HWND hWnd) {
  HMENU hMenu;
  int16_t nCount, i;
  WORD wID, wNumber;

  if (hHelpMenu == 0) {
    bHelpFlag = 0;
    return;
  }

  hMenu = GetMenu(hWnd);
  nCount = (int16_t)GetMenuItemCount(hMenu);
  for (i = 0; i < nCount; i++) {
    wID = GetMenuItemID(hMenu, i);
    if (wID != NOT_A_COMMAND) {
      if (wID == hHelpMenu) {
        ChooseHighlightedCommand(hWnd);
        return;
      }
      continue;
    }
    if (GetSubMenu(hMenu, i) == hHelpMenu) {
      wNumber = (WORD)(MENU_NUMBER_STEP * (i + 1));
      if (wNumber == IDM_HELP)
        SendMessage(hWnd, WM_COMMAND, IDM_HELP, 0);
      else
        WinHelp(hWnd, szarHelpFile, HELP_CONTEXT, wNumber);
      bHelpFlag = 0;
      return;
    }
    if (bSearchPopup(hWnd, GetSubMenu(hMenu, i), i)) return;
  }

  // Nothing of ours is highlighted (the system menu, for one).
  bHelpFlag = 0;
}

// One popup of the menu bar: its commands, its nested popups and their commands.
static BOOL bSearchPopup(HWND hWnd, HMENU hPopup, int16_t nBarPos) {
  HMENU hNested;
  int16_t nCount, nNestedCount, j, k;
  WORD wID;

  nCount = (int16_t)GetMenuItemCount(hPopup);
  for (j = 0; j < nCount; j++) {
    wID = GetMenuItemID(hPopup, j);
    if (wID != NOT_A_COMMAND) {
      if (wID == hHelpMenu) {
        ChooseHighlightedCommand(hWnd);
        return TRUE;
      }
      continue;
    }
    hNested = GetSubMenu(hPopup, j);
    if (hNested == hHelpMenu) {
      WinHelp(hWnd, szarHelpFile, HELP_CONTEXT, MENU_NUMBER_STEP * (nBarPos + 1) + MENU_ITEM_STEP * (j + 1));
      bHelpFlag = 0;
      return TRUE;
    }
    nNestedCount = (int16_t)GetMenuItemCount(hNested);
    for (k = 0; k < nNestedCount; k++) {
      if (GetMenuItemID(hNested, k) == hHelpMenu) {
        ChooseHighlightedCommand(hWnd);
        return TRUE;
      }
    }
  }
  return FALSE;
}

// The menu's own loop chooses the highlighted command when the Enter key arrives;
// its WM_COMMAND then finds help mode on.
static void ChooseHighlightedCommand(HWND hWnd) {
  bHelpFlag = 1;
  PostMessage(hWnd, WM_KEYDOWN, VK_RETURN, 0);
}

void HelpModeCommand(HWND hWnd, WPARAM wParam) {
  bHelpFlag = 0;
  switch (wParam) {
    case IDM_HELP:
    case IDM_HELP_HELPFORHELP:
    case IDM_HELP_KEYS:
    case IDM_HELP_INDEX:
      SendMessage(hWnd, WM_COMMAND, wParam, 0);
      break;
    default:
      WinHelp(hWnd, szarHelpFile, HELP_CONTEXT, wParam);
      break;
  }
}

void ExecuteHelpCommand(HWND hWnd, WPARAM wParam) {
  switch (wParam) {
    case IDM_HELP:
    case IDM_HELP_HELPFORHELP:
      WinHelp(hWnd, HELP_ON_HELP_FILE, HELP_INDEX, 0);
      break;
    case IDM_HELP_EXTENDED:
      WinHelp(hWnd, szarHelpFile, HELP_CONTEXT, IDM_HELP_EXTENDED);
      break;
    case IDM_HELP_KEYS:
      WinHelp(hWnd, szarHelpFile, HELP_KEY, MAKEFARPTR("keys"));
      break;
    case IDM_HELP_INDEX:
      WinHelp(hWnd, szarHelpFile, HELP_INDEX, 0);
      break;
  }
}
