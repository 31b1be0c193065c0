// menu.cpp - module MENU: the mouse on the card, the menu state of the main
// window, and the switch of the card type from the Options menu.
//
// A press selects what lies under the mouse and holds it: the mouse is captured
// and the cursor kept on the card. Each move records the mouse's step and repaints
// at once; the paint (DrawCard) moves or stretches the held object by that step.
// The release snaps the object to the grid when snap is on and commits it. A
// double click on a text line opens its edit dialog. ProcessInitMenu greys and
// checks the menu bar to match the card each time it opens. CheckCardType replaces
// the card by an empty card of another type. Start reading at ProcessMouseDown.
#include "canvas/menu.h"

#include "canvas/internal.h"
#include "canvas/paint.h"
#include "canvas/undo.h"
#include "files/recent.h"
#include "files/save.h"
#include "resources/vellumat_res.h"
#include "shell/state.h"
#include "text/text.h"

static void SnapEdges(int16_t* pLow, int16_t* pHigh, int16_t* pBase, int16_t lowFactor, int16_t highFactor);
static void EnableByCommand(HMENU hMenu, WORD wID, BOOL bEnable);

void CheckCardType(HWND hWnd, int16_t cardType) {
  if (cardType < 0 || cardType >= CARD_TYPE_COUNT) return;
  if (cardType == sys.cardType) return;
  if (QuerySaveFile(hWnd) == IDCANCEL) return;

  SwitchCardType(hWnd, cardType);
  NewCard(hWnd);
}

// The card is set up anew for the type, with the check mark on its menu item.
void SwitchCardType(HWND hWnd, int16_t cardType) {
  HMENU hMenu;

  hMenu = GetMenu(hWnd);
  CheckMenuItem(hMenu, selectedItem, MF_BYCOMMAND | MF_UNCHECKED);
  sys.cardType = cardType;
  selectedItem = cardTypeIDs[cardType];
  CheckMenuItem(hMenu, selectedItem, MF_BYCOMMAND | MF_CHECKED);

  KillCard();
  InitCard(hWnd);
}

// Only the menu bar of the main window is prepared; other menus keep their state.
void ProcessInitMenu(HWND hWnd, HMENU hMenu) {
  BOOL bPaste, bRoom;

  if (hMenu != GetMenu(hWnd)) return;

  // Paste is offered only while the clipboard can be opened and holds a bitmap.
  bPaste = FALSE;
  if (OpenClipboard(hWnd)) {
    bPaste = IsClipboardFormatAvailable(CF_BITMAP);
    CloseClipboard();
  }
  EnableByCommand(hMenu, IDM_EDIT_PASTE, bPaste);
  EnableByCommand(hMenu, IDM_EDIT_DELETE, objectSelected != OBJECT_NONE);

  selectedItem = cardTypeIDs[sys.cardType];
  CheckMenuItem(hMenu, selectedItem, MF_BYCOMMAND | MF_CHECKED);

  EnableByCommand(hMenu, IDM_FILE_PRINT, printerCap != PRINTER_NONE);
  EnableByCommand(hMenu, IDM_FILE_PREVIEW, printerCap != PRINTER_NONE);
  EnableByCommand(hMenu, IDM_FILE_PRINTSETUP, printerCap == PRINTER_SETUP);

  bRoom = sys.textObjectCount < MAX_TEXT_OBJECTS;
  EnableByCommand(hMenu, IDM_EDIT_ADDTEXT, bRoom);
  EnableByCommand(hMenu, IDM_EDIT_AUTONUMBER, bRoom);
  EnableByCommand(hMenu, IDM_EDIT_AUTOTEXT, bRoom);

  CheckMenuItem(hMenu, IDM_OPTIONS_SNAP, MF_BYCOMMAND | (sys.snap == 1 ? MF_CHECKED : MF_UNCHECKED));
  SetUndoMenu(hMenu);
  SetRecentMenu(hMenu);
}

static void EnableByCommand(HMENU hMenu, WORD wID, BOOL bEnable) {
  EnableMenuItem(hMenu, wID, MF_BYCOMMAND | (bEnable ? MF_ENABLED : MF_GRAYED));
}

// A press on an object holds it; a press on empty card drops the selection.
void ProcessMouseDown(HWND hWnd, POINT ptMouse) {
  int16_t hit;

  ptMouseDP = ptPrevDP = ptMouse;
  SetCapture(hWnd);
  hit = OnObject(hWnd, ptMouse);

  if (hit == OBJECT_NONE) {
    if (objectSelected == OBJECT_IMAGE) removeEars = 1;
    objectSelected = OBJECT_NONE;
    CardRepaint(hWnd, 1);
    return;
  }

  mouseDown = 1;
  if (hit != objectSelected) {
    // Still the former selection, already held: its frame is erased, not drawn.
    if (objectSelected == OBJECT_IMAGE) removeEars = 1;
    CardRepaint(hWnd, 1);
    objectSelected = hit;
    if (hit == OBJECT_IMAGE) {
      destRectLP = imageRectLP;
    } else {
      destRectLP = cardText[hit].textRectLP;
      moveTextBaseLP = cardText[hit].textBaseLP;
    }
  }
  if (objectSelected == OBJECT_IMAGE) removeEars = 1;
  CardRepaint(hWnd, 1);
  ClipCursor(&cardClipSC);
}

void ProcessMouseMove(HWND hWnd, POINT ptMouse) {
  if (mouseDown != 1 || objectSelected == OBJECT_NONE) return;
  ptPrevDP = ptMouseDP;
  ptMouseDP = ptMouse;
  sys.cardChanged = 1;
  CardRepaint(hWnd, 1);
}

// The last move counts, not the release point.
void ProcessMouseUp(HWND hWnd, POINT ptMouse) {
  (void)ptMouse;
  ReleaseCapture();
  if (mouseDown == 0 || objectSelected == OBJECT_NONE) return;
  ClipCursor(&screenClipSC);
  mouseDown = 0;

  if (sys.snap == 1) {
    if (objectSelected == OBJECT_IMAGE) removeEars = 1;
    CardRepaint(hWnd, 0);
    SnapObject();
  }

  if (objectSelected == OBJECT_IMAGE) {
    imageRectLP = destRectLP;
  } else {
    cardText[objectSelected].textRectLP = destRectLP;
    cardText[objectSelected].textBaseLP = moveTextBaseLP;
  }
  if (objectSelected == OBJECT_IMAGE) removeEars = 1;
  CardRepaint(hWnd, 1);
  RecordUndoStep(objectSelected == OBJECT_IMAGE && imageCorner != 0 ? UNDO_STRETCH : UNDO_MOVE, FALSE);
}

// The first click of the double click has already selected what lies under it.
void ProcessDoubleClick(HWND hWnd, POINT ptMouse) {
  int16_t hit;

  ptMouseDP = ptPrevDP = ptMouse;
  hit = OnObject(hWnd, ptMouse);
  if (hit == OBJECT_NONE) {
    MessageBeep(0);
    return;
  }
  if (hit == OBJECT_IMAGE || objectSelected == OBJECT_IMAGE)
    MessageBeep(0);
  else
    DoEditText(hWnd, hit);
  RecordUndoStep(UNDO_EDITTEXT, FALSE);
  InvalidateRect(hWnd, NULL, TRUE);
  UpdateWindow(hWnd);
}

// The edges the last drag step moved go to the grid, toward the card's top-left
// corner; a moved object keeps its size and its text base point moves with it.
// A snapped edge may not cross the opposite one: the drag's minimum size holds.
void SnapObject(void) {
  SnapEdges(&destRectLP.left, &destRectLP.right, &moveTextBaseLP.x, rStretch.left, rStretch.right);
  SnapEdges(&destRectLP.top, &destRectLP.bottom, &moveTextBaseLP.y, rStretch.top, rStretch.bottom);
  KeepMinimumSize();
}

// v rem 90 has the sign of v, so v moves toward 0 whichever side of it it lies.
static void SnapEdges(int16_t* pLow, int16_t* pHigh, int16_t* pBase, int16_t lowFactor, int16_t highFactor) {
  int16_t r;

  if (lowFactor == 1 && highFactor == 1) {
    r = *pLow % GRID_TWIPS;
    *pLow -= r;
    *pHigh -= r;
    *pBase -= r;
  } else if (lowFactor == 1) {
    *pLow -= *pLow % GRID_TWIPS;
  } else if (highFactor == 1) {
    *pHigh -= *pHigh % GRID_TWIPS;
  }
}

void ToggleSnap(HWND hWnd) {
  sys.snap = sys.snap == 0 ? 1 : 0;
  CheckMenuItem(GetMenu(hWnd), IDM_OPTIONS_SNAP, MF_BYCOMMAND | (sys.snap == 1 ? MF_CHECKED : MF_UNCHECKED));
}
