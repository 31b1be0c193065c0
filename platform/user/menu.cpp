// menu.cpp - menus and accelerator tables: the layer's own records of menu items
// (ids, texts, flags, bitmaps, popups), the calls that build and change them, the
// notifications an owner window gets while its menu is used, and
// TranslateAccelerator.
//
// The backend (qt/menus.cpp) shows these records; every change here calls
// backend::menuChanged() so what the user sees follows at once. Start with LoadMenu().
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

#include "backend/backend.h"
#include "kernel/handles.h"
#include "kernel/resource.h"
#include "kernel/session.h"
#include "user/internal.h"
#include "win16.h"

namespace platform {

namespace {

// Keeps menus as records found by handle, where a popup item stores only the handle of its own
// record, so a menu bar is a tree of separate entries in this map. Reading and changing calls
// first find the item through locate() or by position, then work on the record; changes are then
// reported to the backend. The functions named menu... turn what the user does in an open menu
// into messages for the owner window. TranslateAccelerator() uses the same records, so a command
// grayed in the window's menu cannot be reached by its key either.
std::map<HMENU, std::unique_ptr<MenuRec>> menus;
// Starts at 1 because makeItem() reads a uid of 0 as "none given yet".
uint32_t nextUid = 1;

struct AccelRec {
  std::vector<res::Accel> entries;
};
std::map<HACCEL, AccelRec> accelTables;

// Masks out bits that only steer a call, such as MF_BYPOSITION, before flags are stored in an
// item.
constexpr WORD kKeptFlags = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_SEPARATOR | MF_BITMAP |
                            MF_HELP | MF_MENUBREAK | MF_MENUBARBREAK | MF_OWNERDRAW;

HMENU newMenu(bool bar) {
  auto m = std::make_unique<MenuRec>();
  m->handle = allocHandle();
  m->bar = bar;
  // The handle is read before the move below, which leaves m empty.
  HMENU h = m->handle;
  menus.emplace(h, std::move(m));
  return h;
}

// Copies a resource's items into h, calling itself for each popup. Both callers pass a handle
// fresh from newMenu(), so the record is there.
void fill(HMENU h, const res::MenuItem* items, uint16_t count) {
  MenuRec* m = findMenu(h);
  for (uint16_t i = 0; i < count; ++i) {
    const res::MenuItem& src = items[i];
    MenuItemRec it;
    it.flags = src.flags & kKeptFlags;
    it.text = src.text ? src.text : "";
    it.uid = nextUid++;
    if (src.flags & MF_POPUP) {
      it.popup = newMenu(false);
      // Popups have no command of their own; GetMenuItemID() answers the same 0xFFFF for them.
      it.id = 0xFFFF;
      fill(it.popup, src.children, src.childCount);
      m = findMenu(h);
    } else if (src.flags & MF_SEPARATOR || src.text == nullptr) {
      // An entry without text becomes a separator even when the resource does not flag it as one,
      // and its id is dropped.
      it.flags |= MF_SEPARATOR;
      it.id = 0;
    } else {
      it.id = src.id;
    }
    m->items.push_back(std::move(it));
  }
}

// Locates an item by position in h or by command anywhere below h.
bool locate(HMENU h, WORD pos, WORD flags, MenuRec*& menu, size_t& index) {
  MenuRec* m = findMenu(h);
  if (!m) return false;
  // A position counts from 0 in h itself and never descends into popups.
  if (flags & MF_BYPOSITION) {
    if (pos >= m->items.size()) return false;
    menu = m;
    index = pos;
    return true;
  }
  // This menu's own commands are tried before any popup, so if id 100 is both here and in a popup,
  // the one here wins. Popups and separators are skipped, so no command search returns them, not
  // even for id 0.
  for (size_t i = 0; i < m->items.size(); ++i) {
    MenuItemRec& it = m->items[i];
    if (!(it.flags & (MF_POPUP | MF_SEPARATOR)) && it.id == pos) {
      menu = m;
      index = i;
      return true;
    }
  }
  for (size_t i = 0; i < m->items.size(); ++i)
    if (m->items[i].flags & MF_POPUP)
      if (locate(m->items[i].popup, pos, flags, menu, index)) return true;
  return false;
}

// Rewrites an item in place from the arguments of AppendMenu(), InsertMenu() or ModifyMenu(). It
// can fail halfway, so callers pass a local record and store it only on success. The help text is
// left as it was.
bool makeItem(MenuItemRec& it, WORD flags, WORD id, LPCSTR item) {
  // An item that becomes a picture keeps the name of the text it showed.
  std::string former = it.text.empty() ? it.name : it.text;
  it.name = (flags & MF_BITMAP) ? former : std::string();
  it.flags = flags & kKeptFlags;
  it.bitmap = 0;
  it.popup = 0;
  it.text.clear();
  if (flags & MF_POPUP) {
    // With MF_POPUP the id argument carries the popup's handle, which must name an existing menu.
    it.popup = id;
    it.id = 0xFFFF;
    if (!findMenu(it.popup)) return false;
  } else {
    it.id = (flags & MF_SEPARATOR) ? 0 : id;
  }
  if (flags & MF_BITMAP) {
    // With MF_BITMAP the pointer is no string: its low word is the bitmap handle, and it must not
    // be dereferenced.
    it.bitmap = LOWORD(reinterpret_cast<uintptr_t>(item));
  } else if (!(flags & MF_SEPARATOR) && item) {
    it.text = item;
  }
  // Null text makes a separator here as in fill(), but the id set above stays in the record.
  if (!(flags & MF_BITMAP) && !(flags & MF_SEPARATOR) && item == nullptr && !(flags & MF_POPUP))
    it.flags |= MF_SEPARATOR;
  // ModifyMenu() passes a copy of the old item, which thus keeps its uid.
  if (it.uid == 0) it.uid = nextUid++;
  return true;
}

}  // namespace

MenuRec* findMenu(HMENU h) {
  auto it = menus.find(h);
  return it == menus.end() ? nullptr : it->second.get();
}

// Destroys h and the popups below it. The child handles are collected first because erasing the
// record frees the items that hold them.
void destroyMenuTree(HMENU h) {
  MenuRec* m = findMenu(h);
  if (!m) return;
  std::vector<HMENU> kids;
  for (auto& it : m->items)
    if (it.flags & MF_POPUP) kids.push_back(it.popup);
  // The backend is told while the record still exists and the handle is still taken.
  backend::menuDestroyed(h);
  menus.erase(h);
  freeHandle(h);
  for (HMENU k : kids) destroyMenuTree(k);
}

// Returns a pointer into the menu's item vector, so it must not be kept across anything that may
// add or remove items. parent may be null and is written only on success.
MenuItemRec* findMenuCommand(HMENU h, WORD id, HMENU* parent) {
  MenuRec* m = nullptr;
  size_t i = 0;
  if (!locate(h, id, MF_BYCOMMAND, m, i)) return nullptr;
  if (parent) *parent = m->handle;
  return &m->items[i];
}

bool rightAligned(const MenuItemRec& item) {
  return (item.flags & MF_HELP) || (!item.text.empty() && item.text[0] == '\b');
}

void menuSessionStarts(HWND owner) {
  if (IsWindow(owner)) SendMessage(owner, WM_INITMENU, GetMenu(owner), 0);
}

void menuPopupOpens(HWND owner, HMENU popup, int pos) {
  if (IsWindow(owner)) SendMessage(owner, WM_INITMENUPOPUP, popup, MAKELONG(pos, 0));
}

void menuHighlight(HWND owner, HMENU menu, int pos) {
  MenuRec* m = findMenu(menu);
  if (!m || pos < 0 || size_t(pos) >= m->items.size() || !IsWindow(owner)) return;
  const MenuItemRec& it = m->items[pos];
  // MF_HILITE exists only in the message; it is never stored in the item.
  WORD flags = static_cast<WORD>((it.flags & ~MF_HELP) | MF_HILITE);
  // A popup is reported by its menu handle, a plain item by its command id.
  WPARAM wp = (it.flags & MF_POPUP) ? it.popup : it.id;
  SendMessage(owner, WM_MENUSELECT, wp, MAKELONG(flags, menu));
}

void menuSessionEnds(HWND owner, WORD chosen) {
  if (!IsWindow(owner)) return;
  // Flags of 0xFFFF with a zero menu tell the owner that the menu has closed.
  SendMessage(owner, WM_MENUSELECT, 0, MAKELONG(0xFFFF, 0));
  // The command is posted, so it is handled from the queue and not inside this call. A chosen
  // value of 0 means nothing was picked.
  if (chosen) PostMessage(owner, WM_COMMAND, chosen, 0);
}

}  // namespace platform

using namespace platform;

// --- making and destroying ----------------------------------------------------------------

HMENU FAR PASCAL LoadMenu(HINSTANCE hInstance, LPCSTR lpMenuName) {
  const res::Entry* e = findResource(hInstance, res::Type::Menu, lpMenuName);
  if (!e || !e->data) return 0;
  const auto* src = static_cast<const res::Menu*>(e->data);
  HMENU h = newMenu(true);
  fill(h, src->items, src->count);
  return h;
}

HMENU FAR PASCAL CreateMenu(void) {
  return newMenu(true);
}
HMENU FAR PASCAL CreatePopupMenu(void) {
  return newMenu(false);
}

BOOL FAR PASCAL DestroyMenu(HMENU hMenu) {
  if (!findMenu(hMenu)) return FALSE;
  destroyMenuTree(hMenu);
  return TRUE;
}

HMENU FAR PASCAL GetMenu(HWND hWnd) {
  Window* w = findWindow(hWnd);
  // A child window reports no menu whatever its menu field holds, and SetMenu() refuses one.
  return w && !(w->style & WS_CHILD) ? w->menu : 0;
}

BOOL FAR PASCAL SetMenu(HWND hWnd, HMENU hMenu) {
  Window* w = findWindow(hWnd);
  if (!w || (w->style & WS_CHILD)) return FALSE;
  if (hMenu && !findMenu(hMenu)) return FALSE;
  // True only when a bar appears or disappears; replacing one menu with another leaves it false.
  // The former menu is not destroyed and can be set again.
  bool sizeChanges = (w->menu == 0) != (hMenu == 0);
  w->menu = hMenu;
  backend::menuBarChanged(hWnd);
  if (sizeChanges) menuBarSizeChanged(hWnd);
  return TRUE;
}

HMENU FAR PASCAL GetSystemMenu(HWND, BOOL) {
  return 0;
}

void FAR PASCAL DrawMenuBar(HWND hWnd) {
  backend::menuBarChanged(hWnd);
}

// --- reading -----------------------------------------------------------------------------

HMENU FAR PASCAL GetSubMenu(HMENU hMenu, int16_t nPos) {
  MenuRec* m = findMenu(hMenu);
  if (!m || nPos < 0 || size_t(nPos) >= m->items.size()) return 0;
  const MenuItemRec& it = m->items[nPos];
  return (it.flags & MF_POPUP) ? it.popup : 0;
}

// An unknown handle gives 0xFFFF, which tells it apart from an empty menu's 0.
WORD FAR PASCAL GetMenuItemCount(HMENU hMenu) {
  MenuRec* m = findMenu(hMenu);
  return m ? static_cast<WORD>(m->items.size()) : 0xFFFF;
}

WORD FAR PASCAL GetMenuItemID(HMENU hMenu, int16_t nPos) {
  MenuRec* m = findMenu(hMenu);
  if (!m || nPos < 0 || size_t(nPos) >= m->items.size()) return 0xFFFF;
  const MenuItemRec& it = m->items[nPos];
  if (it.flags & MF_POPUP) return 0xFFFF;
  return it.id;
}

WORD FAR PASCAL GetMenuState(HMENU hMenu, WORD wId, WORD wFlags) {
  MenuRec* m = nullptr;
  size_t i = 0;
  if (!locate(hMenu, wId, wFlags, m, i)) return 0xFFFF;
  const MenuItemRec& it = m->items[i];
  WORD f = it.flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_SEPARATOR | MF_BITMAP | MF_HELP |
                       MF_MENUBREAK | MF_MENUBARBREAK);
  // A popup packs its item count into the high byte and keeps only the low byte of the flags: a
  // grayed popup with 3 items gives 0x0311. Popups are reached by position only.
  if (it.flags & MF_POPUP) {
    MenuRec* p = findMenu(it.popup);
    WORD n = p ? static_cast<WORD>(p->items.size()) : 0;
    return static_cast<WORD>((n << 8) | (f & 0xFF));
  }
  return f;
}

int16_t FAR PASCAL GetMenuString(HMENU hMenu, WORD wIDItem, LPSTR lpString, int16_t nMaxCount, WORD wFlag) {
  MenuRec* m = nullptr;
  size_t i = 0;
  if (!locate(hMenu, wIDItem, wFlag, m, i)) return 0;
  const std::string& t = m->items[i].text;
  // Without a usable buffer the result is the full text length.
  if (!lpString || nMaxCount <= 0) return static_cast<int16_t>(t.size());
  // nMaxCount includes the closing zero: "&Open" with a limit of 4 copies "&Op" and returns 3.
  size_t n = std::min<size_t>(t.size(), size_t(nMaxCount - 1));
  std::memcpy(lpString, t.data(), n);
  lpString[n] = 0;
  return static_cast<int16_t>(n);
}

// --- changing ----------------------------------------------------------------------------

BOOL FAR PASCAL AppendMenu(HMENU hMenu, WORD wFlags, WORD wIDNewItem, LPCSTR lpNewItem) {
  MenuRec* m = findMenu(hMenu);
  if (!m) return FALSE;
  MenuItemRec it;
  if (!makeItem(it, wFlags, wIDNewItem, lpNewItem)) return FALSE;
  m->items.push_back(std::move(it));
  backend::menuChanged(hMenu);
  return TRUE;
}

BOOL FAR PASCAL InsertMenu(HMENU hMenu, WORD nPosition, WORD wFlags, WORD wIDNewItem, LPCSTR lpNewItem) {
  MenuRec* m = findMenu(hMenu);
  if (!m) return FALSE;
  // By position, an index past the end, such as 0xFFFF, appends.
  size_t index = m->items.size();
  if (wFlags & MF_BYPOSITION) {
    if (nPosition < m->items.size()) index = nPosition;
  } else {
    MenuRec* where = nullptr;
    if (!locate(hMenu, nPosition, MF_BYCOMMAND, where, index)) return FALSE;
    // The command may sit in a popup below hMenu; the new item then goes into that popup, just
    // before it.
    m = where;
  }
  MenuItemRec it;
  if (!makeItem(it, wFlags, wIDNewItem, lpNewItem)) return FALSE;
  m->items.insert(m->items.begin() + static_cast<long>(index), std::move(it));
  backend::menuChanged(m->handle);
  return TRUE;
}

BOOL FAR PASCAL ModifyMenu(HMENU hMenu, WORD nPosition, WORD wFlags, WORD wIDNewItem, LPCSTR lpNewItem) {
  MenuRec* m = nullptr;
  size_t i = 0;
  if (!locate(hMenu, nPosition, wFlags, m, i)) return FALSE;
  // Works on a copy, so a failure leaves the item untouched. Flags come wholly from wFlags: a
  // check mark is lost unless passed again.
  MenuItemRec it = m->items[i];
  if (!makeItem(it, wFlags, wIDNewItem, lpNewItem)) return FALSE;
  m->items[i] = std::move(it);
  backend::menuChanged(m->handle);
  return TRUE;
}

BOOL FAR PASCAL SetMenuItemHelp(HMENU hMenu, WORD wIDItem, LPCSTR lpszHelp) {
  HMENU parent = 0;
  MenuItemRec* it = findMenuCommand(hMenu, wIDItem, &parent);
  if (!it) return FALSE;
  it->help = lpszHelp ? lpszHelp : "";
  backend::menuChanged(parent);
  return TRUE;
}

// Shared by DeleteMenu(), which also destroys the popup's tree, and RemoveMenu(), which leaves the
// popup alive for reuse.
static BOOL takeOut(HMENU hMenu, WORD nPosition, WORD wFlags, bool destroy) {
  MenuRec* m = nullptr;
  size_t i = 0;
  if (!locate(hMenu, nPosition, wFlags, m, i)) return FALSE;
  // Read before the erase, which shifts or ends the items behind this index.
  HMENU popup = (m->items[i].flags & MF_POPUP) ? m->items[i].popup : 0;
  HMENU owner = m->handle;
  m->items.erase(m->items.begin() + static_cast<long>(i));
  backend::menuChanged(owner);
  // Done last, so the parent no longer refers to the popup when it goes.
  if (destroy && popup) destroyMenuTree(popup);
  return TRUE;
}

BOOL FAR PASCAL DeleteMenu(HMENU hMenu, WORD nPosition, WORD wFlags) {
  return takeOut(hMenu, nPosition, wFlags, true);
}

BOOL FAR PASCAL RemoveMenu(HMENU hMenu, WORD nPosition, WORD wFlags) {
  return takeOut(hMenu, nPosition, wFlags, false);
}

BOOL FAR PASCAL CheckMenuItem(HMENU hMenu, WORD wIDCheckItem, WORD wCheck) {
  MenuRec* m = nullptr;
  size_t i = 0;
  // wCheck says both how to find the item and which state to give it; -1 means it was not found.
  if (!locate(hMenu, wIDCheckItem, wCheck, m, i)) return -1;
  MenuItemRec& it = m->items[i];
  BOOL prev = (it.flags & MF_CHECKED) ? MF_CHECKED : MF_UNCHECKED;
  it.flags = static_cast<WORD>((it.flags & ~MF_CHECKED) | (wCheck & MF_CHECKED));
  backend::menuChanged(m->handle);
  return prev;
}

BOOL FAR PASCAL EnableMenuItem(HMENU hMenu, WORD wIDEnableItem, WORD wEnable) {
  MenuRec* m = nullptr;
  size_t i = 0;
  if (!locate(hMenu, wIDEnableItem, wEnable, m, i)) return -1;
  MenuItemRec& it = m->items[i];
  BOOL prev = static_cast<BOOL>(it.flags & (MF_GRAYED | MF_DISABLED));
  // Only these two bits change: a checked, grayed item (0x0009) enabled with 0 becomes 0x0008, and
  // the call returns 1.
  it.flags =
      static_cast<WORD>((it.flags & ~(MF_GRAYED | MF_DISABLED)) | (wEnable & (MF_GRAYED | MF_DISABLED)));
  backend::menuChanged(m->handle);
  return prev;
}

// --- accelerators --------------------------------------------------------------------------

HACCEL FAR PASCAL LoadAccelerators(HINSTANCE hInstance, LPCSTR lpTableName) {
  const res::Entry* e = findResource(hInstance, res::Type::Accelerators, lpTableName);
  if (!e || !e->data) return 0;
  const auto* src = static_cast<const res::AccelTable*>(e->data);
  HACCEL h = allocHandle();
  // The order of the entries is kept, since the first match wins in TranslateAccelerator().
  accelTables[h].entries.assign(src->entries, src->entries + src->count);
  return h;
}

int16_t FAR PASCAL TranslateAccelerator(HWND hWnd, HACCEL hAccTable, LPMSG lpMsg) {
  auto t = accelTables.find(hAccTable);
  if (t == accelTables.end() || !lpMsg || !IsWindow(hWnd)) return 0;
  UINT msg = lpMsg->message;
  bool keyMsg = msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN;
  bool charMsg = msg == WM_CHAR || msg == WM_SYSCHAR;
  if (!keyMsg && !charMsg) return 0;
  // GetKeyState() gives the keys as they were when the message was made, so keys typed ahead still
  // match.
  bool shift = GetKeyState(VK_SHIFT) < 0;
  bool ctrl = GetKeyState(VK_CONTROL) < 0;
  bool alt = msg == WM_SYSKEYDOWN || msg == WM_SYSCHAR || (lpMsg->lParam & (1L << 29));
  for (const res::Accel& a : t->second.entries) {
    bool match = false;
    // Virtual-key entries need the exact modifiers: Ctrl+Shift+S does not match an entry for
    // Ctrl+S.
    if (a.flags & FVIRTKEY) {
      match = keyMsg && a.key == lpMsg->wParam && shift == ((a.flags & FSHIFT) != 0) &&
              ctrl == ((a.flags & FCONTROL) != 0) && alt == ((a.flags & FALT) != 0);
    } else {
      // A character already reflects Shift and Ctrl, so only Alt is compared.
      match = charMsg && a.key == lpMsg->wParam && alt == ((a.flags & FALT) != 0);
    }
    if (!match) continue;
    HMENU bar = GetMenu(hWnd);
    if (bar && findMenuCommand(bar, a.cmd)) {
      // Sent first so the program can gray or enable its items as it would for an opening menu.
      // The handler may also close the window or change the menu, hence the fresh lookup below.
      SendMessage(hWnd, WM_INITMENU, bar, 0);
      MenuItemRec* it = IsWindow(hWnd) ? findMenuCommand(GetMenu(hWnd), a.cmd) : nullptr;
      // The key is used up without a command, so the caller does not pass it on as ordinary
      // typing.
      if (it && (it->flags & (MF_GRAYED | MF_DISABLED))) return 1;
    }
    // The 1 in the high word marks the command as coming from an accelerator; menuSessionEnds()
    // passes 0.
    if (IsWindow(hWnd)) SendMessage(hWnd, WM_COMMAND, a.cmd, MAKELONG(0, 1));
    return 1;
  }
  return 0;
}
