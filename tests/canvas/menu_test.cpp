// menu_test.cpp - switching the card type from the Options menu.
#include "canvas/menu.h"

#include <gtest/gtest.h>

#include <string>

#include "canvas/paint.h"
#include "files/save.h"
#include "print/internal.h"
#include "print/print.h"
#include "resources/vellumat_res.h"
#include "shell/state.h"
#include "shell/vellumat.h"
#include "testing/harness.h"

using platform::testing::Session;

namespace {

// Everything the test compares is copied out while the main window exists, because the
// expectations run only after WinMain has returned.
struct Snapshot {
  std::string title;
  RECT window;
  RECT client;
  bool checked[3];
  int16_t cardType;
  int16_t maxCards;
  platform::Counters counters;
};

Snapshot snap(Session& s) {
  Snapshot shot = {};
  shot.title = s.windowText(hWndMain);
  GetWindowRect(hWndMain, &shot.window);
  GetClientRect(hWndMain, &shot.client);
  // Same order as checked[]: 0 is business, 1 is index and 2 is invitation, and the expectations
  // below rely on those numbers.
  const WORD ids[3] = {IDM_OPTIONS_BUSINESS, IDM_OPTIONS_INDEX, IDM_OPTIONS_INVITATION};
  for (int i = 0; i < 3; i++)
    shot.checked[i] = GetMenuState(GetMenu(hWndMain), ids[i], MF_BYCOMMAND) & MF_CHECKED;
  shot.cardType = sys.cardType;
  shot.maxCards = maxCards;
  shot.counters = s.counters();
  return shot;
}

bool centred(const RECT& rc) {
  const int w = rc.right - rc.left, h = rc.bottom - rc.top;
  // Screen and window are halved separately, which matters for odd sizes: with a 640 screen and a
  // width of 325 this gives 320 - 162 = 158, where (640 - 325) / 2 would give 157.
  return rc.left == GetSystemMetrics(SM_CXSCREEN) / 2 - w / 2 &&
         rc.top == GetSystemMetrics(SM_CYSCREEN) / 2 - h / 2;
}

}  // namespace

TEST(CheckCardType, SameTypeChangesNothingAnotherGivesAnEmptyUntitledCard) {
  Session s;
  Snapshot same, index, invitation, start;
  s.then([&] { s.key(VK_RETURN); });
  s.then([&] {
    // A named card, moved away from the centre.
    untitled = 0;
    lstrcpy(cardFilename, "CARD1.vmd");
    SetTitle(hWndMain);
    RECT rc;
    GetWindowRect(hWndMain, &rc);
    // Only a window that is off centre can show that choosing the same type leaves the position
    // alone. The size is kept.
    MoveWindow(hWndMain, 5, 7, rc.right - rc.left, rc.bottom - rc.top, FALSE);
    sys.snap = 1;
    start = snap(s);
    s.menuKeys("PB");
  });
  // Each step first records what the keys of the step before brought about and then sends its own.
  // Taking the snapshot in the step that sends the keys would record the old state.
  s.then([&] {
    same = snap(s);
    s.menuKeys("PN");
  });
  s.then([&] {
    index = snap(s);
    s.menuKeys("PI");
  });
  s.then([&] {
    invitation = snap(s);
    s.menuKeys("FX");
  });

  EXPECT_EQ(s.runProgram(WinMain), 0);

  EXPECT_EQ(same.title, "Vellumate - (CARD1.vmd)");
  EXPECT_TRUE(EqualRect(&same.window, &start.window)) << "no re-centring for the same type";
  EXPECT_EQ(same.cardType, CARD_BUSINESS);
  EXPECT_TRUE(same.checked[0]) << "opening the menu checks the current type";

  EXPECT_EQ(index.title, "Vellumate - (Untitled)");
  EXPECT_EQ(index.cardType, CARD_INDEX);
  EXPECT_TRUE(centred(index.window));
  // 4680 x 2520 twips at 15 twips per pixel give 312 x 168. The invitation is 6480 twips tall,
  // hence the 432 below.
  EXPECT_EQ(index.client.right, 312);
  EXPECT_EQ(index.client.bottom, 168);
  EXPECT_FALSE(index.checked[0]);
  EXPECT_TRUE(index.checked[1]);
  EXPECT_EQ(index.maxCards, 10);

  EXPECT_EQ(invitation.cardType, CARD_INVITATION);
  EXPECT_TRUE(centred(invitation.window));
  EXPECT_EQ(invitation.client.bottom, 432);
  EXPECT_FALSE(invitation.checked[1]);
  EXPECT_TRUE(invitation.checked[2]);
  EXPECT_EQ(invitation.maxCards, 4);
  EXPECT_EQ(sys.snap, 1) << "the switch keeps snap";

  // start was taken with a card already in place, so the counts are equal again only if each of
  // the two switches frees what it replaces.
  EXPECT_EQ(invitation.counters.gdiObjects, start.counters.gdiObjects) << "the old card is released";
  EXPECT_EQ(invitation.counters.dcs, start.counters.dcs);
}
