// listbox.cpp - the LISTBOX class: a list of text rows with one selected row.
//
// The rows and the selection live here; the backend's list widget (qt/listbox.cpp) only
// shows them. The control works its own mouse and keys (click, drag, double click,
// arrows, Home, End, Page Up, Page Down, a letter jumps to the next row that starts
// with it), so with LBS_NOTIFY the parent hears LBN_SELCHANGE exactly when the user
// changed the selection and LBN_DBLCLK on a double click; a selection the program
// makes with LB_SETCURSEL is never announced. LBS_SORT keeps the rows in order,
// compared without regard to case. Start with ListBoxWndProc.
#include "backend/backend.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "user/dialog.h"
#include "user/listbox.h"
#include "user/window.h"

namespace platform {

namespace {

struct ListData : ControlData {
  std::vector<std::string> rows;
  int current = -1;        // the selected row, -1 for none
  bool mouseDown = false;  // a press on the rows: the mouse is ours until it is released
  bool toWidget = false;   // a press on the scroll bar: the widget gets the mouse until release
};

ListData* data(HWND hwnd) {
  return controlData<ListData>(hwnd);
}

// A window that is gone reads as style 0, so every style test on it fails.
DWORD styleOf(HWND hwnd) {
  Window* w = findWindow(hwnd);
  return w != nullptr ? w->style : 0;
}

// The list of a combo box leaves the focus in the combo box's edit field.
bool insideCombo(HWND hwnd) {
  // The test uses the class's procedure, not the window's own, so a combo box whose window
  // procedure was replaced is still recognised.
  Window* parent = findWindow(GetParent(hwnd));
  return parent != nullptr && parent->cls != nullptr && parent->cls->proc == ComboBoxWndProc;
}

// Negative, zero or positive, as strcmp answers. When one text begins the other, the shorter comes
// first: "Ab" sorts before "abc". The casts matter because tolower is undefined for negative char
// values.
int compareNoCase(const std::string& a, const std::string& b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    int ca = std::tolower(static_cast<unsigned char>(a[i]));
    int cb = std::tolower(static_cast<unsigned char>(b[i]));
    if (ca != cb) return ca - cb;
  }
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// An empty prefix matches every row.
bool startsWithNoCase(const std::string& row, const char* prefix) {
  size_t n = std::strlen(prefix);
  if (row.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(row[i])) !=
        std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  return true;
}

// A null pointer becomes "", so the row functions can build strings and measure prefixes without
// checking.
const char* stringParam(LPARAM lParam) {
  auto* s = static_cast<const char*>(FARPTR(lParam));
  return s != nullptr ? s : "";
}

LONG onCreate(HWND hwnd) {
  Window* w = findWindow(hwnd);
  w->control = std::make_unique<ListData>();
  backend::createListWidget(hwnd, (w->style & WS_BORDER) != 0, (w->style & WS_VSCROLL) != 0);
  return 0;
}

// The capture is given up first, so the mouse is not left bound to a window that is going away.
void onDestroy(HWND hwnd) {
  if (GetCapture() == hwnd) ReleaseCapture();
  destroyControl(hwnd);
}

// Any index outside 0 to count appends, which is how LB_INSERTSTRING with -1 adds at the end.
// LBS_SORT is not consulted here; addRow works out the sorted place beforehand.
LONG insertRow(HWND hwnd, int index, const char* text) {
  ListData* d = data(hwnd);
  if (d == nullptr) return LB_ERR;
  int count = static_cast<int>(d->rows.size());
  if (index < 0 || index > count) index = count;
  d->rows.insert(d->rows.begin() + index, text);
  backend::listInsert(hwnd, index, text);
  // The selection stays on the same text: with row 2 selected, an insert at 1 makes it row 3. With
  // no selection, current is -1 and never reaches index. The parent is not told, as the user
  // changed nothing.
  if (d->current >= index) {
    ++d->current;
    backend::listSetCurrent(hwnd, d->current);
  }
  return index;
}

// With LBS_SORT the place comes from a binary search, which needs the rows to be in compareNoCase
// order already. upper_bound puts a text after its equals: adding "bat" to "apple", "Bat" gives
// index 2.
LONG addRow(HWND hwnd, const char* text) {
  ListData* d = data(hwnd);
  if (d == nullptr) return LB_ERR;
  int index = static_cast<int>(d->rows.size());
  if (styleOf(hwnd) & LBS_SORT) {
    std::string s(text);
    auto at =
        std::upper_bound(d->rows.begin(), d->rows.end(), s,
                         [](const std::string& a, const std::string& b) { return compareNoCase(a, b) < 0; });
    index = static_cast<int>(at - d->rows.begin());
  }
  return insertRow(hwnd, index, text);
}

// Answers the number of rows left. With row 3 selected, deleting row 1 moves the selection to 2,
// while deleting row 3 itself leaves none. The parent hears nothing in either case.
LONG deleteRow(HWND hwnd, int index) {
  ListData* d = data(hwnd);
  if (d == nullptr || index < 0 || index >= static_cast<int>(d->rows.size())) return LB_ERR;
  d->rows.erase(d->rows.begin() + index);
  backend::listRemove(hwnd, index);
  if (d->current == index)
    d->current = -1;
  else if (d->current > index)
    --d->current;
  backend::listSetCurrent(hwnd, d->current);
  return static_cast<LONG>(d->rows.size());
}

void resetContent(HWND hwnd) {
  ListData* d = data(hwnd);
  if (d == nullptr) return;
  d->rows.clear();
  d->current = -1;
  backend::listClear(hwnd);
}

// Selects a row; the user's changes are announced to a parent that asked for it.
void select(HWND hwnd, int row, bool byUser) {
  ListData* d = data(hwnd);
  if (d == nullptr) return;
  // A row out of range clears the selection. Choosing the selected row again ends here, so a drag
  // within one row sends no repeated LBN_SELCHANGE.
  if (row < -1 || row >= static_cast<int>(d->rows.size())) row = -1;
  if (row == d->current) return;
  // Stored before the parent is told, so LB_GETCURSEL answers the new row while it handles
  // LBN_SELCHANGE.
  d->current = row;
  backend::listSetCurrent(hwnd, row);
  if (byUser && (styleOf(hwnd) & LBS_NOTIFY)) notifyParent(hwnd, LBN_SELCHANGE);
}

// The search starts behind after, wraps round and tries after itself last: with 5 rows and after 3
// the order is 4, 0, 1, 2, 3. An after of -1 or out of range starts at row 0. In an empty list the
// loop does not run, so there is no division by zero.
LONG findRow(HWND hwnd, int after, const char* prefix) {
  ListData* d = data(hwnd);
  if (d == nullptr) return LB_ERR;
  int count = static_cast<int>(d->rows.size());
  if (after < -1 || after >= count) after = -1;
  for (int step = 1; step <= count; ++step) {
    int i = (after + step) % count;
    if (startsWithNoCase(d->rows[i], prefix)) return i;
  }
  return LB_ERR;
}

// The message carries no buffer size: the caller must provide room for the LB_GETTEXTLEN answer
// plus one byte for the terminating zero.
LONG getText(HWND hwnd, int index, LPARAM lParam) {
  ListData* d = data(hwnd);
  auto* buf = static_cast<char*>(FARPTR(lParam));
  if (d == nullptr || buf == nullptr || index < 0 || index >= static_cast<int>(d->rows.size())) return LB_ERR;
  const std::string& s = d->rows[index];
  std::memcpy(buf, s.c_str(), s.size() + 1);
  return static_cast<LONG>(s.size());
}

LONG getTextLength(HWND hwnd, int index) {
  ListData* d = data(hwnd);
  if (d == nullptr || index < 0 || index >= static_cast<int>(d->rows.size())) return LB_ERR;
  return static_cast<LONG>(d->rows[index].size());
}

// Passing -1 is the way to clear the selection, and it answers LB_ERR just as a row out of range
// does.
LONG setCurSel(HWND hwnd, int row) {
  ListData* d = data(hwnd);
  if (d == nullptr) return LB_ERR;
  if (row < 0 || row >= static_cast<int>(d->rows.size())) {
    select(hwnd, -1, false);
    return LB_ERR;
  }
  select(hwnd, row, false);
  return row;
}

// --- mouse ---------------------------------------------------------------------------

int16_t xOf(LPARAM lParam) {
  // Signed, because a captured mouse can be left of or above the client area: 0xFFFE is -2.
  return static_cast<int16_t>(LOWORD(lParam));
}
int16_t yOf(LPARAM lParam) {
  return static_cast<int16_t>(HIWORD(lParam));
}

void onButtonDown(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  ListData* d = data(hwnd);
  if (d == nullptr) return;
  // Inside a combo box the focus stays where it is; a list on its own takes it.
  if (!insideCombo(hwnd) && GetFocus() != hwnd) SetFocus(hwnd);
  int row = backend::listRowAt(hwnd, xOf(lParam), yOf(lParam));
  // -2 marks a press on the scroll bar. The widget then gets the moves too, until onButtonUp
  // clears toWidget.
  if (row == -2) {
    d->toWidget = true;
    backend::deliverToWidget(hwnd, msg, wParam, lParam);
    return;
  }
  d->mouseDown = true;
  // The capture brings the moves and the release here even when the mouse leaves the list; without
  // it a drag could not step past the ends.
  SetCapture(hwnd);
  // A press below the last row keeps the selection but still starts a drag. On a double click that
  // changes the row, LBN_SELCHANGE goes out before LBN_DBLCLK.
  if (row >= 0) select(hwnd, row, true);
  if (msg == WM_LBUTTONDBLCLK && row >= 0 && row == d->current && (styleOf(hwnd) & LBS_NOTIFY))
    notifyParent(hwnd, LBN_DBLCLK);
}

// Dragging with the button down moves the selection along; above or below the
// rows it steps toward that end.
void onMouseMove(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  ListData* d = data(hwnd);
  if (d == nullptr) return;
  if (d->toWidget) {
    backend::deliverToWidget(hwnd, msg, wParam, lParam);
    return;
  }
  if (!d->mouseDown || !(wParam & MK_LBUTTON)) return;
  RECT r;
  GetClientRect(hwnd, &r);
  int y = yOf(lParam);
  // Each move message above the list steps one row up, stopping at row 0. Below it, the step is
  // one row down to the last, and with nothing selected it starts at row 0.
  if (y < 0) {
    if (d->current > 0) select(hwnd, d->current - 1, true);
    return;
  }
  if (y >= r.bottom) {
    if (d->current + 1 < static_cast<int>(d->rows.size())) select(hwnd, d->current + 1, true);
    return;
  }
  // Keeps x inside the list, so a drag off to the side still picks the row at that height: in a
  // list 100 wide, 150 becomes 98 and -20 becomes 1. The inner max keeps the upper bound from
  // falling below 1 in a very narrow list, which clamp does not allow.
  int x = std::clamp<int>(xOf(lParam), 1, std::max<int>(1, r.right - 2));
  int row = backend::listRowAt(hwnd, x, y);
  if (row >= 0) select(hwnd, row, true);
}

void onButtonUp(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  ListData* d = data(hwnd);
  if (d == nullptr) return;
  if (d->toWidget) {
    d->toWidget = false;
    backend::deliverToWidget(hwnd, msg, wParam, lParam);
    return;
  }
  d->mouseDown = false;
  if (GetCapture() == hwnd) ReleaseCapture();
}

// --- keyboard ------------------------------------------------------------------------

bool onKeyDown(HWND hwnd, WPARAM vk) {
  ListData* d = data(hwnd);
  if (d == nullptr) return false;
  int count = static_cast<int>(d->rows.size());
  // A page is one row less than what is visible, so one row of the old view remains: 8 visible
  // rows move by 7. It is at least 1, so the key still moves in a tiny list.
  int page = std::max(1, backend::listVisibleRows(hwnd) - 1);
  int cur = d->current;
  int next;
  switch (vk) {
    case VK_UP:
    case VK_LEFT:
      // With nothing selected, the arrow and page keys all start at row 0.
      next = cur < 0 ? 0 : cur - 1;
      break;
    case VK_DOWN:
    case VK_RIGHT:
      next = cur < 0 ? 0 : cur + 1;
      break;
    case VK_HOME:
      next = 0;
      break;
    case VK_END:
      next = count - 1;
      break;
    case VK_PRIOR:
      next = cur < 0 ? 0 : cur - page;
      break;
    case VK_NEXT:
      next = cur < 0 ? 0 : cur + page;
      break;
    default:
      return false;
  }
  // next may lie outside the rows: from row 8 of 10, a page of 7 gives 15, which becomes 9. An
  // empty list must be skipped, since clamp needs its upper bound not below the lower; the key
  // still counts as handled.
  if (count > 0) select(hwnd, std::clamp(next, 0, count - 1), true);
  return true;
}

// A printable character jumps to the next row that starts with it, round the end.
void onChar(HWND hwnd, WPARAM ch) {
  ListData* d = data(hwnd);
  if (d == nullptr || ch <= ' ') return;
  char prefix[2] = {static_cast<char>(ch), '\0'};
  // Starting behind the current row makes a repeated letter walk through the rows that begin with
  // it. When the current row is the sole match, the search comes back to it and select does
  // nothing.
  LONG row = findRow(hwnd, d->current, prefix);
  if (row != LB_ERR) select(hwnd, static_cast<int>(row), true);
}

// SetFocus has given the widget the desktop's focus already.
void onFocus(HWND hwnd, bool gained) {
  if (styleOf(hwnd) & LBS_NOTIFY) notifyParent(hwnd, gained ? LBN_SETFOCUS : LBN_KILLFOCUS);
}

}  // namespace

LONG FAR PASCAL ListBoxWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CREATE:
      return onCreate(hwnd);
    case WM_DESTROY:
      onDestroy(hwnd);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case LB_ADDSTRING:
      return addRow(hwnd, stringParam(lParam));
    case LB_INSERTSTRING:
      // The row numbers in wParam are read as signed 16-bit values, so 0xFFFF arrives as -1.
      return insertRow(hwnd, static_cast<int16_t>(wParam), stringParam(lParam));
    case LB_DELETESTRING:
      return deleteRow(hwnd, static_cast<int16_t>(wParam));
    case LB_RESETCONTENT:
      resetContent(hwnd);
      return 0;
    case LB_SETCURSEL:
      return setCurSel(hwnd, static_cast<int16_t>(wParam));
    case LB_GETCURSEL: {
      ListData* d = data(hwnd);
      return d != nullptr && d->current >= 0 ? d->current : LB_ERR;
    }
    case LB_GETSEL: {
      ListData* d = data(hwnd);
      if (d == nullptr || static_cast<int16_t>(wParam) < 0 ||
          static_cast<int16_t>(wParam) >= int(d->rows.size()))
        return LB_ERR;
      return d->current == static_cast<int16_t>(wParam) ? 1 : 0;
    }
    case LB_GETTEXT:
      return getText(hwnd, static_cast<int16_t>(wParam), lParam);
    case LB_GETTEXTLEN:
      return getTextLength(hwnd, static_cast<int16_t>(wParam));
    case LB_GETCOUNT: {
      ListData* d = data(hwnd);
      return d != nullptr ? static_cast<LONG>(d->rows.size()) : 0;
    }
    case LB_FINDSTRING:
      return findRow(hwnd, static_cast<int16_t>(wParam), stringParam(lParam));
    case LB_SELECTSTRING: {
      LONG row = findRow(hwnd, static_cast<int16_t>(wParam), stringParam(lParam));
      // The program's choice, so byUser is false and the parent gets no LBN_SELCHANGE.
      if (row != LB_ERR) select(hwnd, static_cast<int>(row), false);
      return row;
    }
    case LB_GETITEMRECT: {
      auto* r = static_cast<RECT*>(FARPTR(lParam));
      return r != nullptr && backend::listItemRect(hwnd, static_cast<int16_t>(wParam), *r) ? TRUE : LB_ERR;
    }
    case LB_DIR:
      return addDirectoryRows(hwnd, wParam, stringParam(lParam));
    case WM_SETREDRAW:
      return 0;
    case WM_SETFOCUS:
      onFocus(hwnd, true);
      return 0;
    case WM_KILLFOCUS:
      onFocus(hwnd, false);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      onButtonDown(hwnd, msg, wParam, lParam);
      return 0;
    case WM_MOUSEMOVE:
      onMouseMove(hwnd, msg, wParam, lParam);
      return 0;
    case WM_LBUTTONUP:
      onButtonUp(hwnd, msg, wParam, lParam);
      return 0;
    case WM_KEYDOWN:
      if (onKeyDown(hwnd, wParam)) return 0;
      break;
    case WM_CHAR:
      onChar(hwnd, wParam);
      return 0;
    default:
      break;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace platform
