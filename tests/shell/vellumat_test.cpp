// vellumat_test.cpp - the program entry, the main window and its command dispatch,
// run for real through WinMain with scripted input.
#include "shell/vellumat.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "canvas/paint.h"
#include "resources/vellumat_res.h"
#include "shell/help.h"
#include "shell/internal.h"
#include "shell/state.h"
#include "testing/harness.h"

using platform::testing::Session;

namespace {

// The menu bar as the resource gives it: nullptr text for a separator.
struct MenuEntry {
  // Both numbers are positions counted from 0, popup in the bar and item within its popup.
  // Separators take a position as well.
  int popup;
  int item;
  const char* text;
};

// About keeps 5250, the number of its command and its help topic, where its
// position alone would give 5300.
const int kAboutId = 5250;

const char* const kPopups[] = {"&File", "&Edit", "O&ptions", "F&ont", "&Help"};

// Each position of each popup has its row, separators included, since the test compares the number
// of rows with the item count of the real menu. A new menu item needs a row here.
const MenuEntry kMenu[] = {
    {0, 0, "&New\tCtrl+N"},   {0, 1, "&Open..."},           {0, 2, nullptr},
    {0, 3, "&Save\tCtrl+S"},  {0, 4, "S&ave as..."},        {0, 5, nullptr},
    {0, 6, "&Print..."},      {0, 7, "Printer se&tup..."},  {0, 8, nullptr},
    {0, 9, "E&xit"},          {1, 0, "&Paste\tShift+Ins"},  {1, 1, "&Delete\tDel"},
    {1, 2, nullptr},          {1, 3, "&Add text..."},       {1, 4, "Auto &number..."},
    {1, 5, "Auto &text"},     {1, 6, "Auto text &file..."}, {2, 0, "&Business card"},
    {2, 1, "I&ndex card"},    {2, 2, "&Invitation"},        {2, 3, nullptr},
    {2, 4, "&Snap to grid"},  {3, 0, "&Select font..."},    {4, 0, "&Help for help"},
    {4, 1, "&Extended help"}, {4, 2, "&Keys help"},         {4, 3, "Help &index"},
    {4, 4, nullptr},          {4, 5, "&About..."},
};

// Items added to the menu bar since, each with an id of its own that no position
// gives; the items above keep their ids and texts wherever these push them.
struct AddedEntry {
  int popup;
  int item;  // its position now
  const char* text;
  WORD id;
};

// Undo, Redo and a separator open Edit; a separator is an entry without text.
const AddedEntry kAdded[] = {
    {0, 7, "Print pre&view...", IDM_FILE_PREVIEW},
    {1, 0, "&Undo\tCtrl+Z", IDM_EDIT_UNDO},
    {1, 1, "&Redo\tCtrl+Y", IDM_EDIT_REDO},
    {1, 2, nullptr, 0},
};

// Where item `item` of popup `popup` of kMenu lies now.
int positionNow(int popup, int item) {
  int pos = item;
  for (const AddedEntry& a : kAdded)
    if (a.popup == popup && a.item <= pos) pos++;
  return pos;
}

std::string menuText(HMENU hMenu, int pos) {
  char buf[80] = {0};
  GetMenuString(hMenu, pos, buf, sizeof buf, MF_BYPOSITION);
  return buf;
}

// A window procedure of a class registered by the test, not the program's.
LONG FAR PASCAL ForeignProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(hWnd, msg, wParam, lParam);
}

}  // namespace

TEST(Startup, EscInTheChooserEndsWithZeroAndNeverShowsTheWindow) {
  Session s;
  HWND hWndSeen = 0;
  BOOL bVisible = TRUE;
  sys.cardType = CARD_INVITATION;
  s.then([&] {
    // The chooser is already up at the first step, and the main window exists behind it, still
    // hidden. Its handle is kept because the global is 0 again once the run is over.
    hWndSeen = hWndMain;
    bVisible = IsWindowVisible(hWndMain);
    s.key(VK_ESCAPE);
  });

  EXPECT_EQ(s.runProgram(WinMain), 0);
  // Without a real handle the two checks below would hold for no window at all.
  ASSERT_NE(hWndSeen, 0);
  EXPECT_FALSE(bVisible);
  EXPECT_FALSE(IsWindow(hWndSeen));
  EXPECT_EQ(hWndMain, 0);
  EXPECT_EQ(sys.cardType, CARD_INVITATION) << "Esc leaves the card type alone";
  EXPECT_EQ(s.counters().hooks, 0) << "the F1 hook goes with the window";
  EXPECT_EQ(s.counters().procInstances, 0);
}

// One run of WinMain per process: each case is its own test.
struct ChooserCase {
  const char* name;
  int vk;
  int16_t cardType;
};

// Tests are named after the case, not its bytes.
void PrintTo(const ChooserCase& c, std::ostream* os) {
  *os << c.name;
}

class ChooserButtons : public ::testing::TestWithParam<ChooserCase> {};

TEST_P(ChooserButtons, SetTheCardTypeAndShowTheUntitledCard) {
  const ChooserCase& c = GetParam();
  Session s;
  bool bVisible = false;
  std::string title;
  // The run starts from a different card type, the next one modulo the count, so the test passes
  // only if the button really sets it.
  sys.cardType = (c.cardType + 1) % CARD_TYPE_COUNT;
  s.then([&] { s.key(c.vk); });
  s.then([&] {
    bVisible = IsWindowVisible(hWndMain);
    title = s.windowText(hWndMain);
    // The first key only leaves the chooser; this choice of File, Exit ends the run, so the
    // visibility and title must be read before it.
    s.menuKeys("FX");
  });

  EXPECT_EQ(s.runProgram(WinMain), 0) << "case " << c.name;
  EXPECT_EQ(sys.cardType, c.cardType) << "case " << c.name;
  EXPECT_TRUE(bVisible) << "case " << c.name;
  EXPECT_EQ(title, "Vellumate - (Untitled)") << "case " << c.name;
}

INSTANTIATE_TEST_SUITE_P(Startup, ChooserButtons,
                         ::testing::Values(ChooserCase{"EnterTakesBusiness", VK_RETURN, CARD_BUSINESS},
                                           ChooserCase{"IndexMnemonic", 'N', CARD_INDEX},
                                           ChooserCase{"InvitationMnemonic", 'I', CARD_INVITATION}),
                         [](const ::testing::TestParamInfo<ChooserCase>& info) { return info.param.name; });

TEST(Startup, SecondInstanceUsesTheClassOfTheFirst) {
  Session s;
  // The class as the first instance registered it.
  WNDCLASS wc = {};
  wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
  wc.lpfnWndProc = WndProc;
  wc.hInstance = s.instance();
  wc.hCursor = LoadCursor(0, IDC_ARROW);
  wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
  wc.lpszMenuName = "VELLUMAT";
  wc.lpszClassName = "VELLUMAT";
  ASSERT_TRUE(RegisterClass(&wc));
  bool bVisible = false;
  s.then([&] { s.key(VK_RETURN); });
  s.then([&] {
    bVisible = IsWindowVisible(hWndMain);
    s.menuKeys("FX");
  });

  // The second argument stands for a previous instance. The class is already registered above, so
  // an attempt to register it again would fail and show a message box.
  EXPECT_EQ(s.runProgram(WinMain, s.instance()), 0);
  EXPECT_TRUE(bVisible);
  // The streamed text is evaluated only when the expectation fails, so the first box is not
  // touched while the list is empty.
  EXPECT_TRUE(s.records().messageBoxes.empty()) << s.records().messageBoxes[0].text;
}

TEST(Startup, FailedClassRegistrationShowsItsBoxAndEndsWithMinusOne) {
  Session s;
  // Another class of this name, with no previous instance to explain it.
  WNDCLASS wc = {};
  wc.lpfnWndProc = ForeignProc;
  wc.hInstance = s.instance();
  wc.lpszClassName = "VELLUMAT";
  ASSERT_TRUE(RegisterClass(&wc));
  s.then([&] { s.key(VK_RETURN); });

  // With no previous instance given, WinMain registers the class itself and fails, because the
  // name is already taken.
  EXPECT_EQ(s.runProgram(WinMain), -1);
  // The size is asserted first because the next line takes the first box.
  ASSERT_EQ(s.records().messageBoxes.size(), 1u);
  const auto& box = s.records().messageBoxes[0];
  EXPECT_EQ(box.text, "Error registering window class");
  EXPECT_EQ(box.owner, 0);
  EXPECT_EQ(box.style, MB_OK | MB_ICONEXCLAMATION);
  EXPECT_NE(box.caption, "Vellumate") << "no caption is passed, so the system's shows";
  EXPECT_EQ(hWndMain, 0) << "no window was created";
}

namespace {

// A first instance whose class refuses to create its windows.
LONG FAR PASCAL RefusingProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // An answer of -1 to WM_CREATE makes CreateWindow destroy the window and return 0.
  if (msg == WM_CREATE) return -1;
  return DefWindowProc(hWnd, msg, wParam, lParam);
}

}  // namespace

TEST(Startup, FailedWindowCreationShowsItsBoxAndEndsWithTwo) {
  Session s;
  WNDCLASS wc = {};
  wc.lpfnWndProc = RefusingProc;
  wc.hInstance = s.instance();
  wc.lpszMenuName = "VELLUMAT";
  wc.lpszClassName = "VELLUMAT";
  ASSERT_TRUE(RegisterClass(&wc));
  s.then([&] { s.key(VK_RETURN); });

  // Naming a previous instance takes start-up past the registration, so the failure comes from
  // CreateWindow. Its exit code 2 differs from the -1 of a failed registration.
  EXPECT_EQ(s.runProgram(WinMain, s.instance()), 2);
  ASSERT_EQ(s.records().messageBoxes.size(), 1u);
  const auto& box = s.records().messageBoxes[0];
  EXPECT_EQ(box.text, "Window creation failed!");
  EXPECT_EQ(box.owner, 0);
  EXPECT_EQ(box.style, MB_OK | MB_ICONEXCLAMATION);
}

struct CloseCase {
  const char* name;
  void (*close)(Session& s);
};

// Tests are named after the case, not its bytes.
void PrintTo(const CloseCase& c, std::ostream* os) {
  *os << c.name;
}

class CloseRoads : public ::testing::TestWithParam<CloseCase> {};

TEST_P(CloseRoads, EndWithZeroAndReleaseEverything) {
  const CloseCase& c = GetParam();
  Session s;
  // Icons and cursors are shared resources that stay loaded for the run.
  LoadIcon(s.instance(), "VELLUMAT");
  LoadIcon(s.instance(), "BUS");
  LoadIcon(s.instance(), "IDX");
  LoadIcon(s.instance(), "INV");
  LoadCursor(0, IDC_ARROW);
  LoadCursor(0, IDC_WAIT);
  // The baseline follows the loads above, so the shared icons and cursors are in both counts. What
  // the run itself makes has to be gone again at the end.
  platform::Counters before = s.counters();
  s.then([&] { s.key(VK_RETURN); });
  s.then([&] { c.close(s); });

  EXPECT_EQ(s.runProgram(WinMain), 0) << "case " << c.name;
  EXPECT_EQ(hWndMain, 0);
  const platform::Counters& after = s.counters();
  EXPECT_EQ(after.windows, before.windows) << "case " << c.name;
  EXPECT_EQ(after.dcs, before.dcs) << "case " << c.name;
  EXPECT_EQ(after.hooks, before.hooks) << "case " << c.name;
  EXPECT_EQ(after.procInstances, before.procInstances) << "case " << c.name;
  EXPECT_EQ(after.timers, before.timers) << "case " << c.name;
  EXPECT_EQ(after.gdiObjects, before.gdiObjects) << "case " << c.name;
  // The list must have an entry before back() may be called. HELP_QUIT has to be the last request,
  // so nothing asks for help after the close.
  ASSERT_FALSE(s.records().help.empty()) << "case " << c.name;
  EXPECT_EQ(s.records().help.back().command, HELP_QUIT) << "case " << c.name;
  WNDCLASS wc;
  EXPECT_FALSE(GetClassInfo(s.instance(), "VELLUMAT", &wc)) << "the class is unregistered";
}

INSTANTIATE_TEST_SUITE_P(Close, CloseRoads,
                         ::testing::Values(CloseCase{"FileExit", [](Session& s) { s.menuKeys("FX"); }},
                                           CloseCase{"CloseBox", [](Session& s) { s.closeBox(hWndMain); }}),
                         [](const ::testing::TestParamInfo<CloseCase>& info) { return info.param.name; });

TEST(MainMenu, ItemsCarryTheirTextsAndIdsFollowThePositionRule) {
  Session s;
  HMENU hMenu = LoadMenu(s.instance(), "VELLUMAT");
  ASSERT_NE(hMenu, 0);
  ASSERT_EQ(GetMenuItemCount(hMenu), 5);
  for (int p = 0; p < 5; p++) {
    EXPECT_EQ(menuText(hMenu, p), kPopups[p]) << "popup " << p;
    EXPECT_EQ(GetMenuItemID(hMenu, p), 0xFFFF) << "popup " << p;
  }
  int counts[5] = {0};
  for (const MenuEntry& e : kMenu) {
    counts[e.popup]++;
    HMENU hPopup = GetSubMenu(hMenu, e.popup);
    int pos = positionNow(e.popup, e.item);
    WORD state = GetMenuState(hPopup, pos, MF_BYPOSITION);
    if (e.text == nullptr) {
      EXPECT_TRUE(state & MF_SEPARATOR) << "case " << e.popup << "." << e.item;
      continue;
    }
    const bool bAbout = e.popup == 4 && e.item == 5;
    EXPECT_EQ(GetMenuItemID(hPopup, pos), bAbout ? kAboutId : 1000 * (e.popup + 1) + 50 * (e.item + 1))
        << "case " << e.popup << "." << e.item;
    EXPECT_EQ(menuText(hPopup, pos), e.text) << "case " << e.popup << "." << e.item;
    EXPECT_EQ(state & (MF_GRAYED | MF_DISABLED | MF_CHECKED), 0) << "case " << e.popup << "." << e.item;
  }
  for (const AddedEntry& a : kAdded) {
    counts[a.popup]++;
    HMENU hPopup = GetSubMenu(hMenu, a.popup);
    if (a.text == nullptr) {
      EXPECT_TRUE(GetMenuState(hPopup, a.item, MF_BYPOSITION) & MF_SEPARATOR) << "added " << a.item;
      continue;
    }
    EXPECT_EQ(GetMenuItemID(hPopup, a.item), a.id) << "added " << a.text;
    EXPECT_EQ(menuText(hPopup, a.item), a.text) << "added " << a.text;
    for (const MenuEntry& e : kMenu) {
      if (e.text != nullptr) {
        EXPECT_NE(1000 * (e.popup + 1) + 50 * (e.item + 1), a.id) << "added " << a.text << " takes an id";
      }
    }
  }
  for (int p = 0; p < 5; p++) EXPECT_EQ(GetMenuItemCount(GetSubMenu(hMenu, p)), counts[p]) << "popup " << p;
  DestroyMenu(hMenu);
}

TEST(MainMenu, StringTableHoldsTheStartUpAndFieldMessages) {
  Session s;
  struct {
    WORD id;
    const char* text;
  } cases[] = {{IDS_ERR_REGISTER_CLASS, "Error registering window class"},
               {IDS_ERR_CREATE_WINDOW, "Window creation failed!"},
               {IDS_ERR_REQUIRED_FIELD, "A required field has not been completed"}};
  for (const auto& c : cases) {
    char buf[128] = {0};
    // LoadString returns the number of characters without the terminating zero, which is the
    // length of the expected text.
    EXPECT_EQ(LoadString(s.instance(), c.id, buf, sizeof buf), (int)std::string(c.text).size())
        << "case " << c.id;
    EXPECT_STREQ(buf, c.text) << "case " << c.id;
  }
}

// What reaches the main window, seen by a class that forwards to WndProc: the test
// registers it as a first instance would and runs the program as the second.
namespace {
// A window procedure is a plain function and can capture nothing, so the messages are collected in
// a global. Each case clears it before its key.
std::vector<std::pair<UINT, WPARAM>> seen;

LONG FAR PASCAL SpyProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Recording comes before the returns below, so Save is seen although it is not passed on.
  if (msg == WM_COMMAND || msg == WM_CHAR) seen.push_back({msg, wParam});
  // The menu state greys Paste and Delete on an empty card, and a greyed item's
  // accelerator sends nothing; here the table itself is under test.
  if (msg == WM_INITMENU) return 0;
  // Save on an untitled card opens the Save As dialog, which is not under test here.
  if (msg == WM_COMMAND && wParam == IDM_FILE_SAVE) return 0;
  return WndProc(hWnd, msg, wParam, lParam);
}

}  // namespace

TEST(Accelerators, TakeTheirKeysBeforeTheyBecomeCharacters) {
  Session s;
  WNDCLASS wc = {};
  wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
  wc.lpfnWndProc = SpyProc;
  wc.hInstance = s.instance();
  wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
  wc.lpszMenuName = "VELLUMAT";
  wc.lpszClassName = "VELLUMAT";
  ASSERT_TRUE(RegisterClass(&wc));

  struct Case {
    const char* name;
    int vk;
    unsigned mods;
    UINT message;
    WPARAM wParam;
  } cases[] = {
      {"Ctrl+N is New", 'N', Session::Ctrl, WM_COMMAND, IDM_FILE_NEW},
      {"Ctrl+S is Save", 'S', Session::Ctrl, WM_COMMAND, IDM_FILE_SAVE},
      {"Shift+Insert is Paste", VK_INSERT, Session::Shift, WM_COMMAND, IDM_EDIT_PASTE},
      {"Delete", VK_DELETE, Session::None, WM_COMMAND, IDM_EDIT_DELETE},
      {"Clear deletes like Delete", VK_CLEAR, Session::None, WM_COMMAND, IDM_EDIT_DELETE},
      {"Ctrl+Z is Undo", 'Z', Session::Ctrl, WM_COMMAND, IDM_EDIT_UNDO},
      {"Alt+Backspace is Undo", VK_BACK, Session::Alt, WM_COMMAND, IDM_EDIT_UNDO},
      {"Ctrl+Y is Redo", 'Y', Session::Ctrl, WM_COMMAND, IDM_EDIT_REDO},
      {"a plain character stays a character", 'A', Session::None, WM_CHAR, 'a'},
      {"Ctrl+A is no accelerator", 'A', Session::Ctrl, WM_CHAR, 1},
  };
  std::vector<std::vector<std::pair<UINT, WPARAM>>> got(std::size(cases));
  std::string titleBefore, titleAfter;
  s.then([&] { s.key(VK_RETURN); });
  s.then([&] { titleBefore = s.windowText(hWndMain); });
  for (size_t i = 0; i < std::size(cases); i++) {
    s.then([&, i] {
      seen.clear();
      s.key(cases[i].vk, cases[i].mods);
    });
    s.then([&, i] { got[i] = seen; });
  }
  s.then([&] {
    titleAfter = s.windowText(hWndMain);
    s.menuKeys("FX");
  });

  EXPECT_EQ(s.runProgram(WinMain, s.instance()), 0);
  for (size_t i = 0; i < std::size(cases); i++) {
    const Case& c = cases[i];
    ASSERT_EQ(got[i].size(), 1u) << "case " << c.name;
    EXPECT_EQ(got[i][0].first, c.message) << "case " << c.name;
    EXPECT_EQ(got[i][0].second, c.wParam) << "case " << c.name;
  }
  EXPECT_EQ(titleAfter, titleBefore) << "typed characters change nothing";
  EXPECT_EQ(sys.textObjectCount, 0);
  EXPECT_EQ(sys.cardChanged, 0);
}

// Alt held for Alt+Backspace is not a press of Alt alone: released, it leaves the
// menu bar shut, so the next letter is no menu's mnemonic.
TEST(Accelerators, AltBackspaceUndoesAndLeavesTheMenuBarShut) {
  Session s;
  int16_t countAfterUndo = -1;
  WORD highlighted = 0xFFFF;
  s.then([&] { s.key(VK_RETURN); });
  s.then([&] { PostMessage(hWndMain, WM_COMMAND, IDM_EDIT_AUTOTEXT, 0); });
  s.then([&] {
    s.keyDown(VK_MENU, Session::Alt);
    s.key(VK_BACK, Session::Alt);
    s.keyUp(VK_MENU, Session::None);
  });
  s.then([&] {
    countAfterUndo = sys.textObjectCount;
    s.key('P');  // the mnemonic of Options, were the bar waiting for one
  });
  s.then([&] {
    highlighted = hHelpMenu;
    s.menuKeys("FX");
  });

  EXPECT_EQ(s.runProgram(WinMain), 0);
  EXPECT_EQ(countAfterUndo, 0) << "Alt+Backspace took back the auto-text line";
  EXPECT_EQ(highlighted, 0) << "no menu opened";
}
