// vellumat.cpp - module VELLUMAT: the program entry, the main window and the
// dispatch of its messages and menu commands.
//
// WinMain registers the class, creates the main window hidden, lets the user
// choose the kind of card (or opens the card file named on the command line), sets
// the card up, shows the window and runs the message loop. WndProc hands every
// message to the module that owns it; ProcessCommand does the same for the menu
// commands. To understand everything else, start reading WinMain.
#include "shell/vellumat.h"

#include "canvas/menu.h"
#include "canvas/paint.h"
#include "canvas/undo.h"
#include "files/recent.h"
#include "files/save.h"
#include "fonts/fonts.h"
#include "fonts/selfont.h"
#include "print/preview.h"
#include "print/print.h"
#include "resources/vellumat_res.h"
#include "shell/cmdline.h"
#include "shell/dialogs.h"
#include "shell/help.h"
#include "shell/internal.h"
#include "shell/state.h"
#include "text/autotext.h"
#include "text/text.h"

char szarAppName[20];
static HACCEL hAccel = 0;  // the accelerator table VELLUMAT

static const char szarMainCaption[] = "Vellumate";

static LONG ProcessCommand(HWND hWnd, WPARAM wParam, LPARAM lParam);
static BOOL ProcessFileCommand(HWND hWnd, WPARAM wParam);
static BOOL ProcessEditCommand(HWND hWnd, WPARAM wParam);
static BOOL ProcessOptionsCommand(HWND hWnd, WPARAM wParam);
static void CloseMainWindow(HWND hWnd);
static void PaintMainWindow(HWND hWnd);
static int16_t nRunStartupChooser(void);
static void RunAboutBox(HWND hWnd);
static void RunSelectFont(HWND hWnd);
static void RunPrintDialog(HWND hWnd);
static void ShowStartupError(WORD wStringID);

int PASCAL WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpszCmdLine, int16_t nCmdShow) {
  MSG msg;
  int16_t nCmdLine, nOpened;

  lstrcpy(szarAppName, "VELLUMAT");
  lstrcpy(szarHelpFile, HELP_FILE_NAME);
  hInst = hInstance;
  nCmdLine = ParseCommandLine(lpszCmdLine);
  if (nCmdLine == CMDLINE_EXIT) return Cmdline.exitCode;

  // A second instance uses the class the first one registered.
  if (!hPrevInstance) {
    if (nCwRegisterClasses() == -1) {
      ShowStartupError(IDS_ERR_REGISTER_CLASS);
      return -1;
    }
  }

  hWndMain = CreateWindow(szarAppName, szarMainCaption, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT,
                          0, CW_USEDEFAULT, 0, 0, 0, hInst, NULL);
  if (hWndMain == 0) {
    ShowStartupError(IDS_ERR_CREATE_WINDOW);
    return 2;
  }

  if (nCmdLine == CMDLINE_PRINT) return RunCommandLinePrint(hWndMain);
  nOpened = nCmdLine == CMDLINE_OPEN ? OpenCommandLineCard(hWndMain) : 0;
  if (nOpened < 0) {
    CloseMainWindow(hWndMain);
    return 0;
  }

  if (nOpened == 0) {
    if (nRunStartupChooser() == 0) {
      // The window was never shown; the hook it installed goes with it.
      DestroyMainWindow(hWndMain);
      return 0;
    }
    InitProgram(hWndMain, hInst);
  }
  ShowWindow(hWndMain, nCmdShow);
  // Over the card it opened: the faces of its lines that the printer lacks.
  if (nOpened > 0) ReportMissingFaces(hWndMain);
  hAccel = LoadAccelerators(hInst, szarAppName);

  while (GetMessage(&msg, 0, 0, 0)) {
    if (hDlgPRABORT != 0 && IsDialogMessage(hDlgPRABORT, &msg)) continue;
    if (TranslateAccelerator(hWndMain, hAccel, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }

  CwUnRegisterClasses();
  return (int16_t)msg.wParam;
}

int16_t nCwRegisterClasses(void) {
  WNDCLASS wndclass;

  wndclass.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
  wndclass.lpfnWndProc = WndProc;
  wndclass.cbClsExtra = 0;
  wndclass.cbWndExtra = 0;
  wndclass.hInstance = hInst;
  wndclass.hIcon = LoadIcon(hInst, "VELLUMAT");
  wndclass.hCursor = LoadCursor(0, IDC_ARROW);
  wndclass.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
  wndclass.lpszMenuName = szarAppName;
  wndclass.lpszClassName = szarAppName;

  if (!RegisterClass(&wndclass)) return -1;
  return 0;
}

void CwUnRegisterClasses(void) {
  UnregisterClass(szarAppName, hInst);
}

LONG FAR PASCAL WndProc(HWND hWnd, UINT Message, WPARAM wParam, LPARAM lParam) {
  switch (Message) {
    case WM_CREATE:
      InstallMainHook();
      DragAcceptFiles(hWnd, TRUE);
      return 0;

    case WM_MOVE:
      SetCardClip(hWnd);
      return 0;

    case WM_SIZE:
      return 0;

    case WM_SETFOCUS:
      lstrcpy(szarHelpFile, HELP_FILE_NAME);
      return 0;

    case WM_PAINT:
      PaintMainWindow(hWnd);
      return 0;

    case WM_CLOSE:
      CloseMainWindow(hWnd);
      return 0;

    case WM_QUERYENDSESSION:
      return QuerySaveFile(hWnd) == IDCANCEL ? 0 : 1;

    case WM_WININICHANGE:
    case WM_DEVMODECHANGE:
      ChangePrinter();
      return 0;

    case WM_CHAR:
      // Characters typed into the main window have no effect on the card.
      return 0;

    case WM_COMMAND:
      return ProcessCommand(hWnd, wParam, lParam);

    case WM_INITMENU:
      CheckPrinter();
      ProcessInitMenu(hWnd, (HMENU)wParam);
      return 0;

    case WM_MENUSELECT:
      MenuHelpSelect(wParam);
      return 0;

    case WM_ENTERIDLE:
      CmdLineEnterIdle(wParam, lParam);
      MenuHelpEnterIdle(hWnd, wParam);
      return 0;

    case WM_CONTEXTHELP:
      MenuHelpContext(hWnd);
      return 0;

    case WM_MOUSEMOVE:
      ProcessMouseMove(hWnd, MAKEPOINT(lParam));
      return 0;

    case WM_LBUTTONDOWN:
      ProcessMouseDown(hWnd, MAKEPOINT(lParam));
      return 0;

    case WM_LBUTTONUP:
      ProcessMouseUp(hWnd, MAKEPOINT(lParam));
      return 0;

    case WM_LBUTTONDBLCLK:
      ProcessDoubleClick(hWnd, MAKEPOINT(lParam));
      return 0;

    case WM_QUERYDROPOBJECT:
      return IsCardDrop((HDROP)LOWORD(lParam));

    case WM_DROPFILES:
      OpenDroppedCard(hWnd, (HDROP)wParam);
      return 0;

    case WM_KEYDOWN:
      // An Enter posted to choose a menu item in help mode is no key of the card's.
      if (!bHelpFlag && ProcessKeyDown(hWnd, wParam)) return 0;
      return DefWindowProc(hWnd, Message, wParam, lParam);

    default:
      return DefWindowProc(hWnd, Message, wParam, lParam);
  }
}

// A menu command, an accelerator, or a help request while help mode is on; each
// menu's commands are carried out by the handler of that menu.
static LONG ProcessCommand(HWND hWnd, WPARAM wParam, LPARAM lParam) {
  if (bHelpFlag) {
    HelpModeCommand(hWnd, wParam);
    return 0;
  }
  if (ProcessFileCommand(hWnd, wParam) || ProcessEditCommand(hWnd, wParam) ||
      ProcessOptionsCommand(hWnd, wParam))
    return 0;
  return DefWindowProc(hWnd, WM_COMMAND, wParam, lParam);
}

// The File menu: TRUE when wParam is one of its commands.
static BOOL ProcessFileCommand(HWND hWnd, WPARAM wParam) {
  switch (wParam) {
    case IDM_FILE_NEW:
      ExecuteNewCard(hWnd);
      return TRUE;
    case IDM_FILE_OPEN:
      ExecuteFileOpen(hWnd);
      return TRUE;
    case IDM_FILE_SAVE:
      SaveCard(hWnd);
      return TRUE;
    case IDM_FILE_SAVEAS:
      ExecuteSaveAs(hWnd);
      return TRUE;
    case IDM_FILE_PRINT:
      RunPrintDialog(hWnd);
      return TRUE;
    case IDM_FILE_PREVIEW:
      PreviewCard(hWnd);
      return TRUE;
    case IDM_FILE_PRINTSETUP:
      GetInitializationData(hWnd);
      return TRUE;
    case IDM_FILE_RECENT1:
    case IDM_FILE_RECENT2:
    case IDM_FILE_RECENT3:
    case IDM_FILE_RECENT4:
      OpenRecentCard(hWnd, (int16_t)((wParam - IDM_FILE_RECENT1) / (IDM_FILE_RECENT2 - IDM_FILE_RECENT1)));
      return TRUE;
    case IDM_FILE_EXIT:
      PostMessage(hWnd, WM_CLOSE, 0, 0);
      return TRUE;
  }
  return FALSE;
}

// The Edit menu: every change of the card is a step of Undo.
static BOOL ProcessEditCommand(HWND hWnd, WPARAM wParam) {
  switch (wParam) {
    case IDM_EDIT_UNDO:
      UndoCardChange(hWnd);
      return TRUE;
    case IDM_EDIT_REDO:
      RedoCardChange(hWnd);
      return TRUE;
    case IDM_EDIT_PASTE:
      PasteCardBitmap(hWnd);
      RecordUndoStep(UNDO_PASTE, UNDO_ALONE);
      return TRUE;
    case IDM_EDIT_DELETE:
      DeleteCardObject(hWnd);
      RecordUndoStep(UNDO_DELETE, UNDO_ALONE);
      return TRUE;
    case IDM_EDIT_ADDTEXT:
      AddTextMenu(hWnd);
      RecordUndoStep(UNDO_ADDTEXT, UNDO_ALONE);
      return TRUE;
    case IDM_EDIT_AUTONUMBER:
      AutoNumber(hWnd);
      RecordUndoStep(UNDO_AUTONUMBER, UNDO_ALONE);
      return TRUE;
    case IDM_EDIT_AUTOTEXT:
      AutoText(hWnd);
      RecordUndoStep(UNDO_AUTOTEXT, UNDO_ALONE);
      return TRUE;
    case IDM_EDIT_AUTOTEXTFILE:
      AutoTextFile(hWnd);
      return TRUE;
  }
  return FALSE;
}

// The Options, Font and Help menus.
static BOOL ProcessOptionsCommand(HWND hWnd, WPARAM wParam) {
  switch (wParam) {
    case IDM_OPTIONS_BUSINESS:
      CheckCardType(hWnd, CARD_BUSINESS);
      RecordUndoStep(UNDO_CARDTYPE, UNDO_ALONE);
      return TRUE;
    case IDM_OPTIONS_INDEX:
      CheckCardType(hWnd, CARD_INDEX);
      RecordUndoStep(UNDO_CARDTYPE, UNDO_ALONE);
      return TRUE;
    case IDM_OPTIONS_INVITATION:
      CheckCardType(hWnd, CARD_INVITATION);
      RecordUndoStep(UNDO_CARDTYPE, UNDO_ALONE);
      return TRUE;
    case IDM_OPTIONS_SNAP:
      ToggleSnap(hWnd);
      return TRUE;
    case IDM_FONT_SELECT:
      RunSelectFont(hWnd);
      return TRUE;
    case IDM_HELP:
    case IDM_HELP_HELPFORHELP:
    case IDM_HELP_EXTENDED:
    case IDM_HELP_KEYS:
    case IDM_HELP_INDEX:
      ExecuteHelpCommand(hWnd, wParam);
      return TRUE;
    case IDM_HELP_ABOUT:
      RunAboutBox(hWnd);
      return TRUE;
  }
  return FALSE;
}

static void PaintMainWindow(HWND hWnd) {
  PAINTSTRUCT ps;
  HDC hDC;

  hDC = BeginPaint(hWnd, &ps);
  CardPaint(hWnd, hDC, &ps);
  EndPaint(hWnd, &ps);
}

// File > Exit and the close box end here; the save prompt may keep the program running.
static void CloseMainWindow(HWND hWnd) {
  if (QuerySaveFile(hWnd) == IDCANCEL) return;
  KillProgram();
  DestroyMainWindow(hWnd);
  PostQuitMessage(0);
}

void DestroyMainWindow(HWND hWnd) {
  DestroyWindow(hWnd);
  RemoveMainHook();
  WinHelp(hWnd, NULL, HELP_QUIT, 0);
  hWndMain = 0;
}

// 1 when a card type was chosen (sys.cardType holds it), 0 when the user cancelled.
static int16_t nRunStartupChooser(void) {
  DLGPROC lpProc;
  int16_t nResult;

  lpProc = MakeProcInstance(INTROMsgProc, hInst);
  nResult = DialogBox(hInst, "INTRO", hWndMain, lpProc);
  FreeProcInstance(lpProc);
  return nResult;
}

static void RunAboutBox(HWND hWnd) {
  DLGPROC lpProc;

  lpProc = MakeProcInstance(ABOUTMsgProc, hInst);
  DialogBox(hInst, "ABOUT", hWnd, lpProc);
  FreeProcInstance(lpProc);
}

// OK makes the choice the current font and the selected text line's font.
static void RunSelectFont(HWND hWnd) {
  DLGPROC lpProc;
  int16_t nResult;

  lpProc = MakeProcInstance(SELFONTMsgProc, hInst);
  nResult = DialogBox(hInst, "SELFONT", hWnd, lpProc);
  FreeProcInstance(lpProc);
  if (nResult != 0) SetNewFont(hWnd);
  RecordUndoStep(UNDO_FONT, UNDO_ALONE);
}

// The Print dialog answers 0 for Cancel, otherwise the print mode.
static void RunPrintDialog(HWND hWnd) {
  DLGPROC lpProc;
  int16_t printMode;

  lpProc = MakeProcInstance(PRREQMsgProc, hInst);
  printMode = DialogBox(hInst, "PRREQ", hWnd, lpProc);
  FreeProcInstance(lpProc);
  if (printMode > 0) PrintCard(hWnd, printMode);
}

// Start-up failures have no window to own their box and show the system's caption.
static void ShowStartupError(WORD wStringID) {
  LoadString(hInst, wStringID, szarString, sizeof(szarString));
  MessageBox(0, szarString, NULL, MB_OK | MB_ICONEXCLAMATION);
}
