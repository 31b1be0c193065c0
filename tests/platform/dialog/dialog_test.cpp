// dialog_test.cpp - the dialog manager: templates, focus, keyboard, ending, owner.
#include <gtest/gtest.h>

#include "dialog_fixture.h"
#include "kernel/session.h"
#include "qt/inject.h"
#include "user/window.h"

using platform::testing::Session;

namespace {

// Blocks until EndDialog, so a test queues its steps with Session::then first and they run while
// the dialog is up. 0x1234 comes back as the lParam of WM_INITDIALOG. The result is the value
// given to EndDialog, or -1 if the template is not found.
int16_t runForm(const char* name = "FORM", HWND owner = 0) {
  return DialogBoxParam(platform::programInstance(), name, owner, asFarProc(TestDlgProc), 0x1234);
}

// Works once WM_INITDIALOG has stored the dialog's handle in dlgLog, so call it from a queued
// step, not before runForm.
HWND item(int id) {
  return GetDlgItem(dlgLog.dlg, static_cast<int16_t>(id));
}

}  // namespace

// With base units of 7 by 16 pixels, x scales by 7/4 and y by 16/8. The client area of 160 x 100
// units is therefore 280 x 200 pixels, and an x of 10 units gives 17, as the division drops the
// fraction.
TEST(DialogTemplate, SizesAndPlacesInDialogUnitsFromTheOwnersClientOrigin) {
  Session s;
  HWND owner = makeOwner();
  POINT ownerOrigin = {0, 0};
  ClientToScreen(owner, &ownerOrigin);
  s.then([&] {
    RECT rc;
    GetClientRect(dlgLog.dlg, &rc);
    EXPECT_EQ(rc.right, 160 * 7 / 4);
    EXPECT_EQ(rc.bottom, 100 * 16 / 8);
    POINT o = {0, 0};
    ClientToScreen(dlgLog.dlg, &o);
    EXPECT_EQ(o.x, ownerOrigin.x + 10 * 7 / 4);
    EXPECT_EQ(o.y, ownerOrigin.y + 20 * 2);
    EXPECT_EQ(s.windowText(dlgLog.dlg), "Form");

    RECT r;
    GetWindowRect(item(IDC_NAME), &r);
    EXPECT_EQ(r.left - o.x, 36 * 7 / 4);
    EXPECT_EQ(r.top - o.y, 4 * 2);
    EXPECT_EQ(r.right - r.left, 100 * 7 / 4);
    EXPECT_EQ(r.bottom - r.top, 12 * 2);
    EXPECT_EQ(GetParent(item(IDC_NAME)), dlgLog.dlg);
    EXPECT_EQ(GetDlgCtrlID(item(IDC_APPLY)), IDC_APPLY);

    RECT du = {4, 8, 40, 16};
    MapDialogRect(dlgLog.dlg, &du);
    EXPECT_EQ(du.left, 7);
    EXPECT_EQ(du.top, 16);
    EXPECT_EQ(du.right, 70);
    EXPECT_EQ(du.bottom, 32);
    // The unusual result 5 shows that this step ran and that EndDialog's value reaches the caller.
    EndDialog(dlgLog.dlg, 5);
  });
  EXPECT_EQ(runForm("FORM", owner), 5);
  EXPECT_EQ(GetDialogBaseUnits(), static_cast<DWORD>(MAKELONG(7, 16)));
}

// No step is queued because no dialog opens; the call returns at once.
TEST(DialogBox, MissingTemplateReturnsMinusOne) {
  Session s;
  EXPECT_EQ(runForm("NOSUCH"), -1);
}

// The text is set during WM_INITDIALOG, before the dialog manager gives the focus, so the
// selection covers all three letters. Typing then replaces "abc" and leaves "xy", not "abcxy".
TEST(DialogBox, InitDialogGetsFocusCandidateAndParamAndTrueFocusesFirstTabStop) {
  Session s;
  dlgLog.onInit = [](HWND h) { SetDlgItemText(h, IDC_NAME, "abc"); };
  s.then([&] {
    EXPECT_EQ(dlgLog.initFocus, item(IDC_NAME));
    EXPECT_EQ(dlgLog.initParam, 0x1234);
    EXPECT_EQ(GetFocus(), item(IDC_NAME));
    EXPECT_EQ(GetActiveWindow(), dlgLog.dlg);
    // The field the dialog opens on has its text selected, ready to be typed over.
    EXPECT_EQ(SendDlgItemMessage(dlgLog.dlg, IDC_NAME, EM_GETSEL, 0, 0), MAKELONG(0, 3));
    s.type("xy");
  });
  // Reading the field in a step of its own gives the typed keys time to pass through the dialog's
  // message loop.
  s.then([&] {
    char buf[32];
    GetDlgItemText(dlgLog.dlg, IDC_NAME, buf, sizeof buf);
    EXPECT_STREQ(buf, "xy");
    EndDialog(dlgLog.dlg, 1);
  });
  runForm();
}

// FALSE tells the dialog manager to leave the focus alone. Enter in the edit field would give
// IDOK, so IDCANCEL as the result proves that the focus stayed where onInit put it.
TEST(DialogBox, InitDialogReturningFalseKeepsTheFocusTheProcedureGave) {
  Session s;
  dlgLog.initResult = FALSE;
  dlgLog.onInit = [](HWND h) { SetFocus(GetDlgItem(h, IDCANCEL)); };
  s.then([&] {
    EXPECT_EQ(GetFocus(), item(IDCANCEL));
    s.key(VK_RETURN);  // the focused push button is the one Enter presses
  });
  EXPECT_EQ(runForm(), IDCANCEL);
}

// The focus starts on IDC_NAME. Seven Tabs go once round and end there again; the first Shift+Tab
// wraps back to IDC_APPLY and the second reaches IDCANCEL.
TEST(DialogKeys, TabAndShiftTabCycleThroughTabStopsAndWrap) {
  Session s;
  std::vector<int> seen;
  const int forward[] = {IDC_NUMBER, IDC_CHECK, IDC_AUTO, IDOK, IDCANCEL, IDC_APPLY, IDC_NAME};
  const int backward[] = {IDC_APPLY, IDCANCEL};
  for (size_t i = 0; i < std::size(forward) + std::size(backward); ++i) {
    bool back = i >= std::size(forward);
    // back is captured by value because the step runs inside runForm, after this loop and its
    // variables are gone.
    s.then([&s, back] { s.key(VK_TAB, back ? Session::Shift : Session::None); });
    s.then([&] { seen.push_back(GetDlgCtrlID(GetFocus())); });
  }
  s.then([&] { EndDialog(dlgLog.dlg, 0); });
  runForm();
  std::vector<int> want(std::begin(forward), std::end(forward));
  want.insert(want.end(), std::begin(backward), std::end(backward));
  EXPECT_EQ(seen, want);
}

// Which command a key gives, from where the focus is.
TEST(DialogKeys, EnterEscAndMnemonicsChooseTheRightCommand) {
  struct Case {
    const char* name;
    const char* dialog;
    int focus;  // control id to focus first, 0 to leave the dialog's choice
    int vk;
    unsigned mods;
    int16_t result;
  } cases[] = {
      {"enter in an edit presses the default button", "FORM", IDC_NAME, VK_RETURN, 0, IDOK},
      {"enter on a push button presses that button", "FORM", IDC_APPLY, VK_RETURN, 0, IDC_APPLY},
      {"enter in an edit without any default button gives IDOK", "PLAIN", 0, VK_RETURN, 0, IDOK},
      {"enter on a button of a dialog without default gives that button", "PLAIN", 201, VK_RETURN, 0, 201},
      {"esc gives IDCANCEL", "FORM", IDC_NAME, VK_ESCAPE, 0, IDCANCEL},
      {"esc in a dialog without a cancel button still gives IDCANCEL", "PLAIN", 0, VK_ESCAPE, 0, IDCANCEL},
      {"alt+letter in an edit clicks the button with that mnemonic", "FORM", IDC_NAME, 'Y', Session::Alt,
       IDC_APPLY},
      {"a letter on a button clicks the button with that mnemonic", "FORM", IDOK, 'Y', 0, IDC_APPLY},
      {"mnemonics ignore case", "PLAIN", 200, 'S', Session::Shift, 201},
      {"space on a focused button clicks it", "FORM", IDCANCEL, VK_SPACE, 0, IDCANCEL},
  };
  for (const Case& c : cases) {
    Session s;
    // A fresh log per case, so that no handle or command of the previous dialog is taken for one
    // of this dialog.
    dlgLog = DialogLog{};
    // No EndDialog here: the key itself must produce a command that TestDlgProc ends the dialog
    // on, and the id of that command is the result compared below.
    s.then([&] {
      if (c.focus) SetFocus(item(c.focus));
      s.key(c.vk, c.mods);
    });
    EXPECT_EQ(runForm(c.dialog), c.result) << "case " << c.name;
  }
}

// Y is the mnemonic of IDC_APPLY, but without Alt it belongs to the edit that has the focus. Edits
// send notifications of their own through WM_COMMAND, so the check looks at BN_CLICKED alone and
// not at the whole command list.
TEST(DialogKeys, LetterInAnEditIsTypedNotAMnemonic) {
  Session s;
  s.then([&] { s.type("y"); });
  s.then([&] {
    char buf[16];
    GetDlgItemText(dlgLog.dlg, IDC_NAME, buf, sizeof buf);
    EXPECT_STREQ(buf, "y");
    EXPECT_TRUE(commandIds(BN_CLICKED).empty());
    EndDialog(dlgLog.dlg, 0);
  });
  runForm();
}

// A static cannot take the focus, so Alt+U passes it on to the field that follows. Alt+A both
// focuses and checks the box; IDC_AUTO is not among the ids that end the dialog, so it is still
// open for the checks.
TEST(DialogKeys, StaticMnemonicFocusesTheNextFieldAndCheckBoxMnemonicClicksIt) {
  Session s;
  s.then([&] { s.key('U', Session::Alt); });
  s.then([&] {
    EXPECT_EQ(GetFocus(), item(IDC_NUMBER));
    s.key('A', Session::Alt);
  });
  s.then([&] {
    EXPECT_EQ(GetFocus(), item(IDC_AUTO));
    EXPECT_EQ(IsDlgButtonChecked(dlgLog.dlg, IDC_AUTO), 1);
    EXPECT_EQ(commandIds(BN_CLICKED), std::vector<WORD>{IDC_AUTO});
    EndDialog(dlgLog.dlg, 0);
  });
  runForm();
}

TEST(DialogBox, OwnerIsDisabledWhileItRunsAndActiveAgainAfter) {
  Session s;
  HWND owner = makeOwner();
  // Counted with the owner already there, so an equal count afterwards means that the dialog and
  // its controls are gone.
  int windowsBefore = s.counters().windows;
  bool disabledDuring = false;
  HWND activeDuring = 0;
  s.then([&] {
    disabledDuring = !IsWindowEnabled(owner);
    activeDuring = GetActiveWindow();
    EndDialog(dlgLog.dlg, 42);
  });
  EXPECT_EQ(runForm("FORM", owner), 42);
  EXPECT_TRUE(disabledDuring);
  EXPECT_EQ(activeDuring, dlgLog.dlg);
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_FALSE(IsWindow(dlgLog.dlg));
  EXPECT_EQ(GetActiveWindow(), owner);
  EXPECT_EQ(s.counters().windows, windowsBefore);
}

// When the procedure handles WM_CLOSE it posts IDCANCEL itself; when it returns FALSE, the dialog
// manager's default has to do so. Both ways must give the same result, with WM_CLOSE seen once.
TEST(DialogBox, CloseBoxSendsWmCloseWhichEndsAsCancel) {
  for (bool procHandlesClose : {true, false}) {
    Session s;
    dlgLog = DialogLog{};
    dlgLog.handleClose = procHandlesClose;
    s.then([&] { s.closeBox(dlgLog.dlg); });
    EXPECT_EQ(runForm(), IDCANCEL) << "case procedure handles WM_CLOSE: " << procHandlesClose;
    EXPECT_EQ(dlgLog.closes, 1);
  }
}

TEST(Modeless, CreateDialogLeavesTheOwnerEnabledAndWorksThroughIsDialogMessage) {
  Session s;
  HWND owner = makeOwner();
  HWND dlg = CreateDialog(platform::programInstance(), "FORM", owner, asFarProc(TestDlgProc));
  ASSERT_NE(dlg, 0);
  EXPECT_TRUE(IsWindowEnabled(owner));
  ShowWindow(dlg, SW_SHOWNORMAL);
  SetFocus(GetDlgItem(dlg, IDC_NAME));
  s.then([&] { s.key(VK_ESCAPE); });
  // The program's own loop: every message is offered to the dialog first.
  bool done = false;
  s.then([&] {
    done = true;
    // GetMessage would go on waiting after done is set; this empty message makes it return so that
    // the loop tests the flag.
    PostMessage(owner, WM_NULL, 0, 0);
  });
  MSG m;
  while (!done && GetMessage(&m, 0, 0, 0)) {
    // A message that IsDialogMessage took has already been dispatched, so passing it on would
    // handle it twice.
    if (IsDialogMessage(dlg, &m)) continue;
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
  EXPECT_EQ(commandIds(BN_CLICKED), std::vector<WORD>{IDCANCEL});
  // A modeless dialog is destroyed by its program; EndDialog does not do it.
  DestroyWindow(dlg);
}

namespace {
HOOKPROC previousHook = nullptr;
struct F1Seen {
  int16_t code;
  int id;
  bool parentIsDialog;
};
std::vector<F1Seen> f1Seen;
// Notes F1 key-downs and leaves out the key-up, so one press gives one entry. lParam is a far
// pointer to the MSG, which FARPTR turns into a usable one. The call goes on to DefHookProc so
// that an earlier hook still gets its turn.
DWORD FAR PASCAL F1Hook(int16_t nCode, WPARAM wParam, LPARAM lParam) {
  auto* m = static_cast<MSG*>(FARPTR(lParam));
  if (m != nullptr && m->message == WM_KEYDOWN && m->wParam == VK_F1)
    f1Seen.push_back({nCode, GetDlgCtrlID(m->hwnd), GetParent(m->hwnd) == dlgLog.dlg});
  return DefHookProc(nCode, wParam, lParam, &previousHook);
}
}  // namespace

TEST(DialogBox, F1ReachesTheMessageFilterWithTheFocusedControl) {
  Session s;
  previousHook = SetWindowsHook(WH_MSGFILTER, F1Hook);
  s.then([&] {
    SetFocus(item(IDC_NUMBER));
    s.key(VK_F1);
  });
  // Ending in a second step lets F1 go through the dialog's loop, and so through the filter,
  // first.
  s.then([&] { EndDialog(dlgLog.dlg, 0); });
  runForm();
  UnhookWindowsHook(WH_MSGFILTER, F1Hook);
  ASSERT_EQ(f1Seen.size(), 1u);
  EXPECT_EQ(f1Seen[0].code, MSGF_DIALOGBOX);
  EXPECT_EQ(f1Seen[0].id, IDC_NUMBER);
  EXPECT_TRUE(f1Seen[0].parentIsDialog);
}

TEST(DialogBox, AClickOnTheDisabledOwnerBeepsAndKeepsTheDialogInFront) {
  Session s;
  HWND owner = makeOwner();
  size_t beepsBefore = 0, beepsAfter = 0;
  HWND activeAfter = 0;
  s.then([&] {
    // The beep list may already hold entries, so the test compares its length before and after the
    // click and expects one more.
    beepsBefore = s.records().beeps.size();
    s.click(owner, 10, 10);
  });
  s.then([&] {
    beepsAfter = s.records().beeps.size();
    activeAfter = GetActiveWindow();
    EndDialog(dlgLog.dlg, 1);
  });
  EXPECT_EQ(runForm("FORM", owner), 1);
  EXPECT_EQ(beepsAfter, beepsBefore + 1);
  EXPECT_EQ(activeAfter, dlgLog.dlg);
}
