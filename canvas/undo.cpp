// undo.cpp - module UNDO: the card's history for Edit > Undo and Redo.
//
// The history is a row of copies of the card, undoStates[0] to
// undoStates[undoCount - 1], each what a save would write (card type, picture,
// its rectangle, the text lines) and the counters that number new automatic
// lines. undoStates[undoPos] is the card as it is now. A change of the card
// appends a copy after it, dropping the copies a redo could have reached and,
// past UNDO_LIMIT steps, the oldest one. Undo and Redo move undoPos and put that
// copy back into the card.
//
// A copy of the picture's bits is shared with the copy before it while the
// picture stays the same, so a row of moves holds the picture once.
//
// undoSavedPos is the copy that is on disk (or that New or Open left unchanged),
// -1 when no copy is: the card is unchanged for the save prompt exactly when
// Undo or Redo lands there. Start reading at RecordUndoStep.
#include "canvas/undo.h"

#include <cstring>

#include "canvas/internal.h"
#include "canvas/menu.h"
#include "canvas/paint.h"
#include "files/save.h"
#include "resources/vellumat_res.h"
#include "shell/state.h"

#define UNDO_STATES (UNDO_LIMIT + 1)
#define MENU_TEXT_SIZE 40

// One copy of the card.
typedef struct tagUNDOSTATE {
  int16_t kind;             // the step that led to this copy (UNDO_...)
  int16_t cardType;         // sys.cardType
  int16_t imagePresent;     // sys.imagePresent
  int16_t textObjectCount;  // sys.textObjectCount
  int16_t autoNumLine;      // the counters of new automatic lines
  int16_t autoTextLine;
  RECT imageRectLP;     // where the picture is shown
  POINT actualImageLP;  // the picture's size in twips
  int16_t bmWidth;      // the picture's pixels
  int16_t bmHeight;
  DWORD cbBits;                            // bytes of its bits
  HGLOBAL hBits;                           // its bits, 0 without a picture; maybe shared with the copy before
  tagCARDTEXT cardText[MAX_TEXT_OBJECTS];  // the lines in use, whole records
  int16_t untitled;                        // the card's name: a switch of the type leaves it untitled
  char cardFilename[CARD_FILENAME_SIZE];
} tUNDOSTATE;

static tUNDOSTATE undoStates[UNDO_STATES];
static int16_t undoCount = 0;      // copies in use; 0 before the first ClearUndo
static int16_t undoPos = 0;        // the copy the card is now
static int16_t undoSavedPos = -1;  // the copy on disk, -1 for none
static BOOL bMergeable = FALSE;    // the newest step is of a run that may go on

static const char* const szarUndoNames[UNDO_KIND_COUNT] = {
    "move",      "stretch", "paste",       "delete",    "add text",
    "edit text", "font",    "auto number", "auto text", "card type",
};

static void TakeCopy(tUNDOSTATE* pState, const tUNDOSTATE* pPrev);
static BOOL SameCard(const tUNDOSTATE* pA, const tUNDOSTATE* pB);
static void DropStates(int16_t first, int16_t count);
static void PutCopyBack(HWND hWnd, const tUNDOSTATE* pState);
static void KeepSelection(void);
static void SetItem(HMENU hMenu, WORD wID, LPCSTR lpszVerb, LPCSTR lpszKey, int16_t step);

// The card as it is becomes the whole history, unchanged unless sys.cardChanged says so.
void ClearUndo(void) {
  DropStates(0, undoCount);
  TakeCopy(&undoStates[0], NULL);
  undoCount = 1;
  undoPos = 0;
  undoSavedPos = sys.cardChanged ? -1 : 0;
  bMergeable = FALSE;
}

// A change of the card has been made: keep the card as it is now as the step
// kind. A step of a run (run UNDO_RUN_NEXT) is folded into the newest step when
// that one began or went on the same run and is not the card on disk; a step
// that changed nothing is none.
void RecordUndoStep(int16_t kind, int16_t run) {
  tUNDOSTATE* pState;
  int16_t prev;

  if (undoCount == 0) ClearUndo();
  if (run == UNDO_RUN_NEXT && bMergeable && undoPos == undoCount - 1 && undoPos > 0 &&
      undoSavedPos != undoPos && undoStates[undoPos].kind == kind) {
    prev = undoPos - 1;
    DropStates(undoPos, 1);
    undoCount--;
    undoPos = prev;
  }
  bMergeable = FALSE;

  DropStates(undoPos + 1, undoCount - undoPos - 1);
  undoCount = undoPos + 1;
  if (undoSavedPos > undoPos) undoSavedPos = -1;

  if (undoCount == UNDO_STATES) {
    DropStates(0, 1);
    std::memmove(&undoStates[0], &undoStates[1], sizeof(tUNDOSTATE) * (UNDO_STATES - 1));
    undoStates[UNDO_STATES - 1].hBits = 0;
    undoCount--;
    undoPos--;
    undoSavedPos = undoSavedPos > 0 ? undoSavedPos - 1 : -1;
  }

  pState = &undoStates[undoCount];
  TakeCopy(pState, &undoStates[undoPos]);
  if (SameCard(pState, &undoStates[undoPos])) {
    DropStates(undoCount, 1);
    return;
  }
  pState->kind = kind;
  undoCount++;
  undoPos++;
  bMergeable = run != UNDO_ALONE;
}

// The card now on disk is the copy the card is, taken again: a print job may have
// changed the running numbers that a save writes too.
void MarkUndoSaved(void) {
  int16_t kind;

  if (undoCount == 0) ClearUndo();
  kind = undoStates[undoPos].kind;
  DropStates(undoPos, 1);
  TakeCopy(&undoStates[undoPos], undoPos > 0 ? &undoStates[undoPos - 1] : NULL);
  undoStates[undoPos].kind = kind;
  undoSavedPos = undoPos;
  bMergeable = FALSE;
}

// The card's name as it is now belongs to the copy the card is, so undoing the
// switch of the card type that follows gives the card its name back.
void KeepUndoName(void) {
  if (undoCount == 0) ClearUndo();
  undoStates[undoPos].untitled = untitled;
  lstrcpy(undoStates[undoPos].cardFilename, cardFilename);
}

void UndoCardChange(HWND hWnd) {
  if (undoPos <= 0 || mouseDown == 1) return;
  undoPos--;
  PutCopyBack(hWnd, &undoStates[undoPos]);
}

void RedoCardChange(HWND hWnd) {
  if (undoPos >= undoCount - 1 || mouseDown == 1) return;
  undoPos++;
  PutCopyBack(hWnd, &undoStates[undoPos]);
}

int16_t nUndoSteps(void) {
  return undoCount == 0 ? 0 : undoPos;
}

int16_t nRedoSteps(void) {
  return undoCount == 0 ? 0 : undoCount - 1 - undoPos;
}

// "&Undo move\tCtrl+Z" while there is a step to undo, greyed "&Undo\tCtrl+Z" otherwise.
void SetUndoMenu(HMENU hMenu) {
  SetItem(hMenu, IDM_EDIT_UNDO, "&Undo", "Ctrl+Z", nUndoSteps() > 0 ? undoPos : -1);
  SetItem(hMenu, IDM_EDIT_REDO, "&Redo", "Ctrl+Y", nRedoSteps() > 0 ? undoPos + 1 : -1);
}

static void SetItem(HMENU hMenu, WORD wID, LPCSTR lpszVerb, LPCSTR lpszKey, int16_t step) {
  char szText[MENU_TEXT_SIZE];

  if (step >= 0)
    wsprintf(szText, "%s %s\t%s", lpszVerb, (LPSTR)szarUndoNames[undoStates[step].kind], lpszKey);
  else
    wsprintf(szText, "%s\t%s", lpszVerb, lpszKey);
  ModifyMenu(hMenu, wID, MF_BYCOMMAND | MF_STRING | (step >= 0 ? MF_ENABLED : MF_GRAYED), wID, szText);
}

void KillUndo(void) {
  DropStates(0, undoCount);
  undoCount = 0;
  undoPos = 0;
  undoSavedPos = -1;
}

// A copy of the card; the picture's bits are pPrev's when they are the same.
static void TakeCopy(tUNDOSTATE* pState, const tUNDOSTATE* pPrev) {
  BITMAP bm;
  char FAR* pBits;

  pState->kind = 0;
  pState->cardType = sys.cardType;
  pState->imagePresent = sys.imagePresent;
  pState->textObjectCount = sys.textObjectCount;
  pState->autoNumLine = autoNumLine;
  pState->autoTextLine = autoTextLine;
  pState->untitled = untitled;
  lstrcpy(pState->cardFilename, cardFilename);
  pState->imageRectLP = imageRectLP;
  pState->actualImageLP = actualImageLP;
  pState->bmWidth = 0;
  pState->bmHeight = 0;
  pState->cbBits = 0;
  pState->hBits = 0;
  std::memcpy(pState->cardText, cardText, sizeof(tagCARDTEXT) * sys.textObjectCount);

  if (sys.imagePresent == 0 || hCardBits == 0) return;
  GetObject(hCardBits, sizeof(bm), &bm);
  pState->bmWidth = bm.bmWidth;
  pState->bmHeight = bm.bmHeight;
  pState->cbBits = (DWORD)bm.bmHeight * (DWORD)bm.bmWidthBytes;
  pState->hBits = GlobalAlloc(GMEM_FIXED, pState->cbBits);
  if (pState->hBits == 0) {
    // FIXME: without memory the copy keeps no picture; undoing to it removes it.
    pState->imagePresent = 0;
    return;
  }
  pBits = GlobalLock(pState->hBits);
  GetBitmapBits(hCardBits, (LONG)pState->cbBits, pBits);
  if (pPrev != NULL && pPrev->hBits != 0 && pPrev->cbBits == pState->cbBits &&
      pPrev->bmWidth == pState->bmWidth && pPrev->bmHeight == pState->bmHeight) {
    char FAR* pPrevBits = GlobalLock(pPrev->hBits);
    BOOL bSame = std::memcmp(pBits, pPrevBits, pState->cbBits) == 0;
    GlobalUnlock(pPrev->hBits);
    if (bSame) {
      GlobalUnlock(pState->hBits);
      GlobalFree(pState->hBits);
      pState->hBits = pPrev->hBits;
      return;
    }
  }
  GlobalUnlock(pState->hBits);
}

// What a save would write, and the counters, are the same in both copies.
static BOOL SameCard(const tUNDOSTATE* pA, const tUNDOSTATE* pB) {
  if (pA->cardType != pB->cardType || pA->imagePresent != pB->imagePresent ||
      pA->textObjectCount != pB->textObjectCount || pA->autoNumLine != pB->autoNumLine ||
      pA->autoTextLine != pB->autoTextLine)
    return FALSE;
  if (std::memcmp(pA->cardText, pB->cardText, sizeof(tagCARDTEXT) * pA->textObjectCount) != 0) return FALSE;
  if (pA->imagePresent == 0) return TRUE;
  return EqualRect(&pA->imageRectLP, &pB->imageRectLP) && pA->hBits == pB->hBits;
}

// Frees the bits of the copies first to first + count - 1 that no other copy
// shares. Entries past the copies in use hold no bits.
static void DropStates(int16_t first, int16_t count) {
  int16_t i, j;
  BOOL bShared;

  for (i = first; i < first + count; i++) {
    if (undoStates[i].hBits == 0) continue;
    bShared = FALSE;
    for (j = 0; j < UNDO_STATES && !bShared; j++)
      if ((j < first || j >= first + count) && undoStates[j].hBits == undoStates[i].hBits) bShared = TRUE;
    if (!bShared) GlobalFree(undoStates[i].hBits);
    undoStates[i].hBits = 0;
  }
}

// The card becomes the copy: its type first (the window follows the card's size,
// and the card takes the name it had as that copy), then the picture and the
// lines. Steps of one type keep the name the card has. The card is unchanged for
// the save prompt only when the copy is the one on disk.
static void PutCopyBack(HWND hWnd, const tUNDOSTATE* pState) {
  char FAR* pBits;

  if (pState->cardType != sys.cardType) {
    SwitchCardType(hWnd, pState->cardType);
    untitled = pState->untitled;
    lstrcpy(cardFilename, pState->cardFilename);
    SetTitle(hWnd);
  }

  if (pState->imagePresent != 0 && pState->hBits != 0 && NewCardBitmap(pState->bmWidth, pState->bmHeight)) {
    pBits = GlobalLock(pState->hBits);
    SetBitmapBits(hCardBits, pState->cbBits, pBits);
    GlobalUnlock(pState->hBits);
    actualImageLP = pState->actualImageLP;
    sys.imagePresent = 1;
  } else {
    ClearBits();
  }
  imageRectLP = pState->imageRectLP;
  std::memcpy(cardText, pState->cardText, sizeof(tagCARDTEXT) * pState->textObjectCount);
  sys.textObjectCount = pState->textObjectCount;
  autoNumLine = pState->autoNumLine;
  autoTextLine = pState->autoTextLine;

  KeepSelection();
  sys.cardChanged = undoPos == undoSavedPos ? 0 : 1;
  bMergeable = FALSE;
  InvalidateRect(hWnd, NULL, TRUE);
  UpdateWindow(hWnd);
}

// The selected object stays selected while the card still has it, at its place
// in the copy; the paint takes the working rectangle for the object's own.
static void KeepSelection(void) {
  if (objectSelected == OBJECT_IMAGE && sys.imagePresent) {
    destRectLP = imageRectLP;
  } else if (objectSelected >= 0 && objectSelected < sys.textObjectCount) {
    destRectLP = cardText[objectSelected].textRectLP;
    moveTextBaseLP = cardText[objectSelected].textBaseLP;
  } else {
    objectSelected = OBJECT_NONE;
  }
}
