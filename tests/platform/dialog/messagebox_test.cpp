// messagebox_test.cpp - MessageBox: buttons, keys, results, records; MessageBeep.
#include <gtest/gtest.h>

#include "dialog_fixture.h"
#include "kernel/session.h"

using platform::testing::Session;

// Enter takes the default button, which MB_DEFBUTTON2 and MB_DEFBUTTON3 move. Esc and the close
// box give IDCANCEL where there is a Cancel button, and IDOK in a box with OK alone.
TEST(MessageBox, KeysAndCloseBoxGiveTheResultsOfItsButtons) {
  struct Case {
    const char* name;
    WORD style;
    int vk;  // 0: the close box
    unsigned mods;
    int16_t result;
  } cases[] = {
      {"ok: enter", MB_OK, VK_RETURN, 0, IDOK},
      {"ok: esc", MB_OK, VK_ESCAPE, 0, IDOK},
      {"ok: close box", MB_OK, 0, 0, IDOK},
      {"ok cancel: esc", MB_OKCANCEL, VK_ESCAPE, 0, IDCANCEL},
      {"ok cancel, second default: enter", MB_OKCANCEL | MB_DEFBUTTON2, VK_RETURN, 0, IDCANCEL},
      {"yes no cancel: enter", MB_YESNOCANCEL | MB_ICONQUESTION, VK_RETURN, 0, IDYES},
      {"yes no cancel: n", MB_YESNOCANCEL | MB_ICONQUESTION, 'N', 0, IDNO},
      {"yes no cancel: alt+y", MB_YESNOCANCEL, 'Y', Session::Alt, IDYES},
      {"yes no cancel: esc", MB_YESNOCANCEL | MB_ICONQUESTION, VK_ESCAPE, 0, IDCANCEL},
      {"yes no cancel: close box", MB_YESNOCANCEL, 0, 0, IDCANCEL},
      {"yes no cancel, third default: enter", MB_YESNOCANCEL | MB_DEFBUTTON3, VK_RETURN, 0, IDCANCEL},
      {"yes no, second default: enter", MB_YESNO | MB_DEFBUTTON2, VK_RETURN, 0, IDNO},
      {"abort retry ignore: i", MB_ABORTRETRYIGNORE | MB_ICONHAND, 'I', 0, IDIGNORE},
      {"retry cancel: r", MB_RETRYCANCEL | MB_ICONEXCLAMATION, 'R', 0, IDRETRY},
      {"ok cancel: tab then enter", MB_OKCANCEL | MB_ICONASTERISK, VK_TAB, 0, IDCANCEL},
  };
  for (const Case& c : cases) {
    Session s;
    s.records().messageBoxes.clear();  // records belong to the process, not the session
    HWND owner = makeOwner();
    s.then([&] {
      // The step runs inside MessageBox's own loop, when the box is the active window; its handle
      // cannot be had any other way here.
      HWND box = GetActiveWindow();
      EXPECT_FALSE(IsWindowEnabled(owner)) << "case " << c.name;
      if (c.vk == 0)
        s.closeBox(box);
      else
        s.key(c.vk, c.mods);
      // Tab moves the focus from OK to Cancel without answering, so a further step, queued while
      // the box is still open, presses Enter and gives IDCANCEL.
      if (c.vk == VK_TAB) s.then([&] { s.key(VK_RETURN); });
    });
    int16_t r = MessageBox(owner, "Save changes?", "Vellumate", c.style);
    EXPECT_EQ(r, c.result) << "case " << c.name;
    EXPECT_TRUE(IsWindowEnabled(owner)) << "case " << c.name;
    EXPECT_EQ(GetActiveWindow(), owner) << "case " << c.name;
    // Stops the test if the count is wrong, since the next line takes element 0.
    ASSERT_EQ(s.records().messageBoxes.size(), 1u) << "case " << c.name;
    const platform::MessageBoxRecord& rec = s.records().messageBoxes[0];
    EXPECT_EQ(rec.owner, owner);
    EXPECT_EQ(rec.text, "Save changes?");
    EXPECT_EQ(rec.caption, "Vellumate");
    EXPECT_EQ(rec.style, c.style);
    EXPECT_EQ(rec.result, c.result);
  }
}

// With no Cancel button, neither Esc nor the close box has an answer to give. The record is
// written when the box is answered, so an empty list in the third step shows that it is still
// waiting; N then ends it.
TEST(MessageBox, YesNoBoxIgnoresEscUntilAnswered) {
  Session s;
  s.then([&] { s.key(VK_ESCAPE); });
  s.then([&] { s.closeBox(GetActiveWindow()); });
  s.then([&] {
    EXPECT_TRUE(s.records().messageBoxes.empty());
    s.key('N');
  });
  EXPECT_EQ(MessageBox(0, "Really?", "Q", MB_YESNO), IDNO);
}

TEST(MessageBox, WithoutCaptionShowsError) {
  Session s;
  std::string shown;
  // The title is copied while the box is open, as the window is gone once MessageBox returns.
  s.then([&] {
    shown = s.windowText(GetActiveWindow());
    s.key(VK_RETURN);
  });
  MessageBox(0, "A required field has not been completed", nullptr, MB_OK | MB_ICONASTERISK);
  EXPECT_EQ(shown, "Error");
  ASSERT_EQ(s.records().messageBoxes.size(), 1u);
  EXPECT_EQ(s.records().messageBoxes[0].caption, "Error");
  EXPECT_EQ(s.records().messageBoxes[0].owner, 0);
  EXPECT_TRUE(s.records().beeps.empty());  // the box itself does not beep
}

// Two modal loops are nested here: the first step stays inside MessageBox while the second runs in
// the box's loop and sees the dialog disabled. Enter closes the box, and the third step finds the
// focus back on one of the dialog's controls, where Esc ends the dialog.
TEST(MessageBox, FromADialogDisablesTheDialogAndReturnsToIt) {
  Session s;
  bool dialogDisabled = false;
  s.then([&] { MessageBox(dlgLog.dlg, "Inner", "Inner", MB_OK); });
  s.then([&] {
    dialogDisabled = !IsWindowEnabled(dlgLog.dlg);
    s.key(VK_RETURN);
  });
  s.then([&] {
    EXPECT_EQ(GetActiveWindow(), dlgLog.dlg);
    EXPECT_EQ(GetParent(GetFocus()), dlgLog.dlg);
    s.key(VK_ESCAPE);
  });
  EXPECT_EQ(DialogBox(platform::programInstance(), "FORM", 0, asFarProc(TestDlgProc)), IDCANCEL);
  EXPECT_TRUE(dialogDisabled);
}

// The type is recorded as passed and in call order, 0 included.
TEST(MessageBeep, IsRecorded) {
  Session s;
  MessageBeep(0);
  MessageBeep(MB_ICONHAND);
  EXPECT_EQ(s.records().beeps, (std::vector<uint16_t>{0, MB_ICONHAND}));
}
