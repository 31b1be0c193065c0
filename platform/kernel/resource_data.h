// resource_data.h - the compiled form of a program's resource script.
//
// platform/rc turns resources/*.rc into a C++ file of these tables and a function
// platform_resource_table() that returns them; each program (and each test binary
// of a program) links exactly one such file. The runtime in kernel/resource.cpp
// looks resources up here by type and by name or number.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::res {

enum class Type : uint16_t { Menu, Accelerators, Dialog, Icon, Bitmap, Cursor };

// One item of a menu. A popup has MF_POPUP in flags and its items in children;
// a separator has MF_SEPARATOR and no text. Flags are the MF_ values of win16.h
// (MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_HELP, MF_MENUBREAK ...).
struct MenuItem {
  uint16_t flags;
  uint16_t id;
  const char* text;  // exact text with "&" and "\t", or nullptr for a separator
  const MenuItem* children;
  uint16_t childCount;
};

struct Menu {
  const MenuItem* items;
  uint16_t count;
};

// One accelerator entry; flags are FVIRTKEY, FSHIFT, FCONTROL, FALT, FNOINVERT.
// Without FVIRTKEY, key is a character code ("^N" is 14).
struct Accel {
  uint8_t flags;
  uint16_t key;
  uint16_t cmd;
};

struct AccelTable {
  const Accel* entries;
  uint16_t count;
};

// A control of a dialog template, in dialog units. className is the class the
// control is created with ("BUTTON", "STATIC", "EDIT", "LISTBOX", "COMBOBOX" or a
// program's own class); style holds WS_ and the class's own style bits, as the
// script's statement implies them (DEFPUSHBUTTON is BUTTON with BS_DEFPUSHBUTTON,
// WS_TABSTOP and WS_CHILD|WS_VISIBLE, and so on).
struct DialogItem {
  const char* className;
  const char* text;  // for an ICON control, the icon's resource name
  int16_t id;
  int16_t x, y, cx, cy;
  uint32_t style;
};

struct Dialog {
  uint32_t style;
  int16_t x, y, cx, cy;
  const char* caption;    // nullptr when the script gives none
  const char* className;  // nullptr for the dialog manager's own class
  const char* fontName;   // nullptr without a FONT statement
  uint16_t fontSize;
  const DialogItem* items;
  uint16_t count;
};

// A picture: the lines of an XPM file (header, colours, rows), as the file gives them.
struct Picture {
  const char* const* xpm;
  uint16_t lineCount;
};

struct Entry {
  Type type;
  const char* name;  // nullptr for a numbered resource
  uint16_t number;   // used when name is nullptr
  const void* data;  // Menu, AccelTable, Dialog or Picture
};

struct StringEntry {
  uint16_t id;
  const char* text;
};

struct Table {
  const Entry* entries;
  size_t count;
  const StringEntry* strings;
  size_t stringCount;
};

}  // namespace platform::res

// Defined by the generated resource file that the program links.
const platform::res::Table& platform_resource_table();
