// mouse_test.cpp - the mouse on the card: dragging the picture by its eight
// handles and as a whole, the 40-twip minimum, snap to the 1/16-inch grid, the hit
// test's priorities and edges, double clicks, and the menu state.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "canvas/internal.h"
#include "canvas/menu.h"
#include "canvas/paint.h"
#include "print/print.h"
#include "resources/vellumat_res.h"
#include "shell/state.h"
#include "shell/vellumat.h"
#include "tests/canvas/card_fixture.h"
#include "text/text.h"

using platform::testing::Session;

namespace {

// Rectangles are in twips and the mouse in pixels, at 15 twips to a pixel. Twip y grows upward
// from the top of the card, so a lower point has a more negative y, and a move of 6, 4 pixels is
// 90, -60 twips. The press point picks what moves: on the centre of a handle it takes that
// handle's edges, elsewhere inside the picture it takes the whole.
struct DragCase {
  const char* name;
  RECT start;     // the picture before, twips
  POINT press;    // pixels
  int dx, dy;     // pixels
  RECT expected;  // the picture after the release, twips
};

// Puts a 96 x 48 picture on the card at start, selects it with a click in its
// middle (which draws its handles), then presses, moves and releases.
void runDrags(Session& s, const DragCase* cases, size_t n, int16_t snap, std::vector<RECT>& got) {
  // The steps are only queued here and run later, inside runProgram. The cases and got must
  // therefore belong to the caller and outlive that call, while snap, a parameter that is gone
  // once runDrags returns, is captured by value.
  s.then([&s] { s.key(VK_RETURN); });
  s.then([&s, snap] {
    card::putOnClipboard(hWndMain, card::makePicture(96, 48));
    PasteCardBitmap(hWndMain);
    sys.snap = snap;
  });
  // Three steps a case, select, drag and read, so that the program gets a turn between them: the
  // handles stand at c.start before the press, and the release has been dealt with before the
  // rectangle is read.
  for (size_t i = 0; i < n; i++) {
    const DragCase& c = cases[i];
    s.then([&s, &c] {
      // The rectangle is replaced without the program's knowledge, so the old selection is dropped
      // and the click below makes it anew. The hit test looks for handles where they were last
      // drawn; without this redraw they would still be where the previous case left them.
      objectSelected = OBJECT_NONE;
      imageRectLP = c.start;
      s.advance(2000);  // no click here makes a double click with the one before
      POINT mid = card::toPixels((c.start.left + c.start.right) / 2, (c.start.top + c.start.bottom) / 2);
      s.click(hWndMain, mid.x, mid.y);
    });
    s.then([&s, &c] {
      s.advance(2000);
      s.mouseDown(hWndMain, c.press.x, c.press.y);
      // A case without an offset sends no move at all, so it shows what a press and release alone
      // do to the picture.
      if (c.dx != 0 || c.dy != 0) s.mouseMove(hWndMain, c.press.x + c.dx, c.press.y + c.dy);
      s.mouseUp(hWndMain, c.press.x + c.dx, c.press.y + c.dy);
    });
    s.then([&got] { got.push_back(imageRectLP); });
  }
  s.then([&s] { card::closeProgram(s); });
}

// The handles are centred on the corners and on the middles of the sides, so the press points
// below combine x of 96, 144 or 192 with y of 48, 72 or 96.
const RECT kBase = {1440, -720, 2880, -1440};  // pixels (96, 48) to (192, 96)

}  // namespace

TEST(MouseDrag, EachHandleMovesItsOwnEdgesAndTheMiddleMovesAll) {
  // A handle moves just the edges it lies on: the top-left one takes 1440 to 1530 and -720 to
  // -780, the side ones ignore the other axis. In the last two cases the right edge would reach
  // 2880 - 1500 = 1380, left of 1440, and stops at 1480; the bottom would reach -1440 + 900 =
  // -540, above -720, and stops at -760.
  const DragCase cases[] = {
      {"top-left", kBase, {96, 48}, 6, 4, {1530, -780, 2880, -1440}},
      {"top middle", kBase, {144, 48}, 6, 4, {1440, -780, 2880, -1440}},
      {"top-right", kBase, {192, 48}, 6, 4, {1440, -780, 2970, -1440}},
      {"left middle", kBase, {96, 72}, 6, 4, {1530, -720, 2880, -1440}},
      {"right middle", kBase, {192, 72}, 6, 4, {1440, -720, 2970, -1440}},
      {"bottom-left", kBase, {96, 96}, 6, 4, {1530, -720, 2880, -1500}},
      {"bottom middle", kBase, {144, 96}, 6, 4, {1440, -720, 2880, -1500}},
      {"bottom-right", kBase, {192, 96}, 6, 4, {1440, -720, 2970, -1500}},
      {"the middle moves the picture", kBase, {130, 60}, 6, 4, {1530, -780, 2970, -1500}},
      {"right edge pulled across the left keeps 40 twips",
       kBase,
       {192, 72},
       -100,
       0,
       {1440, -720, 1480, -1440}},
      {"bottom pulled above the top keeps 40 twips", kBase, {144, 96}, 0, -60, {1440, -720, 2880, -760}},
  };
  Session s;
  std::vector<RECT> got;
  runDrags(s, cases, std::size(cases), 0, got);

  EXPECT_EQ(s.runProgram(WinMain), 0);
  // Fatal, because the loop indexes cases by the size of got.
  ASSERT_EQ(got.size(), std::size(cases));
  for (size_t i = 0; i < got.size(); i++)
    EXPECT_TRUE(EqualRect(&got[i], &cases[i].expected))
        << "case " << cases[i].name << ": got " << card::rectText(got[i]);
  EXPECT_EQ(sys.cardChanged, 1) << "dragging changes the card";
}

TEST(MouseDrag, SnapPutsTheMovedEdgesOnTheGridTowardTheCard) {
  // The grid step is 90 twips and an edge is cut down toward zero, not rounded to the nearest
  // line: 29 plus 10 pixels is 179, which gives 90. The same cut brings -40 and 50 to 0, back onto
  // the card. A picture moved whole keeps its size, here 1440 x 720.
  const DragCase cases[] = {
      {"moved to 100, -100 lands at 90, -90", {10, -10, 1450, -730}, {48, 24}, 6, 6, {90, -90, 1530, -810}},
      {"179 lands at 90, not 180", {29, -10, 1469, -730}, {48, 24}, 10, 0, {90, 0, 1530, -720}},
      {"off the card, pressed and released in place",
       {-40, 50, 1400, -670},
       {45, 20},
       0,
       0,
       {0, 0, 1440, -720}},
      // The right edge, dragged to 165, snaps to 90, onto the left edge: the minimum holds.
      {"a snapped edge does not cross the other",
       {90, -90, 1530, -810},
       {102, 30},
       -91,
       0,
       {90, -90, 130, -810}},
  };
  Session s;
  std::vector<RECT> got;
  runDrags(s, cases, std::size(cases), 1, got);

  EXPECT_EQ(s.runProgram(WinMain), 0);
  ASSERT_EQ(got.size(), std::size(cases));
  for (size_t i = 0; i < got.size(); i++)
    EXPECT_TRUE(EqualRect(&got[i], &cases[i].expected))
        << "case " << cases[i].name << ": got " << card::rectText(got[i]);
}

TEST(OnObject, TextFirstThenHandlesAsLastDrawnThenThePicture) {
  // In pixels the lines cover (10, 10)-(40, 30), (30, 20)-(60, 40) and (100, 100)-(120, 110), the
  // picture (100, 100)-(200, 150). The picture's left and bottom edges count as inside, its right
  // and top edges do not; a line's right and top edges do count.
  struct Case {
    const char* name;
    int x, y;  // pixels
    int16_t hit, corner;
  } cases[] = {
      {"overlap of two lines: the lower index", 35, 25, 0, 5},
      {"a line's right edge", 40, 20, 0, 5},
      {"a line's top edge", 20, 10, 0, 5},
      {"a line over the picture", 110, 105, 2, 5},
      {"the picture's left edge", 100, 120, OBJECT_IMAGE, 0},
      {"the picture's bottom edge", 150, 150, OBJECT_IMAGE, 0},
      {"the picture's right edge misses", 200, 120, OBJECT_NONE, 0},
      {"the picture's top edge misses", 150, 100, OBJECT_NONE, 0},
      {"a handle where it was last drawn", 240, 40, OBJECT_IMAGE, 8},
      {"empty card", 280, 150, OBJECT_NONE, 0},
  };
  Session s;
  std::vector<int16_t> hits, corners;
  // Both start at values the test does not expect, as 0 is the hit for the first line of text, so
  // a call that never ran would show.
  int16_t withoutPicture = 0, cornerWithoutPicture = -1;
  s.then([&] { s.key(VK_RETURN); });
  s.then([&] {
    sys.textObjectCount = 3;
    SetRect(&cardText[0].textRectLP, 150, -150, 600, -450);
    SetRect(&cardText[1].textRectLP, 450, -300, 900, -600);
    SetRect(&cardText[2].textRectLP, 1500, -1500, 1800, -1650);
    SetRect(&imageRectLP, 1500, -1500, 3000, -2250);
    sys.imagePresent = 1;
    // Handles left from an earlier drawing would win over the picture, so all are cleared but the
    // last. That one is centred on pixel (240, 40), well away from the picture, to prove that the
    // stored rectangles decide and not the picture's present place.
    for (RECT& rc : selectTagRects) SetRect(&rc, 0, 0, 0, 0);
    SetRect(&selectTagRects[7], 3560, -560, 3640, -640);
    for (const Case& c : cases) {
      // 5 is a marker: a hit on text leaves imageCorner alone, while the other outcomes set it, to
      // 0 for no handle or to the handle's index plus one, so selectTagRects[7] gives 8.
      imageCorner = 5;
      hits.push_back(OnObject(hWndMain, POINT{int16_t(c.x), int16_t(c.y)}));
      corners.push_back(imageCorner);
    }
    sys.imagePresent = 0;
    imageCorner = 5;
    withoutPicture = OnObject(hWndMain, POINT{240, 40});
    cornerWithoutPicture = imageCorner;
    sys.textObjectCount = 0;
    card::closeProgram(s);
  });

  EXPECT_EQ(s.runProgram(WinMain), 0);
  ASSERT_EQ(hits.size(), std::size(cases));
  for (size_t i = 0; i < hits.size(); i++) {
    EXPECT_EQ(hits[i], cases[i].hit) << "case " << cases[i].name;
    EXPECT_EQ(corners[i], cases[i].corner) << "case " << cases[i].name << ": imageCorner";
  }
  EXPECT_EQ(withoutPicture, OBJECT_NONE) << "no picture: no handles either";
  EXPECT_EQ(cornerWithoutPicture, 0);
}

TEST(MouseDown, OnEmptyCardDropsTheSelectionAndErasesItsHandles) {
  Session s;
  uint32_t handleBefore = 0, handleAfter = 0;
  int16_t selectedAfter = 0;
  s.then([&] { s.key(VK_RETURN); });
  s.then([&] {
    card::putOnClipboard(hWndMain, card::makePicture(96, 48));
    PasteCardBitmap(hWndMain);
    s.click(hWndMain, 48, 24);
  });
  s.then([&] {
    handleBefore = s.pixel(hWndMain, 96, 50);  // below the bottom-right corner: only a handle
    // Puts the next click outside the double-click time, so it counts as a single one.
    s.advance(2000);
    s.click(hWndMain, 250, 150);
  });
  s.then([&] {
    handleAfter = s.pixel(hWndMain, 96, 50);
    selectedAfter = objectSelected;
    card::closeProgram(s);
  });

  EXPECT_EQ(s.runProgram(WinMain), 0);
  EXPECT_EQ(handleBefore, card::kBlack);
  EXPECT_EQ(handleAfter, card::kWhite);
  EXPECT_EQ(selectedAfter, OBJECT_NONE);
  EXPECT_EQ(GetCapture(), 0);
}

TEST(DoubleClick, OnNothingOrOnThePictureBeeps) {
  Session s;
  // Holds the running total of beeps after each pair of clicks, hence 1 and then 2.
  std::vector<size_t> beeps;
  s.then([&] { s.key(VK_RETURN); });
  s.then([&] {
    card::putOnClipboard(hWndMain, card::makePicture(96, 48));
    PasteCardBitmap(hWndMain);
    s.click(hWndMain, 250, 150);
    s.click(hWndMain, 250, 150);
  });
  s.then([&] {
    beeps.push_back(s.records().beeps.size());
    // Without the pause the first click on the picture could pair with the last one on the empty
    // card.
    s.advance(2000);
    s.click(hWndMain, 48, 24);
    s.click(hWndMain, 48, 24);
  });
  s.then([&] {
    beeps.push_back(s.records().beeps.size());
    card::closeProgram(s);
  });

  EXPECT_EQ(s.runProgram(WinMain), 0);
  ASSERT_EQ(beeps.size(), 2u);
  EXPECT_EQ(beeps[0], 1u) << "a double click on empty card";
  EXPECT_EQ(beeps[1], 2u) << "a double click on the picture";
}

TEST(ProcessInitMenu, GreysAndChecksTheMenuBarToMatchTheCard) {
  // The line counts sit on both sides of the limit: 31 lines still allow another, 32 grey the text
  // commands. Delete needs a selection, and 0 is one, the first line of text. PRINTER_SETUP offers
  // printing and setup, PRINTER_ONLY printing alone, PRINTER_NONE neither.
  struct Case {
    const char* name;
    bool picture;        // a picture on the clipboard
    bool heldElsewhere;  // another program holds the clipboard open
    int16_t selected, lines, snap, cap;
    bool paste, del, print, setup, text, snapChecked;
  } cases[] = {
      {"fresh card", false, false, OBJECT_NONE, 0, 0, PRINTER_SETUP, false, false, true, true, true, false},
      {"picture to paste, full card", true, false, OBJECT_IMAGE, 32, 1, PRINTER_ONLY, true, true, true, false,
       false, true},
      {"clipboard held by another program", true, true, 0, 31, 0, PRINTER_NONE, false, true, false, false,
       true, false},
  };
  Session s;
  struct Got {
    bool paste, del, print, setup, addText, autoNumber, autoText, autoTextFile, snap, cardType, preview;
  };
  std::vector<Got> got;
  auto enabled = [](WORD id) { return !(GetMenuState(GetMenu(hWndMain), id, MF_BYCOMMAND) & MF_GRAYED); };
  auto checked = [](WORD id) {
    return (GetMenuState(GetMenu(hWndMain), id, MF_BYCOMMAND) & MF_CHECKED) != 0;
  };
  s.then([&] { s.key(VK_RETURN); });
  s.then([&] {
    for (const Case& c : cases) {
      if (c.picture)
        card::putOnClipboard(hWndMain, card::makePicture(8, 8));
      else
        card::emptyClipboard(hWndMain);
      int fd = -1;
      // flock belongs to the open file, not to the process, so this second descriptor shuts the
      // program out just as another process would. The picture is put on the clipboard first;
      // Paste must be grey although there is one to paste.
      if (c.heldElsewhere) {
        std::string lock = std::string(std::getenv("XDG_RUNTIME_DIR")) + "/vellumate-clipboard.lock";
        fd = open(lock.c_str(), O_RDWR | O_CREAT, 0600);
        flock(fd, LOCK_EX);
      }
      objectSelected = c.selected;
      sys.textObjectCount = c.lines;
      sys.snap = c.snap;
      printerCap = c.cap;
      // No printer at all: opening the menus asks again for one and finds none.
      if (c.cap == PRINTER_NONE) WriteProfileString("windows", "device", "");
      // SendMessage returns only after the window has handled the message, so the states can be
      // read at once.
      SendMessage(hWndMain, WM_INITMENU, GetMenu(hWndMain), 0);
      // The order must match the fields of Got, which are all bool: a swap would still compile.
      got.push_back({enabled(IDM_EDIT_PASTE), enabled(IDM_EDIT_DELETE), enabled(IDM_FILE_PRINT),
                     enabled(IDM_FILE_PRINTSETUP), enabled(IDM_EDIT_ADDTEXT), enabled(IDM_EDIT_AUTONUMBER),
                     enabled(IDM_EDIT_AUTOTEXT), enabled(IDM_EDIT_AUTOTEXTFILE), checked(IDM_OPTIONS_SNAP),
                     checked(IDM_OPTIONS_BUSINESS), enabled(IDM_FILE_PREVIEW)});
      // Closing the descriptor also gives up the lock, which the next case or the exit would
      // otherwise meet.
      if (fd >= 0) close(fd);
    }
    // The selection and the line count were made up, with no lines behind them, so they are
    // cleared before the program closes.
    objectSelected = OBJECT_NONE;
    sys.textObjectCount = 0;
    card::closeProgram(s);
  });

  EXPECT_EQ(s.runProgram(WinMain), 0);
  ASSERT_EQ(got.size(), std::size(cases));
  for (size_t i = 0; i < got.size(); i++) {
    const Case& c = cases[i];
    const Got& g = got[i];
    EXPECT_EQ(g.paste, c.paste) << "case " << c.name << ": Paste";
    EXPECT_EQ(g.del, c.del) << "case " << c.name << ": Delete";
    EXPECT_EQ(g.print, c.print) << "case " << c.name << ": Print";
    EXPECT_EQ(g.preview, c.print) << "case " << c.name << ": Print preview, offered with Print";
    EXPECT_EQ(g.setup, c.setup) << "case " << c.name << ": Printer setup";
    EXPECT_EQ(g.addText, c.text) << "case " << c.name << ": Add text";
    EXPECT_EQ(g.autoNumber, c.text) << "case " << c.name << ": Auto number";
    EXPECT_EQ(g.autoText, c.text) << "case " << c.name << ": Auto text";
    EXPECT_TRUE(g.autoTextFile) << "case " << c.name << ": Auto text file is never greyed";
    EXPECT_EQ(g.snap, c.snapChecked) << "case " << c.name << ": Snap to grid";
    EXPECT_TRUE(g.cardType) << "case " << c.name << ": the card type is checked";
  }
}

TEST(ToggleSnap, TheMenuCommandSwitchesSnapAndItsCheckMark) {
  Session s;
  // Each starts as the opposite of what is expected, so a step that did not run fails the test.
  bool on = false, off = true;
  int16_t snapOn = 0;
  s.then([&] { s.key(VK_RETURN); });
  s.then([&] { s.menuKeys("PS"); });
  s.then([&] {
    snapOn = sys.snap;
    on = GetMenuState(GetMenu(hWndMain), IDM_OPTIONS_SNAP, MF_BYCOMMAND) & MF_CHECKED;
    s.menuKeys("PS");
  });
  s.then([&] {
    off = GetMenuState(GetMenu(hWndMain), IDM_OPTIONS_SNAP, MF_BYCOMMAND) & MF_CHECKED;
    card::closeProgram(s);
  });

  EXPECT_EQ(s.runProgram(WinMain), 0);
  EXPECT_EQ(snapOn, 1);
  EXPECT_TRUE(on);
  EXPECT_FALSE(off);
  EXPECT_EQ(sys.snap, 0);
}
