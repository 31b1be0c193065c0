// listbox.h - the Qt widgets behind LISTBOX and COMBOBOX, as USER drives them.
//
// USER (user/listbox.cpp, user/combo.cpp) keeps the items, the selection and the
// window procedures; these calls make the widget that shows them (qt/listbox.cpp)
// and answer the few questions only the widget can (which row is under a point, how
// many rows fit). The widgets take no input of their own: it comes through the
// program's queue like every control's.
#pragma once

#include <string>

#include "win16.h"

namespace platform::qt {

// A list of text rows, with a border and a vertical scroll bar when asked.
void createListWidget(HWND hwnd, bool border, bool vscroll);
void listInsert(HWND hwnd, int index, const std::string& text);
void listRemove(HWND hwnd, int index);
void listClear(HWND hwnd);
// Shows row as the selected one (-1: none) and scrolls it into view.
void listSetCurrent(HWND hwnd, int row);
// The row under (x, y) of the control's client area: -1 below the last row, -2 on
// something that is not a row (the scroll bar, the border).
int listRowAt(HWND hwnd, int x, int y);
// The rectangle of a row in the control's client area; false for no such row.
bool listItemRect(HWND hwnd, int row, RECT& rect);
// How many whole rows the list shows at once (at least 1).
int listVisibleRows(HWND hwnd);

// The empty frame that holds a combo box's edit field and list.
void createComboWidget(HWND hwnd);
// The widget of a list or combo box goes away with its window through
// destroyControlWidget (qt/controls.h).

}  // namespace platform::qt
