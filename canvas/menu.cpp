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
static void SelectNextObject(HWND hWnd, BOOL bBackward);
static void MoveByKey(HWND hWnd, WORD vk, BOOL bStretch);
static int16_t nKeyStep(HWND hWnd, int16_t value, int16_t direction, BOOL bVertical);
static int16_t nNextGridLine(int16_t value, int16_t direction);

// The object the last arrow key moved, while nothing else has happened since;
// a run of presses on it is one step of the card's history.
static int16_t keyRunObject = OBJECT_NONE;
static BOOL bKeyRunStretch = FALSE;

void CheckCardType(HWND hWnd, int16_t cardType) {
  if (cardType < 0 || cardType >= CARD_TYPE_COUNT) return;
  if (cardType == sys.cardType) return;
  if (QuerySaveFile(hWnd) == IDCANCEL) return;

  KeepUndoName();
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

  keyRunObject = OBJECT_NONE;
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
  RecordUndoStep(objectSelected == OBJECT_IMAGE && imageCorner != 0 ? UNDO_STRETCH : UNDO_MOVE, UNDO_ALONE);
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
  RecordUndoStep(UNDO_EDITTEXT, UNDO_ALONE);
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

// Keys on the card: Tab and Shift+Tab select the next or previous object (the
// picture, then the lines in order), the arrows move the selected object by one
// pixel or, with snap on, to the next grid line, Shift and an arrow stretch the
// picture from its bottom-right corner, and Enter edits the selected line.
// TRUE when the key was one of these.
BOOL ProcessKeyDown(HWND hWnd, WORD vk) {
  BOOL bShift;

  if (mouseDown == 1) return FALSE;
  bShift = GetKeyState(VK_SHIFT) < 0;
  switch (vk) {
    case VK_TAB:
      keyRunObject = OBJECT_NONE;
      SelectNextObject(hWnd, bShift);
      return TRUE;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
      MoveByKey(hWnd, vk, bShift && objectSelected == OBJECT_IMAGE);
      return TRUE;
    case VK_RETURN:
      keyRunObject = OBJECT_NONE;
      if (objectSelected < 0 || objectSelected >= sys.textObjectCount) {
        MessageBeep(0);
        return TRUE;
      }
      DoEditText(hWnd, objectSelected);
      RecordUndoStep(UNDO_EDITTEXT, UNDO_ALONE);
      InvalidateRect(hWnd, NULL, TRUE);
      UpdateWindow(hWnd);
      return TRUE;
    default:
      keyRunObject = OBJECT_NONE;
      return FALSE;
  }
}

// The frame leaves the former object and goes round the new one, as a click leaves it.
static void SelectNextObject(HWND hWnd, BOOL bBackward) {
  int16_t order[MAX_TEXT_OBJECTS + 1];
  int16_t count, i, current;

  count = 0;
  if (sys.imagePresent) order[count++] = OBJECT_IMAGE;
  for (i = 0; i < sys.textObjectCount && i < MAX_TEXT_OBJECTS; i++) order[count++] = i;
  if (count == 0) {
    MessageBeep(0);
    return;
  }
  for (current = -1, i = 0; i < count; i++)
    if (order[i] == objectSelected) current = i;
  if (current < 0)
    current = bBackward ? count - 1 : 0;
  else
    current = (current + (bBackward ? count - 1 : 1)) % count;

  if (objectSelected != OBJECT_NONE) {
    if (objectSelected == OBJECT_IMAGE) removeEars = 1;
    objectSelected = OBJECT_NONE;
    CardRepaint(hWnd, 1);
  }
  objectSelected = order[current];
  imageCorner = 0;
  if (objectSelected == OBJECT_IMAGE) {
    destRectLP = imageRectLP;
    removeEars = 1;
  } else {
    destRectLP = cardText[objectSelected].textRectLP;
    moveTextBaseLP = cardText[objectSelected].textBaseLP;
  }
  CardRepaint(hWnd, 1);
}

// One arrow press: the object moves, or the picture's right or bottom edge does.
static void MoveByKey(HWND hWnd, WORD vk, BOOL bStretch) {
  int16_t dx = 0, dy = 0;
  BOOL bRun;

  if (objectSelected == OBJECT_NONE) {
    MessageBeep(0);
    return;
  }
  if (vk == VK_LEFT || vk == VK_RIGHT)
    dx = nKeyStep(hWnd, bStretch ? destRectLP.right : destRectLP.left, vk == VK_RIGHT ? 1 : -1, FALSE);
  else
    dy = nKeyStep(hWnd, bStretch ? destRectLP.bottom : destRectLP.top, vk == VK_UP ? 1 : -1, TRUE);

  if (objectSelected == OBJECT_IMAGE) removeEars = 1;
  CardRepaint(hWnd, 0);
  destRectLP.right += dx;
  destRectLP.bottom += dy;
  if (bStretch) {
    KeepMinimumSize();
  } else {
    destRectLP.left += dx;
    destRectLP.top += dy;
    moveTextBaseLP.x += dx;
    moveTextBaseLP.y += dy;
  }
  if (objectSelected == OBJECT_IMAGE) {
    imageRectLP = destRectLP;
    removeEars = 1;
  } else {
    cardText[objectSelected].textRectLP = destRectLP;
    cardText[objectSelected].textBaseLP = moveTextBaseLP;
  }
  sys.cardChanged = 1;
  CardRepaint(hWnd, 1);

  bRun = keyRunObject == objectSelected && bKeyRunStretch == bStretch;
  RecordUndoStep(bStretch ? UNDO_STRETCH : UNDO_MOVE, bRun ? UNDO_RUN_NEXT : UNDO_RUN);
  keyRunObject = objectSelected;
  bKeyRunStretch = bStretch;
}

// Twips from value to where an arrow takes it: one device pixel, or with snap on
// the next grid line that way. direction is +1 right or up, -1 left or down.
static int16_t nKeyStep(HWND hWnd, int16_t value, int16_t direction, BOOL bVertical) {
  HDC hDC;
  POINT pt[2];

  if (sys.snap == 1) return nNextGridLine(value, direction) - value;
  hDC = GetDC(hWnd);
  SetMapping(hDC);
  pt[0].x = pt[0].y = 0;
  pt[1].x = pt[1].y = 1;
  DPtoLP(hDC, pt, 2);
  ReleaseDC(hWnd, hDC);
  if (bVertical) return direction * (int16_t)(pt[0].y - pt[1].y);
  return direction * (int16_t)(pt[1].x - pt[0].x);
}

// The first multiple of the grid beyond value in the direction, however value lies.
static int16_t nNextGridLine(int16_t value, int16_t direction) {
  int16_t below;

  below = value - value % GRID_TWIPS;
  if (value % GRID_TWIPS < 0) below -= GRID_TWIPS;  // the multiple at or below value
  if (direction > 0) return below + GRID_TWIPS;
  return below == value ? value - GRID_TWIPS : below;
}
