// selfont_test.cpp - the Select Font dialog: what the size field accepts, the
// reference font it opens on (the selected line's or the current font), another
// face bringing the reference size back, a face the printer lacks, the style boxes,
// and what OK changes.
#include "fonts/selfont.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "canvas/paint.h"
#include "fonts/fonts.h"
#include "fonts/internal.h"
#include "resources/vellumat_res.h"
#include "shell/state.h"
#include "shell/vellumat.h"
#include "tests/canvas/card_fixture.h"
#include "text/text.h"

using platform::testing::Session;

namespace {

// A line in the printer's fixed-size face, 12 points, bold, selected.
void selectedSerifLine(const char* face = "DejaVu Serif") {
  // The dialog reads these fields as it opens, so tests call this before the menu keys. Sizes are
  // stored as points * 20 + 9: 12 points give 249, and lfHeight holds the same number negated.
  EditTextObject(hWndMain, -1, "Serif line", 1, 0);
  lstrcpy(cardText[0].logFont.lfFaceName, face);
  cardText[0].logFont.lfWeight = 700;
  cardText[0].logFont.lfHeight = -249;
  cardText[0].fontSize = 249;
  // The selection is an index into cardText, so 0 picks the line filled in above; OBJECT_IMAGE
  // takes its place when the picture is selected.
  objectSelected = 0;
}

// Returns the text of the selected row. List boxes and combo boxes use different message numbers
// for the same request, so the caller passes the matching LB_ or CB_ pair.
std::string listText(HWND hDlg, int id, UINT getCurSel, UINT getText) {
  char buf[64] = "";
  LONG row = SendDlgItemMessage(hDlg, int16_t(id), getCurSel, 0, 0);
  // With no row selected the answer is negative, and the result is then an empty string rather
  // than the text of some row.
  if (row < 0) return "";
  SendDlgItemMessage(hDlg, int16_t(id), getText, WORD(row), MAKEFARPTR(buf));
  return buf;
}

}  // namespace

TEST(SelectFont, TheSizeFieldTakesFourTo127PointsFromItsFirstCharacters) {
  struct Case {
    const char* name;
    const char* typed;
    int points;  // the size accepted, 0 when refused
    bool beep;   // refused with a beep, else with "Size must be between 4 and 127"
  } cases[] = {
      {"1234 reads as 123", "1234", 123, false},
      {"12a reads as 12", "12a", 12, false},
      {"+8", "+8", 8, false},
      {"a12 is no number", "a12", 0, true},
      {"3 is too small", "3", 0, false},
      {"128 is too large", "128", 0, false},
      {"-5", "-5", 0, false},
      {"nothing", "", 0, false},
  };
  Session s;
  card::usePrinter(s);
  std::vector<int16_t> sizes;
  std::vector<size_t> beeps, boxes;
  std::vector<bool> stayedOpen;
  // The session's records keep growing over all cases, so each case notes the counts before Enter
  // and later subtracts them. Both vectors are sized up front because the steps write by index.
  std::vector<size_t> beepsBefore(std::size(cases)), boxesBefore(std::size(cases));
  s.then([&] { s.key(VK_RETURN); });
  // The loop only queues steps; they run inside runProgram, after the loop has ended. That is why
  // the steps that need i copy it.
  for (size_t i = 0; i < std::size(cases); i++) {
    const Case& c = cases[i];
    s.then([&] {
      // Every case starts from 10 points (10 * 20 + 9 = 209), so a refused size shows as 209 and
      // the size accepted in the previous case can't carry over.
      curFontSize = 209;
      s.menuKeys("OS");
    });
    s.then([&, i] {
      SetDlgItemText(s.activeWindow(), IDC_SELFONT_SIZE, c.typed);
      beepsBefore[i] = s.records().beeps.size();
      boxesBefore[i] = s.records().messageBoxes.size();
      s.key(VK_RETURN);
    });
    // A refusal with a message box needs one more Enter to close the box. The beep case has no
    // box, so there the extra key would go to the dialog itself.
    if (c.points == 0 && !c.beep) s.then([&] { s.key(VK_RETURN); });  // the box
    s.then([&, i] {
      // Any box is gone by now, so an active window other than the main one means the dialog
      // refused the size and stayed up.
      bool open = s.activeWindow() != hWndMain;
      stayedOpen.push_back(open);
      sizes.push_back(curFontSize);
      beeps.push_back(s.records().beeps.size() - beepsBefore[i]);
      boxes.push_back(s.records().messageBoxes.size() - boxesBefore[i]);
      // A dialog left open would take the next case's menu keys, so it is cancelled here.
      if (open) s.key(VK_ESCAPE);
    });
  }
  s.then([&] { card::closeProgram(s); });

  EXPECT_EQ(s.runProgram(WinMain), 0);
  // The four result vectors grow together in one step, so checking the length of one covers the
  // indexing of all of them below.
  ASSERT_EQ(sizes.size(), std::size(cases));
  for (size_t i = 0; i < sizes.size(); i++) {
    const Case& c = cases[i];
    EXPECT_EQ(stayedOpen[i], c.points == 0) << "case " << c.name;
    // "1234" is cut to 123 and gives 123 * 20 + 9 = 2469; "12a" gives 249; "+8" gives 169.
    EXPECT_EQ(sizes[i], c.points ? c.points * 20 + 9 : 209) << "case " << c.name;
    EXPECT_EQ(beeps[i], c.beep ? 1u : 0u) << "case " << c.name;
    EXPECT_EQ(boxes[i], c.points == 0 && !c.beep ? 1u : 0u) << "case " << c.name;
  }
  for (const auto& box : s.records().messageBoxes)
    if (box.text != "Size must be between 4 and 127") ADD_FAILURE() << "unexpected box " << box.text;
}

TEST(SelectFont, OpensOnTheSelectedLinesFontAndOKKeepsIt) {
  Session s;
  card::usePrinter(s);
  std::string face, size, field;
  // Both flags start opposite to what is expected, so the test fails if the step that reads them
  // never runs.
  bool bold = false, italic = true;
  s.then([&] { s.key(VK_RETURN); });
  s.then([&] {
    selectedSerifLine();
    s.menuKeys("OS");
  });
  s.then([&] {
    HWND hDlg = s.activeWindow();
    face = listText(hDlg, IDC_SELFONT_FACES, LB_GETCURSEL, LB_GETTEXT);
    // The list's selected row and the text in the edit field are read separately, since the field
    // can hold a size that matches no row.
    size = listText(hDlg, IDC_SELFONT_SIZE, CB_GETCURSEL, CB_GETLBTEXT);
    field = s.windowText(GetDlgItem(hDlg, IDC_SELFONT_SIZE));
    bold = SendDlgItemMessage(hDlg, IDC_SELFONT_BOLD, BM_GETCHECK, 0, 0);
    italic = SendDlgItemMessage(hDlg, IDC_SELFONT_ITALIC, BM_GETCHECK, 0, 0);
    s.key(VK_RETURN);
  });
  s.then([&] { card::closeProgram(s); });

  EXPECT_EQ(s.runProgram(WinMain), 0);
  EXPECT_EQ(face, "DejaVu Serif");
  EXPECT_EQ(size, "12") << "the face's own 12-point row is selected";
  EXPECT_EQ(field, "12");
  EXPECT_TRUE(bold);
  EXPECT_FALSE(italic);
  EXPECT_STREQ(cardText[0].logFont.lfFaceName, "DejaVu Serif");
  EXPECT_EQ(int(cardText[0].logFont.lfWeight), 700);
  EXPECT_EQ(int(cardText[0].fontSize), 249);
  EXPECT_EQ(curFontSize, 249) << "the choice is the current font too";
}

TEST(SelectFont, AFaceThePrinterLacksGivesWayToTheFirstFace) {
  Session s;
  card::usePrinter(s);
  std::string face;
  s.then([&] { s.key(VK_RETURN); });
  s.then([&] {
    selectedSerifLine("Made For Another Printer");
    s.menuKeys("OS");
  });
  s.then([&] {
    face = listText(s.activeWindow(), IDC_SELFONT_FACES, LB_GETCURSEL, LB_GETTEXT);
    // Enter changes nothing in the dialog, yet OK writes the face shown there to the line, so the
    // missing face's name is replaced for good.
    s.key(VK_RETURN);
  });
  s.then([&] { card::closeProgram(s); });

  EXPECT_EQ(s.runProgram(WinMain), 0);
  EXPECT_EQ(face, "DejaVu Sans");
  EXPECT_STREQ(cardText[0].logFont.lfFaceName, "DejaVu Sans");
}

TEST(SelectFont, AnotherFacePutsTheReferenceSizeBack) {
  Session s;
  card::usePrinter(s);
  std::string fieldAfter;
  int rowsAfter = 0;
  s.then([&] { s.key(VK_RETURN); });
  s.then([&] {
    selectedSerifLine();
    s.menuKeys("OS");
  });
  s.then([&] {
    // The 30 is only typed, never confirmed with OK, so the face change in the next step is what
    // has to discard it.
    SetDlgItemText(s.activeWindow(), IDC_SELFONT_SIZE, "30");
    // The arrow key goes to the focused control, so the face list must have the focus before the
    // next step presses it.
    SetFocus(GetDlgItem(s.activeWindow(), IDC_SELFONT_FACES));
  });
  s.then([&] { s.key(VK_UP); });  // from DejaVu Serif to DejaVu Sans
  s.then([&] {
    HWND hDlg = s.activeWindow();
    fieldAfter = s.windowText(GetDlgItem(hDlg, IDC_SELFONT_SIZE));
    rowsAfter = SendDlgItemMessage(hDlg, IDC_SELFONT_SIZE, CB_GETCOUNT, 0, 0);
    s.key(VK_ESCAPE);
  });
  s.then([&] { card::closeProgram(s); });

  EXPECT_EQ(s.runProgram(WinMain), 0);
  EXPECT_EQ(fieldAfter, "12");
  // The fixed-size face offers only three sizes, so 14 rows also prove that the list was refilled
  // for the new face.
  EXPECT_EQ(rowsAfter, 14) << "a scalable face offers the canned sizes";
  EXPECT_STREQ(cardText[0].logFont.lfFaceName, "DejaVu Serif") << "Cancel changes no line";
}

TEST(SelectFont, WithThePictureSelectedOnlyTheCurrentFontChanges) {
  Session s;
  card::usePrinter(s);
  bool boldTwice = true;
  s.then([&] { s.key(VK_RETURN); });
  s.then([&] {
    EditTextObject(hWndMain, -1, "plain", 1, 0);
    objectSelected = OBJECT_IMAGE;
    boldFont = 0;
    s.menuKeys("OS");
  });
  s.then([&] {
    HWND hDlg = s.activeWindow();
    HWND hBold = GetDlgItem(hDlg, IDC_SELFONT_BOLD);
    // Sends the dialog the notification a click would cause, with the button's handle in the low
    // word and BN_CLICKED in the high word. SendMessage returns after it is handled, so the state
    // can be read straight away.
    SendMessage(hDlg, WM_COMMAND, IDC_SELFONT_BOLD, MAKELONG(hBold, BN_CLICKED));
    SendMessage(hDlg, WM_COMMAND, IDC_SELFONT_BOLD, MAKELONG(hBold, BN_CLICKED));
    boldTwice = SendMessage(hBold, BM_GETCHECK, 0, 0);
    // The third click leaves Bold on, starting from boldFont = 0: on, off, on. OK must then store
    // 1 and a weight of 700.
    SendMessage(hDlg, WM_COMMAND, IDC_SELFONT_BOLD, MAKELONG(hBold, BN_CLICKED));
    SetDlgItemText(hDlg, IDC_SELFONT_SIZE, "24");
    s.key(VK_RETURN);
  });
  s.then([&] { card::closeProgram(s); });

  EXPECT_EQ(s.runProgram(WinMain), 0);
  EXPECT_FALSE(boldTwice) << "two clicks leave Bold as it was";
  EXPECT_EQ(curFontSize, 24 * 20 + 9);
  EXPECT_EQ(boldFont, 1);
  EXPECT_EQ(int(lfCurFont.lfWeight), 700);
  EXPECT_NE(int(cardText[0].fontSize), 24 * 20 + 9) << "no line takes the font";
  EXPECT_EQ(int(cardText[0].logFont.lfWeight), 400);
}

TEST(SelectFont, ADoubleClickOnASizeTakesItAndClosesTheDialog) {
  Session s;
  card::usePrinter(s);
  std::string clicked;
  bool closed = false;
  s.then([&] { s.key(VK_RETURN); });
  s.then([&] {
    selectedSerifLine();  // the fixed-size face offers 10, 12 and 24 points
    s.menuKeys("OS");
  });
  s.then([&] {
    HWND hCombo = GetDlgItem(s.activeWindow(), IDC_SELFONT_SIZE);
    HWND hList = GetDlgItem(hCombo, 1000);  // the combo box's own list
    // A failed ASSERT here leaves only this lambda, not the whole test.
    ASSERT_NE(hList, 0);
    char row[16] = "";
    // Rows count from 0, so row 2 of 10, 12 and 24 is the 24.
    SendMessage(hList, LB_GETTEXT, 2, MAKEFARPTR(row));
    clicked = row;
    RECT rc{};
    // The rectangle is in the list's own client coordinates, which is why the clicks below are
    // aimed at hList and not at the dialog.
    SendMessage(hList, LB_GETITEMRECT, 2, MAKEFARPTR(&rc));
    int x = rc.left + 4, y = (rc.top + rc.bottom) / 2;
    s.click(hList, x, y);
    s.advance(100);
    // The second click hits the same point shortly after the first, as a double click requires.
    s.click(hList, x, y);
  });
  s.then([&] {
    // Read before closeProgram, which would itself change the active window.
    closed = s.activeWindow() == hWndMain;
    card::closeProgram(s);
  });

  EXPECT_EQ(s.runProgram(WinMain), 0);
  EXPECT_EQ(clicked, "24");
  EXPECT_TRUE(closed) << "the double click ends the dialog as OK does";
  EXPECT_EQ(int(cardText[0].fontSize), 24 * 20 + 9) << "the line takes the size double-clicked";
  EXPECT_EQ(curFontSize, 24 * 20 + 9);
}
