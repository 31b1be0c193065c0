// dirlist_test.cpp - DlgDirList and DlgDirSelect on a directory made for the test:
// what the lists show, the current directory they change, the path control.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <fstream>

#include "lists_fixture.h"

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
