// keys_test.cpp - the keyboard on the card: Tab and Shift+Tab through the objects,
// drawn as a click selects them; the arrows moving by a pixel or to the grid, Shift
// and an arrow stretching the picture; a run of presses one step of Undo; Enter
// editing the selected line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "canvas/internal.h"
#include "canvas/menu.h"
#include "canvas/paint.h"
#include "canvas/undo.h"
#include "resources/vellumat_res.h"
#include "shell/state.h"
#include "shell/vellumat.h"
#include "tests/canvas/card_fixture.h"
#include "text/text.h"

using platform::testing::Session;

namespace {

// Reads a fixed area of the client window row by row, 312 by 168 pixels or 4680 by 2520 twips at
// 15 twips to the pixel. Two results are equal only when each of the 52416 pixels is, so a
// difference in the handles or the selection frame shows up.
std::vector<uint32_t> Screen(Session& s) {
  std::vector<uint32_t> out;
  for (int y = 0; y < 168; y++)
    for (int x = 0; x < 312; x++) out.push_back(s.pixel(hWndMain, x, y));
  return out;
}

}  // namespace

TEST(CardKeys, TabGoesThroughThePictureThenTheLinesDrawnAsAClickSelects) {
  Session s;
  card::usePrinter(s);
  std::vector<int16_t> order;
  std::vector<uint32_t> byTab[3], byClick[3];
  // Enter answers the chooser that WinMain runs before InitProgram, so the card can be filled only
  // from the next step on.
  s.then([&] { s.key(VK_RETURN); });
  s.then([&] { card::openedCard(); });
  // Each round first records what the Tab of the round before selected, then presses Tab again;
  // round 0 has nothing to record. The steps run later, inside runProgram, so i is captured by
  // value.
  for (int i = 0; i < 4; i++)
    s.then([&, i] {
      if (i > 0) {
        order.push_back(objectSelected);
        if (i <= 3) byTab[i - 1] = Screen(s);
      }
      s.key(VK_TAB);
    });
  s.then([&] {
    order.push_back(objectSelected);
    s.key(VK_TAB, Session::Shift);
  });
  s.then([&] {
    order.push_back(objectSelected);
    s.key(VK_TAB, Session::Shift);
  });
  s.then([&] {
    order.push_back(objectSelected);
    // With nothing selected, Shift+Tab has to start from the end, which gives the last 1 in the
    // expected order.
    objectSelected = OBJECT_NONE;
    InvalidateRect(hWndMain, NULL, TRUE);
    UpdateWindow(hWndMain);
    s.key(VK_TAB, Session::Shift);
  });
  s.then([&] { order.push_back(objectSelected); });
  // The same three selections made with the mouse, each from nothing selected.
  for (int i = 0; i < 3; i++) {
    s.then([&, i] {
      // Clearing the selection and repainting at once wipes the handles of the selection before,
      // which would otherwise be in the next picture of the screen.
      objectSelected = OBJECT_NONE;
      InvalidateRect(hWndMain, NULL, TRUE);
      UpdateWindow(hWndMain);
      s.advance(2000);
      // The centre of the 96 x 48 picture; a line is clicked at the centre of its rectangle, with
      // y negated because card coordinates run upward.
      POINT p = {48, 24};
      if (i > 0) {
        const RECT& r = cardText[i - 1].textRectLP;
        p = card::toPixels((r.left + r.right) / 2, (r.top + r.bottom) / 2);
      }
      s.click(hWndMain, p.x, p.y);
    });
    s.then([&, i] { byClick[i] = Screen(s); });
  }
  s.then([&] { card::closeProgram(s); });

  EXPECT_EQ(s.runProgram(WinMain), 0);
  // The fourth Tab wraps from the last line to the picture, and Shift+Tab from the picture wraps
  // back to the last line.
  EXPECT_EQ(order, (std::vector<int16_t>{OBJECT_IMAGE, 0, 1, OBJECT_IMAGE, 1, 0, 1}));
  for (int i = 0; i < 3; i++)
    EXPECT_TRUE(byTab[i] == byClick[i]) << "selection " << i << " is drawn otherwise";
}

// With snap off a press is one pixel, 15 twips. With snap on the moving edge goes to the next
// multiple of 90: left 100 becomes 180 or 90, and 90 goes on to 0. Shift moves only the right or
// bottom edge, so bottom -500 becomes -540; from -145 a full pixel would leave a height of 30, so
// it stops at -140.
TEST(CardKeys, ArrowsMoveByAPixelOrToTheNextGridLineAndShiftStretchesThePicture) {
  struct Case {
    const char* name;
    int16_t object;  // OBJECT_IMAGE or a line
    int16_t snap;
    RECT start;  // the object's rectangle before, twips
    int vk;
    unsigned mods;
    RECT expected;
  } cases[] = {
      {"right by a pixel", OBJECT_IMAGE, 0, {100, -100, 1000, -500}, VK_RIGHT, 0, {115, -100, 1015, -500}},
      {"left by a pixel", OBJECT_IMAGE, 0, {100, -100, 1000, -500}, VK_LEFT, 0, {85, -100, 985, -500}},
      {"up by a pixel", OBJECT_IMAGE, 0, {100, -100, 1000, -500}, VK_UP, 0, {100, -85, 1000, -485}},
      {"down by a pixel", OBJECT_IMAGE, 0, {100, -100, 1000, -500}, VK_DOWN, 0, {100, -115, 1000, -515}},
      {"right to the grid", OBJECT_IMAGE, 1, {100, -100, 1000, -500}, VK_RIGHT, 0, {180, -100, 1080, -500}},
      {"left to the grid", OBJECT_IMAGE, 1, {100, -100, 1000, -500}, VK_LEFT, 0, {90, -100, 990, -500}},
      {"left from the grid", OBJECT_IMAGE, 1, {90, -100, 990, -500}, VK_LEFT, 0, {0, -100, 900, -500}},
      {"down to the grid", OBJECT_IMAGE, 1, {100, -100, 1000, -500}, VK_DOWN, 0, {100, -180, 1000, -580}},
      {"up past the top", OBJECT_IMAGE, 1, {100, -100, 1000, -500}, VK_UP, 0, {100, -90, 1000, -490}},
      {"a line right", 0, 0, {100, -100, 1000, -500}, VK_RIGHT, 0, {115, -100, 1015, -500}},
      {"Shift+Right stretches",
       OBJECT_IMAGE,
       0,
       {100, -100, 1000, -500},
       VK_RIGHT,
       Session::Shift,
       {100, -100, 1015, -500}},
      {"Shift+Down stretches to the grid",
       OBJECT_IMAGE,
       1,
       {100, -100, 1000, -500},
       VK_DOWN,
       Session::Shift,
       {100, -100, 1000, -540}},
      {"Shift+Up keeps 40 twips",
       OBJECT_IMAGE,
       0,
       {100, -100, 1000, -145},
       VK_UP,
       Session::Shift,
       {100, -100, 1000, -140}},
  };
  Session s;
  card::usePrinter(s);
  std::vector<RECT> got;
  std::vector<POINT> bases;
  std::vector<int16_t> changed;
  s.then([&] { s.key(VK_RETURN); });
  // c refers to an element of cases, which outlives runProgram, so the steps may capture it by
  // reference.
  for (const Case& c : cases) {
    s.then([&] {
      // Starting afresh for each case sets cardChanged back to 0, so the 1 read afterwards comes
      // from this key.
      card::openedCard();
      sys.snap = c.snap;
      objectSelected = c.object;
      // The selection is made by hand, not by Tab, so the working copies destRectLP and
      // moveTextBaseLP must be given the object's own position too.
      destRectLP = c.start;
      if (c.object == OBJECT_IMAGE) {
        imageRectLP = c.start;
      } else {
        cardText[c.object].textRectLP = c.start;
        cardText[c.object].textBaseLP = POINT{c.start.left, int16_t(c.start.bottom + 50)};
        moveTextBaseLP = cardText[c.object].textBaseLP;
      }
      s.key(c.vk, c.mods);
    });
    s.then([&] {
      got.push_back(c.object == OBJECT_IMAGE ? imageRectLP : cardText[c.object].textRectLP);
      // The picture has no base point; a dummy entry keeps the index the same in all three result
      // vectors.
      bases.push_back(c.object == OBJECT_IMAGE ? POINT{0, 0} : cardText[c.object].textBaseLP);
      changed.push_back(sys.cardChanged);
    });
  }
  s.then([&] { card::closeProgram(s); });

  EXPECT_EQ(s.runProgram(WinMain), 0);
  // Stops here if a step did not run, since the loop indexes all the results by case.
  ASSERT_EQ(got.size(), std::size(cases));
  for (size_t i = 0; i < got.size(); i++) {
    const Case& c = cases[i];
    EXPECT_TRUE(EqualRect(&got[i], &c.expected))
        << "case " << c.name << ": got " << card::rectText(got[i]) << ", not " << card::rectText(c.expected);
    EXPECT_EQ(changed[i], 1) << "case " << c.name;
    if (c.object != OBJECT_IMAGE) {
      EXPECT_EQ(bases[i].x, c.expected.left) << "case " << c.name << ": the base point moves with the line";
    }
  }
}

TEST(CardKeys, ARunOfArrowPressesOnOneObjectIsOneStepOfUndo) {
  Session s;
  card::usePrinter(s);
  int16_t left0 = 0, afterRun = 0, afterOneUndo = 0, afterSplitUndo = 0, stepsSplit = 0;
  s.then([&] { s.key(VK_RETURN); });
  s.then([&] {
    card::openedCard();
    // Taken before the first key, as the reference for each later position.
    left0 = cardText[0].textRectLP.left;
    s.key(VK_TAB);  // the picture
    s.key(VK_TAB);  // the first line
  });
  s.then([&] {
    for (int i = 0; i < 3; i++) s.key(VK_RIGHT);
  });
  s.then([&] {
    afterRun = cardText[0].textRectLP.left;
    s.key('Z', Session::Ctrl);
  });
  s.then([&] {
    afterOneUndo = cardText[0].textRectLP.left;
    // Tab away and back between two presses: two runs.
    s.key(VK_RIGHT);
    // Three Tabs go from the first line to the second, to the picture and back to the first line,
    // so both presses move the same object.
    s.key(VK_TAB);
    s.key(VK_TAB);
    s.key(VK_TAB);
    s.key(VK_RIGHT);
  });
  s.then([&] {
    stepsSplit = nUndoSteps();
    s.key('Z', Session::Ctrl);
  });
  s.then([&] {
    afterSplitUndo = cardText[0].textRectLP.left;
    card::closeProgram(s);
  });

  EXPECT_EQ(s.runProgram(WinMain), 0);
  EXPECT_EQ(afterRun, left0 + 3 * card::kTwipsPerPixel);
  EXPECT_EQ(afterOneUndo, left0) << "one undo takes back the whole run";
  // Only the two split presses count; the run undone before them is no longer a step.
  EXPECT_EQ(stepsSplit, 2);
  EXPECT_EQ(afterSplitUndo, left0 + card::kTwipsPerPixel);
}

TEST(CardKeys, EnterEditsTheSelectedLineAndBeepsOnThePicture) {
  Session s;
  card::usePrinter(s);
  std::string caption, field, line;
  size_t beeps = 0;
  s.then([&] { s.key(VK_RETURN); });
  s.then([&] {
    card::openedCard();
    s.key(VK_TAB);
  });
  s.then([&] {
    // Holds the count so far; the next step turns it into the number of beeps from this Enter
    // alone.
    beeps = s.records().beeps.size();
    s.key(VK_RETURN);  // on the picture
  });
  s.then([&] {
    beeps = s.records().beeps.size() - beeps;
    s.key(VK_TAB);
  });
  s.then([&] { s.key(VK_RETURN); });
  // The edit dialog is now the active window, so its caption and field are read before typing. The
  // typed text replaces the whole old line, and Enter accepts it.
  s.then([&] {
    caption = s.windowText(s.activeWindow());
    field = s.windowText(GetDlgItem(s.activeWindow(), IDC_TEXTEDIT_TEXT));
    s.type("Changed");
    s.key(VK_RETURN);
  });
  s.then([&] {
    line = cardText[0].text;
    card::closeProgram(s);
  });

  EXPECT_EQ(s.runProgram(WinMain), 0);
  EXPECT_EQ(beeps, 1u);
  EXPECT_EQ(caption, "Vellumate  Edit Text");
  EXPECT_EQ(field, "First line");
  EXPECT_EQ(line, "Changed");
}
