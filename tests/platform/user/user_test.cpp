// user_test.cpp - the window layer as a program sees it: classes, geometry, the
// queue and its loops, hooks, timers, keyboard translation, accelerators, double
// clicks and disabled windows. Menus are in menu_test.cpp.
//
// Each test runs a real headless session; a small window procedure records what
// it receives, and input goes in through the harness, as a user's would.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "kernel/records.h"
#include "kernel/session.h"
#include "qt/frames.h"
#include "testing/harness.h"
#include "tests/platform/user/spy.h"
#include "user/window.h"
#include "win16.h"

using platform::testing::Session;

namespace {

// A class name stays taken until UnregisterClass succeeds, and that call is refused while a window
// of the class exists. The steps go in that order: register, clash, create a window, fail to
// unregister, destroy it, then unregister.
TEST(WindowClass, RegisteringANameTwiceFails) {
  Session s;
  WNDCLASS wc = spyClass("DUP", 0);
  EXPECT_TRUE(RegisterClass(&wc));
  EXPECT_FALSE(RegisterClass(&wc));
  WNDCLASS other = spyClass("dup", CS_DBLCLKS);  // names compare without case
  EXPECT_FALSE(RegisterClass(&other));

  WNDCLASS got{};
  ASSERT_TRUE(GetClassInfo(s.instance(), "DUP", &got));
  WNDPROC gotProc = got.lpfnWndProc, wantProc = wc.lpfnWndProc;  // packed fields: no references
  EXPECT_EQ(gotProc, wantProc);

  // This window is what holds the class: the first UnregisterClass below has to fail because of
  // it, and the second succeeds once it is destroyed.
  HWND h = CreateWindow("DUP", "x", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, 0, 0, s.instance(), nullptr);
  ASSERT_TRUE(h);
  EXPECT_FALSE(UnregisterClass("DUP", s.instance())) << "a class with windows stays";
  DestroyWindow(h);
  EXPECT_TRUE(UnregisterClass("DUP", s.instance()));
  // With the class gone the name is free again, so the very record that was refused as a duplicate
  // now registers.
  EXPECT_TRUE(RegisterClass(&wc));
  EXPECT_EQ(CreateWindow("NOSUCH", "x", WS_OVERLAPPED, 0, 0, 10, 10, 0, 0, s.instance(), nullptr), 0);
}

// A program sizes its window by adding the frame, caption and menu metrics to the client area it
// wants. The test does the same sum and expects exactly that client area back, so the metrics and
// the real layout must agree to the pixel.
TEST(WindowGeometry, SizedByTheMetricsTheClientIsExactlyAsAsked) {
  Session s;
  registerSpy("GEO");
  struct Case {
    const char* name;
    bool menu;
  } cases[] = {{"without menu", false}, {"with menu", true}};
  for (const Case& c : cases) {
    HMENU m = 0;
    if (c.menu) {
      m = CreateMenu();
      AppendMenu(m, MF_STRING, 1, "&Start");
    }
    // The frame counts twice, left and right, around a client 312 wide. The height below adds one
    // caption and, in the menu case, one menu bar to two frames and 168.
    int cx = 2 * GetSystemMetrics(SM_CXFRAME) + 312;
    int cy = GetSystemMetrics(SM_CYCAPTION) + (c.menu ? GetSystemMetrics(SM_CYMENU) : 0) +
             2 * GetSystemMetrics(SM_CYFRAME) + 168;
    // The sums are int while window coordinates are 16 bits wide, hence the explicit narrowing.
    // The menu must be passed here, at creation, for its bar to be part of the first layout.
    HWND h = CreateWindow("GEO", "g", WS_OVERLAPPEDWINDOW, 40, 30, int16_t(cx), int16_t(cy), 0, m,
                          s.instance(), nullptr);
    ASSERT_TRUE(h) << "case " << c.name;
    RECT rc, rw;
    GetClientRect(h, &rc);
    GetWindowRect(h, &rw);
    EXPECT_EQ(rc.right, 312) << "case " << c.name;
    EXPECT_EQ(rc.bottom, 168) << "case " << c.name;
    EXPECT_EQ(rw.right - rw.left, cx) << "case " << c.name;
    POINT p{0, 0};
    ClientToScreen(h, &p);
    // The client starts one frame in from the window's left edge at 40. Vertically it starts at 30
    // plus one frame, the caption and the menu bar if there is one.
    EXPECT_EQ(p.x, 40 + GetSystemMetrics(SM_CXFRAME)) << "case " << c.name;
    EXPECT_EQ(p.y, 30 + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) +
                       (c.menu ? GetSystemMetrics(SM_CYMENU) : 0))
        << "case " << c.name;
    // p still holds the client's origin in screen coordinates, so turning it back has to give 0,
    // 0.
    ScreenToClient(h, &p);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
    // The layer's own record is checked too: its drawing surface has the size of the client, not
    // of the whole window.
    platform::Window* w = platform::findWindow(h);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->surface.width, 312) << "case " << c.name;
    EXPECT_EQ(w->surface.height, 168) << "case " << c.name;
    DestroyWindow(h);
  }
  // If the menu bar had no height, both cases above would do the same sum and the menu case would
  // prove nothing.
  EXPECT_GT(GetSystemMetrics(SM_CYMENU), 10);
  EXPECT_GT(GetSystemMetrics(SM_CXSCREEN), 0);
}

// WM_MOVE and WM_SIZE speak of the client area, while MoveWindow takes the outer rectangle. The
// expected values are therefore read back through ClientToScreen and GetClientRect instead of
// being taken from 50, 60, 300 and 200.
TEST(WindowGeometry, MoveWindowReportsTheClientOriginAndSize) {
  Session s;
  registerSpy("MOV");
  HWND h = CreateWindow("MOV", "m", WS_OVERLAPPEDWINDOW, 10, 10, 200, 150, 0, 0, s.instance(), nullptr);
  // Creation may log moves and sizes of its own, and find returns the earliest match, so the log
  // is emptied first. clear leaves the flags and the copied creation record as they are.
  spy().clear();
  MoveWindow(h, 50, 60, 300, 200, FALSE);
  POINT origin{0, 0};
  ClientToScreen(h, &origin);
  RECT rc;
  GetClientRect(h, &rc);
  EXPECT_EQ(spy().find(WM_MOVE)->lParam, MAKELONG(origin.x, origin.y));
  EXPECT_EQ(spy().find(WM_SIZE)->lParam, MAKELONG(rc.right, rc.bottom));

  spy().clear();
  MoveWindow(h, 50, 60, 300, 200, FALSE);
  EXPECT_EQ(spy().count(WM_MOVE) + spy().count(WM_SIZE), 0) << "nothing changed, nothing reported";
}

// Follows a parent and its child from creation to destruction: links, words, counters, and the
// order in which the two hear of their end.
TEST(Window, CreationAndDestructionMessagesAndCounters) {
  Session s;
  registerSpy("LIFE");
  int before = s.counters().windows;
  HWND top = CreateWindow("LIFE", "Title", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, 0, 0, s.instance(), nullptr);
  // For a child window the menu argument carries its id instead, which is why 77 comes back from
  // GWW_ID below.
  HWND kid =
      CreateWindow("LIFE", "", WS_CHILD | WS_VISIBLE, 5, 5, 50, 20, top, (HMENU)77, s.instance(), nullptr);
  ASSERT_TRUE(top && kid);
  EXPECT_EQ(s.counters().windows, before + 2);
  EXPECT_EQ(GetParent(kid), top);
  EXPECT_TRUE(IsChild(top, kid));
  EXPECT_EQ(GetWindowWord(kid, GWW_ID), 77);
  EXPECT_EQ(GetWindowWord(top, GWW_HINSTANCE), s.instance());
  EXPECT_EQ(s.windowText(top), "Title");
  EXPECT_EQ(FindWindow("LIFE", "Title"), top);
  // The spy keeps a copy of the latest WM_CREATE record, which is the child's because it was
  // created second: parent top, width 50.
  ASSERT_TRUE(spy().gotCreate);
  EXPECT_EQ(spy().created.hwndParent, top);
  EXPECT_EQ(spy().created.cx, 50);
  EXPECT_EQ(std::string(spy().created.lpszClass), "LIFE");

  spy().clear();
  // Destroying the parent takes the child with it, so a single call brings the window counter back
  // by two.
  DestroyWindow(top);
  EXPECT_FALSE(IsWindow(top));
  EXPECT_FALSE(IsWindow(kid));
  EXPECT_EQ(s.counters().windows, before);
  // The parent hears WM_DESTROY first; WM_NCDESTROY comes last, from the child up.
  std::vector<std::pair<HWND, UINT>> order;
  for (auto& m : spy().log)
    if (m.message == WM_DESTROY || m.message == WM_NCDESTROY) order.push_back({m.hwnd, m.message});
  // WM_DESTROY travels down while the children still exist, and WM_NCDESTROY comes back up. A
  // parent can thus still reach its children in WM_DESTROY, and its own WM_NCDESTROY is the last
  // message of the four.
  std::vector<std::pair<HWND, UINT>> want = {
      {top, WM_DESTROY}, {kid, WM_DESTROY}, {kid, WM_NCDESTROY}, {top, WM_NCDESTROY}};
  EXPECT_EQ(order, want);
  EXPECT_EQ(SendMessage(top, WM_USER, 0, 0), 0) << "a destroyed window answers nothing";
  EXPECT_FALSE(PostMessage(top, WM_USER, 0, 0));
}

// SpyProc answers WM_CREATE with -1 when refuseCreate is set. CreateWindow must then return 0 and
// leave no half-made window in the counter.
TEST(Window, RefusingCreationFailsCreateWindow) {
  Session s;
  registerSpy("NO");
  spy().refuseCreate = true;
  int before = s.counters().windows;
  EXPECT_EQ(CreateWindow("NO", "", WS_OVERLAPPED, 0, 0, 10, 10, 0, 0, s.instance(), nullptr), 0);
  EXPECT_EQ(s.counters().windows, before);
}

TEST(Window, ComingIntoViewItIsErasedAtOnceAndPaintedInItsTurn) {
  Session s;
  HBRUSH grey = CreateSolidBrush(RGB(128, 128, 128));
  WNDCLASS wc = spyClass("SHOWN", 0);
  // A brush of known colour replaces the system colour that spyClass sets, so that the erased
  // background can be recognised by its pixel.
  wc.hbrBackground = grey;
  RegisterClass(&wc);
  HWND h = CreateWindow("SHOWN", "s", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, 0, 0, s.instance(), nullptr);
  ASSERT_TRUE(h);
  // The window was created hidden. From here the log holds what showing it causes, before any
  // message loop has run.
  spy().clear();
  ShowWindow(h, SW_SHOWNORMAL);
  // The first picture of the window on the desktop is the erased one.
  EXPECT_EQ(spy().count(WM_ERASEBKGND), 1);
  EXPECT_EQ(spy().count(WM_PAINT), 0);
  // RGB(128, 128, 128) is 0x80 in each channel, so the grey is on the surface although WM_PAINT
  // has not been delivered yet.
  EXPECT_EQ(s.pixel(h, 10, 10), 0x808080u);
  MSG m;
  while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) DispatchMessage(&m);
  EXPECT_EQ(spy().count(WM_PAINT), 1);
  EXPECT_EQ(spy().count(WM_ERASEBKGND), 1) << "the paint erases nothing again";
  // The class still names the grey brush as its background, so the window goes before the brush
  // does.
  DestroyWindow(h);
  DeleteObject(grey);
}

// The four messages are set up in the reverse of the order expected, timer first and post last.
// The result can therefore come only from the queue's priorities, not from the order of arrival.
TEST(Queue, PostedThenInputThenPaintThenTimer) {
  Session s;
  registerSpy("ORD");
  HWND h =
      CreateWindow("ORD", "o", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, 0, 0, s.instance(), nullptr);
  SetFocus(h);
  // Drain what creation left behind (the first paint).
  MSG m;
  while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) DispatchMessage(&m);
  SetTimer(h, 1, 10, nullptr);
  // 20 ms against a period of 10 makes the timer due before anything else is waiting, and still it
  // has to come out last.
  s.advance(20);
  InvalidateRect(h, nullptr, TRUE);
  s.keyDown('A');
  PostMessage(h, WM_USER + 5, 0, 0);

  std::vector<UINT> got;
  // The count is tested first, so no fifth GetMessage is made, which could wait for a message.
  // There is no TranslateMessage either, as the key would then add a WM_CHAR to the list.
  for (int i = 0; i < 4 && GetMessage(&m, 0, 0, 0); ++i) {
    got.push_back(m.message);
    // Dispatching matters for the order: DefWindowProc validates the window on WM_PAINT. Left
    // invalid, the window would yield WM_PAINT again ahead of the timer.
    DispatchMessage(&m);
  }
  std::vector<UINT> want = {WM_USER + 5, WM_KEYDOWN, WM_PAINT, WM_TIMER};
  EXPECT_EQ(got, want);
}

// A sent message runs the window procedure inside the call and brings back its answer. A posted
// one reaches the log only when the loop dispatches it.
TEST(Queue, SendCallsAtOncePostWaitsForTheLoop) {
  Session s;
  registerSpy("SND");
  HWND h = CreateWindow("SND", "", WS_OVERLAPPED, 0, 0, 10, 10, 0, 0, s.instance(), nullptr);
  spy().clear();
  spy().answer = 42;
  EXPECT_EQ(SendMessage(h, WM_USER + 1, 7, 8), 42);
  ASSERT_EQ(spy().count(WM_USER + 1), 1);
  PostMessage(h, WM_USER + 2, 0, 0);
  EXPECT_EQ(spy().count(WM_USER + 2), 0);
  // The quit is requested while WM_USER+2 still waits. The posted message must come out first, and
  // then GetMessage returns false with the exit code 3 in wParam.
  PostQuitMessage(3);
  MSG m;
  ASSERT_TRUE(GetMessage(&m, 0, 0, 0));
  EXPECT_EQ(m.message, WM_USER + 2);
  DispatchMessage(&m);
  EXPECT_EQ(spy().count(WM_USER + 2), 1);
  EXPECT_FALSE(GetMessage(&m, 0, 0, 0));
  EXPECT_EQ(m.message, WM_QUIT);
  EXPECT_EQ(m.wParam, 3);
}

// The message-filter chain: each hook sees the message and passes it on.
std::vector<std::string> hookLog;
// Each holds what SetWindowsHook returned when its hook went in, that is, the hook to call next.
// DefHookProc takes the address of the variable, so both must outlive the hooks and are kept at
// file level.
HOOKPROC nextOfFirst, nextOfSecond;
// Logs its name, the code and the message number, then returns whatever the rest of the chain
// answers. The MSG arrives as a far pointer packed into l.
DWORD FAR PASCAL FirstHook(int16_t code, WPARAM w, LPARAM l) {
  const MSG* m = static_cast<const MSG*>(FARPTR(l));
  hookLog.push_back("first " + std::to_string(code) + " " + std::to_string(m->message));
  return DefHookProc(code, w, l, &nextOfFirst);
}
// Passes the message on before giving its own verdict and drops the chain's answer. FirstHook
// therefore still sees WM_USER+9, although this hook then claims it.
DWORD FAR PASCAL SecondHook(int16_t code, WPARAM w, LPARAM l) {
  const MSG* m = static_cast<const MSG*>(FARPTR(l));
  hookLog.push_back("second " + std::to_string(code) + " " + std::to_string(m->message));
  DefHookProc(code, w, l, &nextOfSecond);
  return m->message == WM_USER + 9;  // swallows this one
}

TEST(ModalLoop, HooksSeeEveryMessageAndTheOwnerHearsIdle) {
  Session s;
  registerSpy("OWN");
  HWND owner = CreateWindow("OWN", "", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, 0, 0, s.instance(), nullptr);
  HWND dlg = CreateWindow("OWN", "", WS_POPUP, 0, 0, 50, 50, owner, 0, s.instance(), nullptr);
  int hooks = s.counters().hooks;
  // The hook installed last is called first. The first call returns null because the chain was
  // empty, the second returns FirstHook.
  nextOfFirst = SetWindowsHook(WH_MSGFILTER, FirstHook);
  nextOfSecond = SetWindowsHook(WH_MSGFILTER, SecondHook);
  EXPECT_EQ(nextOfFirst, nullptr);
  EXPECT_EQ(nextOfSecond, FirstHook);
  EXPECT_EQ(s.counters().hooks, hooks + 2);
  MSG pending;
  while (PeekMessage(&pending, 0, 0, 0, PM_REMOVE)) DispatchMessage(&pending);
  spy().clear();
  hookLog.clear();

  bool done = false;
  // The steps are lined up beforehand because runModalLoop does not return until its condition
  // holds, and it is the third step that sets done.
  s.then([&] { PostMessage(dlg, WM_USER + 8, 0, 0); });
  s.then([&] {
    PostMessage(dlg, WM_USER + 9, 0, 0);
    PostMessage(dlg, WM_USER + 10, 0, 0);
  });
  s.then([&] { done = true; });
  // True means that the condition ended the loop; the next test gets false when a quit ends it.
  EXPECT_TRUE(platform::runModalLoop(owner, MSGF_DIALOGBOX, dlg, [&] { return done; }));

  // WM_USER is 1024, so 1032 to 1034 are WM_USER+8 to +10. Each message appears twice, newest hook
  // first, and 0 is the code given to runModalLoop as MSGF_DIALOGBOX.
  std::vector<std::string> want = {"second 0 1032", "first 0 1032",  "second 0 1033",
                                   "first 0 1033",  "second 0 1034", "first 0 1034"};
  EXPECT_EQ(hookLog, want);
  EXPECT_EQ(spy().count(WM_USER + 8), 1);
  EXPECT_EQ(spy().count(WM_USER + 9), 0) << "a hook that answers nonzero takes the message";
  EXPECT_EQ(spy().count(WM_USER + 10), 1);
  // While the modal loop has nothing to do it tells the owner, not the dialog: wParam gives the
  // kind of loop and the low word of lParam the dialog's handle.
  const SpyMsg* idle = spy().find(WM_ENTERIDLE);
  ASSERT_TRUE(idle);
  EXPECT_EQ(idle->hwnd, owner);
  EXPECT_EQ(idle->wParam, MSGF_DIALOGBOX);
  EXPECT_EQ(idle->lParam, MAKELONG(dlg, 0));

  EXPECT_TRUE(UnhookWindowsHook(WH_MSGFILTER, SecondHook));
  EXPECT_TRUE(UnhookWindowsHook(WH_MSGFILTER, FirstHook));
  EXPECT_EQ(s.counters().hooks, hooks);
}

// The condition here never holds, so the quit alone ends the loop. It has to be left for the next
// GetMessage with its exit code 5, or the program's main loop would go on running after the
// dialog.
TEST(ModalLoop, QuitEndsTheLoopAndStaysForTheOuterOne) {
  Session s;
  registerSpy("QL");
  HWND owner = CreateWindow("QL", "", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, 0, 0, s.instance(), nullptr);
  s.then([] { PostQuitMessage(5); });
  EXPECT_FALSE(platform::runModalLoop(owner, MSGF_DIALOGBOX, 0, [] { return false; }));
  MSG m;
  EXPECT_FALSE(GetMessage(&m, 0, 0, 0));
  EXPECT_EQ(m.wParam, 5);
}

int timerProcCalls = 0;
void FAR PASCAL CountTimer(HWND, UINT, WORD, DWORD) {
  ++timerProcCalls;
}

// The session's clock is moved on by hand with advance, so each check knows how many periods have
// passed. The first half polls a window's timer, the second lets DispatchMessage call a timer
// procedure.
TEST(Timer, FiresByTheClockOnceEachTimeAndStopsWhenKilled) {
  Session s;
  registerSpy("TIM");
  HWND h = CreateWindow("TIM", "", WS_OVERLAPPED, 0, 0, 10, 10, 0, 0, s.instance(), nullptr);
  int before = s.counters().timers;
  EXPECT_EQ(SetTimer(h, 7, 100, nullptr), 7);
  EXPECT_EQ(s.counters().timers, before + 1);
  MSG m;
  EXPECT_FALSE(PeekMessage(&m, h, WM_TIMER, WM_TIMER, PM_REMOVE)) << "not due yet";
  s.advance(250);  // more than two periods: still one WM_TIMER waiting
  ASSERT_TRUE(PeekMessage(&m, h, WM_TIMER, WM_TIMER, PM_REMOVE));
  EXPECT_EQ(m.wParam, 7);
  EXPECT_FALSE(PeekMessage(&m, h, WM_TIMER, WM_TIMER, PM_REMOVE));
  // The waiting message has been taken, so one more full period is enough to make the timer due
  // again.
  s.advance(100);
  EXPECT_TRUE(PeekMessage(&m, h, WM_TIMER, WM_TIMER, PM_REMOVE));
  EXPECT_TRUE(KillTimer(h, 7));
  EXPECT_EQ(s.counters().timers, before);
  s.advance(1000);
  EXPECT_FALSE(PeekMessage(&m, h, WM_TIMER, WM_TIMER, PM_REMOVE));
  EXPECT_FALSE(KillTimer(h, 7));

  // Without a window the id asked for does not count: the system chooses one and returns it, and
  // KillTimer needs that value later.
  WORD id = SetTimer(0, 0, 50, CountTimer);
  ASSERT_NE(id, 0);
  s.advance(60);
  ASSERT_TRUE(PeekMessage(&m, 0, WM_TIMER, WM_TIMER, PM_REMOVE));
  // A WM_TIMER with a procedure attached goes to that procedure on dispatch. No window is
  // involved, so without this call CountTimer would not run.
  DispatchMessage(&m);
  EXPECT_EQ(timerProcCalls, 1);
  KillTimer(0, id);
  EXPECT_EQ(GetTickCount(), platform::now());
}

TEST(Keyboard, TranslateMessageMakesTheCharacters) {
  Session s;
  registerSpy("KEY");
  HWND h =
      CreateWindow("KEY", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100, 0, 0, s.instance(), nullptr);
  SetFocus(h);
  // One key press and the character it should make. A message of 0 marks a key that makes none,
  // such as F1. Ctrl with a letter gives its place in the alphabet: 'N' is 78, less 64 is 14. Alt
  // turns the character into a WM_SYSCHAR.
  struct Case {
    const char* name;
    int vk;
    unsigned mods;
    UINT message;
    WPARAM ch;
  } cases[] = {
      {"Ctrl+N", 'N', Session::Ctrl, WM_CHAR, 14},       {"Ctrl+S", 'S', Session::Ctrl, WM_CHAR, 19},
      {"a", 'A', Session::None, WM_CHAR, 'a'},           {"Shift+A", 'A', Session::Shift, WM_CHAR, 'A'},
      {"digit", '7', Session::None, WM_CHAR, '7'},       {"space", VK_SPACE, Session::None, WM_CHAR, ' '},
      {"Enter", VK_RETURN, Session::None, WM_CHAR, 13},  {"Esc", VK_ESCAPE, Session::None, WM_CHAR, 27},
      {"Backspace", VK_BACK, Session::None, WM_CHAR, 8}, {"Tab", VK_TAB, Session::None, WM_CHAR, 9},
      {"Alt+F", 'F', Session::Alt, WM_SYSCHAR, 'f'},     {"F1", VK_F1, Session::None, 0, 0},
  };
  for (const Case& c : cases) {
    spy().clear();
    MSG m;
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) DispatchMessage(&m);
    spy().clear();
    s.key(c.vk, c.mods);
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
      // Translation posts the character as a further message, which a later turn of this same loop
      // picks up and dispatches. It has to happen while m still holds the key-down.
      TranslateMessage(&m);
      DispatchMessage(&m);
    }
    // Alt makes the key-down a system one. find returns the first match, so the wParam check also
    // shows that no separate key-down for Ctrl or Shift comes before the key itself.
    const SpyMsg* down = spy().find(c.mods == Session::Alt ? WM_SYSKEYDOWN : WM_KEYDOWN);
    ASSERT_TRUE(down) << "case " << c.name;
    EXPECT_EQ(down->wParam, c.vk) << "case " << c.name;
    EXPECT_EQ(down->hwnd, h) << "case " << c.name;
    if (c.message == 0) {
      EXPECT_EQ(spy().count(WM_CHAR) + spy().count(WM_SYSCHAR), 0) << "case " << c.name;
      continue;
    }
    const SpyMsg* ch = spy().find(c.message);
    ASSERT_TRUE(ch) << "case " << c.name;
    EXPECT_EQ(ch->wParam, c.ch) << "case " << c.name;
  }
}

// Two views of the keyboard: GetAsyncKeyState follows the input at once, while GetKeyState follows
// the messages the program has taken. A negative result means that the key is down, since the top
// bit is set.
TEST(Keyboard, KeyStateFollowsTheKeysAsEachMessageWasMade) {
  Session s;
  registerSpy("KS");
  HWND h =
      CreateWindow("KS", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100, 0, 0, s.instance(), nullptr);
  SetFocus(h);
  s.keyDown(VK_SHIFT, Session::Shift);
  s.keyDown(VK_F1);
  EXPECT_LT(GetAsyncKeyState(VK_F1), 0);
  s.keyUp(VK_F1);
  s.keyUp(VK_SHIFT);
  // The first key-down is taken while the later releases wait in the queue: the
  // state is that of the moment the key went down.
  MSG m;
  // The filter picks key-downs and leaves the releases queued. The first one taken is Shift's, the
  // second F1's.
  ASSERT_TRUE(PeekMessage(&m, 0, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
  EXPECT_LT(GetKeyState(VK_SHIFT), 0);
  ASSERT_TRUE(PeekMessage(&m, 0, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
  EXPECT_EQ(m.wParam, VK_F1);
  EXPECT_LT(GetKeyState(VK_F1), 0);
  while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) DispatchMessage(&m);
  // The loop above has taken the releases as well, so now the message-based state shows both keys
  // up.
  EXPECT_GE(GetKeyState(VK_F1), 0);
  EXPECT_GE(GetKeyState(VK_SHIFT), 0);
  EXPECT_GE(GetAsyncKeyState(VK_F1), 0);
}

// The second press becomes WM_LBUTTONDBLCLK when the class has CS_DBLCLKS and the press is both
// soon enough and near enough. Each of the last three cases breaks one of these conditions, and a
// plain second WM_LBUTTONDOWN is expected.
TEST(Mouse, DoubleClicksOnlyForClassesThatAskAndOnlyInTime) {
  Session s;
  WNDCLASS plain = spyClass("PLAIN", 0);
  WNDCLASS dbl = spyClass("DBL", CS_DBLCLKS);
  RegisterClass(&plain);
  RegisterClass(&dbl);
  struct Case {
    const char* name;
    const char* cls;
    uint32_t gap;
    int dx;
    UINT second;
  } cases[] = {
      {"asks, quick", "DBL", 100, 0, WM_LBUTTONDBLCLK},
      {"asks, too slow", "DBL", 600, 0, WM_LBUTTONDOWN},
      {"asks, moved away", "DBL", 100, 20, WM_LBUTTONDOWN},
      {"does not ask", "PLAIN", 100, 0, WM_LBUTTONDOWN},
  };
  for (const Case& c : cases) {
    HWND h = CreateWindow(c.cls, "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 200, 0, 0, s.instance(),
                          nullptr);
    MSG m;
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) DispatchMessage(&m);
    spy().clear();
    // This click is the first press of the pair. The second one follows after the case's gap,
    // shifted sideways by dx.
    s.click(h, 30, 40);
    s.advance(c.gap);
    s.mouseDown(h, 30 + c.dx, 40);
    s.mouseUp(h, 30 + c.dx, 40);
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) DispatchMessage(&m);
    std::vector<UINT> presses;
    // Moves, releases and the rest are left out, so exactly the two presses remain, in order.
    for (auto& e : spy().log)
      if (e.message == WM_LBUTTONDOWN || e.message == WM_LBUTTONDBLCLK) presses.push_back(e.message);
    ASSERT_EQ(presses.size(), 2u) << "case " << c.name;
    EXPECT_EQ(presses[0], WM_LBUTTONDOWN) << "case " << c.name;
    EXPECT_EQ(presses[1], c.second) << "case " << c.name;
    const SpyMsg* first = spy().find(WM_LBUTTONDOWN);
    EXPECT_EQ(first->lParam, MAKELONG(30, 40)) << "case " << c.name;
    EXPECT_EQ(first->wParam & MK_LBUTTON, MK_LBUTTON) << "case " << c.name;
    DestroyWindow(h);
  }
}

// With the capture set, a move over another window goes to the capturing one, with the position
// counted from that window's own client origin.
TEST(Mouse, CaptureGetsTheMouseWhereverItIsInItsOwnCoordinates) {
  Session s;
  registerSpy("CAP");
  HWND a =
      CreateWindow("CAP", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 200, 0, 0, s.instance(), nullptr);
  HWND b = CreateWindow("CAP", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 0, 200, 200, 0, 0, s.instance(),
                        nullptr);
  MSG m;
  while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) DispatchMessage(&m);
  SetCapture(a);
  EXPECT_EQ(GetCapture(), a);
  spy().clear();
  s.mouseMove(b, 10, 10);
  while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) DispatchMessage(&m);
  const SpyMsg* mv = spy().find(WM_MOUSEMOVE);
  ASSERT_TRUE(mv);
  EXPECT_EQ(mv->hwnd, a);
  POINT pa{0, 0}, pb{10, 10};
  ClientToScreen(a, &pa);
  ClientToScreen(b, &pb);
  // Both windows have the same style and lie 300 apart, so the point 10, 10 in b is 310, 10 as
  // seen from a, well outside a's client area.
  EXPECT_EQ(mv->lParam, MAKELONG(pb.x - pa.x, pb.y - pa.y));
  ReleaseCapture();
  EXPECT_EQ(GetCapture(), 0);
}

// Disabling a window also shuts off its children: the kid is not disabled itself, yet a click on
// it must not arrive while its owner is.
TEST(Input, ADisabledWindowGetsNoInput) {
  Session s;
  registerSpy("DIS");
  HWND owner =
      CreateWindow("DIS", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 200, 0, 0, s.instance(), nullptr);
  HWND kid = CreateWindow("DIS", "", WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, owner, 0, s.instance(), nullptr);
  MSG m;
  while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) DispatchMessage(&m);
  spy().clear();
  EnableWindow(owner, FALSE);
  EXPECT_FALSE(IsWindowEnabled(owner));
  EXPECT_EQ(spy().find(WM_ENABLE)->wParam, FALSE);
  s.click(owner, 100, 100);
  s.click(kid, 5, 5);
  while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) DispatchMessage(&m);
  EXPECT_EQ(spy().count(WM_LBUTTONDOWN), 0);

  EnableWindow(owner, TRUE);
  s.click(kid, 5, 5);
  while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) DispatchMessage(&m);
  // The log was not cleared after the two blocked clicks. A count of exactly one shows that they
  // were dropped and not kept until the window was enabled again.
  ASSERT_EQ(spy().count(WM_LBUTTONDOWN), 1);
  EXPECT_EQ(spy().find(WM_LBUTTONDOWN)->hwnd, kid);
}

TEST(Focus, SetFocusTellsBothWindowsInOrder) {
  Session s;
  registerSpy("FOC");
  HWND top =
      CreateWindow("FOC", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 200, 0, 0, s.instance(), nullptr);
  HWND a = CreateWindow("FOC", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, top, 0, s.instance(), nullptr);
  HWND b = CreateWindow("FOC", "", WS_CHILD | WS_VISIBLE, 60, 0, 50, 50, top, 0, s.instance(), nullptr);
  EXPECT_EQ(GetActiveWindow(), top);
  SetFocus(a);
  // Giving a the focus has logged messages of its own. They are cleared because the checks below
  // go by position in the log.
  spy().clear();
  // SetFocus returns the window that had the focus. The loser is told first, with the gainer in
  // wParam, then the gainer, with the loser in wParam.
  EXPECT_EQ(SetFocus(b), a);
  EXPECT_EQ(GetFocus(), b);
  ASSERT_GE(spy().log.size(), 2u);
  EXPECT_EQ(spy().log[0].hwnd, a);
  EXPECT_EQ(spy().log[0].message, WM_KILLFOCUS);
  EXPECT_EQ(spy().log[0].wParam, b);
  EXPECT_EQ(spy().log[1].hwnd, b);
  EXPECT_EQ(spy().log[1].message, WM_SETFOCUS);
  EXPECT_EQ(spy().log[1].wParam, a);
  // Keys go to the focus window.
  s.key('Q');
  MSG m;
  ASSERT_TRUE(PeekMessage(&m, 0, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
  EXPECT_EQ(m.hwnd, b);
}

TEST(DefWindowProc, CloseBoxAsksTheProgramAndClosingDestroys) {
  Session s;
  registerSpy("CLO");
  HWND h =
      CreateWindow("CLO", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100, 0, 0, s.instance(), nullptr);
  // SpyProc now answers WM_CLOSE itself. With keepOpen off the message reaches DefWindowProc, and
  // that is what destroys the window.
  spy().keepOpen = true;
  s.closeBox(h);
  MSG m;
  while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) DispatchMessage(&m);
  EXPECT_EQ(spy().count(WM_CLOSE), 1);
  EXPECT_TRUE(IsWindow(h)) << "the program said no";
  spy().keepOpen = false;
  s.closeBox(h);
  while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) DispatchMessage(&m);
  EXPECT_FALSE(IsWindow(h));
  // The handle is dead by now, so the answer is 0. A living window gets 1 for the same message, as
  // the next test shows.
  EXPECT_EQ(DefWindowProc(h, WM_QUERYENDSESSION, 0, 0), 0) << "no window, no answer";
}

TEST(DefWindowProc, TextAndMinimising) {
  Session s;
  registerSpy("TXT");
  HWND h = CreateWindow("TXT", "one", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100, 0, 0, s.instance(),
                        nullptr);
  SetWindowText(h, "Vellumate - Untitled");
  EXPECT_EQ(s.windowText(h), "Vellumate - Untitled");
  EXPECT_EQ(GetWindowTextLength(h), 20);
  char small[6];
  // The size includes the terminating zero: a buffer of 6 takes five characters, and the return
  // value counts just those.
  EXPECT_EQ(GetWindowText(h, small, sizeof small), 5);
  EXPECT_STREQ(small, "Vellu");
  platform::Window* w = platform::findWindow(h);
  ASSERT_TRUE(w && platform::qt::frameOf(w->hwnd));
  EXPECT_EQ(SendMessage(h, WM_QUERYENDSESSION, 0, 0), 1);
  // CloseWindow minimises and does not destroy, so the same handle can be restored below.
  CloseWindow(h);
  EXPECT_TRUE(IsIconic(h));
  ShowWindow(h, SW_RESTORE);
  EXPECT_FALSE(IsIconic(h));
  EXPECT_TRUE(IsWindowVisible(h));
}

}  // namespace

namespace {

// A program's window as a real run drives it: a cursor for every mouse move, a
// beep now and then. No log is kept here, so the test itself holds nothing.
int cursorsSet = 0;
// Returning TRUE for WM_SETCURSOR keeps DefWindowProc from choosing a cursor of its own. A button
// press beeps and then still gets its default handling.
LONG FAR PASCAL BusyProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_SETCURSOR) {
    SetCursor(LoadCursor(0, IDC_CROSS));
    ++cursorsSet;
    return TRUE;
  }
  if (m == WM_LBUTTONDOWN) MessageBeep(0);
  return DefWindowProc(h, m, w, l);
}

}  // namespace

TEST(RealRun, KeepsNoRecordsOfCursorsBeepsOrBoxes) {
  Session s;
  platform::installRecorder(nullptr);  // as in a run of the program itself
  WNDCLASS wc = spyClass("BUSY", 0);
  // BusyProc replaces the spy's procedure, whose log would otherwise grow with every message of
  // the 20000 rounds.
  wc.lpfnWndProc = BusyProc;
  RegisterClass(&wc);
  HWND h =
      CreateWindow("BUSY", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 200, 0, 0, s.instance(), nullptr);
  MSG m;
  for (int i = 0; i < 20000; ++i) {
    // x runs through 10 to 109 and y through 20 to 69, so each position differs from the one
    // before and every round is a real move.
    s.mouseMove(h, 10 + i % 100, 20 + i % 50);
    if (i % 1000 == 0) s.click(h, 5, 5);
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) DispatchMessage(&m);
  }
  // MessageBox does not return until it is answered, so the Enter that closes it has to be lined
  // up first.
  s.then([&] { s.key(VK_RETURN); });
  EXPECT_EQ(MessageBox(h, "Done", "Busy", MB_OK), IDOK);
  // A lower bound, because the clicks among the moves may ask for a cursor as well.
  EXPECT_GE(cursorsSet, 20000) << "every move reached the program";
  EXPECT_EQ(platform::recorder(), nullptr);
  DestroyWindow(h);
}

// The move comes from the desktop and not from a call by the program. The layer must still report
// it with WM_MOVE and use the new position from then on, also when it places a message box.
TEST(Geometry, AWindowTheDesktopMovesHearsOfItAndBoxesCentreOnItsNewPlace) {
  Session s;
  registerSpy("MOVED");
  HWND h = CreateWindow("MOVED", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 300, 200, 0, 0, s.instance(),
                        nullptr);
  MSG m;
  while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) DispatchMessage(&m);
  spy().clear();
  // 400, 300 is where the client area ends up, not the outer frame: both WM_MOVE and
  // ClientToScreen give these very numbers.
  s.moveByDesktop(h, 400, 300);
  while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) DispatchMessage(&m);
  const SpyMsg* moved = spy().find(WM_MOVE);
  ASSERT_TRUE(moved) << "the window was told of the move";
  EXPECT_EQ(moved->lParam, MAKELONG(400, 300));
  EXPECT_EQ(spy().count(WM_SIZE), 0) << "a move is not a resize";
  POINT origin{0, 0};
  ClientToScreen(h, &origin);
  EXPECT_EQ(origin.x, 400);
  EXPECT_EQ(origin.y, 300);
  RECT wr{}, box{};
  GetWindowRect(h, &wr);
  // The box exists only while MessageBox runs, so its rectangle is read from inside this step,
  // where it is the active window, before Enter closes it.
  s.then([&] {
    GetWindowRect(GetActiveWindow(), &box);
    s.key(VK_RETURN);
  });
  MessageBox(h, "Here", "Where", MB_OK);
  // Over the window where it is now (the old place is hundreds of pixels away).
  EXPECT_NEAR((box.left + box.right) / 2, (wr.left + wr.right) / 2, 16);
  // The centres may differ by up to 16 pixels in each direction, so the test does not depend on
  // exact rounding or frame sizes.
  EXPECT_NEAR((box.top + box.bottom) / 2, (wr.top + wr.bottom) / 2, 16);
  DestroyWindow(h);
}
