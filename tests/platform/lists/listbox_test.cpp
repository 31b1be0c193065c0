// listbox_test.cpp - LISTBOX inside a dialog: rows, sorting, the selection the
// program makes and the one the user makes, and what the dialog hears of it.
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include "lists_fixture.h"
#include "qt/frames.h"

using platform::testing::Session;

namespace {

using Rows = std::vector<std::string>;

// The row's index, which LB_ADDSTRING returns, is dropped here; a test that checks where a row
// landed sends the message itself.
void add(HWND list, const char* text) {
  SendMessage(list, LB_ADDSTRING, 0, MAKEFARPTR(text));
}

// Gives LB_ERR when no row is selected, so one comparison covers both the row and its absence.
LONG curSel(HWND list) {
  return SendMessage(list, LB_GETCURSEL, 0, 0);
}

// The list as the desktop would show it now.
QImage pictureOf(HWND list) {
  // Both pictures a test compares go through one pixel format, so equal colours give equal pixel
  // values.
  return platform::qt::clientWidgetOf(list)->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

}  // namespace

// Both lists get the same rows in the same order, so any difference between them comes from the
// sorting alone.
TEST(ListBox, SortedListKeepsRowsInOrderWithoutRegardToCase) {
  Session s;
  s.then([&] {
    HWND sorted = item(IDC_SORTED), plain = item(IDC_PLAIN);
    for (const char* t : {"pear", "Apple", "banana", "apple", "Cherry"}) {
      add(sorted, t);
      add(plain, t);
    }
    // Rows that compare equal keep the order they came in.
    EXPECT_EQ(rowsOf(sorted), (Rows{"Apple", "apple", "banana", "Cherry", "pear"}));
    EXPECT_EQ(rowsOf(plain), (Rows{"pear", "Apple", "banana", "apple", "Cherry"}));
    // Goes in after "banana" and before "Cherry", at index 3: the message answers with the place
    // the sorting chose, not with the end of the list.
    EXPECT_EQ(SendMessage(sorted, LB_ADDSTRING, 0, MAKEFARPTR("BANANA2")), 3);

    // An insert at 1 pushes "Apple" and the rest down, and -1 appends: five rows and "fig" fill 0
    // to 5, so "kiwi" gets 6. The delete then answers with the rows left, 6 of 7.
    EXPECT_EQ(SendMessage(plain, LB_INSERTSTRING, 1, MAKEFARPTR("fig")), 1);
    EXPECT_EQ(SendMessage(plain, LB_INSERTSTRING, WPARAM(-1), MAKEFARPTR("kiwi")), 6);
    EXPECT_EQ(SendMessage(plain, LB_DELETESTRING, 0, 0), 6);
    EXPECT_EQ(rowsOf(plain), (Rows{"fig", "Apple", "banana", "apple", "Cherry", "kiwi"}));
    // With six rows left the last index is 5, so 6 is the first one out of range.
    EXPECT_EQ(SendMessage(plain, LB_DELETESTRING, 6, 0), LB_ERR);

    char buf[16] = "untouched";
    EXPECT_EQ(SendMessage(plain, LB_GETTEXT, 6, MAKEFARPTR(buf)), LB_ERR);
    EXPECT_STREQ(buf, "untouched");
    // The answer is the length of the text without its terminating zero: 6 for "Cherry".
    EXPECT_EQ(SendMessage(plain, LB_GETTEXT, 4, MAKEFARPTR(buf)), 6);
    EXPECT_STREQ(buf, "Cherry");
    EXPECT_EQ(SendMessage(plain, LB_GETTEXTLEN, 2, 0), 6);
    EXPECT_EQ(SendMessage(plain, LB_GETCOUNT, 0, 0), 6);

    SendMessage(plain, LB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessage(plain, LB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(curSel(plain), LB_ERR);
    EndDialog(listsLog.dlg, 0);
  });
  runDialog("LISTS");
}

// The search starts at the row below the given one and wraps past the end. After row 3 it tries
// "pear" at 4, then finds "apple" at 0 for "ap". The whole prefix must match, so "pearl" does not
// find "pear".
TEST(ListBox, FindStringMatchesAPrefixAfterTheStartRowRoundTheEnd) {
  struct Case {
    const char* name;
    int after;
    const char* prefix;
    LONG found;
  } cases[] = {
      {"from the top", -1, "b", 1},
      {"any case", -1, "CH", 3},
      {"after a match", 1, "b", 2},
      {"round the end", 3, "ap", 0},
      {"whole row", -1, "pear", 4},
      {"nothing", -1, "z", LB_ERR},
      {"longer than rows", -1, "pearl", LB_ERR},
  };
  Session s;
  s.then([&] {
    HWND list = item(IDC_SORTED);
    for (const char* t : {"apple", "banana", "blueberry", "cherry", "pear"}) add(list, t);
    for (const Case& c : cases)
      EXPECT_EQ(SendMessage(list, LB_FINDSTRING, WPARAM(c.after), MAKEFARPTR(c.prefix)), c.found)
          << "case " << c.name;
    EXPECT_EQ(curSel(list), LB_ERR) << "finding selects nothing";
    EXPECT_EQ(SendMessage(list, LB_SELECTSTRING, WPARAM(-1), MAKEFARPTR("BL")), 2);
    EXPECT_EQ(curSel(list), 2);
    EndDialog(listsLog.dlg, 0);
  });
  runDialog("LISTS");
}

// The selection belongs to the row and not to its index, so inserts above it move the index along.
TEST(ListBox, SelectionMadeByTheProgramFollowsItsRowAndIsNotAnnounced) {
  Session s;
  s.then([&] {
    HWND list = item(IDC_SORTED);
    for (const char* t : {"b", "d", "f"}) add(list, t);
    // Emptied after the filling, so the check at the end sees only what the selection messages
    // caused.
    listsLog.commands.clear();
    EXPECT_EQ(SendMessage(list, LB_SETCURSEL, 1, 0), 1);
    EXPECT_EQ(curSel(list), 1);
    add(list, "a");  // sorts in before the selected row
    EXPECT_EQ(curSel(list), 2);
    char buf[8];
    SendMessage(list, LB_GETTEXT, WPARAM(curSel(list)), MAKEFARPTR(buf));
    EXPECT_STREQ(buf, "d");
    // The rows are 0 to 3 here. An index out of range fails and also drops the selection that was
    // on "d".
    EXPECT_EQ(SendMessage(list, LB_SETCURSEL, 9, 0), LB_ERR);
    EXPECT_EQ(curSel(list), LB_ERR);
    // Selects a row again so that the -1 below has something to clear; that call answers LB_ERR
    // even though it does its work.
    SendMessage(list, LB_SETCURSEL, 3, 0);
    EXPECT_EQ(SendMessage(list, LB_SETCURSEL, WPARAM(-1), 0), LB_ERR);
    EXPECT_EQ(curSel(list), LB_ERR) << "-1 clears the selection";
    // Row 2 is "d". Once it is deleted "f" moves up to index 2, but does not inherit the
    // selection.
    SendMessage(list, LB_SETCURSEL, 2, 0);
    SendMessage(list, LB_DELETESTRING, 2, 0);
    EXPECT_EQ(curSel(list), LB_ERR) << "deleting the selected row leaves none";
    EXPECT_TRUE(listsLog.commands.empty());
    EndDialog(listsLog.dlg, 0);
  });
  runDialog("LISTS");
}

// Each step first records the selection left by the input of the step before, then sends the next
// input. The list handle and the records live outside the steps because all of them share these by
// reference.
TEST(ListBox, UserClicksAndKeysMoveTheSelectionAndNotifyTheDialog) {
  Session s;
  HWND list = 0;
  std::vector<LONG> seen;
  auto note = [&] { seen.push_back(curSel(list)); };
  s.then([&] {
    list = item(IDC_SORTED);
    for (const char* t : {"ant", "bee", "cat", "cow", "dog", "eel"}) add(list, t);
    listsLog.commands.clear();
    clickRow(s, list, 1);
  });
  s.then([&] {
    note();
    EXPECT_EQ(GetFocus(), list) << "a click gives the list the focus";
    clickRow(s, list, 1);  // the same row again changes nothing
  });
  s.then([&] {
    note();
    s.key(VK_DOWN);
  });
  s.then([&] {
    note();
    s.key(VK_END);
  });
  s.then([&] {
    note();
    s.key(VK_UP);
  });
  s.then([&] {
    note();
    s.key(VK_HOME);
  });
  s.then([&] {
    note();
    s.type("c");  // the next row starting with c
  });
  s.then([&] {
    note();
    s.type("c");
  });
  s.then([&] {
    note();
    s.type("c");  // round the end to the first c again
  });
  s.then([&] {
    note();
    s.key(VK_UP);
  });
  s.then([&] {
    note();
    s.key(VK_UP);
  });
  s.then([&] {
    note();
    s.key(VK_UP);  // already at the top: no change
  });
  s.then([&] {
    note();
    EXPECT_EQ(GetFocus(), list) << "arrows stay in the list";
    EndDialog(listsLog.dlg, 0);
  });
  runDialog("LISTS");
  // Twelve records, one per input. The second click and the last VK_UP repeat the value before
  // them, which leaves ten changes.
  EXPECT_EQ(seen, (std::vector<LONG>{1, 1, 2, 5, 4, 0, 2, 3, 2, 1, 0, 0}));
  std::vector<WORD> changes;
  // The list may send other codes too, so only the selection changes are counted.
  for (WORD c : codesFrom(IDC_SORTED))
    if (c == LBN_SELCHANGE) changes.push_back(c);
  EXPECT_EQ(changes.size(), 10u) << "one LBN_SELCHANGE for each change the user made, none for the rest";
}

// A list with the focus frames its caret row: the selected one, or the first when
// none is, as after a directory list has been filled anew under the user's hands.
TEST(ListBox, FocusIsShownRoundTheCaretRowOnly) {
  struct Case {
    const char* name;
    int selected;  // -1: the rows are filled anew instead
    int framed;
  } cases[] = {{"a row selected", 2, 2}, {"rows filled anew", -1, 0}};
  Session s;
  s.then([&] {
    HWND list = item(IDC_SORTED), other = item(IDC_PLAIN);
    auto fill = [&] {
      for (const char* t : {"ant", "bee", "cat", "dog"}) add(list, t);
    };
    fill();
    for (const Case& c : cases) {
      // The list has the focus before its rows are replaced, so the second case tests a caret that
      // must find its place again in a list already in use.
      SetFocus(list);
      if (c.selected >= 0) {
        SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(c.selected), 0);
      } else {
        SendMessage(list, LB_RESETCONTENT, 0, 0);
        fill();
      }
      QImage focused = pictureOf(list);
      // Only the focus changes between the two pictures, so every pixel that differs belongs to
      // the way the focus is drawn.
      SetFocus(other);
      QImage away = pictureOf(list);
      // The loop below reads both pictures with the bounds of the first, so their sizes must
      // agree.
      ASSERT_EQ(away.size(), focused.size());
      RECT r{};
      SendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(c.framed), MAKEFARPTR(&r));
      double scale = focused.devicePixelRatio();
      // The row's rectangle is scaled to the picture's pixels. RECT leaves out its right and
      // bottom edges while QRect includes its corner, hence the one pixel less: at scale 2, a
      // right edge of 100 becomes 199.
      QRect row(QPoint(r.left, r.top) * scale, QPoint(r.right, r.bottom) * scale - QPoint(1, 1));
      int onRow = 0, elsewhere = 0;
      for (int y = 0; y < focused.height(); ++y)
        for (int x = 0; x < focused.width(); ++x)
          if (focused.pixel(x, y) != away.pixel(x, y)) ++(row.contains(x, y) ? onRow : elsewhere);
      EXPECT_GT(onRow, 0) << c.name << ": the focus shows on row " << c.framed;
      EXPECT_EQ(elsewhere, 0) << c.name;
      EXPECT_EQ(curSel(list), c.selected >= 0 ? c.selected : LB_ERR)
          << c.name << ": the focus selects nothing";
    }
    EndDialog(listsLog.dlg, 0);
  });
  runDialog("LISTS");
}

// The selection must end on row 1, by a click on row 2 and one VK_UP. That shows the input
// arrived, so the missing LBN_SELCHANGE is not just a lack of input.
TEST(ListBox, WithoutNotifyTheUserSelectsSilently) {
  Session s;
  s.then([&] {
    HWND plain = item(IDC_PLAIN);
    for (const char* t : {"one", "two", "three"}) add(plain, t);
    listsLog.commands.clear();
    clickRow(s, plain, 2);
  });
  s.then([&] { s.key(VK_UP); });
  s.then([&] {
    EXPECT_EQ(curSel(item(IDC_PLAIN)), 1);
    EndDialog(listsLog.dlg, 0);
  });
  runDialog("LISTS");
  for (WORD c : codesFrom(IDC_PLAIN)) EXPECT_NE(c, LBN_SELCHANGE);
}

// Two clicks on one row with no time let pass between them count as a double click. The first
// makes the selection, and the second adds LBN_DBLCLK without a second LBN_SELCHANGE.
TEST(ListBox, DoubleClickOnARowNotifiesAfterTheSelection) {
  Session s;
  HWND list = 0;
  s.then([&] {
    list = item(IDC_SORTED);
    for (const char* t : {"alpha", "beta"}) add(list, t);
    listsLog.commands.clear();
    clickRow(s, list, 1);
    clickRow(s, list, 1);
  });
  s.then([&] {
    EXPECT_EQ(curSel(list), 1);
    std::vector<WORD> codes;
    for (WORD c : codesFrom(IDC_SORTED))
      if (c == LBN_SELCHANGE || c == LBN_DBLCLK) codes.push_back(c);
    EXPECT_EQ(codes, (std::vector<WORD>{LBN_SELCHANGE, LBN_DBLCLK}));
    listsLog.commands.clear();
    // Below the last row there is nothing to double-click.
    RECT r;
    GetClientRect(list, &r);
    // Lets time pass so that the next click does not pair with the earlier ones.
    s.advance(1000);
    s.click(list, 10, r.bottom - 4);
    s.click(list, 10, r.bottom - 4);
  });
  s.then([&] {
    for (WORD c : codesFrom(IDC_SORTED)) EXPECT_NE(c, LBN_DBLCLK);
    EXPECT_EQ(curSel(list), 1);
    EndDialog(listsLog.dlg, 0);
  });
  runDialog("LISTS");
}

TEST(ListBox, ScrollBarScrollsTheRowsWithoutSelectingAny) {
  Session s;
  HWND list = 0;
  RECT first{};
  s.then([&] {
    list = item(IDC_SORTED);
    // Forty rows are more than the list can show at once, and numbers from 100 to 139 all have
    // three digits, so the sorted order is also the numeric one.
    for (int i = 0; i < 40; ++i) add(list, ("row " + std::to_string(100 + i)).c_str());
    listsLog.commands.clear();
    // Taken before the scroll as the mark to compare with: the rectangle of row 0 moves with the
    // view, and its top gets smaller as the rows go up.
    SendMessage(list, LB_GETITEMRECT, 0, MAKEFARPTR(&first));
    RECT r;
    GetClientRect(list, &r);
    s.click(list, r.right - 4, r.bottom - 20);  // the scroll bar, below its thumb
  });
  s.then([&] {
    RECT now{};
    SendMessage(list, LB_GETITEMRECT, 0, MAKEFARPTR(&now));
    EXPECT_LT(now.top, first.top) << "the rows moved up";
    EXPECT_EQ(curSel(list), LB_ERR);
    for (WORD c : codesFrom(IDC_SORTED)) EXPECT_NE(c, LBN_SELCHANGE);
    s.key(VK_NEXT);  // a page down from nothing selected lands on the first row
  });
  s.then([&] {
    EXPECT_EQ(curSel(list), 0);
    s.key(VK_NEXT);
  });
  s.then([&] {
    LONG row = curSel(list);
    EXPECT_GT(row, 2) << "a page is more than a row";
    // The selected row must lie wholly inside the client area, neither cut off at the bottom nor
    // above the top.
    RECT r, client;
    SendMessage(list, LB_GETITEMRECT, WPARAM(row), MAKEFARPTR(&r));
    GetClientRect(list, &client);
    EXPECT_LE(r.bottom, client.bottom) << "the selected row is scrolled into view";
    EXPECT_GE(r.top, 0);
    EndDialog(listsLog.dlg, 0);
  });
  runDialog("LISTS");
}
