// dirlist_test.cpp - DlgDirList and DlgDirSelect on a directory made for the test:
// what the lists show, the current directory they change, the path control.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QListWidget>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "lists_fixture.h"
#include "qt/frames.h"

using platform::testing::Session;

namespace {

using Rows = std::vector<std::string>;

// Control that receives the current directory; calls that pass 0 in its place leave it alone.
constexpr int IDC_PATH = 103;
constexpr int IDC_FILES = 102;
constexpr int IDC_DIRS = 106;

// Gives an empty string when the directory cannot be read, which no expected path equals.
std::string cwd() {
  char buf[PATH_MAX];
  return getcwd(buf, sizeof buf) != nullptr ? buf : "";
}

// The temporary stream closes at the end of the statement, so the file is complete when the
// function returns.
void touch(const std::string& path) {
  std::ofstream(path) << "x";
}

std::string bytesOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

// The row's text as the list widget shows it to the user.
QString shownRow(HWND list, const std::string& row) {
  Rows rows = rowsOf(list);
  auto at = std::find(rows.begin(), rows.end(), row);
  auto* widget = qobject_cast<QListWidget*>(platform::qt::clientWidgetOf(list));
  if (at == rows.end() || widget == nullptr) return "(not listed)";
  QListWidgetItem* shown = widget->item(static_cast<int>(at - rows.begin()));
  return shown != nullptr ? shown->text() : "(no such row)";
}

std::string readAll(int16_t h) {
  char buf[256];
  WORD n = _lread(h, buf, sizeof buf);
  return n == 0xFFFF ? "(read failed)" : std::string(buf, n);
}

// The name as listed opens the file that holds want, and the open record names
// the file as listed.
void expectOpensAsListed(const std::string& root, const std::string& listed, const std::string& want,
                         const char* name) {
  OFSTRUCT ofs{};
  int16_t h = OpenFile(listed.c_str(), &ofs, OF_READ);
  ASSERT_NE(h, HFILE_ERROR) << "case " << name << ": error " << ofs.nErrCode;
  EXPECT_EQ(readAll(h), want) << "case " << name;
  _lclose(h);
  EXPECT_EQ(std::string(ofs.szPathName), root + "/" + listed) << "case " << name;
}

// A directory with files of two kinds, a hidden file, two subdirectories and a pipe;
// the test starts inside it.
struct Tree {
  std::string root;
  explicit Tree(const std::string& base) : root(base + "/tree") {
    mkdir(root.c_str(), 0700);
    // The names differ in case, extension and leading dot, so each filter has something to keep
    // and something to drop; "notes" has no dot at all.
    for (const char* f : {"b.txt", "A.TXT", "c.vmd", ".hidden.txt", "notes"}) touch(root + "/" + f);
    mkdir((root + "/sub").c_str(), 0700);
    mkdir((root + "/Other").c_str(), 0700);
    touch(root + "/sub/inner.txt");
    // Its name matches *.txt, so only its file type can keep it out of the lists.
    mkfifo((root + "/pipe.txt").c_str(), 0600);
    // Comes last, once everything is in place; the relative specs in the tests are resolved from
    // here.
    EXPECT_EQ(chdir(root.c_str()), 0);
  }
};

Rows listed(int id) {
  return rowsOf(item(id));
}

std::string pathShown() {
  return textOf(item(IDC_PATH));
}

// LB_SELECTSTRING matches by prefix from the top of the list, so the text has to be distinctive
// enough to pick the intended row.
void selectRow(int id, const char* text) {
  SendMessage(item(id), LB_SELECTSTRING, WPARAM(-1), MAKEFARPTR(text));
}

}  // namespace

TEST(DlgDirList, ListsMatchingFilesAndDirectoriesAndShowsThePath) {
  Session s;
  Tree t(s.tempDir());
  s.then([&] {
    // A writable array, because DlgDirList puts the remaining pattern back into it.
    char pathSpec[128] = "*.txt";
    EXPECT_TRUE(DlgDirList(listsLog.dlg, pathSpec, IDC_FILES, IDC_PATH, 0));
    EXPECT_EQ(listed(IDC_FILES), (Rows{"A.TXT", "b.txt"})) << "no hidden file, no pipe, any case";
    EXPECT_STREQ(pathSpec, "*.txt");

    char dirs[128];
    std::strcpy(dirs, t.root.c_str());
    // DDL_EXCLUSIVE leaves out ordinary files, so only drives and directories appear. The root
    // stands in as the one drive, "[-/-]".
    EXPECT_TRUE(
        DlgDirList(listsLog.dlg, dirs, IDC_DIRS, IDC_PATH, DDL_EXCLUSIVE | DDL_DRIVES | DDL_DIRECTORY));
    EXPECT_EQ(listed(IDC_DIRS), (Rows{"[-/-]", "[..]", "[Other]", "[sub]"}));
    EXPECT_STREQ(dirs, "*") << "only the pattern is left in the caller's pathSpec";
    EXPECT_EQ(pathShown(), t.root);

    // "*.*" means every file, so "notes" is listed too although it has no dot. Directories come
    // before files.
    char all[128] = "*.*";
    DlgDirList(listsLog.dlg, all, IDC_FILES, 0, DDL_DIRECTORY);
    EXPECT_EQ(listed(IDC_FILES), (Rows{"[..]", "[Other]", "[sub]", "A.TXT", "b.txt", "c.vmd", "notes"}));
    char hidden[128] = "*.txt";
    // DDL_HIDDEN adds the hidden file to the normal ones rather than listing it alone.
    DlgDirList(listsLog.dlg, hidden, IDC_FILES, 0, DDL_HIDDEN);
    EXPECT_EQ(listed(IDC_FILES), (Rows{".hidden.txt", "A.TXT", "b.txt"}));
    EndDialog(listsLog.dlg, 0);
  });
  runDialog("FILES");
}

TEST(DlgDirList, ADirectoryInTheSpecBecomesCurrentAndStaysSo) {
  Session s;
  Tree t(s.tempDir());
  s.then([&] {
    char pathSpec[128] = "sub/*.txt";
    EXPECT_TRUE(DlgDirList(listsLog.dlg, pathSpec, IDC_FILES, IDC_PATH, 0));
    EXPECT_EQ(cwd(), t.root + "/sub");
    EXPECT_STREQ(pathSpec, "*.txt");
    EXPECT_EQ(listed(IDC_FILES), (Rows{"inner.txt"}));
    EXPECT_EQ(pathShown(), t.root + "/sub");

    char up[128] = "..";  // a directory named without a pattern: every file in it
    EXPECT_TRUE(DlgDirList(listsLog.dlg, up, IDC_FILES, IDC_PATH, 0));
    // ".." was taken from sub, where the call before had left the process, so these calls must
    // stay in this order.
    EXPECT_EQ(cwd(), t.root);
    EXPECT_EQ(listed(IDC_FILES), (Rows{"A.TXT", "b.txt", "c.vmd", "notes"}));

    char bad[128] = "missing/*.txt";
    EXPECT_FALSE(DlgDirList(listsLog.dlg, bad, IDC_FILES, IDC_PATH, 0));
    EXPECT_EQ(cwd(), t.root) << "a bad path changes nothing";
    EXPECT_STREQ(bad, "missing/*.txt");
    // The four rows are those of the ".." call; the failed call did not empty the list.
    EXPECT_EQ(listed(IDC_FILES).size(), 4u);

    char root[128] = "/";
    EXPECT_TRUE(DlgDirList(listsLog.dlg, root, IDC_DIRS, IDC_PATH, DDL_EXCLUSIVE | DDL_DIRECTORY));
    EXPECT_EQ(cwd(), "/");
    Rows atRoot = listed(IDC_DIRS);
    EXPECT_EQ(std::count(atRoot.begin(), atRoot.end(), "[..]"), 0) << "the root has no parent";
    EXPECT_EQ(pathShown(), "/");
    EndDialog(listsLog.dlg, 0);
  });
  runDialog("FILES");
}

TEST(DlgDirList, APathTooWideForItsControlLosesItsLeadingDirectories) {
  Session s;
  Tree t(s.tempDir());
  std::string deep = t.root;
  // mkdir creates one level at a time, so the path grows by a part and each directory is made
  // before the next.
  for (const char* part : {"a-rather-long-directory-name", "and-another-one-below-it", "last"}) {
    deep += std::string("/") + part;
    mkdir(deep.c_str(), 0700);
  }
  s.then([&] {
    // Copied into a vector of the right length because the path depends on the temporary
    // directory. The string's iterators leave out the NUL, so it is added by hand.
    std::vector<char> pathSpec(deep.begin(), deep.end());
    pathSpec.push_back('\0');
    EXPECT_TRUE(DlgDirList(listsLog.dlg, pathSpec.data(), IDC_DIRS, IDC_PATH, DDL_EXCLUSIVE | DDL_DIRECTORY));
    std::string shown = pathShown();
    // rfind from position 0 can match only at the start, so this checks that the shortened path
    // begins with ".../".
    EXPECT_EQ(shown.rfind(".../", 0), 0u) << shown;
    EXPECT_EQ(shown.substr(shown.size() - 5), "/last") << shown;
    EXPECT_LT(shown.size(), deep.size());
    EndDialog(listsLog.dlg, 0);
  });
  runDialog("FILES");
}

// Names on disk in UTF-8, with characters the programs' set lacks, and in old 8-bit
// bytes: each lists legibly in the programs' characters, and the listed name opens
// and saves over that very file.
TEST(DlgDirList, NamesOnDiskListInTheProgramsCharactersAndOpenAsListed) {
  // Bytes of names in octal escapes: UTF-8 on disk, Windows-1252 as listed.
  struct Case {
    const char* name;
    std::string onDisk;  // the bytes of the name in the directory
    std::string listed;  // in Windows-1252, as the program gets it
    const char* shown;   // what the list shows, in UTF-8
  } cases[] = {
      {"ASCII", "plain.vmd", "plain.vmd", "plain.vmd"},
      {"Latin letters", "Gr\303\274\303\237e.vmd", "Gr\374\337e.vmd", "Grüße.vmd"},
      {"letters the set lacks", "\305\201\303\263d\305\272.vmd", "\201\363d\201.vmd", "\uFFFDód\uFFFD.vmd"},
      {"the euro sign", "\342\202\254100.vmd", "\200100.vmd", "€100.vmd"},
      {"old Latin-1 bytes", "K\344se.vmd", "K\344se.vmd", "Käse.vmd"},
      {"decomposed accents", "Mu\314\210ller.vmd", "M\374ller.vmd", "Müller.vmd"},
  };
  Session s;
  Tree t(s.tempDir());
  for (const Case& c : cases) std::ofstream(t.root + "/" + c.onDisk) << c.name;
  auto entries = [&] {
    size_t n = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(t.root)) ++n;
    return n;
  };
  size_t before = entries();
  s.then([&] {
    char pathSpec[128] = "*.vmd";
    ASSERT_TRUE(DlgDirList(listsLog.dlg, pathSpec, IDC_FILES, 0, 0));
    Rows rows = listed(IDC_FILES);
    for (const Case& c : cases) {
      EXPECT_NE(std::find(rows.begin(), rows.end(), c.listed), rows.end()) << "case " << c.name;
      EXPECT_EQ(shownRow(item(IDC_FILES), c.listed), QString::fromUtf8(c.shown)) << "case " << c.name;

      expectOpensAsListed(t.root, c.listed, c.name, c.name);
      OFSTRUCT ofs{};
      int16_t h = OpenFile(c.listed.c_str(), &ofs, OF_CREATE | OF_WRITE);
      ASSERT_NE(h, HFILE_ERROR) << "case " << c.name;
      _lwrite(h, "saved", 5);
      EXPECT_EQ(_lclose(h), 0);
      EXPECT_EQ(bytesOf(t.root + "/" + c.onDisk), "saved") << "case " << c.name;

      // The name survives the trip through an edit field, as a picked name does.
      SetDlgItemText(listsLog.dlg, 100, c.listed.c_str());
      char typed[128] = {};
      GetDlgItemText(listsLog.dlg, 100, typed, sizeof typed);
      EXPECT_EQ(std::string(typed), c.listed) << "case " << c.name;
    }
    EndDialog(listsLog.dlg, 0);
  });
  runDialog("FILES");
  EXPECT_EQ(entries(), before) << "saving over a listed file made no new one";
}

// A new name is spelt in UTF-8, and folders with such names are entered, shown and
// opened through, part by part.
TEST(DlgDirList, NewNamesAndFoldersAreTheSystemsUtf8) {
  const std::string folder = "Gr\303\274\303\237e", folderListed = "Gr\374\337e";
  Session s;
  Tree t(s.tempDir());
  mkdir((t.root + "/" + folder).c_str(), 0700);
  std::ofstream(t.root + "/" + folder + "/\305\201a.vmd") << "inside";
  s.then([&] {
    OFSTRUCT ofs{};
    int16_t h = OpenFile("M\374ller.vmd", &ofs, OF_CREATE | OF_WRITE);
    ASSERT_NE(h, HFILE_ERROR);
    _lclose(h);
    struct stat st;
    EXPECT_EQ(stat((t.root + "/M\303\274ller.vmd").c_str(), &st), 0) << "the name is UTF-8";
    EXPECT_NE(stat((t.root + "/M\374ller.vmd").c_str(), &st), 0) << "not the program's own bytes";

    std::string inside = folderListed + "/\201a.vmd";
    h = _lopen(inside.c_str(), OF_READ);
    ASSERT_NE(h, HFILE_ERROR) << "a path through a folder of such a name";
    EXPECT_EQ(readAll(h), "inside");
    _lclose(h);

    char dirs[128] = "*";
    DlgDirList(listsLog.dlg, dirs, IDC_DIRS, IDC_PATH, DDL_EXCLUSIVE | DDL_DIRECTORY);
    selectRow(IDC_DIRS, ("[" + folderListed + "]").c_str());
    char next[128];
    EXPECT_TRUE(DlgDirSelect(listsLog.dlg, next, IDC_DIRS));
    EXPECT_EQ(std::string(next), folderListed + "/");
    EXPECT_TRUE(DlgDirList(listsLog.dlg, next, IDC_FILES, IDC_PATH, 0));
    EXPECT_EQ(cwd(), t.root + "/" + folder);
    EXPECT_EQ(pathShown(), t.root + "/" + folderListed);
    EXPECT_EQ(listed(IDC_FILES), (Rows{"\201a.vmd"}));
    EndDialog(listsLog.dlg, 0);
  });
  runDialog("FILES");
}

// Names that would list alike in the programs' characters (Ł and Ś both become the
// substitute) are told apart with ~2, ~3 before the extension, and each row opens
// and saves over its own file: before any listing, from a listing, and after a new
// look-alike has come, which leaves the names already given as they were.
TEST(DlgDirList, NamesThatWouldListAlikeAreToldApartAndEachOpensItsOwnFile) {
  const std::string lodz = "\305\201\303\263d\305\272", sodz = "\305\232\303\263d\305\272",
                    aodz = "\304\204\303\263d\305\272", alike = "\201\363d\201";
  struct Case {
    const char* name;
    std::string onDisk;  // the bytes of the name in the directory
    std::string listed;  // in Windows-1252, as the program gets it
  } cases[] = {
      {"the first of two in byte order", lodz + ".vmd", alike + ".vmd"},
      {"a name that lists as a told-apart one", lodz + "~2.vmd", alike + "~2.vmd"},
      {"the second of two", sodz + ".vmd", alike + "~3.vmd"},
      {"UTF-8 spelt as typed", "K\303\244se.vmd", "K\344se.vmd"},
      {"old Latin-1 bytes beside it", "K\344se.vmd", "K\344se~2.vmd"},
  };
  Session s;
  Tree t(s.tempDir());
  for (const Case& c : cases) std::ofstream(t.root + "/" + c.onDisk) << c.name;
  auto opensItsOwnFile = [&](const Case& c) { expectOpensAsListed(t.root, c.listed, c.name, c.name); };
  s.then([&] {
    opensItsOwnFile(cases[2]);  // before anything was listed
    char pathSpec[128] = "*.vmd";
    ASSERT_TRUE(DlgDirList(listsLog.dlg, pathSpec, IDC_FILES, 0, 0));
    EXPECT_EQ(listed(IDC_FILES), (Rows{"c.vmd", "K\344se.vmd", "K\344se~2.vmd", alike + ".vmd",
                                       alike + "~2.vmd", alike + "~3.vmd"}));
    EXPECT_EQ(shownRow(item(IDC_FILES), alike + "~3.vmd"), QString::fromUtf8("\uFFFDód\uFFFD~3.vmd"));
    for (const Case& c : cases) {
      opensItsOwnFile(c);
      int16_t h = OpenFile(c.listed.c_str(), nullptr, OF_CREATE | OF_WRITE);
      ASSERT_NE(h, HFILE_ERROR) << "case " << c.name;
      _lwrite(h, c.listed.c_str(), static_cast<WORD>(c.listed.size()));
      _lclose(h);
      EXPECT_EQ(bytesOf(t.root + "/" + c.onDisk), c.listed)
          << "case " << c.name << " saved over its own file";
      std::ofstream(t.root + "/" + c.onDisk) << c.name;
    }
    // A card named by its path as the system spells it (a command line, a drop)
    // gets the name its row has.
    char name[128] = {};
    ASSERT_NE(GetProgramFileName((t.root + "/" + sodz + ".vmd").c_str(), name, sizeof name, TRUE), 0);
    EXPECT_EQ(std::string(name), t.root + "/" + alike + "~3.vmd");

    // Ą sorts before Ł on disk, yet the names given stay with their files.
    std::ofstream(t.root + "/" + aodz + ".vmd") << "newcomer";
    std::strcpy(pathSpec, "*.vmd");
    ASSERT_TRUE(DlgDirList(listsLog.dlg, pathSpec, IDC_FILES, 0, 0));
    EXPECT_EQ(listed(IDC_FILES), (Rows{"c.vmd", "K\344se.vmd", "K\344se~2.vmd", alike + ".vmd",
                                       alike + "~2.vmd", alike + "~3.vmd", alike + "~4.vmd"}));
    for (const Case& c : cases) opensItsOwnFile(c);
    EndDialog(listsLog.dlg, 0);
  });
  runDialog("FILES");
}

TEST(DlgDirSelect, GivesADirectoryWithASlashAndAFileByName) {
  struct Case {
    const char* row;
    const char* name;
    BOOL directory;
  } cases[] = {
      {"[sub]", "sub/", TRUE},
      {"[..]", "../", TRUE},
      {"[-/-]", "/", TRUE},
      {"b.txt", "b.txt", FALSE},
  };
  Session s;
  Tree t(s.tempDir());
  s.then([&] {
    char pathSpec[128] = "*.txt";
    // Without DDL_EXCLUSIVE the files matching *.txt share the list with the directories and the
    // drive, so one list serves all four rows.
    DlgDirList(listsLog.dlg, pathSpec, IDC_DIRS, 0, DDL_DIRECTORY | DDL_DRIVES);
    for (const Case& c : cases) {
      selectRow(IDC_DIRS, c.row);
      // The old text would stay visible if a call returned without filling the buffer.
      char out[128] = "stale";
      EXPECT_EQ(DlgDirSelect(listsLog.dlg, out, IDC_DIRS), c.directory) << "case " << c.row;
      EXPECT_STREQ(out, c.name) << "case " << c.row;
    }
    // With nothing selected the answer is FALSE, the same as for a file; only the empty text tells
    // the two apart.
    SendMessage(item(IDC_DIRS), LB_SETCURSEL, WPARAM(-1), 0);
    char none[128] = "stale";
    EXPECT_FALSE(DlgDirSelect(listsLog.dlg, none, IDC_DIRS));
    EXPECT_STREQ(none, "");

    // The name of a chosen directory leads DlgDirList into it.
    selectRow(IDC_DIRS, "[sub]");
    char next[128];
    DlgDirSelect(listsLog.dlg, next, IDC_DIRS);
    std::strcat(next, "*.txt");
    EXPECT_TRUE(DlgDirList(listsLog.dlg, next, IDC_FILES, IDC_PATH, 0));
    EXPECT_EQ(cwd(), t.root + "/sub");
    EXPECT_EQ(listed(IDC_FILES), (Rows{"inner.txt"}));
    EndDialog(listsLog.dlg, 0);
  });
  runDialog("FILES");
}

TEST(ListBox, DirFillsTheListFromASpecWithoutChangingDirectory) {
  Session s;
  Tree t(s.tempDir());
  s.then([&] {
    HWND list = item(IDC_FILES);
    // The list is empty at first, so inner.txt lands in row 0, and that is the answer.
    EXPECT_EQ(SendMessage(list, LB_DIR, 0, MAKEFARPTR("sub/*.txt")), 0);
    // The answer is the row of the last entry added; the sorted list puts it in its place.
    EXPECT_EQ(SendMessage(list, LB_DIR, DDL_DIRECTORY, MAKEFARPTR("*.vmd")), 3);
    // LB_DIR adds to the rows already there: inner.txt from the first call is still present, and
    // c.vmd sorts ahead of it into row 3.
    EXPECT_EQ(rowsOf(list), (Rows{"[..]", "[Other]", "[sub]", "c.vmd", "inner.txt"}));
    EXPECT_EQ(cwd(), t.root);
    EXPECT_EQ(SendMessage(list, LB_DIR, 0, MAKEFARPTR("missing/*")), LB_ERR);
    EndDialog(listsLog.dlg, 0);
  });
  runDialog("FILES");
}
