// window.cpp - window classes and windows: registration, creation and destruction,
// geometry, text, family, focus and activation, window words, system metrics.
//
// Start with CreateWindowEx(): it makes the record (window.h), asks the backend for
// widgets (backend/backend.h) and sends the creation messages. Geometry is the layer's
// own: a top-level window's rectangle is its client rectangle plus the frame,
// caption and menu bar metrics that GetSystemMetrics reports.
#include <strings.h>
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

#include "backend/backend.h"
#include "kernel/handles.h"
#include "kernel/resource_data.h"
#include "kernel/session.h"
#include "user/capture.h"
#include "user/internal.h"
#include "user/window.h"
#include "win16.h"

namespace platform {

namespace {

// Each class lives behind a unique_ptr so its address stays put while the vector grows: window
// records keep a plain pointer to it in cls.
std::vector<std::unique_ptr<WindowClass>> classes;
// Owns the window records. A window procedure can destroy its window inside a message, so code
// that still needs a record after a send looks it up here again by handle.
std::map<HWND, std::unique_ptr<Window>> windows;
// Oldest first. Sibling order, the choice of the next active window and the search for the dialog
// holding input all rest on this order.
std::vector<HWND> creationOrder;

HWND theFocus = 0;
HWND theActive = 0;
// Guards against re-entry: a WM_DESTROY handler that calls DestroyWindow on its own window again
// gets FALSE and does not start a second teardown.
std::vector<HWND> dying;        // windows inside DestroyWindow
// While it is set, SetFocus leaves out backend::syncFocus, so a focus the desktop has already
// moved is not sent back to it.
bool followingDesktop = false;  // a focus or activation change that came from the desktop

// Compares without regard to case; a null b matches nothing.
bool sameName(const std::string& a, const char* b) {
  return b && strcasecmp(a.c_str(), b) == 0;
}

// Turns a name or an integer resource into one string form, so both can be stored and compared
// alike: MAKEINTRESOURCE(5) becomes "#5", and null becomes the empty string.
std::string resourceName(LPCSTR name) {
  if (name == nullptr) return "";
  if (!IS_INTRESOURCE(name)) return name;
  std::string numbered = "#";  // built in two steps: g++ 12 warns wrongly about "#" + to_string()
  numbered += std::to_string(static_cast<unsigned>(reinterpret_cast<uintptr_t>(name)));
  return numbered;
}

LRESULT send(HWND h, UINT m, WPARAM w, LPARAM l) {
  return SendMessage(h, m, w, l);
}

// On a HiDPI screen the surface holds the screen's own pixels. White until the
// first paint, so a window never shows garbage.
void makeSurface(Window& w) {
  w.surface.reset(w.clientW, w.clientH, 32, backend::screenScale(), 0xFF);
  w.surfacePending = false;
}

// A pending surface is made here at the new size, with nothing to keep.
void resizeSurface(Window& w, int oldW, int oldH) {
  // Controls have no surface; CreateWindowEx makes none for them either.
  if (isControl(w)) return;
  // The old pixels are moved out first because makeSurface resets w.surface.
  PixelBuffer old = std::move(w.surface);
  makeSurface(w);
  // Rows drawn at another scale cannot be carried over pixel for pixel; in that case nothing is
  // copied and the whole client area is invalidated below.
  bool sameScale = old.scale == w.surface.scale;
  int cw = std::min(old.width, w.surface.width), ch = std::min(old.height, w.surface.height);
  // Copies the common top left part row by row, since the two strides can differ. At 32 bits a
  // pixel takes 4 bytes.
  for (int y = 0; sameScale && y < ch; ++y)
    std::memcpy(&w.surface.bits[size_t(y) * w.surface.stride], &old.bits[size_t(y) * old.stride],
                size_t(cw) * 4);
  bool all = !sameScale || ((w.cls->style & CS_HREDRAW) && oldW != w.clientW) ||
             ((w.cls->style & CS_VREDRAW) && oldH != w.clientH);
  if (all) {
    invalidateAll(w);
  } else {
    // Only the uncovered strips need paint. Growing from 200x100 to 250x120 adds {200,0,250,120}
    // on the right and {0,100,250,120} at the bottom; they overlap in the corner.
    if (w.clientW > oldW) w.update.add({oldW, 0, w.clientW, w.clientH});
    if (w.clientH > oldH) w.update.add({0, oldH, w.clientW, w.clientH});
    if (w.clientW > oldW || w.clientH > oldH) w.eraseOnPaint = true;
  }
  // After shrinking, parts of the update region that lie outside the new client area are dropped.
  w.update.intersect(IRect{0, 0, w.clientW, w.clientH});
}

// Sets the window rectangle and derives the client rectangle from it.
void placeWindow(Window& w, int x, int y, int cx, int cy) {
  // The frame metrics depend on the style and the menu, so they are worked out anew each time;
  // menuBarSizeChanged relies on this by placing a window at its unchanged rectangle.
  NonClient nc = nonClientOf(w);
  w.x = x;
  w.y = y;
  w.w = std::max(cx, 0);
  w.h = std::max(cy, 0);
  w.clientX = nc.left;
  w.clientY = nc.top;
  // A window smaller than its own frame gets an empty client area, not a negative one.
  w.clientW = std::max(0, w.w - nc.left - nc.right);
  w.clientH = std::max(0, w.h - nc.top - nc.bottom);
}

// Acts only when h or one of its descendants holds the focus. The parent gets it if that is
// visible; otherwise no window has it.
void moveFocusAwayFrom(HWND h) {
  if (theFocus == 0) return;
  if (theFocus != h && !IsChild(h, theFocus)) return;
  Window* w = findAnyWindow(h);
  HWND next = w && w->parent ? w->parent : 0;
  if (next && !IsWindowVisible(next)) next = 0;
  // Cleared before SetFocus, which then finds no old holder and sends no WM_KILLFOCUS to the
  // window being hidden or destroyed.
  theFocus = 0;
  if (next) SetFocus(next);
}

// Picks a successor for the active window h: its visible owner first, else the newest top-level
// window that is both visible and enabled. With neither, no window is active.
void activateSomethingElse(HWND h) {
  if (theActive != h) return;
  Window* w = findAnyWindow(h);
  HWND next = 0;
  if (w && w->owner && IsWindow(w->owner) && IsWindowVisible(w->owner)) next = w->owner;
  if (!next) {
    auto tops = topLevelWindows();
    for (auto it = tops.rbegin(); it != tops.rend(); ++it)
      if (*it != h && IsWindowVisible(*it) && IsWindowEnabled(*it)) {
        next = *it;
        break;
      }
  }
  // Cleared first so SetActiveWindow sees no old active window and sends h no deactivation
  // messages.
  theActive = 0;
  if (next) SetActiveWindow(next);
}

}  // namespace

// --- records ------------------------------------------------------------------------

Window* findAnyWindow(HWND hwnd) {
  auto it = windows.find(hwnd);
  return it == windows.end() ? nullptr : it->second.get();
}

// The usual lookup. It hides a record that DestroyWindow has marked destroyed, which findAnyWindow
// still returns until the record is erased.
Window* findWindow(HWND hwnd) {
  Window* w = findAnyWindow(hwnd);
  return w && !w->destroyed ? w : nullptr;
}

// Returns a copy of the handles, so a caller such as DestroyWindow can destroy windows while it
// walks the list.
std::vector<HWND> childWindows(HWND parent) {
  std::vector<HWND> out;
  for (HWND h : creationOrder) {
    Window* w = findWindow(h);
    if (w && w->parent == parent && (w->style & WS_CHILD)) out.push_back(h);
  }
  return out;
}

std::vector<HWND> topLevelWindows() {
  std::vector<HWND> out;
  for (HWND h : creationOrder) {
    Window* w = findWindow(h);
    if (w && !(w->style & WS_CHILD)) out.push_back(h);
  }
  return out;
}

// The oldest comes first; windowHoldingInput takes the last visible entry as the newest.
std::vector<HWND> ownedWindows(HWND owner) {
  std::vector<HWND> out;
  for (HWND h : creationOrder) {
    Window* w = findWindow(h);
    if (w && !(w->style & WS_CHILD) && w->owner == owner) out.push_back(h);
  }
  return out;
}

// Integer names are brought to their "#n" form before comparing. The pointer returned stays valid
// until UnregisterClass erases the class.
const WindowClass* findClass(const char* name) {
  if (name == nullptr) return nullptr;
  std::string n = resourceName(name);
  for (auto& c : classes)
    if (sameName(c->name, n.c_str())) return c.get();
  return nullptr;
}

// Climbs through parents but not owners, so a top-level window yields itself even if it is owned.
// An unknown handle gives 0.
HWND topLevelOf(HWND hwnd) {
  Window* w = findWindow(hwnd);
  while (w && (w->style & WS_CHILD) && w->parent) {
    Window* p = findWindow(w->parent);
    if (!p) break;
    w = p;
  }
  return w ? w->hwnd : 0;
}

// A child's position counts from its parent's client area, so window position and client offset
// are added at each level. A top-level window at (100,50) with client offset (4,24) and a
// borderless child at (10,10) give (114,84) for the child.
POINT clientOriginOnScreen(HWND hwnd) {
  int x = 0, y = 0;
  Window* w = findWindow(hwnd);
  while (w) {
    x += w->x + w->clientX;
    y += w->y + w->clientY;
    if (!(w->style & WS_CHILD)) break;
    w = findWindow(w->parent);
  }
  return POINT{static_cast<int16_t>(x), static_cast<int16_t>(y)};
}

// The class icon of the top-level window comes first; without one, the first icon in the program's
// resource table stands in, loaded by name or, if it has no name, by number.
HICON windowIcon(HWND hwnd) {
  Window* w = findWindow(topLevelOf(hwnd));
  if (!w) return 0;
  if (w->cls && w->cls->icon) return w->cls->icon;
  const res::Table& table = platform_resource_table();
  for (size_t i = 0; i < table.count; ++i) {
    const res::Entry& e = table.entries[i];
    if (e.type == res::Type::Icon)
      return LoadIcon(programInstance(), e.name ? e.name : MAKEINTRESOURCE(e.number));
  }
  return 0;
}

bool hasCaption(const Window& w) {
  // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME. The whole mask is compared because
  // a window with only one of them has a border or frame but no caption.
  return (w.style & WS_CAPTION) == WS_CAPTION;
}

bool isTopLevel(const Window& w) {
  return !(w.style & WS_CHILD);
}

// True for the listed builtin classes only. Callers use it to keep surfaces and invalidation away
// from these windows; a builtin class not in the list is treated like an ordinary window.
bool isControl(const Window& w) {
  if (!w.cls || !w.cls->builtin) return false;
  static const char* const kControls[] = {"BUTTON", "STATIC", "EDIT", "LISTBOX", "COMBOBOX", "SCROLLBAR"};
  for (const char* c : kControls)
    if (sameName(w.cls->name, c)) return true;
  return false;
}

NonClient nonClientOf(const Window& w) {
  NonClient nc;
  int b = 0;
  if (w.style & WS_CHILD) {
    // A child has at most a thin border; caption and menu bar are counted for top-level windows
    // only.
    b = (w.style & WS_BORDER) ? kBorderWidth : 0;
  } else if ((w.style & WS_THICKFRAME) || (w.style & WS_DLGFRAME) || (w.exStyle & WS_EX_DLGMODALFRAME)) {
    // The frame styles are tested before WS_BORDER. WS_CAPTION contains both WS_DLGFRAME and
    // WS_BORDER, so a captioned top-level window gets the wide frame.
    b = kFrameWidth;
  } else if (w.style & WS_BORDER) {
    b = kBorderWidth;
  }
  nc.left = nc.right = nc.bottom = b;
  if (!(w.style & WS_CHILD)) {
    nc.caption = hasCaption(w) ? kCaptionHeight : 0;
    nc.menu = w.menu ? backend::menuBarHeight() : 0;
  }
  // The caption and the menu bar sit under the top border, so only the top edge grows by them.
  nc.top = b + nc.caption + nc.menu;
  return nc;
}

// Code that draws should get the surface through here: a hidden window of default size has none
// until this call or a resize makes it.
PixelBuffer& windowSurface(Window& w) {
  if (w.surfacePending) makeSurface(w);
  return w.surface;
}

void invalidateAll(Window& w) {
  w.update.add(IRect{0, 0, w.clientW, w.clientH});
  w.eraseOnPaint = true;
}

}  // namespace platform

using namespace platform;

// --- classes ------------------------------------------------------------------------

BOOL FAR PASCAL RegisterClass(const WNDCLASS FAR* wc) {
  if (wc == nullptr || wc->lpszClassName == nullptr || wc->lpfnWndProc == nullptr) return FALSE;
  // The name must be new, whatever its case and whichever instance registered the earlier class.
  if (findClass(wc->lpszClassName)) return FALSE;
  auto c = std::make_unique<WindowClass>();
  // Names are copied, so the caller's WNDCLASS and its strings need not outlive the call.
  c->name = resourceName(wc->lpszClassName);
  c->style = wc->style;
  c->proc = wc->lpfnWndProc;
  c->clsExtra = wc->cbClsExtra;
  c->wndExtra = wc->cbWndExtra;
  c->instance = wc->hInstance;
  c->icon = wc->hIcon;
  c->cursor = wc->hCursor;
  c->background = wc->hbrBackground;
  c->menuName = resourceName(wc->lpszMenuName);
  // The layer's own classes are registered before any program runs.
  c->builtin = !sessionStarted() || programInstance() == 0;
  classes.push_back(std::move(c));
  return TRUE;
}

// The instance is ignored; the name alone picks the class. Builtin classes stay registered.
BOOL FAR PASCAL UnregisterClass(LPCSTR lpClassName, HINSTANCE) {
  std::string n = resourceName(lpClassName);
  for (auto it = classes.begin(); it != classes.end(); ++it) {
    if (!sameName((*it)->name, n.c_str())) continue;
    if ((*it)->builtin) return FALSE;
    // Erasing the class frees it, and live windows still point to it through cls, so a single one
    // of them is enough to refuse.
    for (auto& [h, w] : windows)
      if (w->cls == it->get() && !w->destroyed) return FALSE;  // still in use
    classes.erase(it);
    return TRUE;
  }
  return FALSE;
}

// The two name pointers handed out belong to the class record and are valid only as long as the
// class stays registered.
BOOL FAR PASCAL GetClassInfo(HINSTANCE, LPCSTR lpClassName, LPWNDCLASS out) {
  const WindowClass* c = findClass(lpClassName);
  if (!c || !out) return FALSE;
  out->style = c->style;
  out->lpfnWndProc = c->proc;
  out->cbClsExtra = c->clsExtra;
  out->cbWndExtra = c->wndExtra;
  out->hInstance = c->instance;
  out->hIcon = c->icon;
  out->hCursor = c->cursor;
  out->hbrBackground = c->background;
  out->lpszMenuName = c->menuName.empty() ? nullptr : c->menuName.c_str();
  out->lpszClassName = c->name.c_str();
  return TRUE;
}

int16_t FAR PASCAL GetClassName(HWND hWnd, LPSTR buf, int16_t n) {
  Window* w = findWindow(hWnd);
  if (!w || !buf || n <= 0) return 0;
  // Leaves room for the terminator: with n = 4, "BUTTON" comes back as "BUT" and the result is 3.
  int len = std::min<int>(static_cast<int>(w->cls->name.size()), n - 1);
  std::memcpy(buf, w->cls->name.data(), len);
  buf[len] = 0;
  return static_cast<int16_t>(len);
}

// --- creation and destruction ----------------------------------------------------------

HWND FAR PASCAL CreateWindow(LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int16_t X, int16_t Y,
                             int16_t nWidth, int16_t nHeight, HWND hWndParent, HMENU hMenu,
                             HINSTANCE hInstance, LPVOID lpParam) {
  return CreateWindowEx(0, lpClassName, lpWindowName, dwStyle, X, Y, nWidth, nHeight, hWndParent, hMenu,
                        hInstance, lpParam);
}

// Builds the record, registers it under its handle, creates the widgets and then sends
// WM_NCCREATE, WM_CREATE, WM_SIZE and WM_MOVE, and shows the window last. Each of these messages
// can destroy the window, hence the repeated findWindow calls; the result is 0 if it did not
// survive.
HWND FAR PASCAL CreateWindowEx(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle,
                               int16_t X, int16_t Y, int16_t nWidth, int16_t nHeight, HWND hWndParent,
                               HMENU hMenu, HINSTANCE hInstance, LPVOID lpParam) {
  const WindowClass* cls = findClass(lpClassName);
  if (!cls) {
    trace("CreateWindow: no class %s", resourceName(lpClassName).c_str());
    return 0;
  }
  bool child = (dwStyle & WS_CHILD) != 0;
  // A child cannot exist without a live parent.
  if (child && !findWindow(hWndParent)) return 0;

  auto rec = std::make_unique<Window>();
  Window& w = *rec;
  w.hwnd = allocHandle();
  w.proc = cls->proc;
  w.cls = cls;
  w.instance = hInstance;
  // The window starts hidden even if WS_VISIBLE was asked for. ShowWindow sets the bit at the end,
  // so the creation messages run before the window is seen.
  w.style = dwStyle & ~WS_VISIBLE;
  w.exStyle = dwExStyle;
  w.enabled = !(dwStyle & WS_DISABLED);
  w.text = lpWindowName ? lpWindowName : "";
  w.extraBytes.assign(std::max<int>(cls->wndExtra, 0), 0);
  if (child) {
    w.parent = hWndParent;
    // For a child the hMenu argument carries the control id, not a menu.
    w.id = hMenu;
  } else {
    // An owner is always a top-level window: if a child is passed, the window that contains it
    // becomes the owner.
    w.owner = hWndParent ? topLevelOf(hWndParent) : 0;
    w.menu = hMenu;
    // The class menu is used only when the caller passes none.
    if (!w.menu && !cls->menuName.empty())
      w.menu = LoadMenu(hInstance ? hInstance : cls->instance, cls->menuName.c_str());
  }

  int x = X, y = Y, cx = nWidth, cy = nHeight;
  if (!child) {
    // Cascade default positions; a default size is most of the screen.
    static int cascade = 0;
    // A default X decides Y as well. The offset grows by 24 per window: the first goes to (32,32),
    // the third to (80,80), and the ninth is back at (32,32).
    if (X == CW_USEDEFAULT) {
      x = 32 + 24 * (cascade % 8);
      y = 32 + 24 * (cascade % 8);
      ++cascade;
    }
    // A default width decides the height too: on a 1024x768 screen the window becomes 768x576.
    if (nWidth == CW_USEDEFAULT) {
      cx = backend::screenWidth() * 3 / 4;
      cy = backend::screenHeight() * 3 / 4;
    }
  } else {
    // For a child the defaults mean position (0,0) and an empty size.
    if (X == CW_USEDEFAULT) x = y = 0;
    if (nWidth == CW_USEDEFAULT) cx = cy = 0;
  }
  placeWindow(w, x, y, cx, cy);
  if (!isControl(w)) {
    // A hidden window the system sizes is sized again by its program before it is
    // shown (the programs' main windows are): its surface waits until the window
    // is sized, shown or drawn on.
    if (!child && nWidth == CW_USEDEFAULT && !(dwStyle & WS_VISIBLE))
      w.surfacePending = true;
    else
      makeSurface(w);
    invalidateAll(w);
  }

  HWND h = w.hwnd;
  // The record must be findable before the backend and the messages refer to the window by handle.
  // Moving the unique_ptr does not move the Window itself.
  windows.emplace(h, std::move(rec));
  creationOrder.push_back(h);
  counters().windows++;
  backend::createWindowWidgets(h);

  CREATESTRUCT cs{};
  cs.lpCreateParams = lpParam;
  cs.hInstance = hInstance;
  cs.hMenu = hMenu;
  cs.hwndParent = hWndParent;
  cs.cx = static_cast<int16_t>(cx);
  cs.cy = static_cast<int16_t>(cy);
  cs.x = static_cast<int16_t>(x);
  cs.y = static_cast<int16_t>(y);
  // Passes on the style as the caller gave it, including the WS_VISIBLE bit that the record still
  // lacks.
  cs.style = static_cast<LONG>(dwStyle);
  cs.lpszName = lpWindowName;
  cs.lpszClass = lpClassName;
  cs.dwExStyle = dwExStyle;
  // WM_NCCREATE refuses the window with 0, WM_CREATE with -1. If the handler has already destroyed
  // the window, the DestroyWindow call finds nothing and just returns FALSE.
  if (send(h, WM_NCCREATE, 0, MAKEFARPTR(&cs)) == 0 || !findWindow(h)) {
    DestroyWindow(h);
    return 0;
  }
  if (send(h, WM_CREATE, 0, MAKEFARPTR(&cs)) == -1 || !findWindow(h)) {
    DestroyWindow(h);
    return 0;
  }
  Window* pw = findWindow(h);
  send(h, WM_SIZE, SIZENORMAL, MAKELONG(pw->clientW, pw->clientH));
  pw = findWindow(h);
  if (!pw) return 0;
  // WM_MOVE reports the client origin: relative to the parent's client area for a child, in screen
  // coordinates for a top-level window.
  POINT o =
      child ? POINT{int16_t(pw->x + pw->clientX), int16_t(pw->y + pw->clientY)} : clientOriginOnScreen(h);
  send(h, WM_MOVE, 0, MAKELONG(o.x, o.y));
  // Tests the caller's dwStyle, since the bit was taken out of the record's style above.
  if ((dwStyle & WS_VISIBLE) && findWindow(h)) ShowWindow(h, SW_SHOW);
  return findWindow(h) ? h : 0;
}

BOOL FAR PASCAL DestroyWindow(HWND hWnd) {
  Window* w = findWindow(hWnd);
  // Refuses unknown handles and windows whose destruction is already under way.
  if (!w || std::find(dying.begin(), dying.end(), hWnd) != dying.end()) return FALSE;
  dying.push_back(hWnd);
  if (captureWindow() == hWnd) ReleaseCapture();
  // The window is hidden before its owned windows go. Otherwise activateSomethingElse, called for
  // one of those, would hand the activation back to this dying owner.
  bool wasVisible = w->visible;
  w->visible = false;
  backend::syncVisible(hWnd);
  for (HWND o : ownedWindows(hWnd)) DestroyWindow(o);
  if (wasVisible && !(w->style & WS_CHILD)) activateSomethingElse(hWnd);
  moveFocusAwayFrom(hWnd);

  // The window procedure sees WM_DESTROY while its children still exist; the
  // children go next, and WM_NCDESTROY comes last, from the leaves up.
  send(hWnd, WM_DESTROY, 0, 0);
  for (HWND k : childWindows(hWnd)) DestroyWindow(k);
  send(hWnd, WM_NCDESTROY, 0, 0);
  // The record is still there, because the entry in dying kept nested calls from erasing it. From
  // the mark on, findWindow no longer returns it, while the code below can still read its style
  // and menu.
  w = findAnyWindow(hWnd);
  w->destroyed = true;

  if (theFocus == hWnd) theFocus = 0;
  if (theActive == hWnd) theActive = 0;
  forgetWindowMessages(hWnd);
  // The menu handle is read now because windows.erase frees the record.
  HMENU menu = (w->style & WS_CHILD) ? 0 : w->menu;
  backend::destroyWindowWidgets(hWnd);
  if (menu) DestroyMenu(menu);
  creationOrder.erase(std::remove(creationOrder.begin(), creationOrder.end(), hWnd), creationOrder.end());
  windows.erase(hWnd);
  // Freed after the record is gone, so a new window that is given the same handle value cannot
  // meet the old record.
  freeHandle(hWnd);
  counters().windows--;
  dying.erase(std::remove(dying.begin(), dying.end(), hWnd), dying.end());
  return TRUE;
}

BOOL FAR PASCAL IsWindow(HWND hWnd) {
  return findWindow(hWnd) != nullptr;
}

// --- showing ----------------------------------------------------------------------------

BOOL FAR PASCAL ShowWindow(HWND hWnd, int16_t nCmdShow) {
  // Returns whether the window was visible before the call, not whether the call succeeded.
  Window* w = findWindow(hWnd);
  if (!w) return FALSE;
  BOOL was = w->visible;
  bool wasIconic = w->iconic;
  switch (nCmdShow) {
    case SW_HIDE:
      if (!w->visible) return was;
      send(hWnd, WM_SHOWWINDOW, FALSE, 0);
      // A WM_SHOWWINDOW handler may have destroyed the window, so the record is fetched again
      // before it is used.
      if (!(w = findWindow(hWnd))) return was;
      w->visible = false;
      backend::syncVisible(hWnd);
      captureStateChanged();
      moveFocusAwayFrom(hWnd);
      if (!(w->style & WS_CHILD)) activateSomethingElse(hWnd);
      return was;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
      // Minimizing goes on through the code that shows the window: an iconic window counts as
      // visible.
      w->iconic = true;
      break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
    case SW_SHOWMAXIMIZED:
      w->iconic = false;
      break;
    default:
      break;
  }
  if (!was) {
    send(hWnd, WM_SHOWWINDOW, TRUE, 0);
    if (!(w = findWindow(hWnd))) return was;
  }
  w->visible = true;
  w->style |= WS_VISIBLE;
  // The surface has to exist before the erase below draws on it.
  windowSurface(*w);  // a window coming into view has its surface
  if (w->iconic)
    w->style |= WS_MINIMIZE;
  else
    w->style &= ~WS_MINIMIZE;
  // A window coming into view has its background erased at once; WM_PAINT comes
  // in its turn. The desktop's first picture of the window is then the erased
  // one, and the window and its controls are not drawn a second time when the
  // erase would otherwise come with that WM_PAINT.
  if (!was && !w->iconic) {
    GetUpdateRect(hWnd, nullptr, TRUE);
    if (!(w = findWindow(hWnd))) return was;
  }
  backend::syncVisible(hWnd);
  captureStateChanged();
  // A change between iconic and normal invalidates the whole client area and tells the program
  // through WM_SIZE, even though the stored client size stays the same.
  if (wasIconic != w->iconic) {
    invalidateAll(*w);
    send(hWnd, WM_SIZE, w->iconic ? SIZEICONIC : SIZENORMAL, MAKELONG(w->clientW, w->clientH));
  }
  // Children are never activated here, nor are windows shown by one of the commands that leave the
  // activation alone.
  bool activate = !(w->style & WS_CHILD) && nCmdShow != SW_SHOWNOACTIVATE && nCmdShow != SW_SHOWNA &&
                  nCmdShow != SW_SHOWMINNOACTIVE && nCmdShow != SW_MINIMIZE;
  if (activate && findWindow(hWnd)) SetActiveWindow(hWnd);
  return was;
}

void FAR PASCAL UpdateWindow(HWND hWnd) {
  Window* w = findWindow(hWnd);
  // Sends WM_PAINT directly instead of waiting for the message loop, but only when there is
  // something to paint.
  if (!w || !w->visible || w->update.empty()) return;
  send(hWnd, WM_PAINT, 0, 0);
}

// A child is visible only if its ancestors up to the top-level window are visible too. The
// visibility of an owner does not count.
BOOL FAR PASCAL IsWindowVisible(HWND hWnd) {
  Window* w = findWindow(hWnd);
  while (w) {
    if (!w->visible) return FALSE;
    if (!(w->style & WS_CHILD)) return TRUE;
    w = findWindow(w->parent);
  }
  return FALSE;
}

BOOL FAR PASCAL IsIconic(HWND hWnd) {
  Window* w = findWindow(hWnd);
  return w && w->iconic;
}

// Minimizes the window and does not destroy it; children are left alone.
void FAR PASCAL CloseWindow(HWND hWnd) {
  Window* w = findWindow(hWnd);
  if (!w || (w->style & WS_CHILD)) return;
  ShowWindow(hWnd, SW_MINIMIZE);
}

// --- geometry -----------------------------------------------------------------------------

void FAR PASCAL MoveWindow(HWND hWnd, int16_t X, int16_t Y, int16_t nWidth, int16_t nHeight, BOOL bRepaint) {
  Window* w = findWindow(hWnd);
  if (!w) return;
  // Taken before placeWindow overwrites them. The client size goes to resizeSurface; the outer
  // size decides whether WM_SIZE is due.
  int oldX = w->x, oldY = w->y, oldW = w->clientW, oldH = w->clientH, oldWW = w->w, oldWH = w->h;
  placeWindow(*w, X, Y, nWidth, nHeight);
  bool moved = oldX != w->x || oldY != w->y;
  bool sized = oldWW != w->w || oldWH != w->h;
  // The surface gets its new size before any message goes out, so a WM_SIZE handler that draws
  // finds one that fits.
  if (sized) resizeSurface(*w, oldW, oldH);
  if (bRepaint && (moved || sized) && !isControl(*w)) invalidateAll(*w);
  backend::syncGeometry(hWnd);
  if (moved) {
    POINT o = (w->style & WS_CHILD) ? POINT{int16_t(w->x + w->clientX), int16_t(w->y + w->clientY)}
                                    : clientOriginOnScreen(hWnd);
    send(hWnd, WM_MOVE, 0, MAKELONG(o.x, o.y));
  }
  // Looked up again because the WM_MOVE handler may have destroyed the window.
  if (sized && (w = findWindow(hWnd))) send(hWnd, WM_SIZE, SIZENORMAL, MAKELONG(w->clientW, w->clientH));
}

void FAR PASCAL GetWindowRect(HWND hWnd, LPRECT r) {
  Window* w = findWindow(hWnd);
  if (!r) return;
  if (!w) {
    *r = RECT{0, 0, 0, 0};
    return;
  }
  int x = w->x, y = w->y;
  // A child's x and y count from its parent's client area and are shifted to the screen here;
  // those of a top-level window are screen coordinates already.
  if (w->style & WS_CHILD) {
    POINT o = clientOriginOnScreen(w->parent);
    x += o.x;
    y += o.y;
  }
  *r = RECT{int16_t(x), int16_t(y), int16_t(x + w->w), int16_t(y + w->h)};
}

void FAR PASCAL GetClientRect(HWND hWnd, LPRECT r) {
  Window* w = findWindow(hWnd);
  if (!r) return;
  *r = RECT{0, 0, int16_t(w ? w->clientW : 0), int16_t(w ? w->clientH : 0)};
}

void FAR PASCAL ClientToScreen(HWND hWnd, LPPOINT p) {
  if (!p || !findWindow(hWnd)) return;
  POINT o = clientOriginOnScreen(hWnd);
  p->x = int16_t(p->x + o.x);
  p->y = int16_t(p->y + o.y);
}

void FAR PASCAL ScreenToClient(HWND hWnd, LPPOINT p) {
  if (!p || !findWindow(hWnd)) return;
  POINT o = clientOriginOnScreen(hWnd);
  p->x = int16_t(p->x - o.x);
  p->y = int16_t(p->y - o.y);
}

// --- text ---------------------------------------------------------------------------------

void FAR PASCAL SetWindowText(HWND hWnd, LPCSTR s) {
  // The text goes through WM_SETTEXT so the window procedure can react; StaticWndProc, for one,
  // updates its widget there. Null is sent as an empty string.
  send(hWnd, WM_SETTEXT, 0, MAKEFARPTR(s ? s : ""));
}

int16_t FAR PASCAL GetWindowText(HWND hWnd, LPSTR buf, int16_t n) {
  if (!buf || n <= 0) return 0;
  // Leaves an empty string for the caller if the window procedure writes nothing.
  buf[0] = 0;
  return static_cast<int16_t>(send(hWnd, WM_GETTEXT, static_cast<WPARAM>(n), MAKEFARPTR(buf)));
}

int16_t FAR PASCAL GetWindowTextLength(HWND hWnd) {
  return static_cast<int16_t>(send(hWnd, WM_GETTEXTLENGTH, 0, 0));
}

// --- family -------------------------------------------------------------------------------

HWND FAR PASCAL GetParent(HWND hWnd) {
  Window* w = findWindow(hWnd);
  if (!w) return 0;
  // For a top-level window this is the owner, which may be 0.
  return (w->style & WS_CHILD) ? w->parent : w->owner;
}

// True for descendants at any depth. A window is not its own child, and an owned top-level window
// is not a child of its owner.
BOOL FAR PASCAL IsChild(HWND hWndParent, HWND hWnd) {
  Window* w = findWindow(hWnd);
  while (w && (w->style & WS_CHILD)) {
    if (w->parent == hWndParent) return TRUE;
    w = findWindow(w->parent);
  }
  return FALSE;
}

HWND FAR PASCAL GetWindow(HWND hWnd, WORD wCmd) {
  Window* w = findWindow(hWnd);
  if (!w) return 0;
  if (wCmd == GW_OWNER) return (w->style & WS_CHILD) ? 0 : w->owner;
  if (wCmd == GW_CHILD) {
    auto kids = childWindows(hWnd);
    return kids.empty() ? 0 : kids.front();
  }
  // The list holds the window itself, so front() and back() are valid. Next and previous follow
  // creation order: GW_HWNDNEXT gives the sibling created after this one.
  std::vector<HWND> sibs = (w->style & WS_CHILD) ? childWindows(w->parent) : topLevelWindows();
  auto it = std::find(sibs.begin(), sibs.end(), hWnd);
  switch (wCmd) {
    case GW_HWNDFIRST:
      return sibs.front();
    case GW_HWNDLAST:
      return sibs.back();
    case GW_HWNDNEXT:
      return (it + 1) < sibs.end() ? *(it + 1) : 0;
    case GW_HWNDPREV:
      return it > sibs.begin() ? *(it - 1) : 0;
    default:
      return 0;
  }
}

// A null argument matches anything. The class is compared without regard to case, the title
// exactly, and the oldest matching window wins.
HWND FAR PASCAL FindWindow(LPCSTR lpClassName, LPCSTR lpWindowName) {
  for (HWND h : topLevelWindows()) {
    Window* w = findWindow(h);
    if (lpClassName && !sameName(w->cls->name, resourceName(lpClassName).c_str())) continue;
    if (lpWindowName && w->text != lpWindowName) continue;
    return h;
  }
  return 0;
}

// --- enabling, focus, activation ---------------------------------------------------------

BOOL FAR PASCAL EnableWindow(HWND hWnd, BOOL bEnable) {
  Window* w = findWindow(hWnd);
  if (!w) return FALSE;
  BOOL wasDisabled = !w->enabled;
  bool en = bEnable != 0;
  // Without a change of state no message is sent; the caller still learns the previous state.
  if (w->enabled == en) return wasDisabled;
  w->enabled = en;
  if (en)
    w->style &= ~WS_DISABLED;
  else
    w->style |= WS_DISABLED;
  backend::syncEnabled(hWnd);
  // A disabled window cannot keep the focus, nor can a child of it. The focus goes to no window,
  // and it is cleared before WM_KILLFOCUS so that a handler asking GetFocus gets 0.
  if (!en && (theFocus == hWnd || IsChild(hWnd, theFocus))) {
    HWND old = theFocus;
    theFocus = 0;
    send(old, WM_KILLFOCUS, 0, 0);
  }
  send(hWnd, WM_ENABLE, en ? TRUE : FALSE, 0);
  return wasDisabled;
}

BOOL FAR PASCAL IsWindowEnabled(HWND hWnd) {
  Window* w = findWindow(hWnd);
  return w && w->enabled;
}

HWND FAR PASCAL GetFocus(void) {
  return findWindow(theFocus) ? theFocus : 0;
}

HWND FAR PASCAL SetFocus(HWND hWnd) {
  HWND old = GetFocus();
  if (hWnd == 0) {
    if (old) {
      theFocus = 0;
      send(old, WM_KILLFOCUS, 0, 0);
    }
    return old;
  }
  Window* w = findWindow(hWnd);
  if (!w) return 0;
  if (old == hWnd) {
    // The window already holds the focus, so no messages are sent; only the desktop is brought in
    // line again.
    if (!followingDesktop) backend::syncFocus(hWnd);
    return old;
  }
  HWND top = topLevelOf(hWnd);
  // The top-level window becomes active before its child takes the focus. Activation may itself
  // set a focus, so theFocus is assigned after it.
  if (top != theActive && findWindow(top) && IsWindowVisible(top)) SetActiveWindow(top);
  theFocus = hWnd;
  if (old) send(old, WM_KILLFOCUS, hWnd, 0);
  // The WM_KILLFOCUS handler may have moved the focus on or destroyed this window; WM_SETFOCUS
  // would then be wrong.
  if (theFocus != hWnd || !findWindow(hWnd)) return old;
  if (!followingDesktop) backend::syncFocus(hWnd);
  send(hWnd, WM_SETFOCUS, old, 0);
  return old;
}

HWND FAR PASCAL GetActiveWindow(void) {
  return findWindow(theActive) ? theActive : 0;
}

HWND FAR PASCAL SetActiveWindow(HWND hWnd) {
  HWND old = GetActiveWindow();
  Window* w = findWindow(hWnd);
  if (!w) return old;
  // A child handle stands for its top-level window, since only top-level windows become active.
  hWnd = topLevelOf(hWnd);
  if (hWnd == old) return old;
  // Set before the old window hears of it, so GetActiveWindow already gives the new window in its
  // handlers.
  theActive = hWnd;
  if (old) {
    send(old, WM_NCACTIVATE, FALSE, 0);
    send(old, WM_ACTIVATE, WA_INACTIVE, MAKELONG(hWnd, 0));
  }
  // Stops if a handler of the old window activated another one or destroyed this one.
  if (theActive != hWnd || !findWindow(hWnd)) return old;
  backend::activateFrame(hWnd);
  send(hWnd, WM_NCACTIVATE, TRUE, 0);
  send(hWnd, WM_ACTIVATE, WA_ACTIVE, MAKELONG(old, 0));
  // DefWindowProc(WM_ACTIVATE) gives an active window the focus; make sure one of
  // its own windows holds it.
  HWND f = GetFocus();
  if (theActive == hWnd && (f == 0 || topLevelOf(f) != hWnd)) {
    Window* a = findWindow(hWnd);
    // A minimized window becomes active without being given the focus here.
    if (a && !a->iconic) SetFocus(hWnd);
  }
  return old;
}

namespace platform {

void focusChanged(HWND hwnd) {
  // A report that matches the present state is ignored, so a focus change made by SetFocus does
  // not come round again.
  if (!findWindow(hwnd) || GetFocus() == hwnd) return;
  followingDesktop = true;
  SetFocus(hwnd);
  followingDesktop = false;
}

namespace {

// The window a disabled top-level window waits for: the newest visible window it
// owns, followed down (a message box over a dialog); 0 when there is none.
HWND windowHoldingInput(HWND top) {
  HWND holder = 0;
  // If window A owns dialog B and B owns message box C, all visible, the walk ends at C.
  for (HWND h = top;;) {
    HWND next = 0;
    // No break here: the list runs from oldest to newest, so the last visible window found is the
    // newest.
    for (HWND o : ownedWindows(h))
      if (IsWindowVisible(o)) next = o;
    if (!next) break;
    holder = h = next;
  }
  return holder && IsWindowEnabled(holder) ? holder : 0;
}

void bringForward(HWND h) {
  if (GetActiveWindow() != h) SetActiveWindow(h);
  // Called even if h is already the active window here, since the desktop may have another frame
  // in front.
  backend::activateFrame(h);
}

}  // namespace

void profileChanged() {
  // Posted, not sent, so the handlers run later from the message loop and cannot change the
  // windows during this walk.
  for (HWND hwnd : topLevelWindows()) PostMessage(hwnd, WM_WININICHANGE, 0, 0);
}

void frameActivated(HWND hwnd) {
  HWND top = topLevelOf(hwnd);
  if (!top || top == GetActiveWindow()) return;
  if (!IsWindowEnabled(top)) {
    // The desktop activated a window that waits for its dialog: the dialog comes
    // to the front instead.
    if (HWND holder = windowHoldingInput(top)) bringForward(holder);
    return;
  }
  // The desktop has made the change already; with the flag set, the focus that follows from the
  // activation is not pushed back to it.
  followingDesktop = true;
  SetActiveWindow(top);
  followingDesktop = false;
}

void closeBoxPressed(HWND hwnd) {
  if (!findWindow(hwnd) || !IsWindowEnabled(hwnd)) return;
  // Goes through WM_SYSCOMMAND as a posted message, so the window procedure decides whether the
  // window closes.
  PostMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void refusedClick(HWND hwnd) {
  HWND top = topLevelOf(hwnd);
  if (!top || IsWindowEnabled(top)) return;  // a disabled control: nothing happens
  MessageBeep(0);
  if (HWND holder = windowHoldingInput(top)) bringForward(holder);
}

// --- geometry the desktop changed -----------------------------------------------------------

void frameMoved(HWND hwnd, int clientLeft, int clientTop) {
  Window* w = findWindow(hwnd);
  if (!w || (w->style & WS_CHILD)) return;
  NonClient nc = nonClientOf(*w);
  // The desktop reports where the client area is; the window origin lies up and left of it by the
  // frame. With left 4 and top 24, a client at (104,74) means a window at (100,50).
  int x = clientLeft - nc.left, y = clientTop - nc.top;
  if (x == w->x && y == w->y) return;
  w->x = x;
  w->y = y;
  POINT o = clientOriginOnScreen(hwnd);
  send(hwnd, WM_MOVE, 0, MAKELONG(o.x, o.y));
}

void frameResized(HWND hwnd, int cx, int cy) {
  Window* w = findWindow(hwnd);
  // Sizes reported while the window is iconic are ignored, so the stored size stays that of the
  // normal window.
  if (!w || (w->style & WS_CHILD) || w->iconic) return;
  if (cx == w->clientW && cy == w->clientH) return;
  NonClient nc = nonClientOf(*w);
  int oldW = w->clientW, oldH = w->clientH;
  // The frame is added here because placeWindow takes the outer size and subtracts it again, which
  // gives a client area of exactly cx by cy.
  placeWindow(*w, w->x, w->y, cx + nc.left + nc.right, cy + nc.top + nc.bottom);
  resizeSurface(*w, oldW, oldH);
  backend::syncGeometry(hwnd);
  send(hwnd, WM_SIZE, SIZENORMAL, MAKELONG(w->clientW, w->clientH));
}

void frameIconicChanged(HWND hwnd, bool iconic) {
  Window* w = findWindow(hwnd);
  // Also ends the exchange when the state was set by ShowWindow: the report then matches and no
  // second WM_SIZE is sent.
  if (!w || (w->style & WS_CHILD) || w->iconic == iconic || !w->visible) return;
  w->iconic = iconic;
  if (iconic)
    w->style |= WS_MINIMIZE;
  else
    w->style &= ~WS_MINIMIZE;
  captureStateChanged();
  invalidateAll(*w);
  send(hwnd, WM_SIZE, iconic ? SIZEICONIC : SIZENORMAL, MAKELONG(w->clientW, w->clientH));
}

}  // namespace platform

// --- window words ------------------------------------------------------------------------

WORD FAR PASCAL GetWindowWord(HWND hWnd, int16_t nIndex) {
  Window* w = findWindow(hWnd);
  if (!w) return 0;
  switch (nIndex) {
    case GWW_HINSTANCE:
      return w->instance;
    case GWW_ID:
      return w->id;
    case GWW_HWNDPARENT:
      return GetParent(hWnd);
    default:
      break;
  }
  // Both bytes must lie within the extra bytes: with 4 of them, indexes 0 to 2 are accepted, odd
  // ones included.
  if (nIndex < 0 || size_t(nIndex) + 2 > w->extraBytes.size()) return 0;
  // Low byte first: 0x34 followed by 0x12 reads as 0x1234.
  return WORD(w->extraBytes[nIndex] | (w->extraBytes[nIndex + 1] << 8));
}

WORD FAR PASCAL SetWindowWord(HWND hWnd, int16_t nIndex, WORD v) {
  Window* w = findWindow(hWnd);
  if (!w) return 0;
  WORD old = GetWindowWord(hWnd, nIndex);
  switch (nIndex) {
    case GWW_HINSTANCE:
      w->instance = v;
      return old;
    case GWW_ID:
      w->id = v;
      return old;
    case GWW_HWNDPARENT:
      // Changes the owner of a top-level window; for a child nothing is changed.
      if (!(w->style & WS_CHILD)) w->owner = v;
      return old;
    default:
      break;
  }
  if (nIndex < 0 || size_t(nIndex) + 2 > w->extraBytes.size()) return 0;
  w->extraBytes[nIndex] = uint8_t(v);
  w->extraBytes[nIndex + 1] = uint8_t(v >> 8);
  return old;
}

namespace {
// Window procedures do not fit 32 bits; GWL_WNDPROC travels as a far-pointer token.
LONG procToken(WNDPROC p) {
  return p ? MAKEFARPTR(reinterpret_cast<const void*>(p)) : 0;
}
WNDPROC procFromToken(LONG t) {
  return reinterpret_cast<WNDPROC>(FARPTR(t));
}
}  // namespace

LONG FAR PASCAL GetWindowLong(HWND hWnd, int16_t nIndex) {
  Window* w = findWindow(hWnd);
  if (!w) return 0;
  switch (nIndex) {
    case GWL_STYLE:
      return static_cast<LONG>(w->style);
    case GWL_WNDPROC:
      return procToken(w->proc);
    default:
      break;
  }
  if (nIndex < 0 || size_t(nIndex) + 4 > w->extraBytes.size()) return 0;
  uint32_t v = 0;
  // Starts at the highest byte so the lowest ends up in the low bits, the same order GetWindowWord
  // uses.
  for (int i = 3; i >= 0; --i) v = (v << 8) | w->extraBytes[nIndex + i];
  return static_cast<LONG>(v);
}

LONG FAR PASCAL SetWindowLong(HWND hWnd, int16_t nIndex, LONG v) {
  Window* w = findWindow(hWnd);
  if (!w) return 0;
  LONG old = GetWindowLong(hWnd, nIndex);
  switch (nIndex) {
    case GWL_STYLE: {
      // These three bits mirror states kept by ShowWindow, EnableWindow and the iconic handling.
      // The caller's values for them are ignored so the style cannot drift from those states.
      DWORD keep = w->style & (WS_VISIBLE | WS_DISABLED | WS_MINIMIZE);
      w->style = (static_cast<DWORD>(v) & ~(WS_VISIBLE | WS_DISABLED | WS_MINIMIZE)) | keep;
      return old;
    }
    case GWL_WNDPROC: {
      WNDPROC p = procFromToken(v);
      // A token that yields null leaves the present procedure in place, so the window always has
      // one to call. The old token returned lets a subclassing program chain to it.
      if (p) w->proc = p;
      return old;
    }
    default:
      break;
  }
  if (nIndex < 0 || size_t(nIndex) + 4 > w->extraBytes.size()) return 0;
  uint32_t u = static_cast<uint32_t>(v);
  // Stored low byte first, so words and longs can be mixed: after 0x12345678 is written at 0,
  // GetWindowWord at 2 gives 0x1234.
  for (int i = 0; i < 4; ++i) w->extraBytes[nIndex + i] = uint8_t(u >> (8 * i));
  return old;
}

// --- system metrics and colours ------------------------------------------------------------

int16_t FAR PASCAL GetSystemMetrics(int16_t nIndex) {
  switch (nIndex) {
    case SM_CXSCREEN:
      return int16_t(backend::screenWidth());
    case SM_CYSCREEN:
      return int16_t(backend::screenHeight());
    case SM_CXFULLSCREEN:
      return int16_t(backend::screenWidth());
    case SM_CYFULLSCREEN:
      // The client height of a window filling the screen, with the caption taken off but no menu
      // bar.
      return int16_t(backend::screenHeight() - kCaptionHeight);
    case SM_CXFRAME:
    case SM_CYFRAME:
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
      return kFrameWidth;
    case SM_CXBORDER:
    case SM_CYBORDER:
      return kBorderWidth;
    case SM_CYCAPTION:
      return kCaptionHeight;
    case SM_CYMENU:
      return int16_t(backend::menuBarHeight());
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
      // showIcon in the STATIC class sizes its control with the icon values.
      return 32;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
      return 16;
    case SM_CXSIZE:
    case SM_CYSIZE:
      return kCaptionHeight - 2;
    case SM_CXMIN:
      return 100;
    case SM_CYMIN:
      return kCaptionHeight + 2 * kFrameWidth;
    case SM_CXMINTRACK:
      return 100;
    case SM_CYMINTRACK:
      return kCaptionHeight + 2 * kFrameWidth;
    case SM_MOUSEPRESENT:
      return 1;
    default:
      return 0;
  }
}

// The colours are fixed, not read from the desktop. An unknown index gives 0, which is the same
// value as black.
DWORD FAR PASCAL GetSysColor(int16_t nIndex) {
  switch (nIndex) {
    case COLOR_SCROLLBAR:
      return RGB(192, 192, 192);
    case COLOR_BACKGROUND:
      return RGB(0, 128, 128);
    case COLOR_ACTIVECAPTION:
      return RGB(0, 0, 128);
    case COLOR_INACTIVECAPTION:
      return RGB(255, 255, 255);
    case COLOR_MENU:
      return RGB(255, 255, 255);
    case COLOR_WINDOW:
      return RGB(255, 255, 255);
    case COLOR_WINDOWFRAME:
      return RGB(0, 0, 0);
    case COLOR_MENUTEXT:
      return RGB(0, 0, 0);
    case COLOR_WINDOWTEXT:
      return RGB(0, 0, 0);
    case COLOR_CAPTIONTEXT:
      return RGB(255, 255, 255);
    case COLOR_ACTIVEBORDER:
      return RGB(192, 192, 192);
    case COLOR_INACTIVEBORDER:
      return RGB(192, 192, 192);
    case COLOR_APPWORKSPACE:
      return RGB(255, 255, 232);
    case COLOR_HIGHLIGHT:
      return RGB(0, 0, 128);
    case COLOR_HIGHLIGHTTEXT:
      return RGB(255, 255, 255);
    case COLOR_BTNFACE:
      return RGB(192, 192, 192);
    case COLOR_BTNSHADOW:
      return RGB(128, 128, 128);
    case COLOR_GRAYTEXT:
      return RGB(128, 128, 128);
    case COLOR_BTNTEXT:
      return RGB(0, 0, 0);
    default:
      return 0;
  }
}

namespace platform {

void menuBarSizeChanged(HWND hwnd) {
  Window* w = findWindow(hwnd);
  if (!w || (w->style & WS_CHILD)) return;
  int oldW = w->clientW, oldH = w->clientH;
  // The outer rectangle stays as it is and the client area absorbs the change: if the menu bar
  // grows from 20 to 40, the client height shrinks by 20.
  placeWindow(*w, w->x, w->y, w->w, w->h);
  if (oldW == w->clientW && oldH == w->clientH) return;
  resizeSurface(*w, oldW, oldH);
  backend::syncGeometry(hwnd);
  SendMessage(hwnd, WM_SIZE, SIZENORMAL, MAKELONG(w->clientW, w->clientH));
}

}  // namespace platform
