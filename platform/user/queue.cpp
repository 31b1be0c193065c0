// queue.cpp - the program's message queue and its loops: posted and input messages,
// WM_PAINT and WM_TIMER made on demand, sending and dispatching, DefWindowProc,
// the message-filter hooks, timers, the keyboard state, capture and cursor.
//
// Start with getNext(): every loop of the layer (GetMessage, runModalLoop, the loop
// of an open menu) takes its messages there, in the order posted, input, WM_QUIT,
// WM_PAINT, WM_TIMER, and runs the desktop's event loop when nothing is waiting.
#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <functional>
#include <vector>

#include "backend/backend.h"
#include "kernel/session.h"
#include "user/capture.h"
#include "user/internal.h"
#include "user/window.h"
#include "win16.h"

namespace platform {

namespace {

// The keyboard state twice: as the desktop reports it now (GetAsyncKeyState) and as it was
// when the input message being handled was made (GetKeyState).
struct KeyTable {
  std::array<uint8_t, 256> down{};
  // Flipped on each fresh press of Caps Lock or Num Lock; other keys leave it at 0.
  std::array<uint8_t, 256> toggled{};
};
KeyTable asyncKeys, syncKeys;

// An input message with the key state at the time it was queued. take() makes that state current
// when the message is removed, so GetKeyState() fits the message and not the moment it is handled.
struct InputMsg {
  MSG msg;
  KeyTable keys;
  bool hasTyped = false;  // a key press from the keyboard, which says what it typed
  TypedText typed;
};

std::deque<MSG> posted;
std::deque<InputMsg> input;
// WM_QUIT is a flag, not a queue entry, so it comes out only after the posted and input messages
// that fit the filter.
bool quitPosted = false;
int16_t quitCode = 0;

// What GetMessageTime() and GetMessagePos() report.
MSG lastTaken{};
// The key press last taken from the input queue and what it typed, for
// TranslateMessage; a key message the program posted itself has none.
MSG lastKeyTaken{};
bool lastKeyTyped = false;
TypedText lastTyped;
int sendDepth = 0;
// Set while runMenuLoop() runs, so that getNext(), which that loop calls itself, does not start
// another one.
bool inMenuLoop = false;

// `due` is a time on the now() clock, which wraps around, so it is compared by signed difference
// and not with <.
struct Timer {
  HWND hwnd;
  WORD id;
  WORD elapse;
  TIMERPROC proc;
  uint32_t due;
};
std::vector<Timer> timers;
// Ids for timers without a window. 0 is skipped because SetTimer() returns it for failure.
WORD nextTimerId = 1;

std::vector<HOOKPROC> msgFilterHooks;  // the last installed is called first

HWND capture = 0;
HCURSOR currentCursor = 0;
// The cursor is visible while this is 0 or more.
int cursorShowCount = 0;

// The last button press that did not become a double-click, kept for classifyButtonDown().
struct LastPress {
  HWND hwnd = 0;
  UINT message = 0;
  int x = 0, y = 0;
  uint32_t time = 0;
  bool valid = false;
} lastPress;

// Keyboard access to the menu bar after Alt alone: the window whose bar waits for
// a mnemonic letter.
HWND menuArmed = 0;
// Alt went down and DefWindowProc has seen no other key press since; releasing it then arms the
// menu bar.
bool altAlone = false;

bool isKeyMessage(UINT m) {
  return m >= WM_KEYFIRST && m <= WM_KEYLAST;
}
bool isMouseMessage(UINT m) {
  return m >= WM_MOUSEFIRST && m <= WM_MOUSELAST;
}

// A window filter also lets through messages for that window's descendants. A range of 0 to 0
// means no range.
bool matches(const MSG& m, HWND filter, UINT lo, UINT hi) {
  if (filter && m.hwnd != filter && !IsChild(filter, m.hwnd)) return false;
  if (lo == 0 && hi == 0) return true;
  return m.message >= lo && m.message <= hi;
}

bool inRange(UINT msg, UINT lo, UINT hi) {
  return (lo == 0 && hi == 0) || (msg >= lo && msg <= hi);
}

MSG makeMsg(HWND h, UINT m, WPARAM w, LPARAM l) {
  MSG msg{};
  msg.hwnd = h;
  msg.message = m;
  msg.wParam = w;
  msg.lParam = l;
  msg.time = now();
  msg.pt = backend::cursorPos();
  return msg;
}

// While the bar waits after Alt alone, keys choose a popup instead of going on.
bool armedMenuTakes(const MSG& m) {
  if (!menuArmed) return false;
  if (!IsWindow(menuArmed)) {
    menuArmed = 0;
    return false;
  }
  // A click disarms the bar but is still delivered; mere movement leaves the bar waiting.
  if (isMouseMessage(m.message) && m.message != WM_MOUSEMOVE) {
    menuArmed = 0;
    return false;
  }
  if (!isKeyMessage(m.message) || topLevelOf(m.hwnd) != menuArmed) return false;
  // Releases and characters are swallowed without disarming, so letting go of a key does not end
  // the wait.
  if (m.message == WM_KEYUP || m.message == WM_SYSKEYUP || m.message == WM_CHAR || m.message == WM_SYSCHAR)
    return true;
  // Any other key press ends the wait, whatever it does next, so the bar is remembered here before
  // it is disarmed.
  HWND bar = menuArmed;
  menuArmed = 0;
  WPARAM vk = m.wParam;
  if (vk == VK_ESCAPE || vk == VK_MENU || vk == VK_F10) return true;
  if (vk == VK_RETURN || vk == VK_DOWN || vk == VK_UP || vk == VK_LEFT || vk == VK_RIGHT) {
    backend::openMenuBarPopup(bar, 0, true);
    return true;
  }
  if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) {
    // The letter goes on in lower case as an SC_KEYMENU command, which DefWindowProc hands to
    // keyMenu(): the F key arrives there as 'f'.
    SendMessage(bar, WM_SYSCOMMAND, SC_KEYMENU, MAKELONG(vk >= 'A' && vk <= 'Z' ? vk - 'A' + 'a' : vk, 0));
    return true;
  }
  return true;
}

// Keys typed ahead go to the window that has the focus when the program takes
// them: a Tab before them may have moved it on, a dialog closed in between may
// have handed it back to its owner.
HWND keyboardTarget(HWND typedFor) {
  if (HWND f = GetFocus()) return f;
  if (HWND a = GetActiveWindow()) return a;
  return typedFor;
}

// Takes the next message without waiting. Returns false when there is none.
bool take(MSG& out, HWND filter, UINT lo, UINT hi, bool remove) {
  for (auto it = posted.begin(); it != posted.end(); ++it) {
    if (!matches(*it, filter, lo, hi)) continue;
    out = *it;
    if (remove) posted.erase(it);
    return true;
  }
  for (auto it = input.begin(); it != input.end();) {
    if (isKeyMessage(it->msg.message)) it->msg.hwnd = keyboardTarget(it->msg.hwnd);
    if (!IsWindow(it->msg.hwnd) || !acceptsInput(it->msg.hwnd)) {
      it = input.erase(it);
      continue;
    }
    if (!matches(it->msg, filter, lo, hi)) {
      ++it;
      continue;
    }
    out = it->msg;
    if (!remove) return true;
    syncKeys = it->keys;
    if (out.message == WM_KEYDOWN || out.message == WM_SYSKEYDOWN) {
      // Alt held with another key (an accelerator such as Alt+Backspace takes it
      // before any window sees it) is no press of Alt alone.
      if (out.wParam != VK_MENU) altAlone = false;
      lastKeyTaken = out;
      lastKeyTyped = it->hasTyped;
      lastTyped = it->typed;
    }
    input.erase(it);
    if (armedMenuTakes(out)) {
      it = input.begin();
      continue;
    }
    if (isMouseMessage(out.message) && !capture) {
      SendMessage(out.hwnd, WM_SETCURSOR, out.hwnd, MAKELONG(1 /* HTCLIENT */, out.message));
    }
    if (out.message == WM_LBUTTONDOWN || out.message == WM_RBUTTONDOWN || out.message == WM_MBUTTONDOWN ||
        out.message == WM_LBUTTONDBLCLK) {
      HWND top = topLevelOf(out.hwnd);
      if (top && top != GetActiveWindow() && IsWindowEnabled(top)) SetActiveWindow(top);
    }
    return true;
  }
  if (quitPosted && filter == 0 && inRange(WM_QUIT, lo, hi)) {
    out = makeMsg(0, WM_QUIT, static_cast<WPARAM>(quitCode), 0);
    if (remove) quitPosted = false;
    return true;
  }
  if (inRange(WM_PAINT, lo, hi)) {
    auto consider = [&](HWND h) -> bool {
      Window* w = findWindow(h);
      if (!w || w->update.empty() || !IsWindowVisible(h)) return false;
      if (filter && h != filter && !IsChild(filter, h)) return false;
      out = makeMsg(h, WM_PAINT, 0, 0);
      return true;
    };
    std::function<bool(HWND)> walk = [&](HWND h) -> bool {
      if (consider(h)) return true;
      for (HWND c : childWindows(h))
        if (walk(c)) return true;
      return false;
    };
    for (HWND top : topLevelWindows())
      if (walk(top)) return true;
  }
  if (inRange(WM_TIMER, lo, hi)) {
    uint32_t t = now();
    for (auto& tm : timers) {
      if (int32_t(t - tm.due) < 0) continue;
      if (filter && tm.hwnd != filter && !IsChild(filter, tm.hwnd)) continue;
      out =
          makeMsg(tm.hwnd, WM_TIMER, tm.id, tm.proc ? MAKEFARPTR(reinterpret_cast<const void*>(tm.proc)) : 0);
      if (remove) tm.due = t + std::max<WORD>(tm.elapse, 1);
      return true;
    }
  }
  return false;
}

// Milliseconds until the earliest timer, 0 if one is overdue. -1 means no timer limits the wait:
// there is none, or the clock is driven by hand.
int msUntilNextTimer() {
  if (timers.empty() || manualClock()) return -1;
  uint32_t t = now();
  int best = -1;
  for (auto& tm : timers) {
    int d = std::max(0, int32_t(tm.due - t));
    if (best < 0 || d < best) best = d;
  }
  return best;
}

void runMenuLoop();

// The heart of every loop. Returns 1 with a message, 0 with WM_QUIT, -1 when
// stop() became true while waiting.
int getNext(MSG& m, HWND filter, UINT lo, UINT hi, int msgf, HWND idleOwner, HWND dialog,
            const std::function<bool()>* stop) {
  backend::pumpEvents();
  backend::finishClosedMenu();
  for (;;) {
    // Tested on every pass before a message is taken, so once the condition holds, what is still
    // queued stays for the outer loop.
    if (stop && (*stop)()) return -1;
    // An open menu takes over whichever loop is running; that loop resumes when the menu has
    // closed.
    if (!inMenuLoop && backend::menuOpen()) {
      runMenuLoop();
      continue;
    }
    if (take(m, filter, lo, hi, true)) {
      lastTaken = m;
      return m.message == WM_QUIT ? 0 : 1;
    }
    // Nothing waits: tell the owner, let the harness act, then wait for the desktop.
    if (idleOwner && IsWindow(idleOwner)) {
      SendMessage(idleOwner, WM_ENTERIDLE, static_cast<WPARAM>(msgf), MAKELONG(dialog, 0));
      // The WM_ENTERIDLE handler may have ended the dialog or menu, or posted something. Both are
      // checked before waiting, or the loop would sleep with work at hand.
      if (stop && (*stop)()) return -1;
      // Only a peek: the next pass checks the stop condition and the menu first and then takes the
      // message.
      if (take(m, filter, lo, hi, false)) continue;
    }
    if (callIdleHandler(msgf)) {
      backend::finishClosedMenu();
      continue;
    }
    backend::waitForEvents(msUntilNextTimer());
    backend::finishClosedMenu();
  }
}

// The loop of an open menu: runs while any of the layer's menus is showing.
void runMenuLoop() {
  inMenuLoop = true;
  HWND owner = backend::menuOwner();
  std::function<bool()> closed = [] { return !backend::menuOpen(); };
  for (;;) {
    MSG m;
    int r = getNext(m, 0, 0, 0, MSGF_MENU, owner, 0, &closed);
    if (r < 0) break;
    if (r == 0) {
      // take() has cleared the quit flag, so it is set again for the loop outside the menu.
      PostQuitMessage(static_cast<int16_t>(m.wParam));
      break;
    }
    if (CallMsgFilter(&m, MSGF_MENU)) continue;
    if (isKeyMessage(m.message) && backend::menuOpen()) {
      // Keys typed or posted while the menu is open are the menu's.
      trace("menu loop: key message %04x %04x for the open menu", m.message, m.wParam);
      // Only presses reach the menu. Releases and characters are dropped, so they do not end up in
      // the window behind it.
      if (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) backend::keyToOpenMenu(m.wParam);
      continue;
    }
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
  // Has to be cleared on every way out, or getNext() would never run a menu loop again.
  inMenuLoop = false;
  backend::finishClosedMenu();
}

// Gives the character of a key as on a US keyboard, or 0 if it has none. TranslateMessage() uses
// it where no keyboard layout supplied the text.
char charForKey(WPARAM vk, bool shift, bool ctrl, bool caps) {
  if (vk >= 'A' && vk <= 'Z') {
    if (ctrl) return static_cast<char>(vk - 'A' + 1);
    // Shift and Caps Lock cancel each other out: both together give a lower-case letter.
    bool upper = shift != caps;
    return static_cast<char>(upper ? vk : vk - 'A' + 'a');
  }
  if (ctrl) {
    if (vk == VK_RETURN) return 10;
    if (vk == VK_BACK) return 127;
    if (vk == 0xDB) return 27;  // Ctrl+[
    return 0;
  }
  // The string holds the shifted digits in the order 0 to 9, so Shift+2 picks index 2, '@'.
  if (vk >= '0' && vk <= '9') return shift ? ")!@#$%^&*("[vk - '0'] : static_cast<char>(vk);
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return static_cast<char>('0' + vk - VK_NUMPAD0);
  switch (vk) {
    case VK_SPACE:
      return ' ';
    case VK_RETURN:
      return 13;
    case VK_ESCAPE:
      return 27;
    case VK_BACK:
      return 8;
    case VK_TAB:
      return 9;
    case VK_MULTIPLY:
      return '*';
    case VK_ADD:
      return '+';
    case VK_SUBTRACT:
      return '-';
    case VK_DECIMAL:
      return '.';
    case VK_DIVIDE:
      return '/';
    case 0xBA:
      return shift ? ':' : ';';
    case 0xBB:
      return shift ? '+' : '=';
    case 0xBC:
      return shift ? '<' : ',';
    case 0xBD:
      return shift ? '_' : '-';
    case 0xBE:
      return shift ? '>' : '.';
    case 0xBF:
      return shift ? '?' : '/';
    case 0xC0:
      return shift ? '~' : '`';
    case 0xDB:
      return shift ? '{' : '[';
    case 0xDC:
      return shift ? '|' : '\\';
    case 0xDD:
      return shift ? '}' : ']';
    case 0xDE:
      return shift ? '"' : '\'';
    default:
      return 0;
  }
}

// Returns the character after the first single '&', with A to Z lowered, or 0 if there is none.
// "&&" is a literal ampersand and is stepped over: "Save && E&xit" gives 'x'. An '&' at the very
// end is ignored.
int mnemonicOf(const std::string& text) {
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    char c = text[i + 1];
    return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : static_cast<unsigned char>(c);
  }
  return 0;
}

// SC_KEYMENU: Alt with a letter opens the popup (or chooses the command) of the
// menu bar item with that mnemonic; Alt alone makes the bar wait for one.
void keyMenu(HWND hwnd, int ch) {
  HWND top = topLevelOf(hwnd);
  HMENU bar = GetMenu(top);
  MenuRec* rec = findMenu(bar);
  if (!rec) return;
  // Handled before the search, because mnemonicOf() also returns 0 for an item without a mnemonic
  // and would match.
  if (ch == 0) {
    menuArmed = top;
    return;
  }
  if (ch >= 'A' && ch <= 'Z') ch = ch - 'A' + 'a';
  for (size_t i = 0; i < rec->items.size(); ++i) {
    const MenuItemRec& it = rec->items[i];
    if (mnemonicOf(it.text) != ch) continue;
    // A disabled item ends the search with a beep; a later item with the same letter is not tried.
    if (it.flags & (MF_GRAYED | MF_DISABLED)) break;
    if (it.flags & MF_POPUP) {
      backend::openMenuBarPopup(top, static_cast<int>(i), true);
    } else {
      // A command directly on the bar opens no popup, so the owner gets its WM_INITMENU here,
      // before the command is posted.
      SendMessage(top, WM_INITMENU, bar, 0);
      PostMessage(top, WM_COMMAND, it.id, 0);
    }
    return;
  }
  MessageBeep(0);
}

}  // namespace

// --- seams for the other modules -------------------------------------------------------

void postInput(const MSG& msg, const TypedText* typed) {
  MSG m = msg;
  if (!IsWindow(m.hwnd) || !acceptsInput(m.hwnd)) return;
  m.time = now();
  // Whether a press is a double-click is settled on arrival, by arrival time, so a program slow to
  // fetch messages does not change the result.
  if (m.message == WM_LBUTTONDOWN || m.message == WM_RBUTTONDOWN || m.message == WM_MBUTTONDOWN)
    m.message = classifyButtonDown(m.hwnd, m.message, static_cast<int16_t>(LOWORD(m.lParam)),
                                   static_cast<int16_t>(HIWORD(m.lParam)), m.time);
  InputMsg in;
  in.msg = m;
  // The state is copied as it stands, so a key's own change must go through setKeyState() before
  // its message is queued.
  in.keys = asyncKeys;
  if (typed) {
    in.hasTyped = true;
    in.typed = *typed;
  }
  input.push_back(std::move(in));
}

// Decides whether a press completes a double-click: the window class asks for them, and the same
// button was pressed in the same window within 500 ms and 4 units each way. Presses at (10,10) and
// 400 ms later at (13,9) qualify.
UINT classifyButtonDown(HWND hwnd, UINT down, int x, int y, uint32_t t) {
  Window* w = findWindow(hwnd);
  bool wants = w && w->cls && (w->cls->style & CS_DBLCLKS);
  bool dbl = wants && lastPress.valid && lastPress.hwnd == hwnd && lastPress.message == down &&
             (t - lastPress.time) <= GetDoubleClickTime() && std::abs(x - lastPress.x) <= 4 &&
             std::abs(y - lastPress.y) <= 4;
  if (dbl) {
    lastPress.valid = false;  // a third press starts over
    // The distance from press to double-click message is the same for all three buttons, so the
    // left button's serves for each.
    return down + (WM_LBUTTONDBLCLK - WM_LBUTTONDOWN);
  }
  lastPress = LastPress{hwnd, down, x, y, t, true};
  return down;
}

void setKeyState(int vk, bool down) {
  if (vk <= 0 || vk > 255) return;
  // Only the change from up to down flips a lock, so auto-repeat of a held key does not.
  if (down && !asyncKeys.down[vk] && (vk == VK_CAPITAL || vk == VK_NUMLOCK)) asyncKeys.toggled[vk] ^= 1;
  asyncKeys.down[vk] = down ? 1 : 0;
}

// Brings GetKeyState() up to the current keyboard without a message being taken.
void keyStateSettled() {
  syncKeys = asyncKeys;
}

bool isKeyDown(int vk) {
  return vk > 0 && vk < 256 && asyncKeys.down[vk];
}

HWND captureWindow() {
  return IsWindow(capture) ? capture : 0;
}

// True if the window and each of its ancestors up to the top-level window is enabled. Disabling a
// dialog's owner thus cuts off input to the owner's controls as well.
bool acceptsInput(HWND hwnd) {
  Window* w = findWindow(hwnd);
  while (w) {
    if (!w->enabled) return false;
    if (!(w->style & WS_CHILD)) return true;
    w = findWindow(w->parent);
  }
  return false;
}

// Removes what still refers to a window: its messages, timers, capture, menu waiting and
// double-click memory. Without this a later window that got the same handle could inherit them.
void forgetWindowMessages(HWND hwnd) {
  auto gone = [hwnd](const MSG& m) { return m.hwnd == hwnd; };
  posted.erase(std::remove_if(posted.begin(), posted.end(), gone), posted.end());
  input.erase(
      std::remove_if(input.begin(), input.end(), [hwnd](const InputMsg& m) { return m.msg.hwnd == hwnd; }),
      input.end());
  size_t before = timers.size();
  timers.erase(
      std::remove_if(timers.begin(), timers.end(), [hwnd](const Timer& t) { return t.hwnd == hwnd; }),
      timers.end());
  counters().timers -= static_cast<int>(before - timers.size());
  if (capture == hwnd) {
    capture = 0;
    captureStateChanged();
  }
  if (menuArmed == hwnd) menuArmed = 0;
  if (lastPress.hwnd == hwnd) lastPress.valid = false;
}

// Runs until `done` holds and then returns true. False means WM_QUIT arrived; it is posted again
// so that the program's own loop ends too.
bool runModalLoop(HWND owner, int16_t msgf, HWND dialog, const std::function<bool()>& done) {
  while (!done()) {
    MSG m;
    int r = getNext(m, 0, 0, 0, msgf, owner, dialog, &done);
    if (r < 0) break;
    if (r == 0) {
      PostQuitMessage(static_cast<int16_t>(m.wParam));
      return false;
    }
    // The hook sees each message first; what it takes never reaches the dialog's keyboard handling
    // or the window.
    if (CallMsgFilter(&m, msgf)) continue;
    if (dialog && IsWindow(dialog) && IsDialogMessage(dialog, &m)) continue;
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
  return true;
}

}  // namespace platform

using namespace platform;

// --- the queue ----------------------------------------------------------------------------

BOOL FAR PASCAL GetMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax) {
  MSG m;
  // With no idle owner and no stop condition this waits until a message comes and sends no
  // WM_ENTERIDLE. The result is therefore 1, or 0 for WM_QUIT.
  int r = getNext(m, hWnd, wMsgFilterMin, wMsgFilterMax, -1, 0, 0, nullptr);
  if (lpMsg) *lpMsg = m;
  return r > 0 ? TRUE : FALSE;
}

BOOL FAR PASCAL PeekMessage(LPMSG lpMsg, HWND hWnd, UINT lo, UINT hi, UINT wRemoveMsg) {
  backend::pumpEvents();
  backend::finishClosedMenu();
  MSG m;
  if (!take(m, hWnd, lo, hi, (wRemoveMsg & PM_REMOVE) != 0)) return FALSE;
  // A message only peeked at does not change what GetMessageTime() and GetMessagePos() report.
  if (wRemoveMsg & PM_REMOVE) lastTaken = m;
  if (lpMsg) *lpMsg = m;
  return TRUE;
}

BOOL FAR PASCAL WaitMessage(void) {
  MSG m;
  backend::pumpEvents();
  // Looks without removing, so the message that ends the wait is still there for the next
  // GetMessage().
  while (!take(m, 0, 0, 0, false)) {
    if (callIdleHandler(-1)) continue;
    backend::waitForEvents(msUntilNextTimer());
  }
  return TRUE;
}

BOOL FAR PASCAL PostMessage(HWND hWnd, UINT wMsg, WPARAM wParam, LPARAM lParam) {
  // Window 0 is allowed: the message is queued for the program's loop, and DispatchMessage()
  // ignores it.
  if (hWnd != 0 && !IsWindow(hWnd)) return FALSE;
  posted.push_back(makeMsg(hWnd, wMsg, wParam, lParam));
  return TRUE;
}

void FAR PASCAL PostQuitMessage(int16_t nExitCode) {
  quitPosted = true;
  quitCode = nExitCode;
}

LONG FAR PASCAL SendMessage(HWND hWnd, UINT wMsg, WPARAM wParam, LPARAM lParam) {
  Window* w = findWindow(hWnd);
  if (!w || !w->proc) return 0;
  // The procedure may destroy its own window, so `w` is not used after the call.
  WNDPROC proc = w->proc;
  ++sendDepth;
  LONG r = proc(hWnd, wMsg, wParam, lParam);
  --sendDepth;
  return r;
}

// Calls the given procedure and not the window's current one, which lets a replacement procedure
// pass messages on to the one it replaced.
LONG FAR PASCAL CallWindowProc(WNDPROC lpPrevWndFunc, HWND hWnd, UINT wMsg, WPARAM wParam, LPARAM lParam) {
  if (!lpPrevWndFunc || !IsWindow(hWnd)) return 0;
  return lpPrevWndFunc(hWnd, wMsg, wParam, lParam);
}

LONG FAR PASCAL DispatchMessage(const MSG FAR* lpMsg) {
  if (!lpMsg) return 0;
  if (lpMsg->message == WM_TIMER) {
    for (auto& t : timers) {
      if (t.hwnd == lpMsg->hwnd && t.id == lpMsg->wParam && t.proc) {
        // The callback may set or kill timers and so change the vector under this loop, hence the
        // copied pointer and the immediate return. The timer is looked up by window and id, so the
        // callback of a killed timer is not called.
        TIMERPROC p = t.proc;
        p(lpMsg->hwnd, WM_TIMER, lpMsg->wParam, now());
        return 0;
      }
    }
  }
  if (!lpMsg->hwnd) return 0;
  return SendMessage(lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
}

// The characters of a key press come from the keyboard layout, as the desktop
// reported them with the key. Control characters (Ctrl+N is 14) come from the key
// itself, so character accelerators work on any layout; so do the characters of
// a key message the program posted, which has no layout behind it.
BOOL FAR PASCAL TranslateMessage(const MSG FAR* lpMsg) {
  if (!lpMsg) return FALSE;
  if (lpMsg->message != WM_KEYDOWN && lpMsg->message != WM_SYSKEYDOWN) return FALSE;
  bool alt = lpMsg->message == WM_SYSKEYDOWN || (lpMsg->lParam & (1L << 29));
  bool ctrl = syncKeys.down[VK_CONTROL] != 0;
  bool shift = syncKeys.down[VK_SHIFT] != 0;
  bool caps = syncKeys.toggled[VK_CAPITAL] != 0;
  const MSG& k = lastKeyTaken;
  // The typed text belongs to one particular key press. All five fields must agree, or a posted
  // message would pick up text typed earlier.
  bool fromKeyboard = lastKeyTyped && k.hwnd == lpMsg->hwnd && k.message == lpMsg->message &&
                      k.wParam == lpMsg->wParam && k.lParam == lpMsg->lParam && k.time == lpMsg->time;
  std::string chars;
  if (fromKeyboard && !ctrl) {
    // The keyboard reported text it could not deliver: a beep takes the place of a character.
    if (lastTyped.refused) {
      MessageBeep(0);
      return TRUE;
    }
    chars = lastTyped.chars;
  } else {
    if (alt && ctrl) return TRUE;
    char c = charForKey(lpMsg->wParam, shift, ctrl, caps);
    if (c != 0) chars.assign(1, c);
  }
  // Posted in front, in order: the first character is taken first.
  for (auto it = chars.rbegin(); it != chars.rend(); ++it) {
    // The copy keeps the key's lParam, so bit 29 still tells a character typed with Alt.
    MSG ch = *lpMsg;
    ch.message = alt ? WM_SYSCHAR : WM_CHAR;
    // Without the cast, a character above 127 could be sign-extended where char is signed.
    ch.wParam = static_cast<unsigned char>(*it);
    posted.push_front(ch);
  }
  return TRUE;
}

LONG FAR PASCAL GetMessageTime(void) {
  return static_cast<LONG>(lastTaken.time);
}
DWORD FAR PASCAL GetMessagePos(void) {
  return static_cast<DWORD>(MAKELONG(lastTaken.pt.x, lastTaken.pt.y));
}
BOOL FAR PASCAL InSendMessage(void) {
  return FALSE;
}

// --- the default window procedure ------------------------------------------------------

namespace {

// What the default window procedure does for each message it handles: one handler a
// message, dispatched by the table of contents in DefWindowProc below.

LONG defEraseBackground(HWND hWnd, Window* w, HDC hdc) {
  HBRUSH br = w->cls ? w->cls->background : 0;
  if (!br) return 0;
  RECT r;
  GetClientRect(hWnd, &r);
  FillRect(hdc, &r, br);
  return 1;
}

LONG defPaint(HWND hWnd) {
  PAINTSTRUCT ps;
  BeginPaint(hWnd, &ps);
  EndPaint(hWnd, &ps);
  return 0;
}

LONG defSysCommand(HWND hWnd, WPARAM command, LPARAM lParam) {
  switch (command & 0xFFF0) {
    case SC_CLOSE:
      SendMessage(hWnd, WM_CLOSE, 0, 0);
      break;
    case SC_MINIMIZE:
      ShowWindow(hWnd, SW_MINIMIZE);
      break;
    case SC_MAXIMIZE:
      ShowWindow(hWnd, SW_SHOWMAXIMIZED);
      break;
    case SC_RESTORE:
      ShowWindow(hWnd, SW_RESTORE);
      break;
    case SC_KEYMENU:
      keyMenu(hWnd, LOWORD(lParam));
      break;
  }
  return 0;
}

// Alt pressed and released alone, or F10, opens the menu bar; Alt+F4 closes.
LONG defSysKeyDown(HWND hWnd, WPARAM vk, LPARAM lParam) {
  altAlone = vk == VK_MENU;
  if (vk == VK_F4 && (lParam & (1L << 29))) PostMessage(topLevelOf(hWnd), WM_SYSCOMMAND, SC_CLOSE, 0);
  return 0;
}

LONG defSysKeyUp(HWND hWnd, WPARAM vk) {
  if ((vk == VK_MENU && altAlone) || vk == VK_F10) {
    altAlone = false;
    HWND top = topLevelOf(hWnd);
    if (GetMenu(top)) SendMessage(top, WM_SYSCOMMAND, SC_KEYMENU, 0);
  }
  return 0;
}

// Alt+letter opens the menu of that mnemonic; without a menu bar it only beeps.
LONG defSysChar(HWND hWnd, WPARAM ch, LPARAM lParam) {
  altAlone = false;
  if (lParam & (1L << 29)) {
    HWND top = topLevelOf(hWnd);
    if (GetMenu(top))
      SendMessage(top, WM_SYSCOMMAND, SC_KEYMENU, MAKELONG(ch, 0));
    else
      MessageBeep(0);
  }
  return 0;
}

LONG defActivate(HWND hWnd, Window* w, WPARAM state) {
  if (LOWORD(state) != WA_INACTIVE && !w->iconic) {
    HWND f = GetFocus();
    if (!f || topLevelOf(f) != hWnd) SetFocus(hWnd);
  }
  return 0;
}

LONG defSetText(HWND hWnd, Window* w, const char* s) {
  w->text = s ? s : "";
  if (!(w->style & WS_CHILD)) backend::syncTitle(hWnd);
  return 1;
}

LONG defGetText(const Window* w, char* buf, WPARAM size) {
  if (!buf || size == 0) return 0;
  size_t n = std::min<size_t>(w->text.size(), size - 1u);
  std::memcpy(buf, w->text.data(), n);
  buf[n] = 0;
  return static_cast<LONG>(n);
}

// A child asks its parent first; a class cursor is set over the client area.
LONG defSetCursor(Window* w, WPARAM wParam, LPARAM lParam) {
  if (w->style & WS_CHILD) {
    if (SendMessage(w->parent, WM_SETCURSOR, wParam, lParam)) return 1;
  }
  if (w->cls && w->cls->cursor && LOWORD(lParam) == 1) {
    SetCursor(w->cls->cursor);
    return 1;
  }
  return 0;
}

LONG defCancelMode(HWND hWnd) {
  if (capture == hWnd) ReleaseCapture();
  return 0;
}

}  // namespace

LONG FAR PASCAL DefWindowProc(HWND hWnd, UINT wMsg, WPARAM wParam, LPARAM lParam) {
  Window* w = findWindow(hWnd);
  if (!w) return 0;
  switch (wMsg) {
    case WM_NCCREATE:
      return 1;
    case WM_CLOSE:
      DestroyWindow(hWnd);
      return 0;
    case WM_ERASEBKGND:
      return defEraseBackground(hWnd, w, static_cast<HDC>(wParam));
    case WM_PAINT:
      return defPaint(hWnd);
    case WM_SYSCOMMAND:
      return defSysCommand(hWnd, wParam, lParam);
    case WM_SYSKEYDOWN:
      return defSysKeyDown(hWnd, wParam, lParam);
    case WM_KEYDOWN:
      altAlone = false;
      return 0;
    case WM_SYSKEYUP:
      return defSysKeyUp(hWnd, wParam);
    case WM_SYSCHAR:
      return defSysChar(hWnd, wParam, lParam);
    case WM_QUERYENDSESSION:
    case WM_QUERYDROPOBJECT:
    case WM_QUERYOPEN:
    case WM_NCACTIVATE:
    case WM_MOUSEACTIVATE:
      return 1;
    case WM_ACTIVATE:
      return defActivate(hWnd, w, wParam);
    case WM_SETTEXT:
      return defSetText(hWnd, w, static_cast<const char*>(FARPTR(lParam)));
    case WM_GETTEXT:
      return defGetText(w, static_cast<char*>(FARPTR(lParam)), wParam);
    case WM_GETTEXTLENGTH:
      return static_cast<LONG>(w->text.size());
    case WM_SETCURSOR:
      return defSetCursor(w, wParam, lParam);
    case WM_CANCELMODE:
      return defCancelMode(hWnd);
    default:
      return 0;
  }
}

// --- hooks ----------------------------------------------------------------------------------

HOOKPROC FAR PASCAL SetWindowsHook(int16_t nFilterType, HOOKPROC lpfn) {
  if (nFilterType != WH_MSGFILTER || !lpfn) return nullptr;
  // The caller keeps the previous hook so that it can pass calls on through DefHookProc(); only
  // the newest hook is called directly.
  HOOKPROC prev = msgFilterHooks.empty() ? nullptr : msgFilterHooks.back();
  msgFilterHooks.push_back(lpfn);
  counters().hooks++;
  return prev;
}

namespace platform {

void removeMessageFilterHooks() {
  counters().hooks -= static_cast<int>(msgFilterHooks.size());
  msgFilterHooks.clear();
}

}  // namespace platform

BOOL FAR PASCAL UnhookWindowsHook(int16_t nFilterType, HOOKPROC lpfn) {
  if (nFilterType != WH_MSGFILTER) return FALSE;
  // Searched from the newest, so a function installed twice loses its latest entry.
  auto it = std::find(msgFilterHooks.rbegin(), msgFilterHooks.rend(), lpfn);
  if (it == msgFilterHooks.rend()) return FALSE;
  // A reverse iterator's base() lies one element further on, so it is advanced once to erase the
  // element found.
  msgFilterHooks.erase(std::next(it).base());
  counters().hooks--;
  return TRUE;
}

DWORD FAR PASCAL DefHookProc(int16_t nCode, WPARAM wParam, LPARAM lParam, HOOKPROC FAR* next) {
  if (!next || !*next) return 0;
  return (*next)(nCode, wParam, lParam);
}

// Nonzero means the hook has used the message, and the calling loop then skips it.
BOOL FAR PASCAL CallMsgFilter(LPMSG lpMsg, int16_t nCode) {
  if (msgFilterHooks.empty() || !lpMsg) return FALSE;
  return msgFilterHooks.back()(nCode, 0, MAKEFARPTR(lpMsg)) != 0;
}

// --- timers ---------------------------------------------------------------------------------

WORD FAR PASCAL SetTimer(HWND hWnd, WORD nIDEvent, WORD wElapse, TIMERPROC lpTimerFunc) {
  if (hWnd && !IsWindow(hWnd)) return 0;
  if (!hWnd) {
    // A timer without a window gets an id of its own and nIDEvent is ignored; KillTimer() needs
    // the id returned here.
    nIDEvent = nextTimerId++;
    if (nextTimerId == 0) nextTimerId = 1;
  }
  for (auto& t : timers) {
    // Setting an existing timer again restarts it with the new interval and callback instead of
    // adding a second one.
    if (t.hwnd == hWnd && t.id == nIDEvent) {
      t.elapse = wElapse;
      t.proc = lpTimerFunc;
      t.due = now() + std::max<WORD>(wElapse, 1);
      return hWnd ? 1 : nIDEvent;
    }
  }
  timers.push_back(Timer{hWnd, nIDEvent, wElapse, lpTimerFunc, now() + std::max<WORD>(wElapse, 1)});
  counters().timers++;
  // A window timer with id 0 returns 1, since 0 would read as failure.
  return hWnd ? (nIDEvent ? nIDEvent : 1) : nIDEvent;
}

BOOL FAR PASCAL KillTimer(HWND hWnd, WORD nIDEvent) {
  for (auto it = timers.begin(); it != timers.end(); ++it) {
    if (it->hwnd == hWnd && it->id == nIDEvent) {
      // Timer messages are made on demand and not queued, so removing the entry is enough to stop
      // them.
      timers.erase(it);
      counters().timers--;
      return TRUE;
    }
  }
  return FALSE;
}

DWORD FAR PASCAL GetTickCount(void) {
  return now();
}
DWORD FAR PASCAL GetCurrentTime(void) {
  return now();
}

// --- keyboard, mouse, cursor ----------------------------------------------------------------

int16_t FAR PASCAL GetKeyState(int16_t nVirtKey) {
  if (nVirtKey <= 0 || nVirtKey > 255) return 0;
  // Down is the top bit, which makes the 16-bit result negative; callers test for < 0. The low bit
  // is the toggle state.
  int v = (syncKeys.down[nVirtKey] ? 0x8000 : 0) | (syncKeys.toggled[nVirtKey] ? 1 : 0);
  return static_cast<int16_t>(v);
}

int16_t FAR PASCAL GetAsyncKeyState(int16_t vKey) {
  if (vKey <= 0 || vKey > 255) return 0;
  return static_cast<int16_t>(asyncKeys.down[vKey] ? 0x8000 : 0);
}

HWND FAR PASCAL SetCapture(HWND hWnd) {
  HWND old = captureWindow();
  // An invalid window leaves the present capture as it is.
  if (!IsWindow(hWnd)) return old;
  capture = hWnd;
  backend::grabPointer(hWnd);
  captureStateChanged();
  return old;
}

void FAR PASCAL ReleaseCapture(void) {
  if (!capture) return;
  capture = 0;
  backend::releasePointer();
  captureStateChanged();
}

HWND FAR PASCAL GetCapture(void) {
  return captureWindow();
}

WORD FAR PASCAL GetDoubleClickTime(void) {
  return 500;
}

HCURSOR FAR PASCAL SetCursor(HCURSOR hCursor) {
  HCURSOR old = currentCursor;
  currentCursor = hCursor;
  noteCursor(hCursor);
  backend::setCursorShape(hCursor);
  return old;
}

int16_t FAR PASCAL ShowCursor(BOOL bShow) {
  // Calls are counted, so hiding twice takes two calls to show the cursor again.
  cursorShowCount += bShow ? 1 : -1;
  backend::showCursor(cursorShowCount >= 0);
  return static_cast<int16_t>(cursorShowCount);
}

void FAR PASCAL ClipCursor(LPCRECT lpRect) {
  backend::clipCursorTo(lpRect);
}

void FAR PASCAL GetCursorPos(LPPOINT lpPoint) {
  if (lpPoint) *lpPoint = backend::cursorPos();
}

void FAR PASCAL SetCursorPos(int16_t X, int16_t Y) {
  backend::setCursorPos(X, Y);
}
