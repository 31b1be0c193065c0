// text_test.cpp - text lines and the text commands: Add text with its four slots
// and its one-line form, the field limit, the 32-line limit, Edit text by double
// click, Delete, Auto number with its checks, Auto text, measuring and painting.
#include "text/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "canvas/paint.h"
#include "fonts/fonts.h"
#include "resources/vellumat_res.h"
#include "shell/state.h"
#include "shell/vellumat.h"
#include "tests/canvas/card_fixture.h"

using platform::testing::Session;

namespace {

// Reads the active window, so a step has to call it while the dialog it asks about is still up;
// afterwards the answer would be the main window's title.
std::string caption(Session& s) {
  return s.windowText(s.activeWindow());
}

}  // namespace

TEST(AddText, EachFieldGoesToItsOwnSlotAndIsPainted) {
  Session s;
  card::usePrinter(s);
  std::string title;
  // Starts as white, so a scan that meets no black pixel, or an empty box, fails the check at the
  // end.
  uint32_t inkInFirst = card::kWhite;
  // The steps are queued here and run inside runProgram. They capture by reference, so whatever
  // they write to must be declared in the test body and outlive that call.
  s.then([&] { s.key(VK_RETURN); });
  s.then([&] { s.menuKeys("EA"); });
  s.then([&] {
    title = caption(s);
    s.type("WWWW");
    s.key(VK_TAB);
  });
  s.then([&] { s.key(VK_TAB); });  // the focus moves when the key is taken
  s.then([&] {
    s.type("Three");
    s.key(VK_RETURN);
  });
  s.then([&] {
    // Somewhere inside the first line's box the text is drawn in black.
    RECT rc = cardText[0].textRectLP;
    // Logical y grows upwards and pixel y downwards; converting top-left and bottom-right gives a
    // scan that runs down and to the right. Both loops test the colour, so the first black pixel
    // ends them and is not overwritten.
    POINT a = card::toPixels(rc.left, rc.top), b = card::toPixels(rc.right, rc.bottom);
    for (int y = a.y; y < b.y && inkInFirst != card::kBlack; y++)
      for (int x = a.x; x < b.x && inkInFirst != card::kBlack; x++) inkInFirst = s.pixel(hWndMain, x, y);
    card::closeProgram(s);
  });

  EXPECT_EQ(s.runProgram(WinMain), 0);
  EXPECT_EQ(title, "Vellumate   Add Text");
  ASSERT_EQ(sys.textObjectCount, 2) << "the empty fields make no lines";
  EXPECT_STREQ(cardText[0].text, "WWWW");
  EXPECT_STREQ(cardText[1].text, "Three");
  // Slots lie 504 units apart below the card's top: slot 1 at -504, slot 3 at 3 * -504 = -1512.
  // The empty slot 2 keeps its room, as the second line does not move up to -1008.
  const int16_t baselines[2] = {-504, -1512};
  for (int i = 0; i < 2; i++) {
    const tagCARDTEXT& t = cardText[i];
    EXPECT_EQ(int(t.textBaseLP.x), 0) << "line " << i;
    EXPECT_EQ(int(t.textBaseLP.y), baselines[i]) << "line " << i;
    EXPECT_EQ(int(t.textRectLP.left), 0) << "line " << i;
    EXPECT_GT(int(t.textRectLP.right), 0) << "line " << i;
    EXPECT_GT(int(t.textRectLP.top), int(t.textBaseLP.y))
        << "line " << i << ": the ascent lies above the baseline";
    EXPECT_LT(int(t.textRectLP.bottom), int(t.textBaseLP.y)) << "line " << i << ": the descent below it";
    EXPECT_EQ(int(t.type), TEXT_PLAIN) << "line " << i;
    EXPECT_EQ(int(t.fontSize), curFontSize) << "line " << i << ": new lines take the current font";
    EXPECT_STREQ(t.logFont.lfFaceName, lfCurFont.lfFaceName) << "line " << i;
  }
  EXPECT_EQ(inkInFirst, card::kBlack);
  EXPECT_EQ(sys.cardChanged, 1);
}

// The dialog field sets this limit, not the line: of 60 characters typed the last 3 are dropped,
// while EditTextObject called directly keeps up to 80.
TEST(AddText, FieldsStopAtFiftySevenCharacters) {
  Session s;
  card::usePrinter(s);
  const std::string typed(60, 'x');
  s.then([&] { s.key(VK_RETURN); });
  s.then([&] { s.menuKeys("EA"); });
  s.then([&] {
    s.type(typed.c_str());
    s.key(VK_RETURN);
  });
  s.then([&] { card::closeProgram(s); });

  EXPECT_EQ(s.runProgram(WinMain), 0);
  ASSERT_EQ(sys.textObjectCount, 1);
  EXPECT_EQ(std::string(cardText[0].text), std::string(57, 'x'));
}

// Walks the count up to the limit: 28 lines made directly, one through the dialog, three more
// directly, which makes 32. With 28 lines there is still room for four, yet the one-line form
// already appears.
TEST(AddText, ANearlyFullCardOffersOneLineAndAFullOneNone) {
  Session s;
  card::usePrinter(s);
  std::string oneLineTitle;
  s.then([&] { s.key(VK_RETURN); });
  s.then([&] {
    // An index of -1 makes a new line; the argument after the text is its slot, counted from 1.
    // All 28 share slot 1, which is harmless here because it is the count that matters.
    for (int i = 0; i < 28; i++) EditTextObject(hWndMain, -1, "line", 1, 0);
    s.menuKeys("EA");
  });
  s.then([&] {
    oneLineTitle = caption(s);
    s.type("slot three");
    s.key(VK_RETURN);
  });
  s.then([&] {
    for (int i = 0; i < 3; i++) EditTextObject(hWndMain, -1, "line", 1, 0);
    AddTextMenu(hWndMain);  // the box is answered by the next step
  });
  s.then([&] { s.key(VK_RETURN); });
  s.then([&] { card::closeProgram(s); });

  EXPECT_EQ(s.runProgram(WinMain), 0);
  // The one-line form carries the same caption as editing an existing line, so the caption tells
  // it apart from the four-field "Add Text" dialog.
  EXPECT_EQ(oneLineTitle, "Vellumate  Edit Text");
  EXPECT_STREQ(cardText[28].text, "slot three");
  // The new line goes to slot 3 (3 * -504 = -1512), whatever the number of lines already on the
  // card.
  EXPECT_EQ(int(cardText[28].textBaseLP.y), -1512);
  EXPECT_EQ(sys.textObjectCount, 32);
  bool refused = false;
  for (const auto& box : s.records().messageBoxes)
    refused = refused || box.text == "No more text lines allowed";
  EXPECT_TRUE(refused) << "a full card says so when another line is asked for";
}

// Changing a line passes its index instead of -1. The slot given is then 0, yet the line stays at
// the baseline of slot 2, -1008, and at the x it was moved to.
TEST(EditTextObject, ChangingALineKeepsItsLeftEdgeAndBaseline) {
  Session s;
  card::usePrinter(s);
  RECT before = {}, after = {};
  POINT baseAfter = {};
  int16_t countAfterEmpty = -1;
  s.then([&] { s.key(VK_RETURN); });
  s.then([&] {
    EditTextObject(hWndMain, -1, "short", 2, 0);
    // Both edges and the base point shift together, as the rectangle and the baseline are stored
    // separately. The base starts at x = 0, so 300 is expected after the edit; a line laid out
    // afresh would be back at 0.
    cardText[0].textRectLP.left += 300;  // as if dragged
    cardText[0].textRectLP.right += 300;
    cardText[0].textBaseLP.x += 300;
    before = cardText[0].textRectLP;
    EditTextObject(hWndMain, 0, "a much longer line", 0, 0);
    after = cardText[0].textRectLP;
    baseAfter = cardText[0].textBaseLP;
    EditTextObject(hWndMain, -1, "", 1, 0);
    countAfterEmpty = sys.textObjectCount;
    // Longer than a line holds: cut at 80 characters.
    EditTextObject(hWndMain, 0, std::string(100, 'y').c_str(), 0, 0);
    card::closeProgram(s);
  });

  EXPECT_EQ(s.runProgram(WinMain), 0);
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(baseAfter.x, 300);
  EXPECT_EQ(baseAfter.y, -1008);
  EXPECT_GT(after.right, before.right) << "the rectangle follows the longer text";
  EXPECT_EQ(after.top, before.top);
  EXPECT_EQ(countAfterEmpty, 1) << "an empty text makes no line";
  EXPECT_EQ(std::string(cardText[0].text), std::string(80, 'y'));
  EXPECT_EQ(int(cardText[0].type), TEXT_PLAIN);
}

TEST(EditText, ADoubleClickOnALineOpensItsTextForEditing) {
  Session s;
  card::usePrinter(s);
  std::string shown, title;
  s.then([&] { s.key(VK_RETURN); });
  s.then([&] {
    EditTextObject(hWndMain, -1, "Hello", 1, 0);
    UpdateWindow(hWndMain);
    // Aims inside the text box: 60 units right of its left edge and 60 above the baseline, since
    // logical y grows upwards.
    POINT p = card::toPixels(cardText[0].textRectLP.left + 60, cardText[0].textBaseLP.y + 60);
    s.click(hWndMain, p.x, p.y);
    s.click(hWndMain, p.x, p.y);
  });
  s.then([&] {
    title = caption(s);
    shown = s.windowText(GetDlgItem(s.activeWindow(), IDC_TEXTEDIT_TEXT));
    // A dialog selects the whole text of an edit field when it gets the focus, so typing at once
    // would replace "Hello". End drops the selection and puts the caret behind it.
    s.key(VK_END);
    s.type(" there");
    s.key(VK_RETURN);
  });
  s.then([&] { card::closeProgram(s); });

  EXPECT_EQ(s.runProgram(WinMain), 0);
  EXPECT_EQ(title, "Vellumate  Edit Text");
  EXPECT_EQ(shown, "Hello");
  EXPECT_STREQ(cardText[0].text, "Hello there");
  EXPECT_EQ(sys.textObjectCount, 1);
}

TEST(DeleteCardObject, RemovesTheSelectedLineAndCloseTheGap) {
  Session s;
  card::usePrinter(s);
  size_t beepsOnNothing = 0;
  s.then([&] { s.key(VK_RETURN); });
  s.then([&] {
    EditTextObject(hWndMain, -1, "zero", 1, 0);
    EditTextObject(hWndMain, -1, "one", 2, 0);
    EditTextObject(hWndMain, -1, "two", 3, 0);
    objectSelected = OBJECT_NONE;
    DeleteCardObject(hWndMain);
    beepsOnNothing = s.records().beeps.size();
    objectSelected = 0;
    s.key(VK_DELETE);
  });
  s.then([&] { card::closeProgram(s); });

  EXPECT_EQ(s.runProgram(WinMain), 0);
  EXPECT_EQ(beepsOnNothing, 1u);
  ASSERT_EQ(sys.textObjectCount, 2);
  EXPECT_STREQ(cardText[0].text, "one");
  EXPECT_STREQ(cardText[1].text, "two");
  EXPECT_EQ(int(cardText[0].textBaseLP.y), -1008) << "the lines keep their places";
  // The selection is an index, so a left-over 0 would now mean "one", and a second Delete would
  // remove a line the user had not picked.
  EXPECT_EQ(objectSelected, OBJECT_NONE);
}

// The line's text is a placeholder numbered within the card, while start and increment are kept in
// autoNumVal and autoNumInc. After NewCard the count begins again at #1, but the dialog still
// offers 100 and 5, so Return alone accepts them.
TEST(AutoNumber, PlaceholdersCountTheCardsAutoNumberLines) {
  Session s;
  card::usePrinter(s);
  std::vector<std::string> texts;
  s.then([&] { s.key(VK_RETURN); });
  s.then([&] { s.menuKeys("EN"); });
  s.then([&] {
    s.type("100");
    s.key(VK_TAB);
  });
  s.then([&] {
    s.type("5");
    s.key(VK_RETURN);
  });
  s.then([&] { s.menuKeys("EN"); });
  s.then([&] { s.key(VK_RETURN); });  // the fields show 100 and 5 again
  s.then([&] {
    texts.push_back(cardText[0].text);
    texts.push_back(cardText[1].text);
    NewCard(hWndMain);
    s.menuKeys("EN");
  });
  s.then([&] { s.key(VK_RETURN); });
  s.then([&] {
    texts.push_back(cardText[0].text);
    // This command adds its line without a dialog, so the next step can close the program at once.
    s.menuKeys("ET");
  });
  s.then([&] { card::closeProgram(s); });

  EXPECT_EQ(s.runProgram(WinMain), 0);
  EXPECT_EQ(texts, (std::vector<std::string>{"#1", "#2", "#1"}));
  EXPECT_EQ(int(cardText[0].type), TEXT_AUTO_NUMBER);
  EXPECT_EQ(int(cardText[0].autoNumVal), 100);
  EXPECT_EQ(int(cardText[0].autoNumInc), 5);
  EXPECT_EQ(int(cardText[0].textBaseLP.y), -1008);
  ASSERT_EQ(sys.textObjectCount, 2);
  // Auto-text lines have their own count: this one is #1 although the card already holds an
  // auto-number line.
  EXPECT_STREQ(cardText[1].text, "AUTO TEXT Line #1");
  EXPECT_EQ(int(cardText[1].type), TEXT_AUTO_TEXT);
  EXPECT_EQ(int(cardText[1].textBaseLP.y), -1008);
}

// The case with an empty start and a zero increment fixes the order: the focus goes to the
// increment and no box appears, so the increment is checked before the missing start. A refusal
// beeps once and leaves the dialog open.
TEST(AutoNumber, TheDialogChecksItsFieldsInOrder) {
  struct Case {
    const char* name;
    const char* start;
    const char* increment;
    int focus;         // the field that gets the focus, 0 when the dialog closes
    bool requiredBox;  // "A required field has not been completed"
  } cases[] = {
      {"letters in the start", "1a", "1", IDC_AUTOINC_START, false},
      {"letters in the increment", "1", "x", IDC_AUTOINC_INCREMENT, false},
      {"an empty increment", "1", "", IDC_AUTOINC_INCREMENT, false},
      {"a zero increment", "", "0", IDC_AUTOINC_INCREMENT, false},
      {"an empty start", "", "3", IDC_AUTOINC_START, true},
      {"a start of 0 is fine", "0", "2", 0, false},
  };
  Session s;
  card::usePrinter(s);
  std::vector<int> focus;
  std::vector<size_t> beeps, boxes;
  std::vector<int16_t> lines;
  // The records add up over the whole run, so each case notes the totals before its Return and
  // later compares the difference.
  std::vector<size_t> beepsBefore(std::size(cases)), boxesBefore(std::size(cases));
  s.then([&] { s.key(VK_RETURN); });
  for (size_t i = 0; i < std::size(cases); i++) {
    const Case& c = cases[i];
    s.then([&] { s.menuKeys("EN"); });
    // i is copied because the steps run after this loop has ended. The table itself can be used by
    // reference, as it lives until the test returns.
    s.then([&, i] {
      HWND hDlg = s.activeWindow();
      // Setting the texts replaces what the dialog shows on opening, so values accepted or left by
      // an earlier case cannot leak into this one.
      SetDlgItemText(hDlg, IDC_AUTOINC_START, c.start);
      SetDlgItemText(hDlg, IDC_AUTOINC_INCREMENT, c.increment);
      beepsBefore[i] = s.records().beeps.size();
      boxesBefore[i] = s.records().messageBoxes.size();
      s.key(VK_RETURN);
    });
    // The message box needs its own Return before the dialog is active again; without this step
    // the focus would be read while the box is up.
    if (c.requiredBox) s.then([&] { s.key(VK_RETURN); });
    s.then([&, i] {
      bool open = s.activeWindow() != hWndMain;
      focus.push_back(open ? GetDlgCtrlID(s.focus()) : 0);
      beeps.push_back(s.records().beeps.size() - beepsBefore[i]);
      boxes.push_back(s.records().messageBoxes.size() - boxesBefore[i]);
      lines.push_back(sys.textObjectCount);
      // A refused dialog is cancelled so that the next case's menu keys reach the main window.
      if (open) s.key(VK_ESCAPE);
    });
  }
  s.then([&] { card::closeProgram(s); });

  EXPECT_EQ(s.runProgram(WinMain), 0);
  ASSERT_EQ(focus.size(), std::size(cases));
  for (size_t i = 0; i < focus.size(); i++) {
    const Case& c = cases[i];
    EXPECT_EQ(focus[i], c.focus) << "case " << c.name;
    EXPECT_EQ(beeps[i], c.focus != 0 ? 1u : 0u) << "case " << c.name;
    EXPECT_EQ(boxes[i], c.requiredBox ? 1u : 0u) << "case " << c.name;
  }
  // The accepted case is last in the table, so a total of 1 also shows that the five refused ones
  // added nothing.
  EXPECT_EQ(lines.back(), 1) << "only the accepted entry adds a line";
  const auto& mb = s.records().messageBoxes;
  bool required = false;
  for (const auto& box : mb) required |= box.text == "A required field has not been completed";
  EXPECT_TRUE(required);
}

// Keys typed before the program has taken those ahead of them go where the focus
// is by then: the Tab moves on to the increment and Return closes the dialog.
TEST(AutoNumber, KeysTypedAheadFollowTheFocusFromFieldToField) {
  Session s;
  card::usePrinter(s);
  s.then([&] { s.key(VK_RETURN); });
  s.then([&] { s.menuKeys("EN"); });
  // All keys are sent in one step, unlike the other tests. Were they tied to the field focused at
  // sending, the start would become 73 and the increment would miss its 3.
  s.then([&] {
    s.type("7");
    s.key(VK_TAB);
    s.type("3");
    s.key(VK_RETURN);
  });
  s.then([&] { card::closeProgram(s); });

  EXPECT_EQ(s.runProgram(WinMain), 0);
  ASSERT_EQ(sys.textObjectCount, 1);
  EXPECT_EQ(int(cardText[0].autoNumVal), 7);
  EXPECT_EQ(int(cardText[0].autoNumInc), 3);
}

// Both snapshots are taken with one line on the card, so equal counts mean that ten rounds of
// dialog, added line, font and deletion gave back what they took.
TEST(TextCommands, ManyDialogsAndPaintsLeaveNothingBehind) {
  Session s;
  card::usePrinter(s);
  platform::Counters before, after;
  s.then([&] { s.key(VK_RETURN); });
  s.then([&] {
    EditTextObject(hWndMain, -1, "first", 1, 0);
    before = s.counters();
  });
  for (int i = 0; i < 10; i++) {
    s.then([&] { s.menuKeys("EA"); });
    s.then([&] {
      s.type("more");
      s.key(VK_RETURN);
    });
    s.then([&] {
      objectSelected = OBJECT_NONE;
      DeleteCardObject(hWndMain);  // a beep, and nothing else
      objectSelected = 1;
      DeleteCardObject(hWndMain);
    });
  }
  s.then([&] {
    InvalidateRect(hWndMain, NULL, TRUE);
    // Paints at once, so that what the paint takes and releases is included in the second
    // snapshot.
    UpdateWindow(hWndMain);
    after = s.counters();
    card::closeProgram(s);
  });

  EXPECT_EQ(s.runProgram(WinMain), 0);
  EXPECT_EQ(sys.textObjectCount, 1);
  EXPECT_EQ(after.gdiObjects, before.gdiObjects);
  EXPECT_EQ(after.dcs, before.dcs);
  EXPECT_EQ(after.procInstances, before.procInstances);
}

TEST(AddText, CharactersOfAnyKeyboardLayoutAreKeptAsTyped) {
  Session s;
  card::usePrinter(s);
  size_t beepsBefore = 0, beepsAfter = 0;
  s.then([&] { s.key(VK_RETURN); });
  s.then([&] { s.menuKeys("EA"); });
  s.then([&] {
    beepsBefore = s.records().beeps.size();
    // As a German or French layout types them: AltGr+Q, umlaut, euro, accent, sharp s.
    s.type("a@b\xE4\x80\xE9\xDF");
    // type takes bytes of the card's character set, which cannot express this letter, so it is
    // sent as a Unicode character.
    s.typeCharacter(U'\u03A9');  // a Greek letter has no place in the card's characters
    s.type("c");
  });
  s.then([&] {
    beepsAfter = s.records().beeps.size();
    s.key(VK_RETURN);
  });
  s.then([&] { card::closeProgram(s); });

  EXPECT_EQ(s.runProgram(WinMain), 0);
  // The literal is split because a hex escape takes every hex digit that follows: "\xDFc" would be
  // read as one escape, not as sharp s and c.
  EXPECT_STREQ(cardText[0].text,
               "a@b\xE4\x80\xE9\xDF"
               "c");
  EXPECT_EQ(beepsAfter, beepsBefore + 1) << "the character the card cannot hold is refused with a beep";
}
