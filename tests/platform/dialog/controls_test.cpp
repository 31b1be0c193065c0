// controls_test.cpp - BUTTON, STATIC and EDIT inside a dialog, and the item calls.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QWidget>

#include "dialog_fixture.h"
#include "kernel/session.h"
#include "qt/frames.h"

using platform::testing::Session;

namespace {

// The dialog is modal, so this returns only once EndDialog has been called, and what it returns is
// the value given there. Tests therefore queue their steps with s.then before calling it; a step
// queued afterwards would come too late to act on the form. The owner is 0, so no other window is
// disabled while the form is up.
int16_t runForm() {
  return DialogBoxParam(platform::programInstance(), "FORM", 0, asFarProc(TestDlgProc), 0);
}

// Goes through dlgLog.dlg, so it is of use only while the dialog is up, which means from inside a
// queued step.
HWND item(int id) {
  return GetDlgItem(dlgLog.dlg, static_cast<int16_t>(id));
}

// The buffer takes 127 characters and the terminating null; a longer text would come back cut.
std::string itemText(int id) {
  char buf[128];
  GetDlgItemText(dlgLog.dlg, static_cast<int16_t>(id), buf, sizeof buf);
  return buf;
}

// Where to click to hit a control: its centre, in its own client coordinates.
void clickControl(Session& s, HWND hwnd) {
  // A client rectangle starts at 0,0, so half of right and bottom is the centre.
  RECT r;
  GetClientRect(hwnd, &r);
  s.click(hwnd, r.right / 2, r.bottom / 2);
}

// What the desktop shows of a control (its window's picture on the screen)
// against what the control draws now.
bool showsWhatItDraws(HWND hwnd) {
  // A handle that is null or already destroyed answers false here, so an expectation fails instead
  // of the test crashing.
  QWidget* widget = IsWindow(hwnd) ? platform::qt::clientWidgetOf(hwnd) : nullptr;
  if (widget == nullptr) return false;
  QWidget* top = widget->window();
  // The grab below is of the whole top-level window, so the control's origin is needed in that
  // window's coordinates.
  QPoint at = widget->mapTo(top, QPoint(0, 0));
  QImage shown = QGuiApplication::primaryScreen()
                     ->grabWindow(top->winId(), at.x(), at.y(), widget->width(), widget->height())
                     .toImage()
                     .convertToFormat(QImage::Format_RGB32);
  // Both pictures are brought to the same pixel format, since images of different formats do not
  // compare as equal. The null check keeps a failed grab from passing, as two null images would be
  // equal.
  QImage drawn = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
  return !shown.isNull() && shown == drawn;
}

// Whether a push button shows itself as the dialog's default.
bool looksDefault(HWND hwnd) {
  // The cast gives null for a control that is not a push button, which then counts as not default.
  auto* b = IsWindow(hwnd) ? qobject_cast<QPushButton*>(platform::qt::clientWidgetOf(hwnd)) : nullptr;
  return b != nullptr && b->isDefault();
}

}  // namespace

TEST(Edit, LimitStopsTypingWithABeep) {
  Session s;
  // The limit is set while the dialog initialises, before the step that types. Of "abcd" the first
  // three characters fit and the fourth is refused, which gives the single beep of type 0.
  dlgLog.onInit = [](HWND h) { SendDlgItemMessage(h, IDC_NAME, EM_LIMITTEXT, 3, 0); };
  s.then([&] { s.type("abcd"); });
  s.then([&] {
    EXPECT_EQ(itemText(IDC_NAME), "abc");
    EXPECT_EQ(s.records().beeps, std::vector<uint16_t>{0});
    // With the text selected, typing replaces it: no beep.
    SendDlgItemMessage(dlgLog.dlg, IDC_NAME, EM_SETSEL, 0, MAKELONG(0, 32767));
    s.type("z");
  });
  s.then([&] {
    EXPECT_EQ(itemText(IDC_NAME), "z");
    EXPECT_EQ(s.records().beeps.size(), 1u);
    EndDialog(dlgLog.dlg, 0);
  });
  runForm();
}

TEST(Edit, NotifiesFocusChangesAndTextChangesToTheDialog) {
  Session s;
  s.then([&] {
    // Drops what opening the dialog logged, so that entry 0 below is the first notification the
    // Tab key causes.
    dlgLog.commands.clear();
    s.key(VK_TAB);
  });
  s.then([&] { s.type("7"); });
  s.then([&] { EndDialog(dlgLog.dlg, 0); });
  runForm();
  // Stops the test before the indexing below if the log is too short: losing the focus, gaining it
  // and the change make three.
  ASSERT_GE(dlgLog.commands.size(), 3u);
  EXPECT_EQ(dlgLog.commands[0].id, IDC_NAME);
  EXPECT_EQ(dlgLog.commands[0].code, EN_KILLFOCUS);
  EXPECT_EQ(dlgLog.commands[1].id, IDC_NUMBER);
  EXPECT_EQ(dlgLog.commands[1].code, EN_SETFOCUS);
  EXPECT_EQ(commandIds(EN_CHANGE), std::vector<WORD>{IDC_NUMBER});
  EXPECT_NE(dlgLog.commands[1].from, 0);
  // The last notification logged must carry the same window handle as the one for the gained
  // focus: both come from the number field.
  EXPECT_EQ(dlgLog.commands[1].from, dlgLog.commands.back().from);
}

TEST(DlgItemInt, ReadsNumbersAsTheFieldHoldsThem) {
  // The limits are those of 16 bits: unsigned, 65535 is read and 65536 refused; signed, -32768 is
  // read as 0x8000 and 32768 refused. Blanks around a number are skipped, but anything else left
  // over refuses the whole text, and a refused text gives the value 0.
  struct Case {
    const char* text;
    BOOL isSigned;
    BOOL translated;
    WORD value;
  } cases[] = {
      {"123", FALSE, TRUE, 123},    {"65535", FALSE, TRUE, 65535}, {"65536", FALSE, FALSE, 0},
      {"-5", TRUE, TRUE, WORD(-5)}, {"-5", FALSE, FALSE, 0},       {"-32768", TRUE, TRUE, 0x8000},
      {"32768", TRUE, FALSE, 0},    {"  42  ", FALSE, TRUE, 42},   {"", FALSE, FALSE, 0},
      {"12a", FALSE, FALSE, 0},     {"1 2", FALSE, FALSE, 0},      {"-", TRUE, FALSE, 0},
      {"1.5", FALSE, FALSE, 0},
  };
  Session s;
  s.then([&] {
    for (const Case& c : cases) {
      SetDlgItemText(dlgLog.dlg, IDC_NUMBER, c.text);
      // 99 is neither TRUE nor FALSE, so a call that never writes the flag fails the comparison.
      BOOL ok = 99;
      WORD v = GetDlgItemInt(dlgLog.dlg, IDC_NUMBER, &ok, c.isSigned);
      EXPECT_EQ(ok, c.translated) << "case \"" << c.text << "\" signed " << c.isSigned;
      EXPECT_EQ(v, c.value) << "case \"" << c.text << "\" signed " << c.isSigned;
    }
    // WORD(-12) is 65536 - 12 = 65524. The same 16 bits are written both times, and only the
    // signed flag decides which text appears.
    SetDlgItemInt(dlgLog.dlg, IDC_NUMBER, WORD(-12), TRUE);
    EXPECT_EQ(itemText(IDC_NUMBER), "-12");
    SetDlgItemInt(dlgLog.dlg, IDC_NUMBER, WORD(-12), FALSE);
    EXPECT_EQ(itemText(IDC_NUMBER), "65524");
    EndDialog(dlgLog.dlg, 0);
  });
  runForm();
}

TEST(Button, PlainCheckBoxIsToggledOnlyByTheProgramAutoCheckBoxByTheClick) {
  Session s;
  s.then([&] { clickControl(s, item(IDC_CHECK)); });
  s.then([&] {
    EXPECT_EQ(commandIds(BN_CLICKED), std::vector<WORD>{IDC_CHECK});
    EXPECT_EQ(GetFocus(), item(IDC_CHECK));
    // The click was notified and took the focus, yet the mark is unchanged: setting it is left to
    // the program, as the next call does.
    EXPECT_EQ(IsDlgButtonChecked(dlgLog.dlg, IDC_CHECK), 0u);
    CheckDlgButton(dlgLog.dlg, IDC_CHECK, 1);
    EXPECT_EQ(IsDlgButtonChecked(dlgLog.dlg, IDC_CHECK), 1u);
    clickControl(s, item(IDC_AUTO));
  });
  s.then([&] {
    EXPECT_EQ(IsDlgButtonChecked(dlgLog.dlg, IDC_AUTO), 1u);
    EXPECT_EQ(IsDlgButtonChecked(dlgLog.dlg, IDC_CHECK), 1u);
    s.key(VK_SPACE);  // the auto check box has the focus now
  });
  s.then([&] {
    EXPECT_EQ(IsDlgButtonChecked(dlgLog.dlg, IDC_AUTO), 0u);
    // The list is exact, so it also shows that CheckDlgButton sent no BN_CLICKED, and that the
    // space bar counts as a click just as the mouse does.
    EXPECT_EQ(commandIds(BN_CLICKED), (std::vector<WORD>{IDC_CHECK, IDC_AUTO, IDC_AUTO}));
    clickControl(s, item(IDC_APPLY));
  });
  // No step calls EndDialog here: the click on IDC_APPLY ends the form, and its id is the result.
  EXPECT_EQ(runForm(), IDC_APPLY);
}

// The focus leaving the dialog for another window and coming back leaves every
// button on the screen as it draws itself: nothing stale of the focus stays.
TEST(Button, TheScreenShowsEachButtonRightAsTheFocusLeavesAndComesBack) {
  Session s;
  // Made apart from the dialog and not as its owner, since a modal dialog disables its owner and
  // the focus could then not go there.
  HWND other = makeOwner();
  const int buttons[] = {IDOK, IDCANCEL, IDC_APPLY};
  // Called in the step after each focus change, not in the same one, and names the moment in the
  // failure message.
  auto allRight = [&](const char* when) {
    for (int id : buttons) EXPECT_TRUE(showsWhatItDraws(item(id))) << "button " << id << " " << when;
  };
  s.then([&] { SetFocus(item(IDCANCEL)); });
  s.then([&] {
    allRight("with the focus on Cancel");
    SetActiveWindow(other);
  });
  s.then([&] {
    EXPECT_NE(GetFocus(), item(IDCANCEL));
    allRight("with the focus in another window");
    SetActiveWindow(dlgLog.dlg);
  });
  s.then([&] {
    EXPECT_EQ(GetFocus(), item(IDCANCEL));
    allRight("with the focus back on Cancel");
    EndDialog(dlgLog.dlg, 0);
  });
  runForm();
  DestroyWindow(other);
}

// The focused push button looks like the default; the focus going to another
// window and back leaves that look where it was.
TEST(Button, TheDefaultLookStaysWhileAnotherWindowHasTheFocus) {
  Session s;
  HWND other = makeOwner();
  s.then([&] {
    EXPECT_TRUE(looksDefault(item(IDOK)));
    SetFocus(item(IDCANCEL));
    // Checked straight after SetFocus in the same step, so the look has to move with the focus at
    // once.
    EXPECT_TRUE(looksDefault(item(IDCANCEL)));
    EXPECT_FALSE(looksDefault(item(IDOK)));
    SetActiveWindow(other);
  });
  s.then([&] {
    EXPECT_TRUE(looksDefault(item(IDCANCEL)));
    EXPECT_FALSE(looksDefault(item(IDOK)));
    SetActiveWindow(dlgLog.dlg);
  });
  s.then([&] {
    EXPECT_EQ(GetFocus(), item(IDCANCEL));
    EXPECT_TRUE(looksDefault(item(IDCANCEL)));
    SetFocus(item(IDC_NAME));  // a field: the dialog's own default comes back
    EXPECT_TRUE(looksDefault(item(IDOK)));
    EXPECT_FALSE(looksDefault(item(IDCANCEL)));
    EndDialog(dlgLog.dlg, 0);
  });
  runForm();
  DestroyWindow(other);
}

TEST(Button, PressThatEndsOutsideTheButtonDoesNotClick) {
  Session s;
  s.then([&] {
    // The button goes down inside the control and comes up at 500,500 in the control's own
    // coordinates, far outside it. The press alone must not notify the dialog.
    HWND b = item(IDC_APPLY);
    s.mouseDown(b, 5, 5);
    s.mouseMove(b, 500, 500);
    s.mouseUp(b, 500, 500);
  });
  s.then([&] {
    EXPECT_TRUE(commandIds(BN_CLICKED).empty());
    EndDialog(dlgLog.dlg, 0);
  });
  runForm();
}
