// help_test.cpp - context help: F1 on menus and in dialogs, the Help menu and its
// picture, run through WinMain with real keys.
#include "shell/help.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "resources/vellumat_res.h"
#include "shell/internal.h"
#include "shell/state.h"
#include "shell/vellumat.h"
#include "testing/harness.h"

using platform::testing::Session;

namespace {

// Drives the help system with real keys and compares the help requests recorded by the harness
// with the expected file, command and data. Most tests queue steps that bring up a menu or dialog,
// press F1 or choose a command, and then leave the program. runProgram plays those steps, and
// helpCalls reads the records afterwards. Three parameterized suites cover F1 on menus, F1 in
// dialogs and the Help menu's commands. The remaining tests look at a focus inside a control, the
// keyword request, the finished Help menu and the scaling of its picture.
struct HelpCall {
  std::string file;
  WORD command;
  DWORD data;
};

// The help requests of a run, without the HELP_QUIT of the close.
std::vector<HelpCall> helpCalls(Session& s) {
  std::vector<HelpCall> calls;
  for (const auto& r : s.records().help)
    if (r.command != HELP_QUIT) calls.push_back({r.file, r.command, r.data});
  return calls;
}

// Down and up are separate steps, so the program gets a turn while the key is still held.
void pressF1(Session& s) {
  s.then([&s] { s.keyDown(VK_F1); });
  s.then([&s] { s.keyUp(VK_F1); });
}

// A row opens its menu in one of two ways. With titlePos at 0 or above the title is clicked and
// highlight is not called, so it may be null. With -1 highlight must be callable, even if it does
// nothing, because calling an empty std::function throws.
struct MenuCase {
  const char* name;
  std::function<void(Session&)> highlight;  // opens the menu and highlights the item
  std::function<void(Session&)> leave;      // what closes the menu afterwards, if anything
  int titlePos;                             // a popup whose title is clicked open with the mouse, or -1
  WORD item;                                // otherwise the command highlighted when F1 goes down
  std::vector<HelpCall> expected;
};

// Tests are named after the case, not its bytes.
void PrintTo(const MenuCase& c, std::ostream* os) {
  *os << c.name;
}

class MenuF1 : public ::testing::TestWithParam<MenuCase> {};

}  // namespace

TEST_P(MenuF1, ShowsTheTopicOfTheHighlightedThing) {
  const MenuCase& c = GetParam();
  Session s;
  bool bMainActive = false;
  // The start values are failing ones: the flag has to be read as 0, and the main window found
  // active, by steps that really ran.
  BOOL bFlagAfter = 1;
  WORD wHighlightAtF1 = 0xFFFF, wExpectedHighlight = c.item;
  s.then([&] { s.key(VK_RETURN); });
  s.then([&] {
    if (c.titlePos >= 0)
      s.clickMenuBar(hWndMain, c.titlePos);  // the popup opens with its title highlighted
    else
      c.highlight(s);
  });
  s.then([&] {
    // The highlight is read before F1 goes down, so it shows what the key was pressed on and not
    // what its handling left behind.
    wHighlightAtF1 = hHelpMenu;
    // A popup is identified by its menu handle, which exists only while the program runs, so the
    // expectation is worked out here and not in the table.
    if (c.titlePos >= 0) wExpectedHighlight = GetSubMenu(GetMenu(hWndMain), c.titlePos);
    s.keyDown(VK_F1);
  });
  s.then([&] { s.keyUp(VK_F1); });
  s.then([&] {
    // Had F1 also carried out the highlighted command, its dialog would be the active window now,
    // as with Open or About.
    bMainActive = s.activeWindow() == hWndMain;
    // Rows whose menu is still open after F1 supply an Esc here; otherwise the keys of the next
    // step would go to that menu.
    if (c.leave) c.leave(s);
  });
  s.then([&] {
    bFlagAfter = bHelpFlag;
    s.menuKeys("FX");  // the next command is carried out as usual
  });

  EXPECT_EQ(s.runProgram(WinMain), 0) << "case " << c.name;
  std::vector<HelpCall> got = helpCalls(s);
  // The loop indexes both lists by the same number, so unequal sizes must stop the test first.
  ASSERT_EQ(got.size(), c.expected.size()) << "case " << c.name;
  for (size_t i = 0; i < got.size(); i++) {
    EXPECT_EQ(got[i].file, c.expected[i].file) << "case " << c.name;
    EXPECT_EQ(got[i].command, c.expected[i].command) << "case " << c.name;
    EXPECT_EQ(got[i].data, c.expected[i].data) << "case " << c.name;
  }
  EXPECT_EQ(bFlagAfter, 0) << "case " << c.name << ": help mode has ended";
  EXPECT_TRUE(bMainActive) << "case " << c.name << ": no command was carried out";
  EXPECT_EQ(wHighlightAtF1, wExpectedHighlight) << "case " << c.name << ": what F1 was pressed on";
}

namespace {

void openFile(Session& s) {
  s.menuKeys("F");
}
void openHelp(Session& s) {
  s.menuKeys("H");
}
void escape(Session& s) {
  s.key(VK_ESCAPE);
}
void openItem(Session& s) {
  openFile(s);
  s.key(VK_DOWN);
}
void previewItem(Session& s) {
  openFile(s);
  for (int i = 0; i < 5; i++) s.key(VK_DOWN);  // New to Print preview, over two separators
}
// A card in the recent list stands just above Exit.
void recentCardItem(Session& s) {
  WriteProfileString("Vellumate", "Recent1", "/nowhere/recent.vmd");
  openFile(s);
  for (int i = 0; i < 7; i++) s.key(VK_DOWN);  // New to the first recent card, over two separators
}
void helpIndexItem(Session& s) {
  openHelp(s);
  s.key(VK_DOWN);
}
void aboutItem(Session& s) {
  openHelp(s);
  s.key(VK_DOWN);
  s.key(VK_DOWN);
}
// On a new card with an empty clipboard, Paste and Delete are greyed.
// Edit opens on Undo; Redo and a separator stand between it and Paste.
void greyedUndoItem(Session& s) {
  s.menuKeys("E");
}
void greyedPasteItem(Session& s) {
  s.menuKeys("E");
  s.key(VK_DOWN);
  s.key(VK_DOWN);
}
void greyedDeleteItem(Session& s) {
  greyedPasteItem(s);
  s.key(VK_DOWN);
}
void nothing(Session&) {}

const MenuCase kMenuCases[] = {
    {"OpenItem", openItem, nullptr, -1, IDM_FILE_OPEN, {{"VELLUMAT.hlp", HELP_CONTEXT, IDM_FILE_OPEN}}},
    {"FilePopup", nullptr, escape, 0, 0, {{"VELLUMAT.hlp", HELP_CONTEXT, IDM_FILE}}},
    {"PreviewItem",
     previewItem,
     nullptr,
     -1,
     IDM_FILE_PREVIEW,
     {{"VELLUMAT.hlp", HELP_CONTEXT, IDM_FILE_PREVIEW}}},
    {"HelpPopup", nullptr, escape, 4, 0, {{"WINHELP.HLP", HELP_INDEX, 0}}},
    {"HelpIndexPicture", helpIndexItem, nullptr, -1, IDM_HELP_INDEX, {{"VELLUMAT.hlp", HELP_INDEX, 0}}},
    {"AboutItemIsLookedUpNotShown",
     aboutItem,
     nullptr,
     -1,
     IDM_HELP_ABOUT,
     {{"VELLUMAT.hlp", HELP_CONTEXT, IDM_HELP_ABOUT}}},
    {"RecentCardItem",
     recentCardItem,
     escape,
     -1,
     IDM_FILE_RECENT1,
     {{"VELLUMAT.hlp", HELP_CONTEXT, IDM_FILE_RECENT1}}},
    {"GreyedUndoItem",
     greyedUndoItem,
     escape,
     -1,
     IDM_EDIT_UNDO,
     {{"VELLUMAT.hlp", HELP_CONTEXT, IDM_EDIT_UNDO}}},
    {"GreyedPasteItem",
     greyedPasteItem,
     escape,
     -1,
     IDM_EDIT_PASTE,
     {{"VELLUMAT.hlp", HELP_CONTEXT, IDM_EDIT_PASTE}}},
    {"GreyedDeleteItem",
     greyedDeleteItem,
     escape,
     -1,
     IDM_EDIT_DELETE,
     {{"VELLUMAT.hlp", HELP_CONTEXT, IDM_EDIT_DELETE}}},
    {"NoMenuOpen", nothing, nullptr, -1, 0, {}},
};

}  // namespace

// The case name becomes part of the test name, so names must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Help, MenuF1, ::testing::ValuesIn(kMenuCases),
                         [](const ::testing::TestParamInfo<MenuCase>& info) { return info.param.name; });

struct DialogCase {
  const char* name;
  bool inChooser;  // the chooser runs before the card is set up
  DWORD context;
};

// Tests are named after the case, not its bytes.
void PrintTo(const DialogCase& c, std::ostream* os) {
  *os << c.name;
}

class DialogF1 : public ::testing::TestWithParam<DialogCase> {};

TEST_P(DialogF1, ShowsTheDialogsTopic) {
  const DialogCase& c = GetParam();
  Session s;
  HWND hWndDlg = 0;
  bool bStillOpen = false;
  // The chooser is the first thing on the screen, so its case needs no steps before F1. About is
  // reached by leaving the chooser with Enter and then using the menu.
  if (!c.inChooser) {
    s.then([&] { s.key(VK_RETURN); });
    s.then([&] { s.menuKeys("HA"); });
  }
  s.then([&] { hWndDlg = s.activeWindow(); });
  pressF1(s);
  s.then([&] {
    bStillOpen = IsWindow(hWndDlg);
    s.key(VK_ESCAPE);
  });
  // Esc in the chooser already ends the program; after About the main window is still there and
  // has to be closed.
  if (!c.inChooser) s.then([&] { s.menuKeys("FX"); });

  EXPECT_EQ(s.runProgram(WinMain), 0) << "case " << c.name;
  EXPECT_TRUE(bStillOpen) << "case " << c.name;
  std::vector<HelpCall> got = helpCalls(s);
  ASSERT_EQ(got.size(), 1u) << "case " << c.name;
  EXPECT_EQ(got[0].file, "VELLUMAT.hlp") << "case " << c.name;
  EXPECT_EQ(got[0].command, HELP_CONTEXT) << "case " << c.name;
  EXPECT_EQ(got[0].data, c.context) << "case " << c.name;
  // The unfiltered list serves here because the F1 request comes before the HELP_QUIT of the
  // close. The dialog itself, not the main window, must be named as the owner.
  EXPECT_EQ(s.records().help[0].hwnd, hWndDlg) << "case " << c.name;
}

INSTANTIATE_TEST_SUITE_P(Help, DialogF1,
                         ::testing::Values(DialogCase{"Chooser", true, HELPID_INTRO},
                                           DialogCase{"About", false, HELPID_ABOUT}),
                         [](const ::testing::TestParamInfo<DialogCase>& info) { return info.param.name; });

// The request goes to the parent of the focused window: for a window inside a
// control, that is the control, which has no topic to show.
TEST(Help, F1WithTheFocusInsideAControlShowsNothing) {
  Session s;
  s.then([&] { s.key(VK_RETURN); });
  s.then([&] { s.menuKeys("HA"); });
  s.then([&] {
    HWND hWndDlg = s.activeWindow();
    HWND hWndOK = GetDlgItem(hWndDlg, IDOK);
    // The edit is a child of the OK button, so with the focus in it the parent is the button and
    // not the dialog.
    HWND hWndInner =
        CreateWindow("EDIT", "", WS_CHILD | WS_VISIBLE, 0, 0, 8, 8, hWndOK, 0, s.instance(), NULL);
    SetFocus(hWndInner);
  });
  pressF1(s);
  // IDCANCEL goes straight to the dialog, so closing it does not depend on which window has the
  // focus.
  s.then([&] { SendMessage(s.activeWindow(), WM_COMMAND, IDCANCEL, 0); });
  s.then([&] { s.menuKeys("FX"); });

  EXPECT_EQ(s.runProgram(WinMain), 0);
  EXPECT_TRUE(helpCalls(s).empty());
}

struct CommandCase {
  const char* name;
  std::function<void(Session&)> choose;
  HelpCall expected;
};

// Tests are named after the case, not its bytes.
void PrintTo(const CommandCase& c, std::ostream* os) {
  *os << c.name;
}

class HelpCommands : public ::testing::TestWithParam<CommandCase> {};

TEST_P(HelpCommands, OpenTheirHelpFile) {
  const CommandCase& c = GetParam();
  Session s;
  s.then([&] { s.key(VK_RETURN); });
  s.then([&] { c.choose(s); });
  s.then([&] { s.menuKeys("FX"); });

  EXPECT_EQ(s.runProgram(WinMain), 0) << "case " << c.name;
  std::vector<HelpCall> got = helpCalls(s);
  ASSERT_EQ(got.size(), 1u) << "case " << c.name;
  EXPECT_EQ(got[0].file, c.expected.file) << "case " << c.name;
  EXPECT_EQ(got[0].command, c.expected.command) << "case " << c.name;
  EXPECT_EQ(got[0].data, c.expected.data) << "case " << c.name;
}

INSTANTIATE_TEST_SUITE_P(Help, HelpCommands,
                         ::testing::Values(CommandCase{"HelpForHelp",
                                                       [](Session& s) { s.menuKeys("HH"); },
                                                       {"WINHELP.HLP", HELP_INDEX, 0}},
                                           CommandCase{"HelpIndexPicture",
                                                       [](Session& s) {
                                                         // The picture has no text and so no mnemonic to
                                                         // type; Down and Enter reach it instead.
                                                         s.menuKeys("H");
                                                         s.key(VK_DOWN);
                                                         s.key(VK_RETURN);
                                                       },
                                                       {"VELLUMAT.hlp", HELP_INDEX, 0}}),
                         [](const ::testing::TestParamInfo<CommandCase>& info) { return info.param.name; });

TEST(Help, KeysHelpAsksForTheKeysKeyword) {
  Session s;
  // The command is called directly because the running Help menu has no Keys item. Without a run
  // there is no closing HELP_QUIT either, so the records can be counted unfiltered.
  ExecuteHelpCommand(0, IDM_HELP_KEYS);
  ASSERT_EQ(s.records().help.size(), 1u);
  EXPECT_EQ(s.records().help[0].command, HELP_KEY);
  EXPECT_EQ(s.records().help[0].keyword, "keys");
  EXPECT_EQ(s.records().help[0].file, szarHelpFile);
}

TEST(Help, HelpMenuShowsThePictureInPlaceOfTwoItems) {
  Session s;
  // Four items are left of the six in the menu resource: Extended help and Keys help are gone, and
  // the index item shows a picture under its old id.
  struct Item {
    WORD id;
    const char* text;  // nullptr for the picture or the separator
    bool picture;
  } expected[] = {{IDM_HELP_HELPFORHELP, "&Help for help", false},
                  {IDM_HELP_INDEX, nullptr, true},
                  {0, nullptr, false},
                  {IDM_HELP_ABOUT, "&About...", false}};
  std::vector<WORD> ids, states;
  std::vector<std::string> texts;
  s.then([&] { s.key(VK_RETURN); });
  s.then([&] {
    // The menu goes away with the main window, so its contents are copied during the run and
    // compared afterwards.
    HMENU hHelp = GetSubMenu(GetMenu(hWndMain), 4);
    for (int i = 0; i < GetMenuItemCount(hHelp); i++) {
      char buf[64] = {0};
      GetMenuString(hHelp, i, buf, sizeof buf, MF_BYPOSITION);
      ids.push_back(GetMenuItemID(hHelp, i));
      states.push_back(GetMenuState(hHelp, i, MF_BYPOSITION));
      texts.push_back(buf);
    }
    s.menuKeys("FX");
  });

  EXPECT_EQ(s.runProgram(WinMain), 0);
  ASSERT_EQ(ids.size(), std::size(expected));
  for (size_t i = 0; i < ids.size(); i++) {
    EXPECT_EQ(ids[i], expected[i].id) << "item " << i;
    EXPECT_EQ((states[i] & MF_BITMAP) != 0, expected[i].picture) << "item " << i;
    if (expected[i].text) {
      EXPECT_EQ(texts[i], expected[i].text) << "item " << i;
    }
  }
  EXPECT_TRUE(states[2] & MF_SEPARATOR);
}

TEST(StretchBitmap, ScalesOnePixelToOneDialogUnit) {
  Session s;
  HBITMAP hSource = LoadBitmap(s.instance(), "BIGHELP");
  ASSERT_NE(hSource, 0);
  BITMAP bmSource = {};
  GetObject(hSource, sizeof(BITMAP), &bmSource);
  ASSERT_EQ(bmSource.bmWidth, 64);
  ASSERT_EQ(bmSource.bmBitsPixel, 1) << "BIGHELP loads monochrome";
  platform::Counters before = s.counters();

  // StretchBitmap takes over its argument: hSource is deleted inside and must not be used again,
  // while the caller owns the result. One object goes and one comes, so the count below stays
  // equal.
  HBITMAP hStretched = StretchBitmap(hSource);
  ASSERT_NE(hStretched, 0);
  BITMAP bm = {};
  GetObject(hStretched, sizeof(BITMAP), &bm);
  // With characters 7 wide and 16 high, 64 pixels become 64 * 7 / 4 = 112 across and 64 * 16 / 8 =
  // 128 down. At one bit a pixel a row takes 112 / 8 = 14 bytes.
  EXPECT_EQ(bm.bmWidth, 112);
  EXPECT_EQ(bm.bmHeight, 128);
  EXPECT_EQ(bm.bmWidthBytes, 14);
  EXPECT_EQ(bm.bmPlanes, 1);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  EXPECT_EQ(s.counters().gdiObjects, before.gdiObjects) << "the source is deleted, the result made";
  EXPECT_EQ(s.counters().dcs, before.dcs);

  // The lettering survives: some pixels are black, most are white.
  HDC hDC = CreateCompatibleDC(0);
  HBITMAP hOld = SelectObject(hDC, hStretched);
  int black = 0;
  for (int y = 0; y < 128; y++)
    for (int x = 0; x < 112; x++)
      if (GetPixel(hDC, x, y) == RGB(0, 0, 0)) black++;
  SelectObject(hDC, hOld);
  DeleteDC(hDC);
  DeleteObject(hStretched);
  // Of 14336 pixels more than 1433 and fewer than 7168 must be black, so a result that is all
  // black or all white fails.
  EXPECT_GT(black, 112 * 128 / 10);
  EXPECT_LT(black, 112 * 128 / 2);
}
