// save.cpp - module SAVE: the card file, the File menu's card commands and their
// dialogs, the card's name in the title bar, and the program's message boxes.
//
// A card file is the header fileHeader, the picture (when there is one) and the
// text records, byte for byte as tFILEHEADER in save.h describes. SaveCardData
// writes it to hFile, ReadCardData replaces the card by it; both answer a code
// that indexes fileErrMsgs and close hFile on every path.
//
// SaveCard creates the card's file with OpenFile, which puts the new bytes in the
// old file's place only when the handle is closed after every write went well,
// keeping the old file's mode and owner (and following a link to the file it
// names); a save that fails half-way leaves the previous file as it was, and a
// read-only file is not written at all. The picture's memory is had before the
// file is created, so a save that cannot have it leaves the file alone too.
//
// ReadCardData trusts nothing it reads: a text count outside 0 to 32, an unknown
// card type, a picture whose size does not make sense or that a paste would
// refuse, or a text record it cannot make sense of (an unknown kind, a weight
// beyond the heaviest) is refused as a read error before anything is allocated or
// drawn, and every failure leaves an empty card. A font that another writer or a
// hand edit made but Select Font never gives (stretched, turned, larger than its
// largest size) is made the nearest one it gives, and bFontsAdjusted tells the
// caller. A text or face name that fills its field without a zero is ended at the
// field's last byte, so nothing reads past it.
//
// The name state (untitled, cardFilename) says whether Save must ask for a name
// first; SetTitle shows it. Every warning goes through Alert and every question
// through Question, both captioned "Vellumate". Start reading at SaveCard.
#include "files/save.h"

#include <cstring>

#include "canvas/menu.h"
#include "canvas/paint.h"
#include "canvas/undo.h"
#include "files/internal.h"
#include "files/recent.h"
#include "fonts/fonts.h"
#include "fonts/selfont.h"
#include "resources/vellumat_res.h"
#include "shell/dialogs.h"
#include "shell/state.h"

#define MESSAGE_CAPTION "Vellumate"
#define TITLE_FORMAT "Vellumate - (%s)"
#define FILE_SIGNATURE "Vellumate v2.10 Data File"
#define FILE_EOF_CHAR 0x26

#define MAX_PIECE 0x7FFF       // bytes of bits moved by one read or write
#define NAME_FIELD_LIMIT 50    // characters the file name fields take
#define DIR_LIST_FLAGS 0xC010  // DDL_EXCLUSIVE | DDL_DRIVES | DDL_DIRECTORY
#define FILE_LIST_FLAGS 0      // plain read-write files
#define ALL_ENTRIES "*.*"
#define MAX_FONT_HEIGHT (MAX_POINT_SIZE * 20 + 9)  // twips: the largest size Select Font gives
#define MAX_FONT_WEIGHT 1000

#define MSG_WILDCARDS "Wildcards not allowed."
#define MSG_REPLACE "Replace existing %s?"
#define MSG_CANNOT_WRITE "Cannot write to %s."
#define MSG_FILE_ERROR "%s: %s"
#define MSG_SAVE_CHANGES "Save changes to %s ?"
#define MSG_OPEN_ERROR "Error %d opening %s."

tFILEHEADER fileHeader = {FILE_SIGNATURE, FILE_EOF_CHAR, FILE_VERSION, 0, 0, 0};
int16_t bFontsAdjusted;

// What the card commands put back into defaultExt and a new card's name.
static const char defaultCardExt[DEFAULT_EXT_SIZE] = CARD_EXT;
static const char newMsg[6] = NEW_CARD_NAME;

// The picture's bits on their way to or from the file; they exist only meanwhile.
static HGLOBAL hBitBuffer = 0;
static char FAR* pBitBuffer = NULL;

static int16_t LoadBitBuffer(void);
static int16_t WriteCardParts(void);
static int16_t ReadCardParts(HWND hWnd, tFILEHEADER* pHeader);
static int16_t ReadPicture(void);
static int16_t IsPictureSound(const BITMAP* pBm);
static int16_t IsTextSound(tagCARDTEXT* pText);
static void FreeBitBuffer(void);
static int16_t WriteCardFile(HWND hWnd);
static void InitFileDialog(HWND hDlg, int16_t listFiles);
static void ListDirectories(HWND hDlg);
static void ListFiles(HWND hDlg);
static void ChangeDirectory(HWND hDlg, int16_t listFiles);
static BOOL AcceptFileName(HWND hDlg, int16_t checkExists);
static int16_t RunFileDialog(HWND hWnd, LPCSTR lpTemplate, DLGPROC lpfnDlgProc);

// ---------------------------------------------------------------------------
// Message boxes and the title
// ---------------------------------------------------------------------------

int16_t Alert(HWND hWnd, LPCSTR warning) {
  return MessageBox(hWnd, warning, MESSAGE_CAPTION, MB_OK | MB_ICONEXCLAMATION);
}

// IDYES, IDNO or IDCANCEL; Esc and the close box answer IDCANCEL.
int16_t Question(HWND hWnd, LPCSTR requestStr) {
  return MessageBox(hWnd, requestStr, MESSAGE_CAPTION, MB_YESNOCANCEL | MB_ICONQUESTION);
}

void SetTitle(HWND hWnd) {
  wsprintf(str, TITLE_FORMAT, untitled ? untitledMsg : cardFilename);
  SetWindowText(hWnd, str);
}

// ---------------------------------------------------------------------------
// The card file
// ---------------------------------------------------------------------------

// Writes the card to hFile, which the caller has created. FILE_OK, FILE_ERR_MEMORY
// or FILE_ERR_WRITE; hFile is closed and 0 afterwards. The bytes are in the file
// only once the close succeeds, so a close that fails is a write error too.
int16_t SaveCardData(void) {
  int16_t result;

  hSaveCursor = SetCursor(hHourGlass);
  result = WriteCardParts();
  FreeBitBuffer();
  if (close(hFile) != 0 && result == FILE_OK) result = FILE_ERR_WRITE;
  hFile = 0;
  SetCursor(hSaveCursor);
  return result;
}

// Replaces the card of the main window hWnd by the file in hFile, which the caller
// has opened. FILE_OK to FILE_ERR_BITMAP; on any failure the card is left empty.
// hFile is closed and 0 afterwards.
int16_t ReadCardData(HWND hWnd) {
  tFILEHEADER header;
  int16_t result;

  hSaveCursor = SetCursor(hHourGlass);
  NewCard(hWnd);
  bFontsAdjusted = 0;
  header.imagePresent = 0;
  result = ReadCardParts(hWnd, &header);
  sys.imagePresent = header.imagePresent != 0;
  FreeBitBuffer();
  close(hFile);
  hFile = 0;
  SetCursor(hSaveCursor);
  if (result != FILE_OK) {
    NewCard(hWnd);
    bFontsAdjusted = 0;
  }
  return result;
}

// The picture's bits in hBitBuffer, for the save to write; nothing to do without a
// picture or when they are there already. FILE_OK or FILE_ERR_MEMORY.
static int16_t LoadBitBuffer(void) {
  BITMAP bm;
  DWORD bytes;

  if (sys.imagePresent == 0 || hBitBuffer != 0) return FILE_OK;
  GetObject(hCardBits, sizeof(bm), &bm);
  bytes = (DWORD)bm.bmHeight * (DWORD)bm.bmWidthBytes;
  hBitBuffer = GlobalAlloc(GMEM_FIXED, bytes + 1);
  if (hBitBuffer == 0) return FILE_ERR_MEMORY;
  pBitBuffer = GlobalLock(hBitBuffer);
  GetBitmapBits(hCardBits, (LONG)bytes, pBitBuffer);
  return FILE_OK;
}

// Every write stops the save with a write error at once when it stores less. The
// memory comes first, so a save without it writes nothing.
static int16_t WriteCardParts(void) {
  BITMAP bm;
  DWORD bytesToWrite, done;
  WORD writeCount, recordBytes;

  if (LoadBitBuffer() != FILE_OK) return FILE_ERR_MEMORY;
  fileHeader.cardType = sys.cardType;
  fileHeader.imagePresent = sys.imagePresent;
  fileHeader.textObjectCount = sys.textObjectCount;
  if (_lwrite(hFile, &fileHeader, sizeof(fileHeader)) != sizeof(fileHeader)) return FILE_ERR_WRITE;

  if (sys.imagePresent != 0) {
    GetObject(hCardBits, sizeof(bm), &bm);
    bm.bmBits = 0;
    if (_lwrite(hFile, &bm, sizeof(bm)) != sizeof(bm)) return FILE_ERR_WRITE;

    bytesToWrite = (DWORD)bm.bmHeight * (DWORD)bm.bmWidthBytes;
    for (done = 0; done < bytesToWrite; done += writeCount) {
      writeCount = (WORD)(bytesToWrite - done < MAX_PIECE ? bytesToWrite - done : MAX_PIECE);
      if (_lwrite(hFile, pBitBuffer + done, writeCount) != writeCount) return FILE_ERR_WRITE;
    }
    if (_lwrite(hFile, &imageRectLP, sizeof(imageRectLP)) != sizeof(imageRectLP)) return FILE_ERR_WRITE;
  }

  // Nothing to write must not reach _lwrite, which would cut the file there.
  recordBytes = (WORD)(sys.textObjectCount * sizeof(tagCARDTEXT));
  if (recordBytes != 0 && _lwrite(hFile, cardText, recordBytes) != recordBytes) return FILE_ERR_WRITE;
  return FILE_OK;
}

// Every read stops the reading with a read error at once when it yields less.
static int16_t ReadCardParts(HWND hWnd, tFILEHEADER* pHeader) {
  tFILEHEADER header;
  int16_t result, i;
  WORD recordBytes;

  if (_lread(hFile, &header, sizeof(header)) != sizeof(header)) return FILE_ERR_READ;
  if (header.fileVersion != FILE_VERSION) return FILE_ERR_VERSION;
  if (header.textObjectCount < 0 || header.textObjectCount > MAX_TEXT_OBJECTS) return FILE_ERR_READ;
  if (header.cardType < 0 || header.cardType >= CARD_TYPE_COUNT) return FILE_ERR_READ;
  *pHeader = header;

  // The card was just emptied, so the switch asks nothing.
  if (header.cardType != sys.cardType) CheckCardType(hWnd, header.cardType);

  if (header.imagePresent != 0) {
    result = ReadPicture();
    if (result != FILE_OK) return result;
  }

  recordBytes = (WORD)(header.textObjectCount * sizeof(tagCARDTEXT));
  if (recordBytes != 0 && _lread(hFile, cardText, recordBytes) != recordBytes) return FILE_ERR_READ;
  for (i = 0; i < header.textObjectCount; i++)
    if (!IsTextSound(&cardText[i])) return FILE_ERR_READ;
  sys.textObjectCount = header.textObjectCount;
  return FILE_OK;
}

// The picture record, its bits and its rectangle, into the card bitmap.
static int16_t ReadPicture(void) {
  BITMAP bm;
  DWORD bytesToRead, done;
  WORD readCount;
  HBITMAP hBits, hOldBits;
  HDC hTempDC;
  POINT bmSize;

  if (_lread(hFile, &bm, sizeof(bm)) != sizeof(bm)) return FILE_ERR_READ;
  if (!IsPictureSound(&bm) || !PictureFitsCard(bm.bmWidth, bm.bmHeight)) return FILE_ERR_READ;

  bytesToRead = (DWORD)bm.bmHeight * (DWORD)bm.bmWidthBytes;
  hBitBuffer = GlobalAlloc(GMEM_FIXED, bytesToRead + 1);
  if (hBitBuffer == 0) return FILE_ERR_MEMORY;
  pBitBuffer = GlobalLock(hBitBuffer);
  for (done = 0; done < bytesToRead; done += readCount) {
    readCount = (WORD)(bytesToRead - done < MAX_PIECE ? bytesToRead - done : MAX_PIECE);
    if (_lread(hFile, pBitBuffer + done, readCount) != readCount) return FILE_ERR_READ;
  }

  // Whatever the record says of planes and bits, the card picture is monochrome.
  hBits = CreateBitmap(bm.bmWidth, bm.bmHeight, 1, 1, NULL);
  if (hBits == 0) return FILE_ERR_BITMAP;
  SetBitmapBits(hBits, bytesToRead, pBitBuffer);

  hTempDC = CreateCompatibleDC(hMemDC);
  if (hTempDC == 0) {
    DeleteObject(hBits);
    return FILE_ERR_DC;
  }
  SetMapping(hTempDC);
  hOldBits = SelectObject(hTempDC, hBits);

  if (!NewCardBitmap(bm.bmWidth, bm.bmHeight)) {
    SelectObject(hTempDC, hOldBits);
    DeleteDC(hTempDC);
    DeleteObject(hBits);
    return FILE_ERR_BITMAP;
  }

  // The picture's size in twips follows the resolution of this display.
  bmSize.x = bm.bmWidth;
  bmSize.y = bm.bmHeight;
  DPtoLP(hTempDC, &bmSize, 1);
  StretchBlt(hMemDC, 0, 0, bmSize.x, bmSize.y, hTempDC, 0, 0, bmSize.x, bmSize.y, SRCCOPY);
  actualImageLP = bmSize;

  SelectObject(hTempDC, hOldBits);
  DeleteDC(hTempDC);
  DeleteObject(hBits);

  if (_lread(hFile, &imageRectLP, sizeof(imageRectLP)) != sizeof(imageRectLP)) return FILE_ERR_READ;
  return FILE_OK;
}

// Rows of the monochrome width; PictureFitsCard checks the size and the bytes.
static int16_t IsPictureSound(const BITMAP* pBm) {
  return pBm->bmWidth > 0 && pBm->bmWidthBytes == ((pBm->bmWidth + 15) / 16) * 2;
}

// A line the program can show: a known kind and a weight that makes sense. Its
// font becomes one that Select Font gives (upright, unstretched, no larger than its
// largest size). The text and the face name are ended inside their fields.
static int16_t IsTextSound(tagCARDTEXT* pText) {
  LOGFONT* lf = &pText->logFont;

  if (pText->type != TEXT_PLAIN && pText->type != TEXT_AUTO_TEXT && pText->type != TEXT_AUTO_NUMBER) return 0;
  if (lf->lfWeight < 0 || lf->lfWeight > MAX_FONT_WEIGHT) return 0;
  if (lf->lfWidth != 0 || lf->lfEscapement != 0 || lf->lfOrientation != 0 ||
      lf->lfHeight < -MAX_FONT_HEIGHT || lf->lfHeight > MAX_FONT_HEIGHT ||
      pText->fontSize > MAX_FONT_HEIGHT) {
    lf->lfWidth = 0;
    lf->lfEscapement = 0;
    lf->lfOrientation = 0;
    if (lf->lfHeight < -MAX_FONT_HEIGHT) lf->lfHeight = -MAX_FONT_HEIGHT;
    if (lf->lfHeight > MAX_FONT_HEIGHT) lf->lfHeight = MAX_FONT_HEIGHT;
    if (pText->fontSize > MAX_FONT_HEIGHT) pText->fontSize = MAX_FONT_HEIGHT;
    bFontsAdjusted = 1;
  }
  if (std::memchr(pText->text, '\0', sizeof(pText->text)) == NULL) pText->text[TEXT_LEN] = '\0';
  if (std::memchr(lf->lfFaceName, '\0', sizeof(lf->lfFaceName)) == NULL)
    pText->logFont.lfFaceName[sizeof(lf->lfFaceName) - 1] = '\0';
  return 1;
}

static void FreeBitBuffer(void) {
  if (hBitBuffer == 0) return;
  GlobalUnlock(hBitBuffer);
  GlobalFree(hBitBuffer);
  hBitBuffer = 0;
  pBitBuffer = NULL;
}

// ---------------------------------------------------------------------------
// Names
// ---------------------------------------------------------------------------

// Everything from the name's first dot on gives way to ext.
void AddExt(LPSTR name, LPCSTR ext) {
  int16_t i, start = 0;

  // Only the file's own name loses what follows its first dot: a folder of the path
  // may have dots of its own ("my.cards/x", "../x"), and the card belongs in it.
  for (i = 0; name[i] != '\0'; i++)
    if (name[i] == '/') start = (int16_t)(i + 1);
  for (i = start; name[i] != '\0' && name[i] != '.'; i++) {
  }
  name[i] = '\0';
  lstrcat(name, ext);
}

// 1 with the completed name in pSrc and editFilename, 0 when refused.
int16_t CheckFilename(HWND hWnd, LPSTR pSrc, int16_t checkExists) {
  int16_t i;

  if (pSrc[0] == '\0') return 0;
  for (i = 0; pSrc[i] != '\0'; i++) {
    if (pSrc[i] == '*' || pSrc[i] == '?') {
      Alert(hWnd, MSG_WILDCARDS);
      return 0;
    }
  }
  // The extension always finds room, however long the name came in.
  if (lstrlen(pSrc) + lstrlen(defaultExt) >= EDIT_FILENAME_SIZE)
    pSrc[EDIT_FILENAME_SIZE - 1 - lstrlen(defaultExt)] = '\0';
  AddExt(pSrc, defaultExt);

  if (checkExists && OpenFile(pSrc, &ofStruct, OF_EXIST) != HFILE_ERROR) {
    wsprintf(str, MSG_REPLACE, pSrc);
    if (Question(hWnd, str) != IDYES) return 0;
  }
  if (pSrc != editFilename) CopyName(editFilename, pSrc, sizeof(editFilename));
  return 1;
}

// lstrcpy that stops at the size of the destination.
void CopyName(LPSTR dest, LPCSTR src, int16_t destSize) {
  int16_t i;

  for (i = 0; i < destSize - 1 && src[i] != '\0'; i++) dest[i] = src[i];
  dest[i] = '\0';
}

// ---------------------------------------------------------------------------
// The Open and Save As dialogs
// ---------------------------------------------------------------------------

// The Open dialog: 1 with the chosen name in editFilename, 0 for Cancel.
BOOL FAR PASCAL FILEOPENMsgProc(HWND hDlg, UINT Message, WPARAM wParam, LPARAM lParam) {
  switch (Message) {
    case WM_INITDIALOG:
      InitFileDialog(hDlg, 1);
      return FALSE;

    case WM_CLOSE:
      PostMessage(hDlg, WM_COMMAND, IDCANCEL, 0);
      return TRUE;

    case WM_COMMAND:
      switch (wParam) {
        case IDC_FILE_FILES:
          if (HIWORD(lParam) == LBN_SELCHANGE) {
            DlgDirSelect(hDlg, editFilename, IDC_FILE_FILES);
            SetDlgItemText(hDlg, IDC_FILE_NAME, editFilename);
          } else if (HIWORD(lParam) == LBN_DBLCLK) {
            PostMessage(hDlg, WM_COMMAND, IDOK, 0);
          }
          return TRUE;
        case IDC_FILE_DIRS:
          if (HIWORD(lParam) == LBN_DBLCLK) ChangeDirectory(hDlg, 1);
          return TRUE;
        case IDOK:
          return AcceptFileName(hDlg, 0);
        case IDCANCEL:
          EndDialog(hDlg, 0);
          return TRUE;
      }
      return FALSE;

    case WM_CONTEXTHELP:
      WinHelp(hDlg, szarHelpFile, HELP_CONTEXT, HELPID_FILEOPEN);
      return TRUE;
  }
  return FALSE;
}

// The Save As dialog: 1 with the chosen name in editFilename, 0 for Cancel.
BOOL FAR PASCAL SAVEASMsgProc(HWND hDlg, UINT Message, WPARAM wParam, LPARAM lParam) {
  switch (Message) {
    case WM_INITDIALOG:
      InitFileDialog(hDlg, 0);
      return FALSE;

    case WM_CLOSE:
      PostMessage(hDlg, WM_COMMAND, IDCANCEL, 0);
      return TRUE;

    case WM_COMMAND:
      switch (wParam) {
        case IDC_FILE_DIRS:
          if (HIWORD(lParam) == LBN_DBLCLK) ChangeDirectory(hDlg, 0);
          return TRUE;
        case IDOK:
          return AcceptFileName(hDlg, 1);
        case IDCANCEL:
          EndDialog(hDlg, 0);
          return TRUE;
      }
      return FALSE;

    case WM_CONTEXTHELP:
      WinHelp(hDlg, szarHelpFile, HELP_CONTEXT, HELPID_SAVEAS);
      return TRUE;
  }
  return FALSE;
}

// The name field gets the focus with its text selected, so typing replaces it.
static void InitFileDialog(HWND hDlg, int16_t listFiles) {
  CwCenter(hDlg, 0);
  SendDlgItemMessage(hDlg, IDC_FILE_NAME, EM_LIMITTEXT, NAME_FIELD_LIMIT, 0);
  if (editFilename[0] != '\0') SetDlgItemText(hDlg, IDC_FILE_NAME, editFilename);
  ListDirectories(hDlg);
  if (listFiles) ListFiles(hDlg);
  SetFocus(GetDlgItem(hDlg, IDC_FILE_NAME));
  SendDlgItemMessage(hDlg, IDC_FILE_NAME, EM_SETSEL, 0, MAKELONG(0, 0x7FFF));
}

// Subdirectories and the root of the current directory, with its path shown.
static void ListDirectories(HWND hDlg) {
  char szSpec[sizeof(ALL_ENTRIES)];

  lstrcpy(szSpec, ALL_ENTRIES);
  DlgDirList(hDlg, szSpec, IDC_FILE_DIRS, IDC_FILE_PATH, DIR_LIST_FLAGS);
}

static void ListFiles(HWND hDlg) {
  char szSpec[DEFAULT_EXT_SIZE + 1];

  wsprintf(szSpec, "*%s", defaultExt);
  DlgDirList(hDlg, szSpec, IDC_FILE_FILES, 0, FILE_LIST_FLAGS);
}

// The program's current directory follows; it stays changed however the dialog ends.
static void ChangeDirectory(HWND hDlg, int16_t listFiles) {
  char szDir[OFS_MAXPATHNAME + sizeof(ALL_ENTRIES)];

  if (!DlgDirSelect(hDlg, szDir, IDC_FILE_DIRS)) return;
  lstrcat(szDir, ALL_ENTRIES);
  DlgDirList(hDlg, szDir, IDC_FILE_DIRS, IDC_FILE_PATH, DIR_LIST_FLAGS);
  if (listFiles) ListFiles(hDlg);
}

static BOOL AcceptFileName(HWND hDlg, int16_t checkExists) {
  GetDlgItemText(hDlg, IDC_FILE_NAME, editFilename, EDIT_FILENAME_SIZE);
  if (!nRequired(editFilename, "NULL")) {
    MessageBeep(0);
    LoadString(hInst, IDS_ERR_REQUIRED_FIELD, szarString, sizeof(szarString));
    MessageBox(hDlg, szarString, NULL, MB_OK | MB_ICONASTERISK);
    SetFocus(GetDlgItem(hDlg, IDC_FILE_NAME));
    return TRUE;
  }
  if (CheckFilename(hDlg, editFilename, checkExists))
    EndDialog(hDlg, 1);
  else
    SetFocus(GetDlgItem(hDlg, IDC_FILE_NAME));
  return TRUE;
}

static int16_t RunFileDialog(HWND hWnd, LPCSTR lpTemplate, DLGPROC lpfnDlgProc) {
  DLGPROC lpProc;
  int16_t nResult;

  lpProc = MakeProcInstance(lpfnDlgProc, hInst);
  nResult = DialogBox(hInst, lpTemplate, hWnd, lpProc);
  FreeProcInstance(lpProc);
  return nResult;
}

// ---------------------------------------------------------------------------
// The commands
// ---------------------------------------------------------------------------

int16_t ExecuteSaveAsDialog(HWND hWnd) {
  int16_t nResult;

  lstrcpy(defaultExt, defaultCardExt);
  if (untitled == 1) lstrcpy(cardFilename, newMsg);
  CopyName(editFilename, cardFilename, sizeof(editFilename));
  nResult = RunFileDialog(hWnd, "SAVEAS", SAVEASMsgProc);
  if (nResult == 1) {
    CopyName(cardFilename, editFilename, sizeof(cardFilename));
    untitled = 0;
  }
  return nResult;
}

// IDYES when the card is saved, IDCANCEL when the user cancelled or the save failed.
int16_t SaveCard(HWND hWnd) {
  char szOldName[CARD_FILENAME_SIZE];
  int16_t oldUntitled = untitled;

  // A name given for a save that then fails is not the card's name.
  lstrcpy(szOldName, cardFilename);
  while (untitled == 1)
    if (ExecuteSaveAsDialog(hWnd) != 1) return IDCANCEL;

  if (objectSelected != OBJECT_NONE) {
    if (objectSelected == OBJECT_IMAGE) {
      imageRectLP = destRectLP;
      removeEars = 1;
    }
    objectSelected = OBJECT_NONE;
    CardRepaint(hWnd, 1);
  }

  if (!WriteCardFile(hWnd)) {
    lstrcpy(cardFilename, szOldName);
    untitled = oldUntitled;
    return IDCANCEL;
  }
  sys.cardChanged = 0;
  MarkUndoSaved();
  AddRecentCard(cardFilename);
  SetTitle(hWnd);
  return IDYES;
}

// Creates cardFilename and writes the card into it. 1 when saved; otherwise the
// user has been told, and the file is as it was before the save. The picture's
// memory is had before the file is created: a created file takes the old one's
// place when it is closed, whatever was written.
static int16_t WriteCardFile(HWND hWnd) {
  int16_t result;

  result = LoadBitBuffer();
  if (result != FILE_OK) {
    FreeBitBuffer();
    wsprintf(str, MSG_FILE_ERROR, cardFilename, fileErrMsgs[result]);
    Alert(hWnd, str);
    return 0;
  }
  hFile = OpenFile(cardFilename, &ofStruct, OF_CREATE | OF_PROMPT | OF_CANCEL);
  if (hFile == HFILE_ERROR) {
    FreeBitBuffer();
    wsprintf(str, MSG_CANNOT_WRITE, cardFilename);
    Alert(hWnd, str);
    hFile = 0;
    return 0;
  }
  result = SaveCardData();
  if (result != FILE_OK) {
    wsprintf(str, MSG_FILE_ERROR, cardFilename, fileErrMsgs[result]);
    Alert(hWnd, str);
    return 0;
  }
  return 1;
}

// IDYES or IDNO to go on (saved, or not to be saved), IDCANCEL to stop.
int16_t QuerySaveFile(HWND hWnd) {
  int16_t answer;

  if (sys.cardChanged == 0) return IDYES;
  wsprintf(str, MSG_SAVE_CHANGES, untitled ? untitledMsg : cardFilename);
  answer = Question(hWnd, str);
  if (answer == IDYES) return SaveCard(hWnd);
  if (answer == IDNO) return IDNO;
  return IDCANCEL;
}

// A Save As that fails leaves the card's name and title as they were.
void ExecuteSaveAs(HWND hWnd) {
  char szOldName[CARD_FILENAME_SIZE];
  int16_t oldUntitled = untitled;

  lstrcpy(szOldName, cardFilename);
  if (ExecuteSaveAsDialog(hWnd) == 1 && SaveCard(hWnd) != IDYES) {
    lstrcpy(cardFilename, szOldName);
    untitled = oldUntitled;
  }
}

void ExecuteNewCard(HWND hWnd) {
  if (QuerySaveFile(hWnd) == IDCANCEL) return;
  NewCard(hWnd);
  ClearUndo();
  lstrcpy(cardFilename, newMsg);
  untitled = 1;
  SetTitle(hWnd);
}

void ExecuteFileOpen(HWND hWnd) {
  if (QuerySaveFile(hWnd) == IDCANCEL) return;
  lstrcpy(defaultExt, defaultCardExt);
  CopyName(editFilename, cardFilename, sizeof(editFilename));
  if (RunFileDialog(hWnd, "FILEOPEN", FILEOPENMsgProc) != 1) return;
  OpenCardFile(hWnd, editFilename);
}

// Replaces the card by the card file lpszName, which the save prompt has let go,
// and names the card after it. A file that cannot be opened leaves the card as it
// was; one that cannot be read leaves an empty, untitled card. 1 when read.
int16_t OpenCardFile(HWND hWnd, LPCSTR lpszName) {
  int16_t result;

  hFile = OpenFile(lpszName, &ofStruct, OF_READ);
  if (hFile == HFILE_ERROR) {
    wsprintf(str, MSG_OPEN_ERROR, ofStruct.nErrCode, (LPSTR)lpszName);
    Alert(hWnd, str);
    hFile = 0;
    return 0;
  }

  CopyName(cardFilename, lpszName, sizeof(cardFilename));
  result = ReadCardData(hWnd);
  if (result != FILE_OK) {
    wsprintf(str, MSG_FILE_ERROR, cardFilename, fileErrMsgs[result]);
    Alert(hWnd, str);
    untitled = 1;
  } else {
    untitled = 0;
    AddRecentCard(cardFilename);
    if (bFontsAdjusted) {
      wsprintf(str, MSG_FONTS_ADJUSTED, cardFilename);
      Alert(hWnd, str);
    }
  }
  sys.cardChanged = 0;
  ClearUndo();
  SetTitle(hWnd);
  InvalidateRect(hWnd, NULL, TRUE);
  UpdateWindow(hWnd);
  if (result == FILE_OK) ReportMissingFaces(hWnd);
  return result == FILE_OK;
}
