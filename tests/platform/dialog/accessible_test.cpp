// accessible_test.cpp - the dialogs as a screen reader finds them through Qt's
// accessibility: the role of each window, and the names of fields and lists,
// which show no text of their own, from their labels.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QWidget>
#include <string>

#include "dialog_fixture.h"
#include "kernel/session.h"
#include "qt/frames.h"

using platform::testing::Session;

namespace {

QAccessibleInterface* accessibleOf(QWidget* widget) {
  return widget != nullptr ? QAccessible::queryAccessibleInterface(widget) : nullptr;
}

std::string nameOf(HWND hwnd) {
  QAccessibleInterface* a = accessibleOf(platform::qt::clientWidgetOf(hwnd));
  return a != nullptr ? a->text(QAccessible::Name).toStdString() : "(no interface)";
}

QAccessible::Role roleOf(HWND top) {
  QAccessibleInterface* a = accessibleOf(platform::qt::frameOf(top));
  return a != nullptr ? a->role() : QAccessible::NoRole;
}

}  // namespace

TEST(AccessibleNames, FieldsListsAndComboBoxesTakeTheTextOfTheirLabels) {
  Session s;
  struct Case {
    const char* name;
    int id;
    const char* spoken;
  } cases[] = {
      {"a label beside the field wins over a text above it", 300, "Name:"},
      {"a label above a list", 301, "Files"},
      {"a doubled & is one", 302, "R&D & more"},
      {"a label without prefixes keeps its &", 303, "A&&B"},
      // "Far above" stands more than two of its heights above the fields.
      {"a field without a label, the first of two", 304, "Find Cards 1"},
      {"a field without a label, the second of two", 305, "Find Cards 2"},
  };
  dlgLog.onInit = [&](HWND d) {
    for (const Case& c : cases)
      EXPECT_EQ(nameOf(GetDlgItem(d, static_cast<int16_t>(c.id))), c.spoken) << "case " << c.name;
    // A combo box's edit field and list are windows of their own, named with it.
    HWND combo = GetDlgItem(d, 303);
    for (HWND part = GetWindow(combo, GW_CHILD); part != 0; part = GetWindow(part, GW_HWNDNEXT))
      EXPECT_EQ(nameOf(part), "A&&B") << "case a part of the combo box";
    EXPECT_EQ(roleOf(d), QAccessible::Dialog);
    QAccessibleInterface* a = accessibleOf(platform::qt::clientWidgetOf(combo));
    EXPECT_EQ(a != nullptr ? a->role() : QAccessible::NoRole, QAccessible::ComboBox);
    EndDialog(d, IDOK);
  };
  EXPECT_EQ(DialogBoxParam(platform::programInstance(), "LABELS", 0, asFarProc(TestDlgProc), 0), IDOK);
}

TEST(AccessibleRoles, ProgramWindowIsAFrameAndAMessageBoxAnAlert) {
  Session s;
  HWND owner = makeOwner();
  EXPECT_EQ(roleOf(owner), QAccessible::Window);
  QAccessible::Role box = QAccessible::NoRole;
  s.then([&] {
    box = roleOf(GetActiveWindow());
    s.key(VK_RETURN);
  });
  MessageBox(owner, "Nothing to print.", "Vellumate", MB_OK | MB_ICONEXCLAMATION);
  EXPECT_EQ(box, QAccessible::AlertMessage);
}
