// undo_test.cpp - Edit > Undo and Redo: every kind of change taken back and made
// again byte for byte as a save writes the card, the named and greyed items, the
// limit of the history, New and Open starting it afresh, and the save prompt.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "canvas/menu.h"
#include "canvas/paint.h"
#include "canvas/undo.h"
#include "files/save.h"
#include "resources/vellumat_res.h"
#include "shell/state.h"
#include "shell/vellumat.h"
#include "tests/canvas/card_fixture.h"
#include "text/text.h"

using platform::testing::Session;

namespace {

// Posted, not sent: the step returns at once and the command runs from the program's message loop,
// so a dialog it opens can be answered by the following step.
void Command(WORD id) {
  PostMessage(hWndMain, WM_COMMAND, id, 0);
}

// The bytes a save of the card writes now; the card, its name and its history
// stay as they are.
std::string CardBytes(const std::string& path) {
  // SaveCardData takes no argument and writes to the global hFile, so the file has to be opened
  // here first. OF_CREATE empties a file that is already there, which lets every case use the same
  // four paths again.
  hFile = OpenFile(path.c_str(), &ofStruct, OF_CREATE);
  EXPECT_NE(hFile, HFILE_ERROR);
  EXPECT_EQ(SaveCardData(), FILE_OK);
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The Edit menu's Undo or Redo item as the user sees it when the menu opens.
struct Item {
  std::string text;
  bool grayed;
};
// Reads the item by its command id, so its place in the menu does not matter.
Item MenuItem(WORD id) {
  char buf[80] = {0};
  HMENU hMenu = GetMenu(hWndMain);
  // The program brings the texts and the greying up to date when a menu is about to open. Without
  // this message the item would be read as it stood at the last opening.
  SendMessage(hWndMain, WM_INITMENU, hMenu, 0);
  GetMenuString(hMenu, id, buf, sizeof buf, MF_BYCOMMAND);
  return Item{buf, (GetMenuState(hMenu, id, MF_BYCOMMAND) & MF_GRAYED) != 0};
}

// The middle of a text line, client pixels.
POINT LineMiddle(int16_t i) {
  // Uses the rectangle as it is at the time of the call, so steps call this when they run and not
  // when the table of changes is built; the line may have moved or not yet exist by then.
  const RECT& r = cardText[i].textRectLP;
  return card::toPixels((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// A change as the user makes it: its steps, each run when the program waits.
struct Change {
  const char* name;
  const char* step;  // what the Undo and Redo items call it
  std::vector<std::function<void(Session&)>> steps;
};

// Each entry is one change that must make exactly one history step, however many inputs it takes.
// The pixel positions rely on the card that openedCard sets up, whose picture has its middle at
// 48, 24 and its bottom-right handle at 96, 48.
std::vector<Change> Changes() {
  return {
      {"a line dragged", "move", {[](Session& s) {
         POINT p = LineMiddle(0);
         s.mouseDown(hWndMain, p.x, p.y);
         s.mouseMove(hWndMain, p.x + 20, p.y + 7);
         s.mouseUp(hWndMain, p.x + 20, p.y + 7);
       }}},
      {"the picture stretched by its bottom-right handle",
       "stretch",
       {[](Session& s) { s.click(hWndMain, 48, 24); },
        [](Session& s) {
          // Moves the clock on so that this press does not pair with the selecting click before it
          // into a double click.
          s.advance(2000);
          s.mouseDown(hWndMain, 96, 48);
          s.mouseMove(hWndMain, 130, 70);
          s.mouseUp(hWndMain, 130, 70);
        }}},
      {"a picture pasted over the old one", "paste", {[](Session& s) {
         card::putOnClipboard(hWndMain, card::makePicture(64, 64, RECT{0, 0, 64, 8}));
         s.key(VK_INSERT, Session::Shift);
       }}},
      {"a line deleted",
       "delete",
       {[](Session& s) {
          POINT p = LineMiddle(0);
          s.click(hWndMain, p.x, p.y);
        },
        [](Session& s) { s.key(VK_DELETE); }}},
      {"the picture deleted",
       "delete",
       {[](Session& s) { s.click(hWndMain, 48, 24); }, [](Session& s) { s.key(VK_DELETE); }}},
      {"two lines added",
       "add text",
       {[](Session&) { Command(IDM_EDIT_ADDTEXT); },
        [](Session& s) {
          // Tab goes on to a second line and Return ends the entry. Both lines belong to one step,
          // so a single Ctrl+Z must take both away.
          s.type("one");
          s.key(VK_TAB);
        },
        [](Session& s) {
          s.type("two");
          s.key(VK_RETURN);
        }}},
      {"a line edited after a double click",
       "edit text",
       {[](Session& s) {
          POINT p = LineMiddle(1);
          s.click(hWndMain, p.x, p.y);
          // No time passes between the two clicks, which is what makes them a double click.
          s.click(hWndMain, p.x, p.y);
        },
        [](Session& s) {
          s.type(" more");
          s.key(VK_RETURN);
        }}},
      {"a line's font",
       "font",
       {[](Session& s) {
          POINT p = LineMiddle(1);
          s.click(hWndMain, p.x, p.y);
        },
        [](Session& s) { s.menuKeys("OS"); },
        [](Session& s) {
          // The font dialog opened by the menu keys is the active window by now; it could not be
          // filled in during the step that sent them.
          SetDlgItemText(s.activeWindow(), IDC_SELFONT_SIZE, "30");
          s.key(VK_RETURN);
        }}},
      {"an auto number",
       "auto number",
       {[](Session&) { Command(IDM_EDIT_AUTONUMBER); },
        [](Session& s) {
          s.type("5");
          s.key(VK_TAB);
        },
        [](Session& s) {
          s.type("2");
          s.key(VK_RETURN);
        }}},
      {"an auto text line", "auto text", {[](Session&) { Command(IDM_EDIT_AUTOTEXT); }}},
      {"the card type", "card type", {[](Session&) { Command(IDM_OPTIONS_INVITATION); }}},
  };
}

}  // namespace

// Every case compares four saves: before the change, after it, after Ctrl+Z and after Ctrl+Y.
// Comparing the saved bytes covers whatever a card file holds without naming the fields.
TEST(Undo, EachChangeUndoneGivesBackTheSavedCardAndRedoneTheChangedOne) {
  Session s;
  card::usePrinter(s);
  std::vector<Change> changes = Changes();
  std::string dir = s.tempDir();
  struct Got {
    std::string saved, changed, undone, redone;
    Item undoItem, redoItem, undoneUndo, undoneRedo;
    int16_t type;
  };
  std::vector<Got> got(changes.size());

  s.then([&] { s.key(VK_RETURN); });
  for (size_t i = 0; i < changes.size(); i++) {
    // i is copied because the loop has finished by the time the step runs; got is sized beforehand
    // and only indexed.
    s.then([&, i] {
      // Sets up the card anew for each case, with an empty history: after one undo the Undo item
      // must be grey, so nothing of the case before may remain.
      card::openedCard();
      s.advance(2000);
      got[i].saved = CardBytes(dir + "/saved.vmd");
    });
    // step refers into changes, which lives until the test ends, so holding a reference until the
    // run is sound.
    for (auto& step : changes[i].steps) s.then([&s, &step] { step(s); });
    s.then([&, i] {
      got[i].changed = CardBytes(dir + "/changed.vmd");
      got[i].undoItem = MenuItem(IDM_EDIT_UNDO);
      got[i].redoItem = MenuItem(IDM_EDIT_REDO);
      // Sent last in the step, after the changed card and its menu items have been read; the undo
      // takes effect before the next step.
      s.key('Z', Session::Ctrl);
    });
    s.then([&, i] {
      got[i].undone = CardBytes(dir + "/undone.vmd");
      got[i].undoneUndo = MenuItem(IDM_EDIT_UNDO);
      got[i].undoneRedo = MenuItem(IDM_EDIT_REDO);
      got[i].type = sys.cardType;
      s.key('Y', Session::Ctrl);
    });
    s.then([&, i] { got[i].redone = CardBytes(dir + "/redone.vmd"); });
  }
  s.then([&] { card::closeProgram(s); });

  EXPECT_EQ(s.runProgram(WinMain), 0);
  for (size_t i = 0; i < changes.size(); i++) {
    const Change& c = changes[i];
    const Got& g = got[i];
    // Without this check a change that did nothing would pass the two comparisons below, as all
    // four saves would be equal.
    EXPECT_NE(g.changed, g.saved) << "case " << c.name << ": the change changed nothing";
    EXPECT_EQ(g.undone, g.saved) << "case " << c.name;
    EXPECT_EQ(g.redone, g.changed) << "case " << c.name;
    EXPECT_EQ(g.undoItem.text, std::string("&Undo ") + c.step + "\tCtrl+Z") << "case " << c.name;
    EXPECT_FALSE(g.undoItem.grayed) << "case " << c.name;
    EXPECT_EQ(g.redoItem.text, "&Redo\tCtrl+Y") << "case " << c.name;
    EXPECT_TRUE(g.redoItem.grayed) << "case " << c.name;
    EXPECT_EQ(g.undoneUndo.text, "&Undo\tCtrl+Z") << "case " << c.name;
    EXPECT_TRUE(g.undoneUndo.grayed) << "case " << c.name;
    EXPECT_EQ(g.undoneRedo.text, std::string("&Redo ") + c.step + "\tCtrl+Y") << "case " << c.name;
    EXPECT_EQ(g.type, CARD_BUSINESS) << "case " << c.name;
  }
}

// Moves the first line one pixel to the right with the mouse.
static void NudgeLine(Session& s) {
  POINT p = LineMiddle(0);
  // Lets the double-click time run out, because repeated nudges press almost the same spot and two
  // close together would open the line for editing.
  s.advance(2000);
  s.mouseDown(hWndMain, p.x, p.y);
  s.mouseMove(hWndMain, p.x + 1, p.y);
  s.mouseUp(hWndMain, p.x + 1, p.y);
}

TEST(Undo, KeepsTheLastHundredStepsEachWay) {
  Session s;
  card::usePrinter(s);
  int16_t left0 = 0, leftAfterAll = 0, leftUndone = 0, leftRedone = 0;
  Item undoAtLimit{}, redoAtTop{};
  s.then([&] { s.key(VK_RETURN); });
  s.then([&] {
    card::openedCard();
    left0 = cardText[0].textRectLP.left;
  });
  for (int i = 0; i < UNDO_LIMIT + 1; i++) s.then([&] { NudgeLine(s); });
  s.then([&] {
    leftAfterAll = cardText[0].textRectLP.left;
    // Five presses more than there are steps; the surplus must do nothing. The 100 kept steps take
    // back 1500 of the 1515 twips, so the line stays 15 from its start.
    for (int i = 0; i < UNDO_LIMIT + 5; i++) s.key('Z', Session::Ctrl);
  });
  s.then([&] {
    leftUndone = cardText[0].textRectLP.left;
    undoAtLimit = MenuItem(IDM_EDIT_UNDO);
    for (int i = 0; i < UNDO_LIMIT + 5; i++) s.key('Y', Session::Ctrl);
  });
  s.then([&] {
    leftRedone = cardText[0].textRectLP.left;
    redoAtTop = MenuItem(IDM_EDIT_REDO);
    card::closeProgram(s);
  });

  EXPECT_EQ(s.runProgram(WinMain), 0);
  EXPECT_EQ(leftAfterAll, left0 + (UNDO_LIMIT + 1) * card::kTwipsPerPixel);
  EXPECT_EQ(leftUndone, left0 + card::kTwipsPerPixel)
      << "the first step is gone, the other hundred come back";
  EXPECT_TRUE(undoAtLimit.grayed);
  EXPECT_EQ(leftRedone, leftAfterAll);
  EXPECT_TRUE(redoAtTop.grayed);
}

TEST(Undo, NewAndOpenStartAfreshAndASaveKeepsTheSteps) {
  Session s;
  card::usePrinter(s);
  std::string path = s.tempDir() + "/kept.vmd";
  Item afterSave{}, afterNew{}, afterOpen{};
  std::string title;
  // The card is saved and opened by its bare name, so the working directory must be the temporary
  // one before the program starts.
  ASSERT_EQ(chdir(s.tempDir().c_str()), 0);
  s.then([&] { s.key(VK_RETURN); });
  s.then([&] { card::openedCard(); });
  s.then([&] { NudgeLine(s); });
  s.then([&] {
    // Giving the card a name and clearing untitled lets Ctrl+S write the file without asking for a
    // name.
    lstrcpy(cardFilename, "kept.vmd");
    untitled = 0;
    s.key('S', Session::Ctrl);
  });
  s.then([&] {
    afterSave = MenuItem(IDM_EDIT_UNDO);
    // Leaves an unsaved change, so New puts up the save prompt that the N two steps on answers.
    NudgeLine(s);
  });
  s.then([&] { s.key('N', Session::Ctrl); });
  s.then([&] { s.key('N'); });  // not saved
  s.then([&] {
    afterNew = MenuItem(IDM_EDIT_UNDO);
    // Gives the new card a step and an unsaved change; otherwise the history would be empty before
    // Open and its greyed Undo would prove nothing.
    Command(IDM_EDIT_AUTOTEXT);
  });
  s.then([&] { Command(IDM_FILE_OPEN); });
  s.then([&] { s.key('N'); });  // not saved
  s.then([&] {
    SetDlgItemText(s.activeWindow(), IDC_FILE_NAME, "kept.vmd");
    s.key(VK_RETURN);
  });
  s.then([&] {
    afterOpen = MenuItem(IDM_EDIT_UNDO);
    title = s.windowText(hWndMain);
    card::closeProgram(s);
  });

  EXPECT_EQ(s.runProgram(WinMain), 0);
  EXPECT_EQ(afterSave.text, "&Undo move\tCtrl+Z");
  EXPECT_FALSE(afterSave.grayed) << "a save keeps the steps";
  EXPECT_TRUE(afterNew.grayed) << "New starts afresh";
  EXPECT_TRUE(afterOpen.grayed) << "Open starts afresh";
  EXPECT_EQ(title, "Vellumate - (kept.vmd)");
}

TEST(Undo, UndoingBackToTheSavedCardLeavesItUnchangedForTheSavePrompt) {
  Session s;
  card::usePrinter(s);
  ASSERT_EQ(chdir(s.tempDir().c_str()), 0);
  // Seven readings of cardChanged, one after each action: save 0, move 1, undo 0, undo past the
  // save 1, redo 0, redo 1, undo from the menu 0. The flag follows the distance from the saved
  // state in both directions, not whether the last action was an undo.
  std::vector<int16_t> changed;
  size_t boxesBefore = 0;
  s.then([&] { s.key(VK_RETURN); });
  s.then([&] { card::openedCard(); });
  s.then([&] { NudgeLine(s); });
  s.then([&] {
    lstrcpy(cardFilename, "saved.vmd");
    untitled = 0;
    s.key('S', Session::Ctrl);
  });
  s.then([&] {
    changed.push_back(sys.cardChanged);  // saved
    NudgeLine(s);
  });
  s.then([&] {
    changed.push_back(sys.cardChanged);  // moved after the save
    s.key('Z', Session::Ctrl);
  });
  s.then([&] {
    changed.push_back(sys.cardChanged);  // back to the saved card
    s.key('Z', Session::Ctrl);
  });
  s.then([&] {
    changed.push_back(sys.cardChanged);  // before the saved card
    s.key('Y', Session::Ctrl);
  });
  s.then([&] {
    changed.push_back(sys.cardChanged);  // the saved card again
    s.key('Y', Session::Ctrl);
  });
  s.then([&] {
    changed.push_back(sys.cardChanged);  // past it
    s.menuKeys("EU");
  });
  s.then([&] {
    changed.push_back(sys.cardChanged);  // undone from the menu: saved again
    // Counted just before Exit, so that a box shown earlier cannot be taken for a save prompt.
    boxesBefore = s.records().messageBoxes.size();
    s.menuKeys("FX");
  });

  EXPECT_EQ(s.runProgram(WinMain), 0);
  EXPECT_EQ(changed, (std::vector<int16_t>{0, 1, 0, 1, 0, 1, 0}));
  EXPECT_EQ(s.records().messageBoxes.size(), boxesBefore) << "Exit asks nothing of the saved card";
}

// Undoing the switch to another card type gives back the opened card with its
// name, so Save writes its file again; redoing it leaves the new card untitled.
TEST(Undo, UndoingACardTypeSwitchGivesBackTheCardsName) {
  Session s;
  card::usePrinter(s);
  ASSERT_EQ(chdir(s.tempDir().c_str()), 0);
  std::vector<std::string> titles;
  int16_t changedAfterUndo = -1;
  bool saveAsked = true;
  s.then([&] { s.key(VK_RETURN); });
  s.then([&] { card::openedCard(); });
  s.then([&] {
    lstrcpy(cardFilename, "kept.vmd");
    untitled = 0;
    s.key('S', Session::Ctrl);
  });
  // The card has just been saved, so New asks nothing and no answer is queued; the same holds for
  // Open on the untouched new card.
  s.then([&] { s.key('N', Session::Ctrl); });
  s.then([&] { Command(IDM_FILE_OPEN); });
  s.then([&] {
    SetDlgItemText(s.activeWindow(), IDC_FILE_NAME, "kept.vmd");
    s.key(VK_RETURN);
  });
  s.then([&] { Command(IDM_OPTIONS_INVITATION); });
  s.then([&] {
    titles.push_back(s.windowText(hWndMain));
    s.key('Z', Session::Ctrl);
  });
  s.then([&] {
    titles.push_back(s.windowText(hWndMain));
    changedAfterUndo = sys.cardChanged;
    s.key('Y', Session::Ctrl);
  });
  s.then([&] {
    titles.push_back(s.windowText(hWndMain));
    // The redo has left the card untitled again, so it is undone once more for the save to meet
    // the card named kept.vmd.
    s.key('Z', Session::Ctrl);
  });
  s.then([&] { s.key('S', Session::Ctrl); });
  s.then([&] {
    // A dialog asking for a name would be the active window here in place of the main one.
    saveAsked = s.activeWindow() != hWndMain;
    card::closeProgram(s);
  });

  EXPECT_EQ(s.runProgram(WinMain), 0);
  EXPECT_EQ(titles, (std::vector<std::string>{"Vellumate - (Untitled)", "Vellumate - (kept.vmd)",
                                              "Vellumate - (Untitled)"}));
  EXPECT_EQ(changedAfterUndo, 0);
  EXPECT_FALSE(saveAsked) << "Save after the undo writes kept.vmd without asking for a name";
  EXPECT_TRUE(s.records().messageBoxes.empty());
}
