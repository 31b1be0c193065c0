// selfont.cpp - module FONTS, the Select Font dialog.
//
// The dialog opens on the reference font: the selected text line's font, or the
// current font when no text line is selected. The face list and the size list are
// filled afresh from the printer every time (GetFonts, GetSizes). OK checks the
// size and stores the choice in the current font's globals; SetNewFont, run after
// OK, builds the current font from them and gives it to the selected line. Start
// reading at SELFONTMsgProc.
#include "fonts/selfont.h"

#include "canvas/paint.h"
#include "files/save.h"
#include "fonts/fonts.h"
#include "fonts/internal.h"
#include "resources/vellumat_res.h"
#include "shell/dialogs.h"
#include "shell/state.h"
#include "text/text.h"

#define SIZE_CHECK_CHARS 2  // characters of the size field the sign check reads
#define SIZE_VALUE_CHARS 3  // characters of the size field that make the number
#define TWIPS_PER_POINT 20
#define SIZE_FROM_USER 9  // added to points * 20: sizes the user gives
#define WORK_BUF_SIZE 64

static char szarWorkBuf[WORK_BUF_SIZE];

static BOOL TextLineSelected(void);
static int16_t nReadNumber(LPCSTR szText);

BOOL FAR PASCAL SELFONTMsgProc(HWND hWndDlg, UINT Message, WPARAM wParam, LPARAM lParam) {
  char szSize[SIZE_CHECK_CHARS + 1];

  switch (Message) {
    case WM_INITDIALOG:
      CwCenter(hWndDlg, 0);
      szarWorkBuf[0] = '\0';
      LoadFontList(hWndDlg);
      return TRUE;

    case WM_CLOSE:
      PostMessage(hWndDlg, WM_COMMAND, IDCANCEL, 0);
      return TRUE;

    case WM_COMMAND:
      switch (wParam) {
        case IDC_SELFONT_FACES:
          ProcessFaces(hWndDlg, lParam);
          return TRUE;
        case IDOK:
          GetDlgItemText(hWndDlg, IDC_SELFONT_SIZE, szSize, sizeof(szSize));
          if (!nCwSignedNumericValidate(szSize))
            PostMessage(hWndDlg, WM_FIELDERROR, GetDlgItem(hWndDlg, IDC_SELFONT_SIZE), 0);
          else
            ValidateSelectFont(hWndDlg);
          return TRUE;
        case IDCANCEL:
          EndDialog(hWndDlg, 0);
          return TRUE;
        case IDC_SELFONT_SIZE:
          if (HIWORD(lParam) == CBN_DBLCLK) {
            ValidateSelectFont(hWndDlg);
            return TRUE;
          }
          return FALSE;
        case IDC_SELFONT_BOLD:
        case IDC_SELFONT_ITALIC:
        case IDC_SELFONT_UNDERLINE:
          return (BOOL)FontStyleCheck(hWndDlg, Message, wParam, lParam);
      }
      return FALSE;

    case WM_FIELDERROR:
      MessageBeep(0);
      SetFocus((HWND)wParam);
      return TRUE;

    case WM_CONTEXTHELP:
      WinHelp(hWndDlg, szarHelpFile, HELP_CONTEXT, HELPID_SELFONT);
      return TRUE;
  }
  return FALSE;
}

// The faces in the printer's order, the reference font's face selected (the first
// face when the printer lacks it), its sizes, and its styles in the check boxes.
void LoadFontList(HWND hDialog) {
  LPCSTR lpRefFace;
  const LOGFONT* lpRefFont;
  int16_t i;

  lpRefFont = TextLineSelected() ? &cardText[objectSelected].logFont : &lfCurFont;
  lpRefFace = lpRefFont->lfFaceName;

  fontFaceIndex = 0;
  GetFonts();
  for (i = 0; i < fontCount; i++) {
    SendDlgItemMessage(hDialog, IDC_SELFONT_FACES, LB_ADDSTRING, 0, MAKEFARPTR(fontList[i]));
    if (lstrcmp(fontList[i], lpRefFace) == 0) fontFaceIndex = i;
  }
  SendDlgItemMessage(hDialog, IDC_SELFONT_FACES, LB_SETCURSEL, fontFaceIndex, 0);
  LoadSizeList(hDialog, fontFaceIndex);

  if (TextLineSelected()) {
    SendDlgItemMessage(hDialog, IDC_SELFONT_BOLD, BM_SETCHECK, lpRefFont->lfWeight > FW_NORMAL, 0);
    SendDlgItemMessage(hDialog, IDC_SELFONT_ITALIC, BM_SETCHECK, lpRefFont->lfItalic != 0, 0);
    SendDlgItemMessage(hDialog, IDC_SELFONT_UNDERLINE, BM_SETCHECK, lpRefFont->lfUnderline != 0, 0);
  } else {
    SendDlgItemMessage(hDialog, IDC_SELFONT_BOLD, BM_SETCHECK, boldFont != 0, 0);
    SendDlgItemMessage(hDialog, IDC_SELFONT_ITALIC, BM_SETCHECK, italicFont != 0, 0);
    SendDlgItemMessage(hDialog, IDC_SELFONT_UNDERLINE, BM_SETCHECK, underLineFont != 0, 0);
  }
}

// The sizes of one face in points; the reference size's row is selected, or, when
// the face has no such row, the reference size is written into the field.
void LoadSizeList(HWND hDialog, int16_t fontIndex) {
  char szPoints[8];
  int16_t refSize, i;

  refSize = TextLineSelected() ? cardText[objectSelected].fontSize : curFontSize;
  fontSizeIndex = -1;
  // An empty face list has no face to ask the printer about.
  if (fontIndex >= 0 && fontIndex < fontCount)
    GetSizes(fontIndex);
  else
    sizeCount = 0;

  for (i = 0; i < sizeCount; i++) {
    wsprintf(szPoints, "%d", sizeList[i] / TWIPS_PER_POINT);
    SendDlgItemMessage(hDialog, IDC_SELFONT_SIZE, CB_ADDSTRING, 0, MAKEFARPTR(szPoints));
    if (sizeList[i] == refSize) fontSizeIndex = i;
  }
  if (fontSizeIndex != -1) {
    SendDlgItemMessage(hDialog, IDC_SELFONT_SIZE, CB_SETCURSEL, fontSizeIndex, 0);
  } else {
    wsprintf(szPoints, "%d", refSize / TWIPS_PER_POINT);
    SetDlgItemText(hDialog, IDC_SELFONT_SIZE, szPoints);
  }
}

// Another face brings its own sizes (and the reference size back into the field);
// a double click on a face is OK.
void ProcessFaces(HWND hDialog, LPARAM lParam) {
  int16_t row;

  switch (HIWORD(lParam)) {
    case LBN_SELCHANGE:
      row = (int16_t)SendDlgItemMessage(hDialog, IDC_SELFONT_FACES, LB_GETCURSEL, 0, 0);
      if (row == LB_ERR) return;
      SendDlgItemMessage(hDialog, IDC_SELFONT_SIZE, CB_RESETCONTENT, 0, 0);
      LoadSizeList(hDialog, row);
      break;
    case LBN_DBLCLK:
      ValidateSelectFont(hDialog);
      break;
  }
}

// A face and a size of 4 to 127 points close the dialog with the choice stored;
// anything else says what is wrong and keeps it open.
void ValidateSelectFont(HWND hDialog) {
  char szSize[SIZE_VALUE_CHARS + 1];
  int16_t row, points;

  row = (int16_t)SendDlgItemMessage(hDialog, IDC_SELFONT_FACES, LB_GETCURSEL, 0, 0);
  if (row == LB_ERR || row < 0 || row >= fontCount) {
    Alert(hDialog, "No font selected");
    return;
  }
  fontFaceIndex = row;
  GetDlgItemText(hDialog, IDC_SELFONT_SIZE, szSize, sizeof(szSize));
  fontSizeIndex = -1;
  points = nReadNumber(szSize);
  if (points < MIN_POINT_SIZE || points > MAX_POINT_SIZE) {
    Alert(hDialog, "Size must be between 4 and 127");
    return;
  }
  curFontSize = points * TWIPS_PER_POINT + SIZE_FROM_USER;
  boldFont = SendDlgItemMessage(hDialog, IDC_SELFONT_BOLD, BM_GETCHECK, 0, 0) ? 1 : 0;
  italicFont = SendDlgItemMessage(hDialog, IDC_SELFONT_ITALIC, BM_GETCHECK, 0, 0) ? 1 : 0;
  underLineFont = SendDlgItemMessage(hDialog, IDC_SELFONT_UNDERLINE, BM_GETCHECK, 0, 0) ? 1 : 0;
  EndDialog(hDialog, 1);
}

// The style boxes toggle only here, and their flags follow at once.
LONG FontStyleCheck(HWND hWnd, UINT wMsg, WPARAM wParam, LPARAM lParam) {
  int16_t checked;

  if (HIWORD(lParam) != BN_CLICKED) return DefWindowProc(hWnd, wMsg, wParam, lParam);
  checked = SendDlgItemMessage(hWnd, wParam, BM_GETCHECK, 0, 0) ? 0 : 1;
  SendDlgItemMessage(hWnd, wParam, BM_SETCHECK, checked, 0);
  if (wParam == IDC_SELFONT_BOLD)
    boldFont = checked;
  else if (wParam == IDC_SELFONT_ITALIC)
    italicFont = checked;
  else
    underLineFont = checked;
  return 0;
}

// The choice becomes the current font and, when a text line is selected, its font.
void SetNewFont(HWND hWnd) {
  if (fontFaceIndex < 0 || fontFaceIndex >= fontCount) return;
  CreateMatchingFont(fontList[fontFaceIndex], curFontSize);
  if (TextLineSelected()) {
    ModifyTextObject(hWnd, objectSelected, cardText[objectSelected].text, 1);
    CardRepaint(hWnd, 1);
  }
}

static BOOL TextLineSelected(void) {
  return objectSelected >= 0 && objectSelected != OBJECT_IMAGE && objectSelected < sys.textObjectCount;
}

// As atoi: blanks and tabs, an optional sign, then digits up to the first other
// character; 0 when there are none.
static int16_t nReadNumber(LPCSTR szText) {
  int16_t n = 0, sign = 1;

  while (*szText == ' ' || *szText == '\t') szText++;
  if (*szText == '+' || *szText == '-') {
    if (*szText == '-') sign = -1;
    szText++;
  }
  while (*szText >= '0' && *szText <= '9') n = n * 10 + (*szText++ - '0');
  return sign * n;
}
