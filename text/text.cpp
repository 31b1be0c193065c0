// text.cpp - module TEXT: the card's text lines, their hit test and painting, and
// the text commands of the Edit menu with their dialogs.
//
// Every line is created or changed by EditTextObject, which measures it: a new
// line in the current font, a changed one in its own font, or in the current font
// when it is given that. PaintCardText draws every line in its own font, built
// afresh each paint. OnObject tells what lies under the mouse: a text line first
// (the lowest index wins), then the picture's handles as last drawn, then the
// picture. The commands (Add text, Edit text, Delete, Auto number, Auto text) run
// their dialogs and go through EditTextObject. Start reading at EditTextObject.
#include "text/text.h"

#include <cstdlib>

#include "canvas/paint.h"
#include "files/save.h"
#include "fonts/fonts.h"
#include "resources/vellumat_res.h"
#include "shell/dialogs.h"
#include "shell/state.h"

#define SLOT_HEIGHT 504     // twips between the baselines of two layout slots
#define SLOT_ONE_LINE 3     // where the one-line Add text puts its line
#define SLOT_AUTO 2         // where Auto number and Auto text put their line
#define FOUR_LINE_LIMIT 28  // from this many lines on, Add text offers one line
#define AUTOINC_DIGITS 4    // characters of an Auto Numbering field that are checked
#define WORK_BUF_SIZE 64

static const char szNoMoreLines[] = "No more text lines allowed";
static const char szAutoNumberFormat[] = "#%d";
static const char szAutoTextFormat[] = "AUTO TEXT Line #%d";

static TEXTEDITStruct Textedit;
static TEXT4Struct Text4;
static AUTOINCStruct Autoinc;

static char szarTexteditWorkBuf[WORK_BUF_SIZE];
static char szarText4WorkBuf[WORK_BUF_SIZE];
static char szarAutoincWorkBuf[WORK_BUF_SIZE];

static void InvalidateTextRect(HWND hWnd, HDC hDC, tagCARDTEXT* pText);
static void CopyText(LPSTR lpDest, LPCSTR lpSource, int16_t nMax);
static int16_t TextLength(LPCSTR lpText);
static int16_t RunDialog(HWND hWnd, LPCSTR lpTemplate, DLGPROC lpDialogFunc);
static BOOL EditNotification(LPARAM lParam);
static BOOL AutoincOK(HWND hWndDlg);

void EditTextObject(HWND hWnd, int16_t oIndex, LPCSTR textStr, int16_t objectNo, int16_t fontChange) {
  HDC hDC;
  HFONT hFont, hOldFont;
  TEXTMETRIC tm;
  tagCARDTEXT* pText;
  char szText[TEXT_LEN + 1];
  BOOL bNew, bOwnFont;
  int16_t width;

  if (textStr == NULL || textStr[0] == '\0') return;
  if (oIndex >= MAX_TEXT_OBJECTS || oIndex < -1) {
    MessageBeep(0);
    return;
  }
  bNew = oIndex == -1;
  // The callers keep the card below 32 lines; a new line past the array is refused.
  if (bNew && sys.textObjectCount >= MAX_TEXT_OBJECTS) {
    MessageBeep(0);
    return;
  }
  if (bNew) {
    oIndex = sys.textObjectCount;
    sys.textObjectCount++;
  }
  pText = &cardText[oIndex];
  CopyText(szText, textStr, TEXT_LEN);

  hDC = GetDC(hWnd);
  SetMapping(hDC);
  if (!bNew) InvalidateTextRect(hWnd, hDC, pText);

  // No current font (no printer): the surface's own font measures the line.
  bOwnFont = !bNew && !fontChange;
  hFont = bOwnFont ? CreateFontIndirect(&pText->logFont) : hCurFont;
  hOldFont = hFont != 0 ? SelectObject(hDC, hFont) : 0;

  if (bNew) {
    pText->textBaseLP.x = 0;
    pText->textBaseLP.y = -SLOT_HEIGHT * objectNo;
    pText->textRectLP.left = 0;
    pText->type = TEXT_PLAIN;
    pText->autoNumVal = 0;
    pText->autoNumInc = 0;
  }

  GetTextMetrics(hDC, &tm);
  width = (int16_t)LOWORD(GetTextExtent(hDC, szText, TextLength(szText)));
  pText->textRectLP.right = pText->textRectLP.left + width;
  pText->textRectLP.top = pText->textBaseLP.y + tm.tmAscent;
  pText->textRectLP.bottom = pText->textRectLP.top - tm.tmHeight;
  CopyText(pText->text, szText, TEXT_LEN);
  if (bNew || fontChange) {
    pText->logFont = lfCurFont;
    pText->fontSize = curFontSize;
  }

  InvalidateTextRect(hWnd, hDC, pText);
  sys.cardChanged = 1;

  if (hFont != 0) SelectObject(hDC, hOldFont);
  if (bOwnFont && hFont != 0) DeleteObject(hFont);
  ReleaseDC(hWnd, hDC);
}

// The card counts as changed even when the text was empty and nothing changed.
void ModifyTextObject(HWND hWnd, int16_t editIndex, LPCSTR str, int16_t changeFont) {
  if (editIndex < 0 || editIndex >= MAX_TEXT_OBJECTS) {
    MessageBeep(0);
    return;
  }
  EditTextObject(hWnd, editIndex, str, 0, changeFont);
  sys.cardChanged = 1;
  destRectLP = cardText[editIndex].textRectLP;
}

// Each line in its own font, built for this paint and deleted after it; a later
// line is drawn over an earlier one.
// A line is written from its rectangle's left edge on its base point's y, in a
// font built for it and deleted after it.
void PaintCardText(HDC hDC, const tCARDPLACE FAR* lpPlace) {
  HFONT hFont, hOldFont;
  tagCARDTEXT* pText;
  LPSTR lpStr;
  int16_t i;

  SetTextAlign(hDC, TA_BASELINE | TA_LEFT);
  for (i = 0; i < sys.textObjectCount && i < MAX_TEXT_OBJECTS; i++) {
    pText = &cardText[i];
    if (lpPlace->lpfnLineFont != NULL) {
      hFont = lpPlace->lpfnLineFont(i);
    } else {
      hFont = CreateFontIndirect(&pText->logFont);
      // The check names the expression as the program has always reported it.
      if (hFont == 0) AssertionFailed("hFont != NULL", __FILE__, __LINE__);
    }
    hOldFont = SelectObject(hDC, hFont);
    if (lpPlace->lpfnLineText == NULL)
      TextOut(hDC, pText->textRectLP.left, pText->textBaseLP.y, pText->text, TextLength(pText->text));
    else if ((lpStr = lpPlace->lpfnLineText(i)) != NULL)
      TextOut(hDC, pText->textRectLP.left, pText->textBaseLP.y, lpStr, lstrlen(lpStr));
    SelectObject(hDC, hOldFont);
    DeleteObject(hFont);
    if (lpPlace->lpStop != NULL && *lpPlace->lpStop) return;
  }
}

// Every line's font is selected once into the window's context, mapped as the
// paint maps it: the system starts making a font when it is selected, so the fonts
// of a card opened at start-up are made while its window is shown, not in its
// first paint.
void SelectLineFonts(HWND hWnd) {
  HDC hDC;
  HFONT hFont, hOldFont;
  int16_t i;

  hDC = GetDC(hWnd);
  SetMapping(hDC);
  for (i = 0; i < sys.textObjectCount && i < MAX_TEXT_OBJECTS; i++) {
    hFont = CreateFontIndirect(&cardText[i].logFont);
    if (hFont == 0) continue;
    hOldFont = SelectObject(hDC, hFont);
    SelectObject(hDC, hOldFont);
    DeleteObject(hFont);
  }
  ReleaseDC(hWnd, hDC);
}

// A text line, the picture through one of its handles as last drawn (imageCorner
// 1 to 8), the picture itself (imageCorner 0), or nothing.
int16_t OnObject(HWND hWnd, POINT ptMouse) {
  HDC hDC;
  POINT pt = ptMouse;
  RECT rc;
  int16_t i;

  hDC = GetDC(hWnd);
  SetMapping(hDC);
  DPtoLP(hDC, &pt, 1);
  ReleaseDC(hWnd, hDC);

  for (i = 0; i < sys.textObjectCount && i < MAX_TEXT_OBJECTS; i++)
    if (PtInLogRect(&cardText[i].textRectLP, pt)) return i;

  imageCorner = 0;
  if (sys.imagePresent == 0) return OBJECT_NONE;
  for (i = 0; i < HANDLE_COUNT; i++) {
    OrderRect(&selectTagRects[i], 0);
    if (PtInRect(&selectTagRects[i], pt)) {
      imageCorner = i + 1;
      return OBJECT_IMAGE;
    }
  }
  rc = imageRectLP;
  OrderRect(&rc, 0);
  if (PtInRect(&rc, pt)) return OBJECT_IMAGE;
  return OBJECT_NONE;
}

// All four edges belong to the rectangle, whichever way round it is.
int16_t PtInLogRect(LPRECT lpRect, POINT pt) {
  RECT rc = *lpRect;

  OrderRect(&rc, 1);
  return rc.left <= pt.x && pt.x <= rc.right && rc.bottom <= pt.y && pt.y <= rc.top;
}

// Four new lines in slots 1 to 4, or one in slot 3 when the card is nearly full.
void AddTextMenu(HWND hWnd) {
  if (sys.textObjectCount >= MAX_TEXT_OBJECTS) {
    Alert(hWnd, szNoMoreLines);
    return;
  }
  if (sys.textObjectCount >= FOUR_LINE_LIMIT) {
    Textedit.textStr[0] = '\0';
    if (RunDialog(hWnd, "TEXTEDIT", TEXTEDITMsgProc))
      EditTextObject(hWnd, -1, Textedit.textStr, SLOT_ONE_LINE, 0);
    return;
  }
  Text4.text1[0] = '\0';
  Text4.text2[0] = '\0';
  Text4.text3[0] = '\0';
  Text4.text4[0] = '\0';
  if (RunDialog(hWnd, "TEXT4", TEXT4MsgProc)) {
    EditTextObject(hWnd, -1, Text4.text1, 1, 0);
    EditTextObject(hWnd, -1, Text4.text2, 2, 0);
    EditTextObject(hWnd, -1, Text4.text3, 3, 0);
    EditTextObject(hWnd, -1, Text4.text4, 4, 0);
  }
}

// The line keeps its font, kind, left edge and baseline, and is measured anew.
void DoEditText(HWND hWnd, int16_t editIndex) {
  if (editIndex < 0 || editIndex >= sys.textObjectCount) return;
  CopyText(Textedit.textStr, cardText[editIndex].text, TEXT_LEN);
  if (RunDialog(hWnd, "TEXTEDIT", TEXTEDITMsgProc)) ModifyTextObject(hWnd, editIndex, Textedit.textStr, 0);
}

// The picture or the selected line goes; the later lines close the gap. Deleting
// is a change of the card like any other.
void DeleteCardObject(HWND hWnd) {
  int16_t i;

  if (objectSelected == OBJECT_NONE) {
    MessageBeep(0);
    return;
  }
  if (objectSelected == OBJECT_IMAGE) {
    ClearBits();
    sys.cardChanged = 1;
  } else if (objectSelected >= 0 && objectSelected < sys.textObjectCount) {
    for (i = objectSelected; i < sys.textObjectCount - 1; i++) cardText[i] = cardText[i + 1];
    sys.textObjectCount--;
    sys.cardChanged = 1;
  }
  objectSelected = OBJECT_NONE;
  InvalidateRect(hWnd, NULL, TRUE);
  UpdateWindow(hWnd);
}

// The placeholder counts this card's auto-number lines, not its starting number.
void AutoNumber(HWND hWnd) {
  char szPlaceholder[TEXT_LEN + 1];
  tagCARDTEXT* pText;

  if (sys.textObjectCount >= MAX_TEXT_OBJECTS) {
    Alert(hWnd, szNoMoreLines);
    return;
  }
  if (!RunDialog(hWnd, "AUTOINC", AUTOINCMsgProc)) return;
  autoNumLine++;
  wsprintf(szPlaceholder, szAutoNumberFormat, autoNumLine);
  EditTextObject(hWnd, -1, szPlaceholder, SLOT_AUTO, 0);
  pText = &cardText[sys.textObjectCount - 1];
  pText->type = TEXT_AUTO_NUMBER;
  pText->autoNumVal = (int16_t)LOWORD(Autoinc.startNumber);
  pText->autoNumInc = (int16_t)LOWORD(Autoinc.autoIncrement);
}

// What prints is taken from the auto-text file at print time.
void AutoText(HWND hWnd) {
  char szPlaceholder[TEXT_LEN + 1];

  if (sys.textObjectCount >= MAX_TEXT_OBJECTS) {
    Alert(hWnd, szNoMoreLines);
    return;
  }
  autoTextLine++;
  wsprintf(szPlaceholder, szAutoTextFormat, autoTextLine);
  EditTextObject(hWnd, -1, szPlaceholder, SLOT_AUTO, 0);
  cardText[sys.textObjectCount - 1].type = TEXT_AUTO_TEXT;
}

// Edit Text: one line, 1 for OK with Textedit.textStr filled, 0 for Cancel.
BOOL FAR PASCAL TEXTEDITMsgProc(HWND hWndDlg, UINT Message, WPARAM wParam, LPARAM lParam) {
  switch (Message) {
    case WM_INITDIALOG:
      CwCenter(hWndDlg, 0);
      szarTexteditWorkBuf[0] = '\0';
      SendDlgItemMessage(hWndDlg, IDC_TEXTEDIT_TEXT, EM_LIMITTEXT, TEXT_FIELD_LIMIT, 0);
      if (Textedit.textStr[0] != '\0') SetDlgItemText(hWndDlg, IDC_TEXTEDIT_TEXT, Textedit.textStr);
      return TRUE;

    case WM_CLOSE:
      PostMessage(hWndDlg, WM_COMMAND, IDCANCEL, 0);
      return TRUE;

    case WM_COMMAND:
      switch (wParam) {
        case IDOK:
          GetDlgItemText(hWndDlg, IDC_TEXTEDIT_TEXT, Textedit.textStr, sizeof(Textedit.textStr));
          EndDialog(hWndDlg, 1);
          return TRUE;
        case IDCANCEL:
          EndDialog(hWndDlg, 0);
          return TRUE;
        case IDC_TEXTEDIT_TEXT:
          return EditNotification(lParam);
      }
      return FALSE;

    case WM_CONTEXTHELP:
      WinHelp(hWndDlg, szarHelpFile, HELP_CONTEXT, HELPID_TEXTEDIT);
      return TRUE;
  }
  return FALSE;
}

// Add Text: four lines, 1 for OK with Text4 filled, 0 for Cancel.
BOOL FAR PASCAL TEXT4MsgProc(HWND hWndDlg, UINT Message, WPARAM wParam, LPARAM lParam) {
  switch (Message) {
    case WM_INITDIALOG:
      CwCenter(hWndDlg, 0);
      szarText4WorkBuf[0] = '\0';
      SendDlgItemMessage(hWndDlg, IDC_TEXT4_TEXT1, EM_LIMITTEXT, TEXT_FIELD_LIMIT, 0);
      SendDlgItemMessage(hWndDlg, IDC_TEXT4_TEXT2, EM_LIMITTEXT, TEXT_FIELD_LIMIT, 0);
      SendDlgItemMessage(hWndDlg, IDC_TEXT4_TEXT3, EM_LIMITTEXT, TEXT_FIELD_LIMIT, 0);
      SendDlgItemMessage(hWndDlg, IDC_TEXT4_TEXT4, EM_LIMITTEXT, TEXT_FIELD_LIMIT, 0);
      if (Text4.text1[0] != '\0') SetDlgItemText(hWndDlg, IDC_TEXT4_TEXT1, Text4.text1);
      if (Text4.text2[0] != '\0') SetDlgItemText(hWndDlg, IDC_TEXT4_TEXT2, Text4.text2);
      if (Text4.text3[0] != '\0') SetDlgItemText(hWndDlg, IDC_TEXT4_TEXT3, Text4.text3);
      if (Text4.text4[0] != '\0') SetDlgItemText(hWndDlg, IDC_TEXT4_TEXT4, Text4.text4);
      return TRUE;

    case WM_CLOSE:
      PostMessage(hWndDlg, WM_COMMAND, IDCANCEL, 0);
      return TRUE;

    case WM_COMMAND:
      switch (wParam) {
        case IDOK:
          GetDlgItemText(hWndDlg, IDC_TEXT4_TEXT1, Text4.text1, sizeof(Text4.text1));
          GetDlgItemText(hWndDlg, IDC_TEXT4_TEXT2, Text4.text2, sizeof(Text4.text2));
          GetDlgItemText(hWndDlg, IDC_TEXT4_TEXT3, Text4.text3, sizeof(Text4.text3));
          GetDlgItemText(hWndDlg, IDC_TEXT4_TEXT4, Text4.text4, sizeof(Text4.text4));
          EndDialog(hWndDlg, 1);
          return TRUE;
        case IDCANCEL:
          EndDialog(hWndDlg, 0);
          return TRUE;
        case IDC_TEXT4_TEXT1:
        case IDC_TEXT4_TEXT2:
        case IDC_TEXT4_TEXT3:
        case IDC_TEXT4_TEXT4:
          return EditNotification(lParam);
      }
      return FALSE;

    case WM_CONTEXTHELP:
      WinHelp(hWndDlg, szarHelpFile, HELP_CONTEXT, HELPID_TEXT4);
      return TRUE;
  }
  return FALSE;
}

// Auto Numbering: the start and the step, 1 for OK with Autoinc filled, 0 for Cancel.
BOOL FAR PASCAL AUTOINCMsgProc(HWND hWndDlg, UINT Message, WPARAM wParam, LPARAM lParam) {
  switch (Message) {
    case WM_INITDIALOG:
      CwCenter(hWndDlg, 0);
      szarAutoincWorkBuf[0] = '\0';
      if (Autoinc.startNumber > 0) {
        wsprintf(szarAutoincWorkBuf, "%ld", (LONG)Autoinc.startNumber);
        SetDlgItemText(hWndDlg, IDC_AUTOINC_START, szarAutoincWorkBuf);
      }
      if (Autoinc.autoIncrement > 0) {
        wsprintf(szarAutoincWorkBuf, "%ld", (LONG)Autoinc.autoIncrement);
        SetDlgItemText(hWndDlg, IDC_AUTOINC_INCREMENT, szarAutoincWorkBuf);
      }
      return TRUE;

    case WM_CLOSE:
      PostMessage(hWndDlg, WM_COMMAND, IDCANCEL, 0);
      return TRUE;

    case WM_COMMAND:
      switch (wParam) {
        case IDOK:
          return AutoincOK(hWndDlg);
        case IDCANCEL:
          EndDialog(hWndDlg, 0);
          return TRUE;
        case IDC_AUTOINC_START:
        case IDC_AUTOINC_INCREMENT:
          return EditNotification(lParam);
      }
      return FALSE;

    case WM_FIELDERROR:
      MessageBeep(0);
      SetFocus((HWND)wParam);
      return TRUE;

    case WM_CONTEXTHELP:
      WinHelp(hWndDlg, szarHelpFile, HELP_CONTEXT, HELPID_AUTOINC);
      return TRUE;
  }
  return FALSE;
}

// The checks in their order; the first that fails keeps the dialog open.
static BOOL AutoincOK(HWND hWndDlg) {
  char szStart[AUTOINC_DIGITS + 1], szIncrement[AUTOINC_DIGITS + 1];
  int16_t start, increment;
  BOOL bTranslated;

  GetDlgItemText(hWndDlg, IDC_AUTOINC_START, szStart, sizeof(szStart));
  if (!nCwNumericValidate(szStart)) {
    PostMessage(hWndDlg, WM_FIELDERROR, GetDlgItem(hWndDlg, IDC_AUTOINC_START), 0);
    return TRUE;
  }
  GetDlgItemText(hWndDlg, IDC_AUTOINC_INCREMENT, szIncrement, sizeof(szIncrement));
  if (!nCwNumericValidate(szIncrement)) {
    PostMessage(hWndDlg, WM_FIELDERROR, GetDlgItem(hWndDlg, IDC_AUTOINC_INCREMENT), 0);
    return TRUE;
  }
  increment = (int16_t)GetDlgItemInt(hWndDlg, IDC_AUTOINC_INCREMENT, &bTranslated, TRUE);
  if (increment == 0) {
    PostMessage(hWndDlg, WM_FIELDERROR, GetDlgItem(hWndDlg, IDC_AUTOINC_INCREMENT), 0);
    return TRUE;
  }
  start = (int16_t)GetDlgItemInt(hWndDlg, IDC_AUTOINC_START, &bTranslated, TRUE);
  Autoinc.startNumber = (WORD)start;
  if (!nRequired(szStart, "NULL")) {
    MessageBeep(0);
    LoadString(hInst, IDS_ERR_REQUIRED_FIELD, szarString, sizeof(szarString));
    MessageBox(hWndDlg, szarString, NULL, MB_ICONASTERISK | MB_OK);
    SetFocus(GetDlgItem(hWndDlg, IDC_AUTOINC_START));
    return TRUE;
  }
  Autoinc.autoIncrement = (WORD)increment;
  EndDialog(hWndDlg, 1);
  return TRUE;
}

// An edit field's focus notifications are the dialog's; the others are not.
static BOOL EditNotification(LPARAM lParam) {
  return HIWORD(lParam) == EN_SETFOCUS || HIWORD(lParam) == EN_KILLFOCUS;
}

// Modal on the main window, through a procedure instance made just for it.
static int16_t RunDialog(HWND hWnd, LPCSTR lpTemplate, DLGPROC lpDialogFunc) {
  DLGPROC lpProc;
  int16_t nResult;

  lpProc = MakeProcInstance(lpDialogFunc, hInst);
  nResult = DialogBox(hInst, lpTemplate, hWnd, lpProc);
  FreeProcInstance(lpProc);
  return nResult;
}

// The line's rectangle in client pixels joins the area of the next paint.
static void InvalidateTextRect(HWND hWnd, HDC hDC, tagCARDTEXT* pText) {
  POINT pt[2];
  RECT rc;

  pt[0].x = pText->textRectLP.left;
  pt[0].y = pText->textRectLP.top;
  pt[1].x = pText->textRectLP.right;
  pt[1].y = pText->textRectLP.bottom;
  LPtoDP(hDC, pt, 2);
  SetRect(&rc, pt[0].x, pt[0].y, pt[1].x, pt[1].y);
  InvalidateRect(hWnd, &rc, FALSE);
}

// At most nMax characters and the zero: a text never runs past its field.
static void CopyText(LPSTR lpDest, LPCSTR lpSource, int16_t nMax) {
  int16_t i;

  for (i = 0; i < nMax && lpSource[i] != '\0'; i++) lpDest[i] = lpSource[i];
  lpDest[i] = '\0';
}

// A line read from a damaged file may lack its zero; the record's end is the limit.
static int16_t TextLength(LPCSTR lpText) {
  int16_t n;

  for (n = 0; n < TEXT_LEN && lpText[n] != '\0'; n++) {
  }
  return n;
}

// The box names the module, not the path it was built from.
void AssertionFailed(LPCSTR expression, LPCSTR file, int16_t line) {
  char szMessage[SCRATCH_SIZE];
  LPCSTR lpModule = file;
  LPCSTR p;

  for (p = file; *p != '\0'; p++)
    if (*p == '/') lpModule = p + 1;
  wsprintf(szMessage, "Expression %.96s, File %.96s, Line %d", expression, lpModule, line);
  MessageBox(hWndMain, szMessage, "ASSERTION FAILED", MB_OK | MB_ICONSTOP | MB_TASKMODAL);
  exit(1);
}
