// menu_test.cpp - menus as a program uses them: the records behind GetMenuState
// and friends, keyboard access from Alt and mnemonics, the notifications while a
// menu is open (WM_INITMENU, WM_MENUSELECT, WM_ENTERIDLE), a posted Enter that
// chooses the highlighted item, the context-help road through all of these, and
// accelerators.
#include <gtest/gtest.h>

#include <vector>

#include "testing/harness.h"
#include "tests/platform/user/spy.h"
#include "win16.h"

using platform::testing::Session;

namespace {

// Checks menus from both sides: the item records that a program queries and changes, and the
// messages its window gets while a user works the menu by keyboard. The window tests use the spy
// window, whose log holds the messages in order of arrival. An open menu runs a loop of its own,
// so the user's actions are queued with then() and carried out by runSteps(), and the log is
// examined afterwards. The help test plugs its own logic into the spy, and the filter test hangs a
// hook into the message chain. The accelerator test takes the queue by hand instead.
constexpr UINT WM_CONTEXTHELP = WM_USER + 2;

// The menu comes from the class: CreateWindow gets no menu handle, so TESTMENU is loaded for the
// window. The focus is set so that the keys of a test arrive here.
HWND makeMenuWindow(Session& s, const char* cls = "MENUWIN") {
  WNDCLASS wc = spyClass(cls, 0);
  wc.lpszMenuName = "TESTMENU";
  RegisterClass(&wc);
  HWND h = CreateWindow(cls, "menus", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 300, 200, 0, 0, s.instance(),
                        nullptr);
  SetFocus(h);
  return h;
}

// Copies the logged messages of one kind in their order. It covers everything since the last
// clear() of the spy.
std::vector<SpyMsg> only(UINT m) {
  std::vector<SpyMsg> out;
  for (auto& e : spy().log)
    if (e.message == m) out.push_back(e);
  return out;
}

TEST(MenuRecords, StateIdsAndChanges) {
  Session s;
  HMENU bar = LoadMenu(s.instance(), "TESTMENU");
  ASSERT_TRUE(bar);
  EXPECT_EQ(GetMenuItemCount(bar), 2);
  EXPECT_EQ(GetMenuItemID(bar, 0), 0xFFFF) << "a popup has no id";
  HMENU file = GetSubMenu(bar, 0);
  ASSERT_TRUE(file);
  EXPECT_EQ(GetMenuItemID(file, 1), 1100);
  EXPECT_EQ(GetMenuItemCount(file), 4);
  char text[32];
  // Lookup by command goes down into the popups, so the bar's handle is enough to reach an item of
  // the File menu.
  GetMenuString(bar, 1050, text, sizeof text, MF_BYCOMMAND);
  EXPECT_STREQ(text, "&New\tCtrl+N");
  EXPECT_EQ(GetMenuState(bar, 1200, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED) << "found inside the popup";

  // The result is the state before the change. The first call therefore reports unchecked, and the
  // second reports the check mark that the first one set.
  EXPECT_EQ(CheckMenuItem(bar, 2100, MF_BYCOMMAND | MF_CHECKED), MF_UNCHECKED);
  EXPECT_EQ(CheckMenuItem(bar, 2100, MF_BYCOMMAND | MF_UNCHECKED), MF_CHECKED);
  EXPECT_EQ(EnableMenuItem(bar, 1200, MF_BYCOMMAND | MF_ENABLED), MF_GRAYED);
  // An id that no item has gives -1, which no earlier state can be mistaken for.
  EXPECT_EQ(EnableMenuItem(bar, 9999, MF_BYCOMMAND | MF_GRAYED), -1);

  // A picture in place of a text keeps the command; deleted items close the gap.
  HBITMAP pic = CreateBitmap(8, 8, 1, 1, nullptr);
  // The bitmap handle travels in the low word of the string parameter.
  EXPECT_TRUE(ModifyMenu(bar, 1050, MF_BYCOMMAND | MF_BITMAP, 1050, MAKEINTRESOURCE(pic)));
  EXPECT_EQ(GetMenuState(bar, 1050, MF_BYCOMMAND) & MF_BITMAP, MF_BITMAP);
  EXPECT_EQ(GetMenuItemID(file, 0), 1050);
  EXPECT_TRUE(DeleteMenu(bar, 1100, MF_BYCOMMAND));
  EXPECT_EQ(GetMenuItemCount(file), 3);
  EXPECT_EQ(GetMenuItemID(file, 1), 0) << "the separator moved up";
  EXPECT_FALSE(DeleteMenu(bar, 1100, MF_BYCOMMAND));
  // By position, a new item goes in front of the one that was there.
  EXPECT_TRUE(InsertMenu(file, 0, MF_BYPOSITION | MF_STRING, 1000, "&First"));
  EXPECT_EQ(GetMenuItemID(file, 0), 1000);
  EXPECT_TRUE(DestroyMenu(bar));
  EXPECT_EQ(GetMenuItemCount(file), 0xFFFF) << "popups go with their bar";
  // The menu does not own its bitmap, so it is deleted here, after the bar that showed it.
  DeleteObject(pic);
}

TEST(MenuKeyboard, AltThenMnemonicOpensThePopupAndEnterChooses) {
  Session s;
  HWND h = makeMenuWindow(s);
  HMENU bar = GetMenu(h);
  HMENU file = GetSubMenu(bar, 0);
  // Drops the messages of the window's creation, so the counts below belong to the menu alone.
  spy().clear();
  bool openSeen = false;
  s.then([&] { s.menuKeys("F"); });
  // Opening highlights the first item, 1050; Down moves on to 1100.
  s.then([&] { s.key(VK_DOWN); });
  s.then([&] {
    // While the popup waits, its owner hears that it is idle.
    const SpyMsg* idle = spy().find(WM_ENTERIDLE);
    openSeen = idle && idle->wParam == MSGF_MENU && idle->hwnd == h;
    s.key(VK_RETURN);
  });
  s.runSteps();

  auto init = only(WM_INITMENU);
  ASSERT_EQ(init.size(), 1u);
  EXPECT_EQ(init[0].wParam, bar);
  EXPECT_TRUE(openSeen);
  auto sel = only(WM_MENUSELECT);
  // The title, the two items and the closing notice make at least four.
  ASSERT_GE(sel.size(), 4u);
  EXPECT_EQ(sel[0].wParam, file) << "the popup's title first";
  // The high word names the menu that contains the item: the bar for the popup's title, the popup
  // for its items.
  EXPECT_EQ(HIWORD(sel[0].lParam), bar);
  EXPECT_TRUE(LOWORD(sel[0].lParam) & MF_POPUP);
  EXPECT_EQ(sel[1].wParam, 1050);
  EXPECT_EQ(HIWORD(sel[1].lParam), file);
  EXPECT_EQ(sel[sel.size() - 2].wParam, 1100);
  EXPECT_EQ(sel.back().wParam, 0) << "closing";
  EXPECT_EQ(sel.back().lParam, MAKELONG(0xFFFF, 0));
  auto cmd = only(WM_COMMAND);
  ASSERT_EQ(cmd.size(), 1u);
  EXPECT_EQ(cmd[0].wParam, 1100);
  // The order: INITMENU before anything is shown, the command after the close.
  size_t iInit = 0, iClose = 0, iCmd = 0;
  // Keeps the last position of each kind of message. The closing notice is the WM_MENUSELECT with
  // an id of 0.
  for (size_t i = 0; i < spy().log.size(); ++i) {
    const SpyMsg& e = spy().log[i];
    if (e.message == WM_INITMENU) iInit = i;
    if (e.message == WM_MENUSELECT && e.wParam == 0) iClose = i;
    if (e.message == WM_COMMAND) iCmd = i;
  }
  EXPECT_LT(iInit, iClose);
  EXPECT_LT(iClose, iCmd);
}

TEST(MenuKeyboard, AltLetterOnACommandBarAndAGreyedItemIsNotChosen) {
  Session s;
  registerSpy("BARWIN");
  HMENU bar = CreateMenu();
  AppendMenu(bar, MF_STRING, 1, "&Start Capture");
  AppendMenu(bar, MF_STRING | MF_GRAYED, 2, "&Clear Buffer");
  // The leading \b moves the item to the right end of the bar.
  AppendMenu(bar, MF_STRING, 4, "\b&Help");
  HWND h = CreateWindow("BARWIN", "bar", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, 0, bar,
                        s.instance(), nullptr);
  SetFocus(h);
  spy().clear();
  s.then([&] { s.key('H', Session::Alt); });
  // The greyed item takes the key but sends no command, so three keys give two commands.
  s.then([&] { s.key('C', Session::Alt); });
  s.then([&] { s.key('S', Session::Alt); });
  s.runSteps();
  auto cmd = only(WM_COMMAND);
  ASSERT_EQ(cmd.size(), 2u);
  EXPECT_EQ(cmd[0].wParam, 4) << "the right-hand item";
  EXPECT_EQ(cmd[1].wParam, 1);
}

// The help road of a program: F1 on a highlighted item shows its help instead of
// carrying it out. The layer's part: F1 reads as down in WM_ENTERIDLE, the posted
// WM_CONTEXTHELP is dispatched inside the menu, the posted Enter chooses the item.
struct HelpState {
  // The id under the highlight, or 0 once the menu has closed.
  WPARAM highlighted = 0;
  // Set from the moment F1 is noticed until the next command arrives, or until the request turns
  // out to have no item.
  bool helpFlag = false;
  std::vector<WORD> helped, carriedOut;
} help;

// Runs inside SpyProc through its extra hook. Returning true ends the message there with the
// result 0; any other message goes on to the spy's usual handling.
bool HelpLogic(HWND h, UINT m, WPARAM w, LPARAM l, LONG* r) {
  *r = 0;
  switch (m) {
    case WM_MENUSELECT:
      // A closed menu announces itself with 0xFFFF in the low word and 0 in the high word.
      help.highlighted = (LOWORD(l) == 0xFFFF && HIWORD(l) == 0) ? 0 : w;
      return true;
    case WM_ENTERIDLE:
      // WM_ENTERIDLE can come several times while F1 is held. The flag lets only the first of them
      // post a request.
      if (w == MSGF_MENU && GetKeyState(VK_F1) < 0 && !help.helpFlag) {
        help.helpFlag = true;
        PostMessage(h, WM_CONTEXTHELP, 0, 0);
      }
      return true;
    case WM_CONTEXTHELP:
      // Only ids from 1000 to 0x1FFF count as commands with help. The 1100 of this test passes,
      // the 0 of a closed menu does not.
      if (help.highlighted >= 1000 && help.highlighted < 0x2000)
        PostMessage(h, WM_KEYDOWN, VK_RETURN, 0);
      else
        help.helpFlag = false;
      return true;
    // The chosen item arrives as an ordinary command, and only the flag tells a request for help
    // from a real choice. Clearing it makes the next command count as a real one.
    case WM_COMMAND:
      (help.helpFlag ? help.helped : help.carriedOut).push_back(w);
      help.helpFlag = false;
      return true;
    default:
      return false;
  }
}

TEST(MenuHelp, F1OnAHighlightedItemRequestsItsHelpInsteadOfTheCommand) {
  Session s;
  HWND h = makeMenuWindow(s);
  help = HelpState{};
  spy().extra = HelpLogic;
  s.then([&] { s.menuKeys("F"); });
  s.then([&] { s.key(VK_DOWN); });  // "&Open..."
  // Down and up are separate steps, so the menu gets to idle while the key is still held.
  s.then([&] { s.keyDown(VK_F1); });
  s.then([&] { s.keyUp(VK_F1); });
  s.then([&] { s.menuKeys("F"); });  // afterwards a plain choice is carried out
  s.then([&] { s.key(VK_RETURN); });
  s.runSteps();
  // The spy is shared by the tests, so the hook is taken out again.
  spy().extra = nullptr;
  // 1100 was highlighted when F1 came. The second opening starts at the first item again, and
  // Enter there carries out 1050.
  EXPECT_EQ(help.helped, std::vector<WORD>{1100});
  EXPECT_EQ(help.carriedOut, std::vector<WORD>{1050});
  EXPECT_EQ(help.highlighted, 0u) << "the closed menu said so";
  EXPECT_TRUE(IsWindow(h));
}

// One counter for each filter code from 0 to 2; the menu's code is among them.
int filterCalls[3];
HOOKPROC nextFilter;
// Counts the codes that fit the array and passes every call on, whatever its code, so other
// filters in the chain still see it.
DWORD FAR PASCAL CountingFilter(int16_t code, WPARAM w, LPARAM l) {
  if (code >= 0 && code < 3) ++filterCalls[code];
  return DefHookProc(code, w, l, &nextFilter);
}

TEST(MenuHelp, MessagesTakenWhileAMenuIsOpenPassTheFilterAsMenuMessages) {
  Session s;
  HWND h = makeMenuWindow(s);
  nextFilter = SetWindowsHook(WH_MSGFILTER, CountingFilter);
  s.then([&] { s.menuKeys("E"); });
  s.then([&] { PostMessage(h, WM_USER + 30, 0, 0); });
  s.then([&] { s.key(VK_ESCAPE); });
  s.runSteps();
  UnhookWindowsHook(WH_MSGFILTER, CountingFilter);
  EXPECT_GE(filterCalls[MSGF_MENU], 1);
  EXPECT_EQ(spy().count(WM_USER + 30), 1) << "dispatched inside the menu";
  EXPECT_EQ(spy().count(WM_COMMAND), 0) << "Esc chooses nothing";
}

TEST(Accelerators, CharactersAndVirtualKeysAndGreyedCommands) {
  Session s;
  HWND h = makeMenuWindow(s, "ACCWIN");
  HACCEL acc = LoadAccelerators(s.instance(), "TESTACCEL");
  ASSERT_TRUE(acc);
  struct Case {
    const char* name;
    int vk;
    unsigned mods;
    int command;  // -1: the accelerator takes nothing
    // Whether the program gets a chance to update its menu before the command is looked up. A key
    // that matches no accelerator must not cause this.
    bool initMenu;
  } cases[] = {
      {"Ctrl+N", 'N', Session::Ctrl, 1050, true},
      {"Ctrl+S greyed", 'S', Session::Ctrl, 0, true},
      {"Shift+Insert", VK_INSERT, Session::Shift, 2050, true},
      {"Insert without Shift", VK_INSERT, Session::None, -1, false},
      {"Delete", VK_DELETE, Session::None, 2100, true},
      {"Clear", VK_CLEAR, Session::None, 2100, true},
      {"plain n", 'N', Session::None, -1, false},
  };
  for (const Case& c : cases) {
    // Empties the queue, so the previous case leaves nothing behind for this one.
    MSG m;
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) DispatchMessage(&m);
    spy().clear();
    s.key(c.vk, c.mods);
    int taken = 0;
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
      // A key that is taken skips TranslateMessage, and for that reason no WM_CHAR follows. The
      // greyed Ctrl+S is taken as well, although it gives no command.
      if (TranslateAccelerator(h, acc, &m)) {
        ++taken;
        continue;
      }
      TranslateMessage(&m);
      DispatchMessage(&m);
    }
    auto cmd = only(WM_COMMAND);
    if (c.command > 0) {
      ASSERT_EQ(cmd.size(), 1u) << "case " << c.name;
      EXPECT_EQ(cmd[0].wParam, c.command) << "case " << c.name;
      // The 1 in the high word marks a command from an accelerator; one from a menu has 0 there.
      EXPECT_EQ(cmd[0].lParam, MAKELONG(0, 1)) << "case " << c.name;
    } else {
      EXPECT_TRUE(cmd.empty()) << "case " << c.name;
    }
    EXPECT_EQ(taken, c.command >= 0 ? 1 : 0) << "case " << c.name;
    EXPECT_EQ(spy().count(WM_INITMENU), c.initMenu ? 1 : 0) << "case " << c.name;
    if (c.command >= 0) {
      EXPECT_EQ(spy().count(WM_CHAR), 0) << "case " << c.name << ": no character left over";
    }
  }
}

}  // namespace
