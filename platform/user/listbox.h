// listbox.h - the LISTBOX and COMBOBOX classes and the directory listing they
// share with DlgDirList, as the rest of USER sees them.
//
// ListBoxWndProc (user/listbox.cpp) keeps the rows and the selection; ComboBoxWndProc
// (user/combo.cpp) builds a simple combo box from an EDIT and a LISTBOX child of its
// own; user/dirlist.cpp lists directories for LB_DIR, DlgDirList and DlgDirSelect.
#pragma once

#include <string>

#include "win16.h"

namespace platform {

LONG FAR PASCAL ListBoxWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LONG FAR PASCAL ComboBoxWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// The ids of a combo box's own children, as the original platform numbers them.
inline constexpr int kComboListId = 1000;
inline constexpr int kComboEditId = 1001;

// Adds the entries of a directory listing to a list box: the files of `pathSpec`'s
// directory that match its pattern, with DDL_DIRECTORY the subdirectories as
// "[name]" and the parent as "[..]", with DDL_DRIVES the root as "[-/-]", with
// DDL_EXCLUSIVE only those kinds. Returns the index of the last row added, or LB_ERR
// when the directory cannot be read.
LONG addDirectoryRows(HWND list, WORD fileType, const std::string& pathSpec);

// The longest entry name a directory listing holds; longer names are left out, so
// that DlgDirSelect never writes more than OFS_MAXPATHNAME bytes.
inline constexpr size_t kMaxListedName = OFS_MAXPATHNAME - 2;

}  // namespace platform
