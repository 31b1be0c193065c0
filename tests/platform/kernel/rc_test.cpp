// rc_test.cpp - the resource compiler: what it makes of kernel_test.rc (linked into
// this test program) and how it reports bad scripts (run as the built win16rc).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kernel/resource.h"
#include "win16.h"

namespace fs = std::filesystem;
using platform::res::Type;

namespace {

constexpr HINSTANCE kProgram = 1;

// The entry's data carries no type of its own: the Type given to findResource decides what the
// cast may name, so the two must change together.
const platform::res::Menu& menu(const char* name) {
  const platform::res::Entry* e = platform::findResource(kProgram, Type::Menu, name);
  EXPECT_NE(e, nullptr) << name;
  return *static_cast<const platform::res::Menu*>(e->data);
}

// Takes an LPCSTR so that a number from MAKEINTRESOURCE works as well as a name. That is also why
// the failure message leaves the name out: a stream would read such a number as the address of a
// text.
const platform::res::Dialog& dialog(LPCSTR name) {
  const platform::res::Entry* e = platform::findResource(kProgram, Type::Dialog, name);
  EXPECT_NE(e, nullptr);
  return *static_cast<const platform::res::Dialog*>(e->data);
}

// Searches the items in order and returns the first with this id. When there is none, it records a
// failure and falls back to the first item, because a reference must refer to something; the
// dialog therefore needs at least one control.
const platform::res::DialogItem& control(const platform::res::Dialog& d, int16_t id) {
  for (uint16_t i = 0; i < d.count; ++i)
    if (d.items[i].id == id) return d.items[i];
  ADD_FAILURE() << "no control " << id;
  return d.items[0];
}

// A folder of its own for each run of the compiler, removed at the end.
class RcRun : public ::testing::Test {
 protected:
  // mkdtemp writes the chosen name over the X characters, so the template has to be a writable
  // array and not a pointer to a literal.
  void SetUp() override {
    char tmpl[] = "/tmp/win16rc_test_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Makes the folders in the name first, so "pictures/deep.xpm" works, and replaces a file that is
  // already there. The stream is a temporary that closes at the end of its statement, so the text
  // is on disk before the compiler starts.
  void write(const std::string& name, const std::string& text) {
    fs::create_directories((dir_ / name).parent_path());
    std::ofstream(dir_ / name) << text;
  }

  // Runs win16rc on script.rc; returns its exit code, stderr in err_.
  int compile(const std::string& script, const std::string& options = "") {
    write("script.rc", script);
    // The compiler is looked for in the tools folder beside the folder that this variable names.
    const char* bin = std::getenv("VELLUMATE_BIN");
    fs::path tool = fs::path(bin ? bin : ".") / ".." / "tools" / "win16rc";
    fs::path include = fs::path(__FILE__).parent_path() / ".." / ".." / ".." / "platform" / "include";
    // The command changes into the test's folder first, so out.cpp and err.txt land there and
    // messages start with a bare "script.rc:", which the tests compare. The paths are quoted
    // against spaces; the options are not, so that "-D NAME=3" splits into two arguments.
    std::string cmd = "cd '" + dir_.string() + "' && '" + tool.string() + "' -I '" + include.string() + "' " +
                      options + " -o out.cpp script.rc 2> err.txt";
    int status = std::system(cmd.c_str());
    std::ifstream in(dir_ / "err.txt");
    std::stringstream ss;
    ss << in.rdbuf();
    err_ = ss.str();
    // system() returns a wait status, not an exit code. A shell that did not exit normally gives
    // -1, which matches neither the 0 nor the 1 that the tests expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // Reads what the latest successful compile wrote, so take a copy before compiling again. A
  // missing file gives an empty string.
  std::string output() const {
    std::ifstream in(dir_ / "out.cpp");
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  fs::path dir_;
  std::string err_;
};

// A small valid picture: 2 pixels wide, 1 high, 2 colours, 1 character a pixel. Its one row is a
// black pixel and a white one.
const char kPicture[] =
    "/* XPM */\nstatic char* p[] = {\n\"2 1 2 1\",\n\". c black\",\n\"# c white\",\n\".#\"\n};\n";

}  // namespace

TEST(ResourceCompiler, MenuKeepsTextsIdsAndOptions) {
  const auto& m = menu("MainMenu");
  ASSERT_EQ(m.count, 3);
  const auto& file = m.items[0];
  EXPECT_EQ(file.flags, MF_POPUP);
  EXPECT_STREQ(file.text, "&File");
  ASSERT_EQ(file.childCount, 5);
  struct Case {
    uint16_t flags, id;
    const char* text;
  } cases[] = {
      {0, 1050, "&New\tCtrl+N"},  {MF_GRAYED, 1100, "&Open..."},
      {MF_SEPARATOR, 0, nullptr}, {MF_CHECKED | MF_DISABLED, 1150, "Say \"hi\""},
      {MF_POPUP, 0, "&More"},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& item = file.children[i];
    EXPECT_EQ(item.flags, cases[i].flags) << "item " << i;
    EXPECT_EQ(item.id, cases[i].id) << "item " << i;
    if (cases[i].text) {
      EXPECT_STREQ(item.text, cases[i].text) << "item " << i;
    } else {
      EXPECT_EQ(item.text, nullptr) << "item " << i;
    }
  }
  // The last of the five children is itself a popup, so this checks that nesting below the menu
  // bar is kept.
  const auto& more = file.children[4];
  ASSERT_EQ(more.childCount, 2);
  EXPECT_STREQ(more.children[0].text, "Right\baligned");  // \a right-aligns as \b does
  EXPECT_EQ(more.children[0].flags, MF_MENUBREAK);
  EXPECT_STREQ(more.children[1].text, "Next\bcolumn");
  EXPECT_EQ(more.children[1].flags, MF_MENUBARBREAK);

  // A plain item on the bar, and an empty popup.
  EXPECT_EQ(m.items[1].flags, MF_HELP);
  EXPECT_EQ(m.items[1].id, 5000);
  EXPECT_EQ(m.items[1].children, nullptr);
  EXPECT_EQ(m.items[2].flags, MF_POPUP);
  // An empty popup still has MF_POPUP, so the flag and not the presence of children tells it from
  // a plain item.
  EXPECT_EQ(m.items[2].childCount, 0);
}

TEST(ResourceCompiler, AcceleratorsGiveCharactersAndVirtualKeys) {
  // The table shares its name with the menu above, in another case; the type keeps the two apart.
  const auto* e = platform::findResource(kProgram, Type::Accelerators, "MAINMENU");
  ASSERT_NE(e, nullptr);
  const auto& t = *static_cast<const platform::res::AccelTable*>(e->data);
  // A caret makes a control character, the letter's place in the alphabet: N is 78 - 64 = 14.
  // Small and capital letters give the same, since s is 115 - 96 = 19.
  struct Case {
    uint8_t flags;
    uint16_t key, cmd;
  } cases[] = {
      {0, 14, 1050},                                      // "^N"
      {0, 19, 1200},                                      // "^s"
      {FVIRTKEY | FSHIFT, VK_INSERT, 2050},               //
      {FVIRTKEY, VK_DELETE, 2100},                        //
      {FALT, 'a', 10},                                    // ASCII keeps the case
      {FVIRTKEY | FCONTROL | FALT | FNOINVERT, 'K', 11},  // a virtual key is the capital
      {0, 65, 12},                                        // a number is the code
  };
  ASSERT_EQ(t.count, std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(t.entries[i].flags, cases[i].flags) << "entry " << i;
    EXPECT_EQ(t.entries[i].key, cases[i].key) << "entry " << i;
    EXPECT_EQ(t.entries[i].cmd, cases[i].cmd) << "entry " << i;
  }
}

TEST(ResourceCompiler, StringTablesMergeInIdOrder) {
  const auto& t = platform_resource_table();
  // The ids 1, 2, 3 and 16 leave a gap, so a string's position says nothing about its id and a
  // lookup has to compare ids. The empty string at 16 keeps its entry instead of being dropped.
  ASSERT_EQ(t.stringCount, 4u);
  EXPECT_EQ(t.strings[0].id, 1);
  EXPECT_STREQ(t.strings[0].text, "Error registering window class");
  EXPECT_EQ(t.strings[1].id, 2);  // (IDS_FIRST + 1)
  EXPECT_EQ(t.strings[2].id, 3);
  EXPECT_STREQ(t.strings[2].text, "Tab\there");
  EXPECT_EQ(t.strings[3].id, 0x10);
  EXPECT_STREQ(t.strings[3].text, "");
}

TEST(ResourceCompiler, DialogStatementsImplyTheirStyles) {
  const auto& d = dialog("ABOUT");
  // WS_CAPTION and DS_SETFONT are the bits that a CAPTION and a FONT statement add to the style a
  // script gives.
  EXPECT_EQ(d.style, uint32_t(WS_POPUP | WS_SYSMENU | DS_MODALFRAME | WS_CAPTION | DS_SETFONT));
  EXPECT_EQ(d.x, 52);
  EXPECT_EQ(d.cy, 78);
  EXPECT_STREQ(d.caption, "About Vellumate");
  EXPECT_STREQ(d.fontName, "Helv");
  EXPECT_EQ(d.fontSize, 8);
  EXPECT_EQ(d.className, nullptr);

  // The bits a control starts with; a NOT in the script takes bits away again, as for control 15,
  // which ends up without WS_VISIBLE.
  const uint32_t child = WS_CHILD | WS_VISIBLE;
  struct Case {
    int16_t id;
    const char* className;
    uint32_t style;
  } cases[] = {
      {20, "STATIC", child | SS_LEFT | WS_GROUP},
      {2, "STATIC", child | SS_RIGHT | WS_GROUP},
      {3, "STATIC", child | SS_CENTER},                 // NOT WS_GROUP
      {4, "BUTTON", child | BS_PUSHBUTTON | WS_GROUP},  // NOT WS_TABSTOP | WS_GROUP
      {IDOK, "BUTTON", child | BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP},
      {6, "BUTTON", child | BS_CHECKBOX | WS_TABSTOP},
      {7, "BUTTON", child | BS_AUTOCHECKBOX | WS_TABSTOP},
      {8, "BUTTON", child | BS_RADIOBUTTON | WS_TABSTOP},
      {9, "BUTTON", child | BS_GROUPBOX},
      {10, "EDIT", child | ES_LEFT | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL},
      {11, "LISTBOX", child | LBS_NOTIFY | WS_BORDER | LBS_SORT | WS_VSCROLL},
      {12, "COMBOBOX", child | CBS_SIMPLE | WS_TABSTOP},
      {13, "STATIC", child | SS_ICON},
      {14, "BUTTON", child | BS_AUTOCHECKBOX | WS_TABSTOP},  // CONTROL: as given, class named in any case
      {15, "MyClass", WS_CHILD},                             // a program's class; NOT WS_VISIBLE
  };
  for (const Case& c : cases) {
    // Controls are found by id, so their order in the script does not matter here. The whole style
    // is compared, so a bit too many fails just as a missing one does.
    const auto& item = control(d, c.id);
    EXPECT_STREQ(item.className, c.className) << "control " << c.id;
    EXPECT_EQ(item.style, c.style) << "control " << c.id << ": got 0x" << std::hex << item.style;
  }
  EXPECT_STREQ(control(d, 13).text, "IDX");  // an icon named without quotes
  EXPECT_EQ(control(d, 16).x, -32768);       // CW_USEDEFAULT, ((int16_t)0x8000) in win16.h
}

TEST(ResourceCompiler, DialogWithoutStyleGetsThePopupDefault) {
  const auto& intro = dialog("Intro");
  EXPECT_EQ(intro.style, uint32_t(WS_POPUP | WS_DLGFRAME));
  EXPECT_EQ(intro.caption, nullptr);
  const auto& icon = control(intro, 100);
  EXPECT_STREQ(icon.text, "BUS");
  EXPECT_EQ(icon.x, 18);
  EXPECT_EQ(icon.y, 24);
  // Control ids are signed: -1 is the usual id of a control that the program never addresses.
  EXPECT_EQ(control(intro, -1).style, uint32_t(WS_CHILD | WS_VISIBLE | SS_CENTER | WS_GROUP));

  // IDD_NUMBERED is #defined, so the dialog is numbered, not named.
  EXPECT_EQ(platform::findResource(kProgram, Type::Dialog, "IDD_NUMBERED"), nullptr);
  const auto& numbered = dialog(MAKEINTRESOURCE(9));
  EXPECT_EQ(numbered.style, uint32_t(WS_POPUP | WS_BORDER | WS_SYSMENU | WS_CAPTION));
  EXPECT_STREQ(numbered.className, "MyDialogClass");
  // With no controls there is no first item to fall back on, so control() must not be called for
  // this dialog.
  EXPECT_EQ(numbered.count, 0);
}

TEST(ResourceCompiler, PicturesAreEmbeddedLineByLine) {
  const auto* e = platform::findResource(kProgram, Type::Bitmap, "BALL");  // found in pictures/
  ASSERT_NE(e, nullptr);
  const auto& p = *static_cast<const platform::res::Picture*>(e->data);
  // One header, three colours and two rows make six lines. The header says 3 wide, 2 high, 3
  // colours, 2 characters a pixel, so the last row, "ccbbaa", is the three pixels cc, bb and aa.
  ASSERT_EQ(p.lineCount, 6);
  EXPECT_STREQ(p.xpm[0], "3 2 3 2");
  EXPECT_STREQ(p.xpm[3], "cc c gray50");
  EXPECT_STREQ(p.xpm[5], "ccbbaa");
  EXPECT_NE(platform::findResource(kProgram, Type::Icon, "BUS"), nullptr);
  EXPECT_NE(platform::findResource(kProgram, Type::Cursor, "hand"), nullptr);
}

TEST_F(RcRun, AcceptsAScriptWithEmptyTables) {
  EXPECT_EQ(
      compile("#include \"win16.h\"\nM MENU BEGIN END\nA ACCELERATORS { }\nD DIALOG 0,0,1,1 BEGIN END\n"), 0)
      << err_;
  EXPECT_TRUE(fs::exists(dir_ / "out.cpp"));
  // A script without a single statement is valid too.
  EXPECT_EQ(compile(""), 0) << err_;
}

TEST_F(RcRun, ReportsErrorsWithFileAndLine) {
  write("bad.xpm",
        "/* XPM */\nstatic char* p[] = {\n\"2 1 2 1\",\n\". c black\",\n\"# c white\",\n\".x\"\n};\n");
  write("badcolour.xpm", "static char* p[] = {\n\"1 1 1 1\",\n\". c fuchsiaish\",\n\".\"\n};\n");
  write("short.xpm", "static char* p[] = {\n\"2 2 1 1\",\n\". c black\",\n\"..\"\n};\n");
  // Includes itself without end, until the preprocessor gives up at its nesting limit.
  write("self.rc", "#include \"self.rc\"\n");
  // Where a construct stays open, the expected line depends on its kind: an #ifdef without #endif
  // is reported at the #ifdef, a menu without END at the last line of the script. The message for
  // too few rows is matched without a line here.
  struct Case {
    const char* name;
    const char* script;
    const char* where;  // the start of the message
    const char* what;   // a part of it
  } cases[] = {
      {"missing comma", "M MENU\nBEGIN\n MENUITEM \"a\" 5\nEND\n", "script.rc:3: ", "expected ','"},
      {"unknown type", "\nX RCDATA\n", "script.rc:2: ", "unknown resource type \"RCDATA\""},
      {"undefined id", "D DIALOG 0,0,1,1\nBEGIN\n LTEXT \"x\", IDC_NOWHERE, 0,0,1,1\nEND\n",
       "script.rc:3: ", "\"IDC_NOWHERE\" is not defined"},
      {"unterminated string", "M MENU BEGIN\n MENUITEM \"abc, 5\nEND\n",
       "script.rc:2: ", "unterminated string"},
      {"missing END", "M MENU BEGIN\n MENUITEM \"a\", 1\n", "script.rc:2: ", "expected END"},
      {"duplicate string", "STRINGTABLE BEGIN\n 1, \"a\"\n 1, \"b\"\nEND\n",
       "script.rc:3: ", "defined twice"},
      {"duplicate resource", "A MENU BEGIN END\na MENU BEGIN END\n", "script.rc:2: ", "defined twice"},
      {"long key", "A ACCELERATORS BEGIN\n \"ab\", 3\nEND\n", "script.rc:2: ", "one character"},
      {"shift on a character", "A ACCELERATORS BEGIN\n \"a\", 3, SHIFT\nEND\n", "script.rc:2: ", "VIRTKEY"},
      {"id too big", "STRINGTABLE BEGIN\n 70000, \"a\"\nEND\n", "script.rc:2: ", "does not fit 16 bits"},
      // What the preprocessor finds wrong it says in its own words; gcc and clang
      // agree on these parts.
      {"missing include", "\n#include \"nowhere.h\"\n", "script.rc:2: ", "nowhere.h"},
      {"include loop", "#include \"self.rc\"\n", "self.rc:1: ", "nested"},
      {"open #if", "#ifdef X\nA MENU BEGIN END\n", "script.rc:1: ", "unterminated"},
      {"stray #endif", "#endif\n", "script.rc:1: ", "#endif without #if"},
      {"#error", "#if 1\n#error stop here\n#endif\n", "script.rc:2: ", "stop here"},
      {"missing picture", "P ICON \"gone.xpm\"\n", "script.rc:1: ", "cannot find picture"},
      {"bad pixel", "P BITMAP \"bad.xpm\"\n", "bad.xpm:6: ", "not defined"},
      {"bad colour", "P BITMAP \"badcolour.xpm\"\n", "badcolour.xpm:3: ", "not known"},
      {"too few rows", "P BITMAP \"short.xpm\"\n", "short.xpm:", "fewer"},
      {"unquoted picture", "P BITMAP pic.xpm\n", "script.rc:1: ", "in quotes"},
  };
  for (const Case& c : cases) {
    // Removed before each case, so the check at the end sees only what this case wrote.
    fs::remove(dir_ / "out.cpp");
    EXPECT_EQ(compile(c.script), 1) << "case " << c.name;
    // Searched for anywhere and not only at the start, since a preprocessor may print lines of its
    // own before the message, such as gcc's "In file included from".
    EXPECT_NE(err_.find(c.where), std::string::npos) << "case " << c.name << ": got " << err_;
    EXPECT_NE(err_.find(c.what), std::string::npos) << "case " << c.name << ": got " << err_;
    EXPECT_FALSE(fs::exists(dir_ / "out.cpp")) << "case " << c.name << ": output written despite the error";
  }
}

TEST_F(RcRun, FindsPicturesBesideTheScriptAndInPictures) {
  // The script names this picture without its folder, so it is found only if the compiler also
  // looks in pictures.
  write("pictures/deep.xpm", kPicture);
  write("near.xpm", kPicture);
  EXPECT_EQ(compile("A BITMAP \"deep.xpm\"\nB ICON \"near.xpm\"\n"), 0) << err_;
}

// The preprocessing the programs' scripts rely on: an id header with C code in it,
// defines (also from the command line), conditionals, continued lines, comments.
TEST_F(RcRun, ReadsScriptsThroughThePreprocessor) {
  // IDS_NEXT runs over two lines and comes to 100 + 1 = 101. The struct is C code that must leave
  // no trace in the output.
  write("ids.h",
        "#pragma once\n#define IDS_BASE 100\n#define IDS_NEXT (IDS_BASE + \\\n  1)\n"
        "#define TEXT_OF(x) #x\nstruct NotForTheScript { int x; };\n");
  // Holds no complete resource: its line is valid only inside the STRINGTABLE that the including
  // script has open, where it becomes id 109.
  write("more.rc", "// an included script adds statements\nIDS_BASE + 9, \"included\"\n");
  const char* script =
      "#include \"ids.h\"\n"
      "/* a comment over\n   two lines */\n"
      "STRINGTABLE\n"
      "BEGIN\n"
      "  IDS_BASE, \"base\"  // a comment after a statement\n"
      "  IDS_NEXT, \"continued \\\n"
      "define\"\n"
      "#if defined(FROM_COMMAND_LINE) && FROM_COMMAND_LINE == 3\n"
      "  IDS_BASE + 2, \"command line\"\n"
      "#elif 1\n"
      "  IDS_BASE + 2, \"elif\"\n"
      "#endif\n"
      "#ifdef NOWHERE_DEFINED\n"
      "  IDS_BASE + 3, \"skipped\"\n"
      "#else\n"
      "  IDS_BASE + 3, TEXT_OF(function-like)\n"
      "#endif\n"
      "#include \"more.rc\"\n"
      "END\n";
  ASSERT_EQ(compile(script, "-D FROM_COMMAND_LINE=3"), 0) << err_;
  std::string out = output();
  // These are pieces of the generated C++ text, so a change in how the compiler lays out its
  // string table must be made here too. A backslash at the end of a line joins the two halves of a
  // string without a gap, and TEXT_OF turns its argument into a quoted string.
  for (const char* entry : {"{100, \"base\"}", "{101, \"continued define\"}", "{102, \"command line\"}",
                            "{103, \"function-like\"}", "{109, \"included\"}"})
    EXPECT_NE(out.find(entry), std::string::npos) << "no " << entry << " in\n" << out;
  EXPECT_EQ(out.find("skipped"), std::string::npos);
  EXPECT_EQ(out.find("NotForTheScript"), std::string::npos);

  // The same script without the define: the first condition is now false and #elif supplies string
  // 102.
  ASSERT_EQ(compile(script), 0) << err_;
  EXPECT_NE(output().find("{102, \"elif\"}"), std::string::npos) << output();
}

// A preprocessor that cannot be started, or that fails without saying where, stops
// the build with a message that names it; nothing is written.
TEST_F(RcRun, ReportsAPreprocessorThatCannotRunOrFails) {
  // The standard command false prints nothing and exits with an error, so the compiler has to
  // supply the whole message itself. For the other two, the text after the last colon is left
  // open.
  struct Case {
    const char* name;
    const char* program;
    const char* message;
  } cases[] = {
      {"missing", "/nonexistent/cpp", "/nonexistent/cpp: cannot run the C preprocessor: "},
      {"not on PATH", "no-such-preprocessor-here",
       "no-such-preprocessor-here: cannot run the C preprocessor: "},
      {"fails silently", "false", "false: the C preprocessor failed"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(compile("A MENU BEGIN END\n", std::string("--cpp ") + c.program), 1) << "case " << c.name;
    // rfind with position 0 can match only at the very start, so this asks whether the output
    // begins with the message.
    EXPECT_EQ(err_.rfind(c.message, 0), 0u) << "case " << c.name << ": got " << err_;
    EXPECT_FALSE(fs::exists(dir_ / "out.cpp")) << "case " << c.name;
  }
}

TEST_F(RcRun, ErrorsNameTheLineInTheFileTheyAreIn) {
  write("ids.h", "#define IDS_A 1\n#define IDS_B \\\n  2\n");
  write("inner.rc", "\n\nX MENU BEGIN MENUITEM \"a\" 5 END\n");
  struct Case {
    const char* name;
    const char* script;
    const char* where;
  } cases[] = {
      {"after a comment of three lines", "/*\n\n*/\nM MENU\nBEGIN\n MENUITEM \"a\" 5\nEND\n",
       "script.rc:6: "},
      {"after continued lines",
       "#include \"ids.h\"\n#define S \\\n  1\nM MENU BEGIN\n MENUITEM \"a\" S S\nEND\n", "script.rc:5: "},
      {"in an included script", "#include \"ids.h\"\n#include \"inner.rc\"\n", "inner.rc:3: "},
      {"after skipped lines", "#if 0\nx\ny\n#endif\nM MENU BEGIN\n MENUITEM \"a\" 5\nEND\n", "script.rc:6: "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(compile(c.script), 1) << "case " << c.name;
    EXPECT_EQ(err_.rfind(c.where, 0), 0u) << "case " << c.name << ": got " << err_;
  }
}

TEST_F(RcRun, RefusesFaultyPicturesAtTheirLine) {
  struct Case {
    const char* name;
    const char* strings;  // the picture's strings, one a line of the file from line 2
    int line;
  } cases[] = {
      {"no strings", "", 1},
      {"short header", "\"2 1 2\",", 2},
      {"header not numbers", "\"2 x 1 1\",\n\". c black\",\n\"..\"", 2},
      {"zero width", "\"0 1 1 1\",\n\". c black\",\n\"\"", 2},
      {"hot spot outside", "\"2 1 1 1 5 0\",\n\". c black\",\n\"..\"", 2},
      {"missing rows", "\"2 2 1 1\",\n\". c black\",\n\"..\"", 4},
      {"colour without key", "\"1 1 1 1\",\n\". black\",\n\".\"", 3},
      {"key without value", "\"1 1 1 1\",\n\". c\",\n\".\"", 3},
      {"unknown colour", "\"1 1 1 1\",\n\". c blurple\",\n\".\"", 3},
      {"unknown grey", "\"1 1 1 1\",\n\". c gray101\",\n\".\"", 3},
      // Names the programs' reader does not know, which it would draw black.
      {"silver", "\"1 1 1 1\",\n\". c silver\",\n\".\"", 3},
      {"dark yellow", "\"1 1 1 1\",\n\". c darkyellow\",\n\".\"", 3},
      {"short hex colour", "\"1 1 1 1\",\n\". c #12345\",\n\".\"", 3},
      {"not hex", "\"1 1 1 1\",\n\". c #GGGGGG\",\n\".\"", 3},
      {"no c key", "\"1 1 1 1\",\n\". s name\",\n\".\"", 3},
      {"colour twice", "\"1 1 2 1\",\n\". c black\",\n\". c white\",\n\".\"", 4},
      {"row too long", "\"2 1 1 1\",\n\". c black\",\n\"...\"", 4},
      {"undefined pixel", "\"2 2 1 1\",\n\". c black\",\n\"..\",\n\".x\"", 5},
  };
  for (const Case& c : cases) {
    write("p.xpm", std::string("static char* p[] = {\n") + c.strings + "\n};\n");
    EXPECT_EQ(compile("P BITMAP \"p.xpm\"\n"), 1) << "case " << c.name;
    std::string where = "p.xpm:" + std::to_string(c.line) + ": XPM";
    if (c.line == 1) where = "p.xpm:1: no XPM data";
    EXPECT_EQ(err_.rfind(where, 0), 0u) << "case " << c.name << ": got " << err_;
  }

  // The notations a picture may use: the keys c, g4, m and s, names in any case and
  // spacing, hex of any length XPM allows, a hot spot, None.
  write("p.xpm",
        "static char* p[] = {\n\"9 1 9 1 2 0\",\n\"a c black\",\n\"b c Gray0\",\n\"c g4 grey0\",\n"
        "\"d c #000\",\n\"e c None\",\n\"f c light grey\",\n\"g c #12345678ABCD\",\n"
        "\"h s blue c #0000FF\",\n\"i m white\",\n\"abcdefghi\"\n};\n");
  // The header asks for 9 pixels in one row, 9 colours of one character each and the hot spot 2,0,
  // which lies inside the picture. The hex colours have one, two and four digits for each of red,
  // green and blue.
  EXPECT_EQ(compile("P CURSOR \"p.xpm\"\n"), 0) << err_;
}
