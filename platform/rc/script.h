// script.h - the resource statements of a script and the C++ file made from them.
//
// parseScript() reads the preprocessed tokens (rc/tokens.h) statement by
// statement: MENU, ACCELERATORS, STRINGTABLE, DIALOG, ICON, BITMAP, CURSOR. The
// result is plain data with every implied style and flag already applied, which
// emitCpp() writes as the tables of kernel/resource_data.h.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tokens.h"

namespace rc {

struct MenuNode {
  uint16_t flags = 0;  // MF_ values; MF_POPUP for a popup, MF_SEPARATOR for a separator
  uint16_t id = 0;
  std::optional<std::string> text;  // none for a separator
  std::vector<MenuNode> children;
};

struct AccelDef {
  uint8_t flags = 0;  // FVIRTKEY, FSHIFT, FCONTROL, FALT, FNOINVERT
  uint16_t key = 0;
  uint16_t cmd = 0;
};

struct ControlDef {
  std::string className;
  std::string text;
  int16_t id = 0;
  int16_t x = 0, y = 0, cx = 0, cy = 0;
  uint32_t style = 0;
};

struct DialogDef {
  uint32_t style = 0;
  int16_t x = 0, y = 0, cx = 0, cy = 0;
  std::optional<std::string> caption, className, fontName;
  uint16_t fontSize = 0;
  std::vector<ControlDef> controls;
};

enum class Kind { Menu, Accelerators, Dialog, Icon, Bitmap, Cursor };

struct Resource {
  Kind kind = Kind::Menu;
  bool named = true;
  std::string name;     // when named
  uint16_t number = 0;  // when numbered
  Location loc;
  std::vector<MenuNode> menu;
  std::vector<AccelDef> accels;
  DialogDef dialog;
  std::vector<std::string> pictureLines;  // the strings of the XPM file
  std::string picturePath;
};

struct Script {
  std::vector<Resource> resources;
  std::map<uint16_t, std::string> strings;
};

// includeDirs are where pictures are looked for after the folder of the statement's
// own file, each with its pictures/ subfolder.
Script parseScript(const std::vector<Token>& tokens, const std::vector<std::string>& includeDirs);

// The generated C++ source; dataHeader is what its #include names.
std::string emitCpp(const Script& script, const std::string& dataHeader, const std::string& sourceName);

}  // namespace rc
