// script.cpp - the resource statements and the generated tables; see script.h.
// Start with parseScript(): one loop over the statements, one member of Parser for
// each kind of resource. The styles that each dialog statement implies are in
// kControls. emitCpp() at the end writes the tables.
#include "script.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "../include/win16.h"
#include "picture.h"

namespace rc {

namespace {

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// What a dialog statement stands for: the class it creates and the styles it implies
// (on top of WS_CHILD | WS_VISIBLE, which every control has).
struct ControlKind {
  const char* keyword;
  const char* className;
  uint32_t style;
  enum Form { Text, NoText, Icon } form;
};
const ControlKind kControls[] = {
    {"LTEXT", "STATIC", SS_LEFT | WS_GROUP, ControlKind::Text},
    {"RTEXT", "STATIC", SS_RIGHT | WS_GROUP, ControlKind::Text},
    {"CTEXT", "STATIC", SS_CENTER | WS_GROUP, ControlKind::Text},
    {"PUSHBUTTON", "BUTTON", BS_PUSHBUTTON | WS_TABSTOP, ControlKind::Text},
    {"DEFPUSHBUTTON", "BUTTON", BS_DEFPUSHBUTTON | WS_TABSTOP, ControlKind::Text},
    {"CHECKBOX", "BUTTON", BS_CHECKBOX | WS_TABSTOP, ControlKind::Text},
    {"AUTOCHECKBOX", "BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP, ControlKind::Text},
    {"RADIOBUTTON", "BUTTON", BS_RADIOBUTTON | WS_TABSTOP, ControlKind::Text},
    {"AUTORADIOBUTTON", "BUTTON", BS_AUTORADIOBUTTON | WS_TABSTOP, ControlKind::Text},
    {"GROUPBOX", "BUTTON", BS_GROUPBOX, ControlKind::Text},
    {"EDITTEXT", "EDIT", ES_LEFT | WS_BORDER | WS_TABSTOP, ControlKind::NoText},
    {"LISTBOX", "LISTBOX", LBS_NOTIFY | WS_BORDER, ControlKind::NoText},
    {"COMBOBOX", "COMBOBOX", CBS_SIMPLE | WS_TABSTOP, ControlKind::NoText},
    {"ICON", "STATIC", SS_ICON, ControlKind::Icon},
};
constexpr uint32_t kChild = WS_CHILD | WS_VISIBLE;
constexpr uint32_t kDefaultDialogStyle = WS_POPUP | WS_BORDER | WS_SYSMENU;

const char* const kBuiltinClasses[] = {"BUTTON", "STATIC", "EDIT", "LISTBOX", "COMBOBOX", "SCROLLBAR"};

struct MenuOption {
  const char* keyword;
  uint16_t flag;
};
const MenuOption kMenuOptions[] = {{"GRAYED", MF_GRAYED},       {"INACTIVE", MF_DISABLED},
                                   {"CHECKED", MF_CHECKED},     {"HELP", MF_HELP},
                                   {"MENUBREAK", MF_MENUBREAK}, {"MENUBARBREAK", MF_MENUBARBREAK}};

const char* const kMemoryOptions[] = {"PRELOAD",     "LOADONCALL", "FIXED",  "MOVEABLE", "MOVABLE",
                                      "DISCARDABLE", "PURE",       "IMPURE", "SHARED",   "NONSHARED"};

// The file `name` as found beside `fromFile`, then in the include folders, each
// folder's pictures/ subfolder after it. "" if absent.
std::string findPicture(const std::string& name, const std::string& fromFile,
                        const std::vector<std::string>& includeDirs) {
  namespace fs = std::filesystem;
  fs::path p(name);
  if (p.is_absolute()) return fs::is_regular_file(p) ? name : "";
  std::vector<fs::path> dirs{fs::path(fromFile).parent_path()};
  for (const std::string& d : includeDirs) dirs.emplace_back(d);
  for (const fs::path& d : dirs)
    for (const fs::path& c : {d / p, d / "pictures" / p})
      if (fs::is_regular_file(c)) return c.string();
  return "";
}

class Parser {
 public:
  Parser(const std::vector<Token>& tokens, const std::vector<std::string>& includeDirs)
      : t_(tokens), includeDirs_(includeDirs) {
    end_.loc = t_.empty() ? Location{} : t_.back().loc;
  }

  Script run() {
    Script s;
    while (pos_ < t_.size()) statement(s);
    return s;
  }

 private:
  // --- tokens ---------------------------------------------------------------------
  const Token& peek(size_t ahead = 0) const { return pos_ + ahead < t_.size() ? t_[pos_ + ahead] : end_; }
  const Token& next() {
    const Token& t = peek();
    if (t.kind == Tok::Bad) fail(t.loc, t.error);
    if (pos_ < t_.size()) ++pos_;
    return t;
  }
  static bool kw(const Token& t, const char* word) { return t.kind == Tok::Ident && upper(t.text) == word; }
  static bool punct(const Token& t, const char* p) { return t.kind == Tok::Punct && t.text == p; }
  static std::string describe(const Token& t) {
    switch (t.kind) {
      case Tok::End:
        return "the end of the file";
      case Tok::String:
        return "a string";
      default:
        return "\"" + t.text + "\"";
    }
  }
  [[noreturn]] void expected(const std::string& what) const {
    const Token& t = peek();
    if (t.kind == Tok::Bad) fail(t.loc, t.error);
    fail(t.loc, "expected " + what + ", found " + describe(t));
  }
  void comma() {
    if (!punct(peek(), ",")) expected("','");
    next();
  }
  bool optionalComma() {
    if (!punct(peek(), ",")) return false;
    next();
    return true;
  }
  void begin() {
    if (kw(peek(), "BEGIN") || punct(peek(), "{")) return void(next());
    expected("BEGIN");
  }
  bool atEnd() {
    if (kw(peek(), "END") || punct(peek(), "}")) return next(), true;
    if (peek().kind == Tok::End) expected("END");
    return false;
  }
  std::string string(const char* what) {
    if (peek().kind != Tok::String) expected(what);
    return next().text;
  }
  void memoryOptions() {
    for (;;) {
      bool any = false;
      for (const char* o : kMemoryOptions)
        if (kw(peek(), o)) any = true;
      if (!any) return;
      next();
    }
  }

  // --- numbers --------------------------------------------------------------------
  int64_t expr() {
    if (peek().kind == Tok::Bad) fail(peek().loc, peek().error);
    Expr e(t_, pos_);
    return e.full();
  }
  uint16_t word(const char* what) {
    Location at = peek().loc;
    int64_t v = expr();
    if (v < -32768 || v > 65535)
      fail(at, std::string(what) + " " + std::to_string(v) + " does not fit 16 bits");
    return static_cast<uint16_t>(v);
  }
  int16_t shortValue(const char* what) { return static_cast<int16_t>(word(what)); }

  // A style: terms joined by |, where "NOT x" takes the bits of x away from what the
  // statement implies and anything else adds bits.
  uint32_t style(uint32_t base) {
    for (;;) {
      bool remove = false;
      if (kw(peek(), "NOT")) next(), remove = true;
      if (peek().kind == Tok::Bad) fail(peek().loc, peek().error);
      Expr e(t_, pos_);
      uint32_t v = static_cast<uint32_t>(e.noOr());
      base = remove ? base & ~v : base | v;
      if (!punct(peek(), "|")) return base;
      next();
    }
  }

  // --- statements -----------------------------------------------------------------
  void statement(Script& s) {
    if (kw(peek(), "STRINGTABLE")) {
      next();
      memoryOptions();
      stringTable(s);
      return;
    }
    Resource r;
    r.loc = peek().loc;
    const Token& n = peek();
    if (n.kind == Tok::Ident || n.kind == Tok::String) {
      r.name = next().text;
    } else if (n.kind == Tok::Number || punct(n, "(")) {
      r.named = false;
      r.number = word("resource number");
    } else {
      expected("a resource name or STRINGTABLE");
    }
    const Token& type = peek();
    if (kw(type, "MENU"))
      next(), r.kind = Kind::Menu, menu(r);
    else if (kw(type, "ACCELERATORS"))
      next(), r.kind = Kind::Accelerators, accelerators(r);
    else if (kw(type, "DIALOG"))
      next(), r.kind = Kind::Dialog, dialog(r);
    else if (kw(type, "ICON"))
      next(), r.kind = Kind::Icon, picture(r);
    else if (kw(type, "BITMAP"))
      next(), r.kind = Kind::Bitmap, picture(r);
    else if (kw(type, "CURSOR"))
      next(), r.kind = Kind::Cursor, picture(r);
    else if (type.kind == Tok::Ident)
      fail(type.loc, "unknown resource type \"" + type.text + "\"");
    else
      expected("a resource type (MENU, ACCELERATORS, DIALOG, ICON, BITMAP, CURSOR)");

    for (const Resource& o : s.resources)
      if (o.kind == r.kind && o.named == r.named &&
          (r.named ? upper(o.name) == upper(r.name) : o.number == r.number))
        fail(r.loc, "resource " + (r.named ? "\"" + r.name + "\"" : std::to_string(r.number)) +
                        " of this type is defined twice (first at line " + std::to_string(o.loc.line) + ")");
    s.resources.push_back(std::move(r));
  }

  void stringTable(Script& s) {
    begin();
    while (!atEnd()) {
      Location at = peek().loc;
      uint16_t id = word("string id");
      optionalComma();
      std::string text = string("a string");
      if (!s.strings.emplace(id, text).second) fail(at, "string " + std::to_string(id) + " is defined twice");
    }
  }

  void menu(Resource& r) {
    memoryOptions();
    begin();
    menuItems(r.menu);
  }

  uint16_t menuOptions() {
    uint16_t flags = 0;
    for (;;) {
      size_t ahead = punct(peek(), ",") ? 1 : 0;
      const MenuOption* found = nullptr;
      for (const MenuOption& o : kMenuOptions)
        if (kw(peek(ahead), o.keyword)) found = &o;
      if (!found) return flags;
      if (ahead) next();
      next();
      flags |= found->flag;
    }
  }

  void menuItems(std::vector<MenuNode>& items) {
    while (!atEnd()) {
      MenuNode n;
      if (kw(peek(), "MENUITEM")) {
        next();
        if (kw(peek(), "SEPARATOR")) {
          next();
          n.flags = MF_SEPARATOR;
        } else {
          n.text = string("the item's text or SEPARATOR");
          comma();
          n.id = word("menu id");
          n.flags = menuOptions();
        }
      } else if (kw(peek(), "POPUP")) {
        next();
        n.text = string("the popup's text");
        n.flags = static_cast<uint16_t>(MF_POPUP | menuOptions());
        begin();
        menuItems(n.children);
      } else {
        expected("MENUITEM, POPUP or END");
      }
      items.push_back(std::move(n));
    }
  }

  void accelerators(Resource& r) {
    memoryOptions();
    begin();
    while (!atEnd()) {
      AccelDef a;
      Location at = peek().loc;
      std::optional<std::string> chars;
      int64_t number = 0;
      if (peek().kind == Tok::String)
        chars = next().text;
      else
        number = expr();
      comma();
      a.cmd = word("command id");
      bool ascii = false, virtkey = false;
      for (;;) {
        size_t ahead = punct(peek(), ",") ? 1 : 0;
        const Token& o = peek(ahead);
        uint8_t f = 0;
        if (kw(o, "ASCII"))
          ascii = true;
        else if (kw(o, "VIRTKEY"))
          virtkey = true, f = FVIRTKEY;
        else if (kw(o, "NOINVERT"))
          f = FNOINVERT;
        else if (kw(o, "SHIFT"))
          f = FSHIFT;
        else if (kw(o, "CONTROL"))
          f = FCONTROL;
        else if (kw(o, "ALT"))
          f = FALT;
        else if (ahead)
          next(), expected("ASCII, VIRTKEY, NOINVERT, SHIFT, CONTROL or ALT");
        else
          break;
        if (ahead) next();
        next();
        a.flags = static_cast<uint8_t>(a.flags | f);
      }
      if (ascii && virtkey) fail(at, "an accelerator cannot be both ASCII and VIRTKEY");
      if (!virtkey && (a.flags & (FSHIFT | FCONTROL)))
        fail(at, "SHIFT and CONTROL apply only to VIRTKEY accelerators");
      if (chars) {
        const std::string& c = *chars;
        if (c.size() == 2 && c[0] == '^') {
          if (virtkey) fail(at, "\"^X\" is a control character; it cannot be a VIRTKEY");
          int k = std::toupper(static_cast<unsigned char>(c[1]));
          if (k < '@' || k > '_') fail(at, "\"" + c + "\" is not a control character");
          a.key = static_cast<uint16_t>(k - 64);
        } else if (c.size() == 1) {
          unsigned char k = static_cast<unsigned char>(c[0]);
          a.key = virtkey ? static_cast<uint16_t>(std::toupper(k)) : k;
        } else {
          fail(at, "an accelerator key is one character or \"^X\", not \"" + c + "\"");
        }
      } else {
        if (number < 0 || number > 0xFFFF)
          fail(at, "accelerator key " + std::to_string(number) + " out of range");
        a.key = static_cast<uint16_t>(number);
      }
      r.accels.push_back(a);
    }
  }

  void dialog(Resource& r) {
    DialogDef& d = r.dialog;
    memoryOptions();
    d.x = shortValue("x");
    comma();
    d.y = shortValue("y");
    comma();
    d.cx = shortValue("width");
    comma();
    d.cy = shortValue("height");
    bool hasStyle = false;
    for (;;) {
      if (kw(peek(), "STYLE")) {
        next();
        d.style = style(0);
        hasStyle = true;
      } else if (kw(peek(), "CAPTION")) {
        next();
        d.caption = string("the caption text");
      } else if (kw(peek(), "FONT")) {
        next();
        d.fontSize = word("font size");
        comma();
        d.fontName = string("the font's face name");
      } else if (kw(peek(), "CLASS")) {
        next();
        if (peek().kind == Tok::Ident)
          d.className = next().text;
        else
          d.className = string("a class name");
      } else if (kw(peek(), "MENU")) {
        // FIXME: a dialog's own menu is not kept; no dialog of the programs has one.
        next();
        if (peek().kind == Tok::Ident || peek().kind == Tok::String)
          next();
        else
          word("menu name");
      } else if (kw(peek(), "EXSTYLE")) {
        next();
        expr();
      } else {
        break;
      }
    }
    if (!hasStyle) d.style = kDefaultDialogStyle;
    if (d.caption) d.style |= WS_CAPTION;
    if (d.fontName) d.style |= DS_SETFONT;
    begin();
    while (!atEnd()) d.controls.push_back(control());
  }

  // The text of an ICON control or CONTROL: a string, a name, or a number ("#12").
  std::string nameText() {
    if (peek().kind == Tok::String || peek().kind == Tok::Ident) return next().text;
    return "#" + std::to_string(word("icon number"));
  }

  ControlDef control() {
    const Token& k = peek();
    if (k.kind != Tok::Ident) expected("a control statement or END");
    std::string keyword = upper(k.text);
    next();
    ControlDef c;
    if (keyword == "CONTROL") {
      c.text = nameText();
      comma();
      c.id = shortValue("control id");
      comma();
      if (peek().kind == Tok::String || peek().kind == Tok::Ident)
        c.className = next().text;
      else
        expected("a class name");
      for (const char* b : kBuiltinClasses)
        if (upper(c.className) == b) c.className = b;
      comma();
      c.style = style(kChild);
      comma();
      position(c, true);
      if (optionalComma()) expr();  // extended style: nothing of the layer uses it
      return c;
    }
    const ControlKind* kind = nullptr;
    for (const ControlKind& ck : kControls)
      if (keyword == ck.keyword) kind = &ck;
    if (!kind) fail(k.loc, "unknown control statement \"" + k.text + "\"");
    c.className = kind->className;
    uint32_t base = kind->style | kChild;
    if (kind->form == ControlKind::Text) {
      c.text = string("the control's text");
      comma();
    } else if (kind->form == ControlKind::Icon) {
      c.text = nameText();
      comma();
    }
    c.id = shortValue("control id");
    comma();
    position(c, kind->form != ControlKind::Icon);
    c.style = base;
    if (optionalComma()) c.style = style(base);
    return c;
  }

  // x, y and, unless they are optional (an ICON), cx, cy. An ICON may give cx, cy
  // and then a style.
  void position(ControlDef& c, bool sizeRequired) {
    c.x = shortValue("x");
    comma();
    c.y = shortValue("y");
    if (!sizeRequired) {
      if (!punct(peek(), ",")) return;
      next();
      c.cx = shortValue("width");
      comma();
      c.cy = shortValue("height");
      return;
    }
    comma();
    c.cx = shortValue("width");
    comma();
    c.cy = shortValue("height");
  }

  void picture(Resource& r) {
    memoryOptions();
    const Token& f = peek();
    if (f.kind != Tok::String) expected("the picture's file name in quotes");
    std::string name = next().text;
    std::string path = findPicture(name, f.loc.file, includeDirs_);
    if (path.empty()) fail(f.loc, "cannot find picture \"" + name + "\"");
    r.pictureLines = readPicture(path, f.loc);
    r.picturePath = path;
  }

  const std::vector<Token>& t_;
  const std::vector<std::string>& includeDirs_;
  size_t pos_ = 0;
  Token end_;
};

// --- output -------------------------------------------------------------------------

std::string quote(const std::string& s) {
  std::string o = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      o += '\\';
      o += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7F) {
      o += static_cast<char>(c);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\%03o", c);
      o += buf;
    }
  }
  return o + "\"";
}

std::string optQuote(const std::optional<std::string>& s) {
  return s ? quote(*s) : "nullptr";
}

std::string hex(uint32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%08Xu", v);
  return buf;
}

class Emitter {
 public:
  std::ostringstream out;

  // Writes the arrays of a menu level (children first) and returns its array's name,
  // or "nullptr" for an empty level.
  std::string menuLevel(const std::vector<MenuNode>& items, const std::string& name) {
    if (items.empty()) return "nullptr";
    std::vector<std::string> kids;
    for (size_t i = 0; i < items.size(); ++i)
      kids.push_back(menuLevel(items[i].children, name + "_" + std::to_string(i)));
    out << "const MenuItem " << name << "[] = {\n";
    for (size_t i = 0; i < items.size(); ++i) {
      const MenuNode& n = items[i];
      out << "    {" << n.flags << ", " << n.id << ", " << optQuote(n.text) << ", " << kids[i] << ", "
          << n.children.size() << "},\n";
    }
    out << "};\n";
    return name;
  }

  std::string resource(const Resource& r, size_t index) {
    std::string base = "r" + std::to_string(index);
    switch (r.kind) {
      case Kind::Menu: {
        std::string items = menuLevel(r.menu, base + "_items");
        out << "const Menu " << base << " = {" << items << ", " << r.menu.size() << "};\n";
        break;
      }
      case Kind::Accelerators: {
        std::string arr = "nullptr";
        if (!r.accels.empty()) {
          arr = base + "_keys";
          out << "const Accel " << arr << "[] = {\n";
          for (const AccelDef& a : r.accels)
            out << "    {" << unsigned(a.flags) << ", " << a.key << ", " << a.cmd << "},\n";
          out << "};\n";
        }
        out << "const AccelTable " << base << " = {" << arr << ", " << r.accels.size() << "};\n";
        break;
      }
      case Kind::Dialog: {
        const DialogDef& d = r.dialog;
        std::string arr = "nullptr";
        if (!d.controls.empty()) {
          arr = base + "_controls";
          out << "const DialogItem " << arr << "[] = {\n";
          for (const ControlDef& c : d.controls)
            out << "    {" << quote(c.className) << ", " << quote(c.text) << ", " << c.id << ", " << c.x
                << ", " << c.y << ", " << c.cx << ", " << c.cy << ", " << hex(c.style) << "},\n";
          out << "};\n";
        }
        out << "const Dialog " << base << " = {" << hex(d.style) << ", " << d.x << ", " << d.y << ", " << d.cx
            << ", " << d.cy << ", " << optQuote(d.caption) << ", " << optQuote(d.className) << ", "
            << optQuote(d.fontName) << ", " << d.fontSize << ", " << arr << ", " << d.controls.size()
            << "};\n";
        break;
      }
      case Kind::Icon:
      case Kind::Bitmap:
      case Kind::Cursor: {
        out << "// " << std::filesystem::path(r.picturePath).filename().string() << "\n";
        out << "const char* const " << base << "_lines[] = {\n";
        for (const std::string& l : r.pictureLines) out << "    " << quote(l) << ",\n";
        out << "};\n";
        out << "const Picture " << base << " = {" << base << "_lines, " << r.pictureLines.size() << "};\n";
        break;
      }
    }
    return base;
  }
};

const char* typeName(Kind k) {
  switch (k) {
    case Kind::Menu:
      return "Type::Menu";
    case Kind::Accelerators:
      return "Type::Accelerators";
    case Kind::Dialog:
      return "Type::Dialog";
    case Kind::Icon:
      return "Type::Icon";
    case Kind::Bitmap:
      return "Type::Bitmap";
    case Kind::Cursor:
      return "Type::Cursor";
  }
  return "";
}

}  // namespace

Script parseScript(const std::vector<Token>& tokens, const std::vector<std::string>& includeDirs) {
  return Parser(tokens, includeDirs).run();
}

std::string emitCpp(const Script& s, const std::string& dataHeader, const std::string& sourceName) {
  Emitter e;
  e.out << "// Generated by win16rc from " << sourceName << "; do not edit.\n"
        << "#include " << quote(dataHeader) << "\n\n"
        << "namespace {\n\nusing namespace platform::res;\n\n";
  std::vector<std::string> names;
  for (size_t i = 0; i < s.resources.size(); ++i) names.push_back(e.resource(s.resources[i], i));
  std::string entries = "nullptr", strings = "nullptr";
  if (!s.resources.empty()) {
    entries = "entries";
    e.out << "\nconst Entry entries[] = {\n";
    for (size_t i = 0; i < s.resources.size(); ++i) {
      const Resource& r = s.resources[i];
      e.out << "    {" << typeName(r.kind) << ", " << (r.named ? quote(r.name) : "nullptr") << ", "
            << r.number << ", &" << names[i] << "},\n";
    }
    e.out << "};\n";
  }
  if (!s.strings.empty()) {
    strings = "strings";
    e.out << "\nconst StringEntry strings[] = {\n";
    for (const auto& [id, text] : s.strings) e.out << "    {" << id << ", " << quote(text) << "},\n";
    e.out << "};\n";
  }
  e.out << "\nconst Table table = {" << entries << ", " << s.resources.size() << ", " << strings << ", "
        << s.strings.size() << "};\n\n}  // namespace\n\n"
        << "const platform::res::Table& platform_resource_table() { return table; }\n";
  return e.out.str();
}

}  // namespace rc
