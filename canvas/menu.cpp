// menu.cpp - module MENU: the menu state of the main window and the switch of the
// card type from the Options menu.
//
// CheckCardType replaces the card by an empty, untitled card of another type, in a
// window sized and centred anew; the check mark in the Options menu follows it.
// ProcessInitMenu prepares the menu bar each time it opens. Start reading at
// CheckCardType.
#include "canvas/menu.h"

#include "canvas/paint.h"
#include "files/save.h"

void CheckCardType(HWND hWnd, int16_t cardType) {
  HMENU hMenu;

  if (cardType < 0 || cardType >= CARD_TYPE_COUNT) return;
  if (cardType == sys.cardType) return;
  if (QuerySaveFile(hWnd) == IDCANCEL) return;

  hMenu = GetMenu(hWnd);
  CheckMenuItem(hMenu, selectedItem, MF_BYCOMMAND | MF_UNCHECKED);
  sys.cardType = cardType;
  selectedItem = cardTypeIDs[cardType];
  CheckMenuItem(hMenu, selectedItem, MF_BYCOMMAND | MF_CHECKED);

  KillCard();
  InitCard(hWnd);
  NewCard(hWnd);
}

// Only the menu bar of the main window is prepared; other menus keep their state.
void ProcessInitMenu(HWND hWnd, HMENU hMenu) {
  if (hMenu != GetMenu(hWnd)) return;

  selectedItem = cardTypeIDs[sys.cardType];
  CheckMenuItem(hMenu, selectedItem, MF_BYCOMMAND | MF_CHECKED);
  // FIXME: greying Paste, Delete, Print, Printer setup and the text commands, and the
  // check mark of Snap to grid, come with the mouse handling and menu state.
}
