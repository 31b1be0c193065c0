// combo_test.cpp - the simple COMBOBOX: its edit field is a window of its own, the
// list part, the texts the dialog reads, and the notifications the dialog hears.
#include <gtest/gtest.h>

#include "lists_fixture.h"

using platform::testing::Session;

namespace {

// The field and the list are found by fixed ids, 1001 and 1000, among the children of the combo
// box.
HWND editOf(HWND combo) {
  return GetDlgItem(combo, 1001);
}
HWND listOf(HWND combo) {
  return GetDlgItem(combo, 1000);
}

// Later checks rely on the rows staying in this order, with "10" at row 1 and "12" at row 2; a
// sort by text would move "8" to the end.
void addSizes(HWND combo) {
  for (const char* t : {"8", "10", "12", "14"}) SendMessage(combo, CB_ADDSTRING, 0, MAKEFARPTR(t));
}

// Reads through the dialog and the combo box's own id, as a program would, rather than from the
// inner field.
std::string dlgItemText(int id) {
  char buf[64] = {};
  GetDlgItemText(listsLog.dlg, static_cast<int16_t>(id), buf, sizeof buf);
  return buf;
}

// Keeps the order of arrival and drops other codes, so a test can compare an exact sequence
// without listing unrelated notifications. A code named twice in wanted would be counted twice.
std::vector<WORD> comboCodes(std::initializer_list<WORD> wanted) {
  std::vector<WORD> out;
  for (WORD c : codesFrom(IDC_SIZES))
    for (WORD w : wanted)
      if (c == w) out.push_back(c);
  return out;
}

}  // namespace

TEST(ComboBox, EditFieldIsAChildWindowOfTheComboBox) {
  Session s;
  // Steps are queued before runDialog, since the dialog and its controls exist only while that
  // call runs. The closing step calls EndDialog so that runDialog can return.
  s.then([&] {
    HWND combo = item(IDC_SIZES);
    HWND edit = editOf(combo);
    ASSERT_NE(edit, 0);
    EXPECT_EQ(GetParent(edit), combo);
    EXPECT_EQ(GetParent(listOf(combo)), combo);
    // GetDlgItem looks only at direct children, so the dialog cannot find the field by its id.
    EXPECT_EQ(GetDlgItem(listsLog.dlg, 1001), 0) << "the field is not an item of the dialog";
    SetFocus(combo);
    EXPECT_EQ(GetFocus(), edit) << "the focus goes on into the field";
    EndDialog(listsLog.dlg, 0);
  });
  runDialog("LISTS");
}

TEST(ComboBox, ProgramFillsTheListAndTheFieldWithoutNotifications) {
  Session s;
  s.then([&] {
    HWND combo = item(IDC_SIZES);
    addSizes(combo);
    // Cleared after the rows are added, so the check for no notifications at the end covers just
    // the calls that follow.
    listsLog.commands.clear();
    EXPECT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 4);
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), CB_ERR);
    EXPECT_EQ(SendMessage(combo, CB_SETCURSEL, 2, 0), 2);
    EXPECT_EQ(dlgItemText(IDC_SIZES), "12") << "selecting a row shows it in the field";
    BOOL ok = FALSE;
    EXPECT_EQ(GetDlgItemInt(listsLog.dlg, IDC_SIZES, &ok, TRUE), 12u);
    EXPECT_TRUE(ok);
    char buf[8];
    EXPECT_EQ(SendMessage(combo, CB_GETLBTEXT, 1, MAKEFARPTR(buf)), 2);
    EXPECT_STREQ(buf, "10");
    // Starting at -1 searches from the top, and a prefix is enough: "1" stops at "10" in row 1
    // before it reaches "12" or "14".
    EXPECT_EQ(SendMessage(combo, CB_FINDSTRING, WPARAM(-1), MAKEFARPTR("1")), 1);
    EXPECT_EQ(SendMessage(combo, CB_SELECTSTRING, WPARAM(-1), MAKEFARPTR("14")), 3);
    EXPECT_EQ(dlgItemText(IDC_SIZES), "14");

    // "9" matches no row; the field may hold text that the list does not have.
    SetDlgItemText(listsLog.dlg, IDC_SIZES, "9");
    EXPECT_EQ(dlgItemText(IDC_SIZES), "9");
    EXPECT_EQ(textOf(editOf(combo)), "9");
    // Index -1 removes the selection and empties the field. CB_ERR is the normal answer to this
    // request, not a sign that it failed.
    EXPECT_EQ(SendMessage(combo, CB_SETCURSEL, WPARAM(-1), 0), CB_ERR);
    EXPECT_EQ(dlgItemText(IDC_SIZES), "");
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), CB_ERR);

    // Selects a row again so that the reset has text in the field to clear.
    SendMessage(combo, CB_SETCURSEL, 0, 0);
    SendMessage(combo, CB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(dlgItemText(IDC_SIZES), "");
    EXPECT_TRUE(comboCodes({CBN_SELCHANGE, CBN_EDITCHANGE, CBN_DBLCLK}).empty());
    EndDialog(listsLog.dlg, 0);
  });
  runDialog("LISTS");
}

TEST(ComboBox, UserChoicesInTheListFillTheFieldAndNotify) {
  Session s;
  // Declared outside the steps because each lambda captures it by reference and the later ones
  // reuse the handle set by the first.
  HWND combo = 0;
  s.then([&] {
    combo = item(IDC_SIZES);
    addSizes(combo);
    SetFocus(combo);
    listsLog.commands.clear();
    clickRow(s, listOf(combo), 1);
  });
  s.then([&] {
    EXPECT_EQ(dlgItemText(IDC_SIZES), "10");
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(GetFocus(), editOf(combo)) << "a click in the list leaves the focus in the field";
    // The key is handled after this step, so its effect is checked in the next one.
    s.key(VK_DOWN);  // in the field, Down moves the list's selection
  });
  s.then([&] {
    EXPECT_EQ(dlgItemText(IDC_SIZES), "12");
    // One CBN_SELCHANGE comes from the click on row 1, the other from the Down key; the log was
    // not cleared in between.
    EXPECT_EQ(comboCodes({CBN_SELCHANGE, CBN_DBLCLK}), (std::vector<WORD>{CBN_SELCHANGE, CBN_SELCHANGE}));
    listsLog.commands.clear();
    // Moves the clock on so that the next click is not taken together with the earlier one as a
    // double click.
    s.advance(1000);
    clickRow(s, listOf(combo), 0);
    clickRow(s, listOf(combo), 0);
  });
  s.then([&] {
    EXPECT_EQ(dlgItemText(IDC_SIZES), "8");
    // The second click on the same row reports CBN_DBLCLK and no further CBN_SELCHANGE.
    EXPECT_EQ(comboCodes({CBN_SELCHANGE, CBN_DBLCLK}), (std::vector<WORD>{CBN_SELCHANGE, CBN_DBLCLK}));
    // The dialog must hear the combo box as the sender, though the click went to its inner list.
    for (const Notification& n : listsLog.commands) EXPECT_EQ(n.from, combo) << "code " << n.code;
    EndDialog(listsLog.dlg, 0);
  });
  runDialog("LISTS");
}

TEST(ComboBox, TypingInTheFieldNotifiesEditChangeAndStopsAtTheLimit) {
  Session s;
  HWND combo = 0;
  s.then([&] {
    combo = item(IDC_SIZES);
    // With a limit of 2, typing "123" leaves "12": two changes are announced, and the refused
    // third character gives the single beep checked below.
    SendMessage(combo, CB_LIMITTEXT, 2, 0);
    s.key(VK_TAB);
  });
  s.then([&] { s.key(VK_TAB); });  // through the two lists to the combo box
  s.then([&] {
    ASSERT_EQ(GetFocus(), editOf(combo));
    // Drops what was logged while the focus travelled here, leaving only the codes caused by
    // typing.
    listsLog.commands.clear();
    s.type("123");
  });
  s.then([&] {
    EXPECT_EQ(dlgItemText(IDC_SIZES), "12");
    EXPECT_EQ(s.records().beeps.size(), 1u);
    EXPECT_EQ(comboCodes({CBN_EDITCHANGE}).size(), 2u);
    s.key(VK_TAB);
  });
  s.then([&] {
    EXPECT_EQ(comboCodes({CBN_KILLFOCUS}).size(), 1u);
    EndDialog(listsLog.dlg, 0);
  });
  runDialog("LISTS");
}

TEST(ComboBox, FieldScrollsToHoldMoreThanItsWidthShows) {
  const char* longText = "abcdefghijklmnopqrstuvwxyz0123456789";
  Session s;
  s.then([&] {
    RECT r;
    GetClientRect(editOf(item(IDC_SIZES)), &r);
    // Makes sure the test means something: at 7 pixels a character the 36 characters need 252,
    // more than the field shows. The full text without a beep then proves that typing does not
    // stop at the visible edge.
    ASSERT_LT(r.right, 7 * 36) << "the field is narrower than the text";
    SetFocus(item(IDC_SIZES));
    s.type(longText);
  });
  s.then([&] {
    EXPECT_EQ(dlgItemText(IDC_SIZES), longText);
    EXPECT_TRUE(s.records().beeps.empty());
    EndDialog(listsLog.dlg, 0);
  });
  runDialog("LISTS");
}

TEST(ComboBox, FocusArrivingAndLeavingIsAnnouncedOnce) {
  Session s;
  HWND combo = 0;
  s.then([&] {
    combo = item(IDC_SIZES);
    listsLog.commands.clear();
    SetFocus(combo);
  });
  s.then([&] {
    // The focus goes to the combo box and on into its field, yet the dialog hears of it once.
    EXPECT_EQ(comboCodes({CBN_SETFOCUS, CBN_KILLFOCUS}), (std::vector<WORD>{CBN_SETFOCUS}));
    SetFocus(item(IDOK));
  });
  s.then([&] {
    // The log still holds the arrival, so the expected list has both codes in order.
    EXPECT_EQ(comboCodes({CBN_SETFOCUS, CBN_KILLFOCUS}), (std::vector<WORD>{CBN_SETFOCUS, CBN_KILLFOCUS}));
    EndDialog(listsLog.dlg, 0);
  });
  runDialog("LISTS");
}

namespace {
// Holds the next hook in the chain. It is a global because the hook is a plain function that gets
// no context of its own; DefHookProc needs its address to pass messages on.
HOOKPROC previousHook = nullptr;
struct F1Seen {
  int16_t code;
  HWND window;
  HWND parent;
  int16_t id;
};
std::vector<F1Seen> f1Seen;
// Notes F1 key presses only, so the release of the key adds no entry. Window, parent and id are
// read at once, while the dialog's windows still exist. Each call, noted or not, is passed along
// the chain.
DWORD FAR PASCAL F1Hook(int16_t nCode, WPARAM wParam, LPARAM lParam) {
  auto* m = static_cast<MSG*>(FARPTR(lParam));
  if (m != nullptr && m->message == WM_KEYDOWN && m->wParam == VK_F1)
    f1Seen.push_back({nCode, m->hwnd, GetParent(m->hwnd), GetDlgCtrlID(m->hwnd)});
  return DefHookProc(nCode, wParam, lParam, &previousHook);
}
}  // namespace

TEST(ComboBox, F1InTheFieldReachesTheMessageFilterAsAKeyForTheEdit) {
  Session s;
  previousHook = SetWindowsHook(WH_MSGFILTER, F1Hook);
  HWND combo = 0, edit = 0;
  s.then([&] {
    combo = item(IDC_SIZES);
    edit = editOf(combo);
    SetFocus(combo);
    s.key(VK_F1);
  });
  // A step of its own, so that the F1 key is handled before the dialog closes.
  s.then([&] { EndDialog(listsLog.dlg, 0); });
  runDialog("LISTS");
  // Removed before the assertions, because a failing ASSERT leaves the test at once and would keep
  // the hook installed.
  UnhookWindowsHook(WH_MSGFILTER, F1Hook);
  ASSERT_EQ(f1Seen.size(), 1u);
  EXPECT_EQ(f1Seen[0].code, MSGF_DIALOGBOX);
  EXPECT_EQ(f1Seen[0].window, edit);
  EXPECT_EQ(f1Seen[0].id, 1001);
  EXPECT_EQ(f1Seen[0].parent, combo);
  EXPECT_NE(f1Seen[0].parent, listsLog.dlg);
}
