// file_test.cpp - OpenFile and the _l file calls on files made for the test: what
// opens, the error numbers of what does not, the OFSTRUCT, the prompt for a missing
// file, and bytes written, moved over and read back.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kernel/session.h"
#include "testing/harness.h"
#include "win16.h"

using platform::testing::Session;

namespace {

// Exercises OpenFile and the _l calls on real files in a temporary directory that FileDir makes
// current, so that plain relative names can be used. Reads and writes return a WORD count, and
// 0xFFFF stands for failure, whereas 0 is a valid answer at the end of a file. The later tests
// turn on one rule: a created file is written beside the old one and takes its place only at a
// successful close. They check it by closing, failing, ending the session and killing a child
// process, then looking at the directory.
constexpr WORD kFailed = 0xFFFF;

// A fresh directory, current for the test, holding "card.vmd" (11 bytes) and "sub/".
class FileDir {
 public:
  FileDir() {
    // mkdtemp writes the final name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/vellumate-files-XXXXXX";
    dir_ = mkdtemp(tmpl);
    if (chdir(dir_.c_str()) != 0) ADD_FAILURE() << "cannot enter " << dir_;
    write("card.vmd", "hello world");
    mkdir("sub", 0700);
  }
  ~FileDir() {
    // The process steps out first, so that it is not left with a current directory that no longer
    // exists.
    if (chdir("/") != 0) ADD_FAILURE();
    // With an error_code remove_all reports trouble there instead of throwing, which a destructor
    // must not do.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  const std::string& path() const { return dir_; }
  static void write(const char* name, const std::string& bytes) {
    // The stream is a temporary that closes at the end of this statement, so the bytes are in the
    // file when write returns. An existing file is emptied first.
    std::ofstream(name, std::ios::binary) << bytes;
  }
  // Gives -1 for a name that does not exist, which keeps a missing file apart from an empty one of
  // size 0.
  static long sizeOf(const char* name) {
    struct stat st;
    return stat(name, &st) == 0 ? static_cast<long>(st.st_size) : -1;
  }

 private:
  std::string dir_;
};

}  // namespace

TEST(OpenFile, OpensWhatIsThereAndGivesClassicErrorNumbersForWhatIsNot) {
  FileDir d;
  struct Case {
    const char* name;
    WORD style;
    // 2 means that the file is missing, 3 that the path leading to it is no directory, and 5 that
    // something is there but may not be opened as a file.
    WORD err;  // 0: opens
  } cases[] = {
      {"card.vmd", OF_READ, 0},
      {"card.vmd", OF_READWRITE, 0},
      {"missing.vmd", OF_READ, 2},
      {"nodir/card.vmd", OF_READ, 3},
      {"card.vmd/inner", OF_READ, 3},
      {"nodir/new.vmd", OF_CREATE, 3},
      {"sub", OF_READ, 5},
      {"C:card.vmd", OF_READ, 2},     // no drive letters: part of the name
      {"sub\\card.vmd", OF_READ, 2},  // '\' is no separator here
      {"", OF_READ, 2},
  };
  for (const Case& c : cases) {
    OFSTRUCT ofs{};
    int16_t h = OpenFile(c.name, &ofs, c.style);
    // Checked before the split into success and failure, as the structure has to be filled in
    // either way.
    EXPECT_EQ(ofs.cBytes, sizeof(OFSTRUCT)) << "case " << c.name;
    EXPECT_EQ(ofs.nErrCode, c.err) << "case " << c.name;
    if (c.err == 0) {
      EXPECT_GE(h, 5) << "case " << c.name << ": a handle is never 0 nor a standard stream";
      EXPECT_EQ(std::string(ofs.szPathName), d.path() + "/" + c.name) << "case " << c.name;
      EXPECT_EQ(_lclose(h), 0) << "case " << c.name;
    } else {
      EXPECT_EQ(h, HFILE_ERROR) << "case " << c.name;
    }
  }
  if (geteuid() != 0) {  // the superuser reads anything
    FileDir::write("locked.vmd", "x");
    chmod("locked.vmd", 0);
    OFSTRUCT ofs{};
    EXPECT_EQ(OpenFile("locked.vmd", &ofs, OF_READ), HFILE_ERROR);
    EXPECT_EQ(ofs.nErrCode, 5);
  }
}

TEST(OpenFile, ParseGivesTheFullPathWithDotsResolvedAndOpensNothing) {
  FileDir d;
  // The last case climbs more levels than the test directory is deep; ".." at the root stays at
  // the root, so "/x" is left.
  struct Case {
    const char* name;
    std::string full;
  } cases[] = {
      {"sub/../card.vmd", d.path() + "/card.vmd"},
      {"./sub/x.vmd", d.path() + "/sub/x.vmd"},
      {"/etc//hosts", "/etc/hosts"},
      {"../../../../../../../x", "/x"},
  };
  for (const Case& c : cases) {
    OFSTRUCT ofs{};
    // OF_PARSE answers 0, which is not a handle, so there is nothing to close here.
    EXPECT_EQ(OpenFile(c.name, &ofs, OF_PARSE), 0) << "case " << c.name;
    EXPECT_EQ(std::string(ofs.szPathName), c.full) << "case " << c.name;
    EXPECT_EQ(ofs.nErrCode, 0) << "case " << c.name;
  }
  EXPECT_EQ(FileDir::sizeOf("sub/x.vmd"), -1);
}

// A command line spells names as the system does (UTF-8): they open all the same,
// and the record names the file in the program's characters, as a listing shows it.
TEST(OpenFile, ANameSpeltAsTheSystemSpellsItOpensAndTheRecordNamesItInTheProgramsCharacters) {
  // Octal escapes: Ü and ü, ß, Ł in UTF-8 and in Windows-1252 (Ł has no place there).
  FileDir d;
  mkdir("\303\234ber", 0700);
  FileDir::write("\303\234ber/Gr\303\274\303\237e.vmd", "inner");
  FileDir::write("\305\201a.vmd", "substituted");
  struct Case {
    const char* name;
    std::string listed;
    const char* content;
  } cases[] = {
      {"\303\234ber/Gr\303\274\303\237e.vmd", d.path() + "/\334ber/Gr\374\337e.vmd", "inner"},
      {"\334ber/Gr\374\337e.vmd", d.path() + "/\334ber/Gr\374\337e.vmd", "inner"},
      {"\305\201a.vmd", d.path() + "/\201a.vmd", "substituted"},
  };
  for (const Case& c : cases) {
    OFSTRUCT ofs{};
    int16_t h = OpenFile(c.name, &ofs, OF_READ);
    ASSERT_NE(h, HFILE_ERROR) << "case " << c.listed << ": error " << ofs.nErrCode;
    char buf[32] = {};
    _lread(h, buf, sizeof buf - 1);
    _lclose(h);
    EXPECT_STREQ(buf, c.content) << "case " << c.listed;
    EXPECT_EQ(std::string(ofs.szPathName), c.listed) << "case " << c.listed;
  }
}

TEST(OpenFile, ExistTestsAndClosesCreateEmptiesDeleteRemoves) {
  FileDir d;
  OFSTRUCT ofs{};
  int16_t h = OpenFile("card.vmd", &ofs, OF_EXIST);
  // OF_EXIST gives a positive number only as a sign of success; the file behind it is already
  // closed.
  EXPECT_GT(h, 0);
  char buf[4];
  EXPECT_EQ(_lread(h, buf, sizeof buf), kFailed) << "the handle of OF_EXIST is closed again";
  EXPECT_EQ(OpenFile("missing.vmd", &ofs, OF_EXIST), HFILE_ERROR);
  EXPECT_EQ(ofs.nErrCode, 2);

  h = OpenFile("card.vmd", &ofs, OF_CREATE);
  ASSERT_NE(h, HFILE_ERROR);
  EXPECT_EQ(FileDir::sizeOf("card.vmd"), 11) << "the old file stays until the new one is closed";
  EXPECT_EQ(_lwrite(h, "abc", 3), 3);
  // The write left the position at 3, so without going back to the start the read would find
  // nothing.
  EXPECT_EQ(_llseek(h, 0, 0), 0);
  EXPECT_EQ(_lread(h, buf, 3), 3) << "a created file is open for reading too";
  EXPECT_EQ(_lclose(h), 0);
  EXPECT_EQ(FileDir::sizeOf("card.vmd"), 3);

  h = OpenFile("fresh.vmd", &ofs, OF_CREATE | OF_WRITE);
  ASSERT_NE(h, HFILE_ERROR);
  EXPECT_EQ(_lread(h, buf, 1), kFailed) << "OF_WRITE opens for writing only";
  _lclose(h);

  // OF_DELETE also answers with a positive number though no file is open afterwards. The same call
  // again finds nothing and gives error 2.
  EXPECT_GT(OpenFile("fresh.vmd", &ofs, OF_DELETE), 0);
  EXPECT_EQ(FileDir::sizeOf("fresh.vmd"), -1);
  EXPECT_EQ(OpenFile("fresh.vmd", &ofs, OF_DELETE), HFILE_ERROR);
  EXPECT_EQ(ofs.nErrCode, 2);
}

TEST(Files, WriteSeekAndReadGiveTheSameBytesBack) {
  FileDir d;
  int16_t h = _lcreat("data.bin", 0);
  ASSERT_GE(h, 5);
  // More than one piece of 32767 bytes, as the card writer sends a big picture.
  std::vector<char> big(70000);
  // The pattern repeats every 256 bytes, and 32767 is not a multiple of 256, so pieces that were
  // swapped or written to the wrong place would not compare equal.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7 + 3);
  size_t at = 0;
  while (at < big.size()) {
    // 70000 bytes go out in three pieces: 32767, 32767 and 4466.
    WORD n = static_cast<WORD>(std::min<size_t>(32767, big.size() - at));
    ASSERT_EQ(_lwrite(h, big.data() + at, n), n);
    at += n;
  }
  // Origin 2 counts from the end, 0 from the start and 1 from the current position. The answer is
  // wider than 16 bits: 70000 does not fit in a WORD.
  EXPECT_EQ(_llseek(h, 0, 2), 70000);
  EXPECT_EQ(_llseek(h, -4, 2), 69996);
  EXPECT_EQ(_llseek(h, 0, 0), 0);
  std::vector<char> back(big.size());
  at = 0;
  while (at < back.size()) {
    WORD n = static_cast<WORD>(std::min<size_t>(32767, back.size() - at));
    ASSERT_EQ(_lread(h, back.data() + at, n), n);
    at += n;
  }
  EXPECT_EQ(back, big);
  char tail[8];
  EXPECT_EQ(_lread(h, tail, sizeof tail), 0) << "nothing left at the end";

  EXPECT_EQ(_llseek(h, 10, 0), 10);
  EXPECT_EQ(_llseek(h, 5, 1), 15);
  // The position is 10 + 5 = 15 here, so a write of length 0 shortens the file from 70000 bytes to
  // 15.
  EXPECT_EQ(_lwrite(h, "", 0), 0) << "writing nothing cuts the file off here";
  EXPECT_EQ(_lclose(h), 0);
  EXPECT_EQ(FileDir::sizeOf("data.bin"), 15);

  h = _lopen("data.bin", OF_READ);
  ASSERT_GE(h, 5);
  EXPECT_EQ(_lwrite(h, "x", 1), kFailed) << "opened for reading only";
  EXPECT_EQ(_lread(h, tail, 4), 4);
  EXPECT_EQ(std::memcmp(tail, big.data(), 4), 0);
  // The handle is the descriptor itself, so plain close() accepts it, and the _lclose that follows
  // has nothing left to close.
  EXPECT_EQ(close(h), 0);
  EXPECT_EQ(_lclose(h), HFILE_ERROR) << "closed once only";
  EXPECT_EQ(_lopen("nothere.bin", OF_READ), HFILE_ERROR);
}

TEST(Files, HandlesNotOpenedHereAreRefused) {
  FileDir d;
  char buf[4];
  // Descriptors 0, 1 and 2 belong to the process but did not come from these calls, so they are
  // refused even where the system would accept them.
  EXPECT_EQ(_lclose(1), HFILE_ERROR);
  // F_GETFD fails on a closed descriptor, which makes it a test that changes nothing.
  EXPECT_NE(fcntl(1, F_GETFD), -1) << "standard output stays open";
  EXPECT_EQ(_lread(0, buf, sizeof buf), kFailed);
  EXPECT_EQ(_lwrite(2, "x", 1), kFailed);
  EXPECT_EQ(_llseek(7, 0, 0), HFILE_ERROR);
  int16_t h = _lopen("card.vmd", OF_READ);
  ASSERT_GE(h, 5);
  EXPECT_EQ(_llseek(h, 0, 3), HFILE_ERROR) << "no such origin";
  _lclose(h);
  EXPECT_EQ(_lread(h, buf, sizeof buf), kFailed) << "a closed handle is no handle";
}

TEST(OpenFile, PromptsForAMissingFileAndCancelGivesUp) {
  Session s;
  FileDir d;
  // The missing file brings up a message box that blocks OpenFile, so its answer has to be queued
  // before the call.
  s.then([&] { s.key(VK_ESCAPE); });
  OFSTRUCT ofs{};
  EXPECT_EQ(OpenFile("missing.vmd", &ofs, OF_READ | OF_PROMPT | OF_CANCEL), HFILE_ERROR);
  EXPECT_EQ(ofs.nErrCode, 2);
  ASSERT_EQ(s.records().messageBoxes.size(), 1u);
  EXPECT_EQ(s.records().messageBoxes[0].text, "Cannot find file missing.vmd");
  // The low four bits of the style hold the set of buttons; the mask drops the icon and default
  // button flags.
  EXPECT_EQ(s.records().messageBoxes[0].style & 0x0F, MB_OKCANCEL);
  EXPECT_EQ(s.records().messageBoxes[0].result, IDCANCEL);

  // OK looks again: the file the user put there meanwhile is opened.
  s.then([&] {
    // The file is made before Enter is sent, so it is there when OK makes OpenFile look again.
    FileDir::write("late.vmd", "x");
    s.key(VK_RETURN);
  });
  int16_t h = OpenFile("late.vmd", &ofs, OF_READ | OF_PROMPT);
  EXPECT_GE(h, 5);
  EXPECT_EQ(ofs.nErrCode, 0);
  ASSERT_EQ(s.records().messageBoxes.size(), 2u);
  EXPECT_EQ(s.records().messageBoxes[1].style & 0x0F, MB_OK) << "without OF_CANCEL there is only OK";
  _lclose(h);

  EXPECT_GE(h = OpenFile("card.vmd", &ofs, OF_READ | OF_PROMPT | OF_CANCEL), 5);
  _lclose(h);
  EXPECT_EQ(s.records().messageBoxes.size(), 2u) << "a file that is there needs no prompt";
}

namespace {

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string contentOf(const char* name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The names in the current directory, sorted.
std::vector<std::string> entries() {
  std::vector<std::string> out;
  // Names that begin with a dot are listed too, so a hidden temporary cannot be overlooked.
  for (const auto& e : std::filesystem::directory_iterator(".")) out.push_back(e.path().filename().string());
  // The iterator promises no order, and the tests compare whole lists.
  std::sort(out.begin(), out.end());
  return out;
}

// Creates name with OpenFile's OF_CREATE, writes bytes, closes: the close's answer.
int16_t createAndWrite(const char* name, const std::string& bytes, WORD* err = nullptr) {
  OFSTRUCT ofs{};
  int16_t h = OpenFile(name, &ofs, OF_CREATE);
  // Set before the handle is checked, so the caller gets the error number of a refused open as
  // well.
  if (err) *err = ofs.nErrCode;
  if (h == HFILE_ERROR) return HFILE_ERROR;
  // The length goes through a WORD, so bytes has to stay below 65536. A short write fails the
  // test, but the handle is still closed.
  if (_lwrite(h, bytes.data(), static_cast<WORD>(bytes.size())) != bytes.size()) ADD_FAILURE() << name;
  return _lclose(h);
}

}  // namespace

// A FIFO that nobody writes to would hold open() or read() for ever; a device or a
// directory is no file either. Each is refused at once with 5.
TEST(OpenFile, RefusesWhatIsNoRegularFileWithoutWaiting) {
  FileDir d;
  ASSERT_EQ(mkfifo("fifo.vmd", 0600), 0);
  // The link shows that the kind of file is judged by what the name leads to, not by the link.
  symlink("fifo.vmd", "tofifo.vmd");
  struct Case {
    const char* name;
    WORD style;
  } cases[] = {
      {"fifo.vmd", OF_READ},    {"fifo.vmd", OF_WRITE},  {"fifo.vmd", OF_READWRITE}, {"fifo.vmd", OF_EXIST},
      {"fifo.vmd", OF_CREATE},  {"tofifo.vmd", OF_READ}, {"tofifo.vmd", OF_CREATE},  {"/dev/null", OF_READ},
      {"/dev/zero", OF_CREATE}, {"sub", OF_CREATE},
  };
  for (const Case& c : cases) {
    OFSTRUCT ofs{};
    EXPECT_EQ(OpenFile(c.name, &ofs, c.style), HFILE_ERROR) << "case " << c.name << " " << c.style;
    EXPECT_EQ(ofs.nErrCode, 5) << "case " << c.name << " " << c.style;
  }
  EXPECT_EQ(_lopen("fifo.vmd", OF_READ), HFILE_ERROR);
  EXPECT_EQ(_lcreat("fifo.vmd", 0), HFILE_ERROR);
  struct stat st;
  // lstat looks at the name itself, so a regular file put in place of the FIFO by one of the
  // creates would be noticed.
  ASSERT_EQ(lstat("fifo.vmd", &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the FIFO is left as it was";
}

// A created file takes the old one's place only when it is closed complete, and
// keeps what the old file was: its mode, its owner, the link that named it.
TEST(OpenFile, CreateReplacesTheFileOnlyWhenClosedAndKeepsWhatItWas) {
  FileDir d;
  mkdir("real", 0700);
  FileDir::write("real/target.vmd", "old target");
  symlink("real/target.vmd", "link.vmd");
  symlink("real/absent.vmd", "dangling.vmd");
  FileDir::write("private.vmd", "old private");
  chmod("private.vmd", 0600);
  FileDir::write("shared.vmd", "old shared");
  chmod("shared.vmd", 0664);
  FileDir::write("linked.vmd", "old linked");
  // A second name for the same file. Simply renaming a new file over linked.vmd would leave
  // second.vmd with the old bytes, so this case is read back through the second name.
  link("linked.vmd", "second.vmd");

  struct Case {
    const char* name;
    const char* readBack;  // where the new bytes must be
    mode_t mode;           // the mode it keeps (0: not checked)
  } cases[] = {
      {"private.vmd", "private.vmd", 0600}, {"shared.vmd", "shared.vmd", 0664},
      {"link.vmd", "real/target.vmd", 0},   {"dangling.vmd", "real/absent.vmd", 0},
      {"linked.vmd", "second.vmd", 0},      {"brand-new.vmd", "brand-new.vmd", 0},
  };
  for (const Case& c : cases) {
    // The new content includes the case name, so neither the old bytes nor those of another case
    // can pass for it.
    EXPECT_EQ(createAndWrite(c.name, std::string("new ") + c.name), 0) << "case " << c.name;
    EXPECT_EQ(contentOf(c.readBack), std::string("new ") + c.name) << "case " << c.name;
    struct stat st;
    ASSERT_EQ(stat(c.readBack, &st), 0) << "case " << c.name;
    if (c.mode != 0) {
      // The mask drops the file type bits that st_mode also holds and leaves the permissions.
      EXPECT_EQ(st.st_mode & 07777, c.mode) << "case " << c.name;
    }
  }
  struct stat st;
  ASSERT_EQ(lstat("link.vmd", &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays a link";
  EXPECT_EQ(contentOf("linked.vmd"), "new linked.vmd")
      << "both names of a hard-linked file see the new bytes";

  // Giving a file to another user takes superuser rights, so the owner can only be checked then.
  if (geteuid() == 0) {
    FileDir::write("theirs.vmd", "old theirs");
    ASSERT_EQ(chown("theirs.vmd", 4321, 4321), 0);
    EXPECT_EQ(createAndWrite("theirs.vmd", "new theirs"), 0);
    ASSERT_EQ(stat("theirs.vmd", &st), 0);
    EXPECT_EQ(st.st_uid, 4321u) << "the owner is kept";
    EXPECT_EQ(st.st_gid, 4321u);
    EXPECT_EQ(contentOf("theirs.vmd"), "new theirs");
  }

  // Read-only is read-only for everybody here, the superuser too.
  FileDir::write("readonly.vmd", "old readonly");
  chmod("readonly.vmd", 0444);
  WORD err = 0;
  // The open itself is refused, so err holds 5 and nothing is written.
  EXPECT_EQ(createAndWrite("readonly.vmd", "new", &err), HFILE_ERROR);
  EXPECT_EQ(err, 5);
  EXPECT_EQ(contentOf("readonly.vmd"), "old readonly");

  std::vector<std::string> left = entries();
  for (const std::string& n : left) EXPECT_EQ(n.find(".tmp"), std::string::npos) << "left behind: " << n;
}

TEST(OpenFile, FilesAProgramLeavesOpenAreInPlaceWhenItEnds) {
  FileDir d;
  OFSTRUCT ofs{};
  int16_t created = OpenFile("card.vmd", &ofs, OF_CREATE | OF_WRITE);
  int16_t made = _lcreat("notes.txt", 0);
  ASSERT_NE(created, HFILE_ERROR);
  ASSERT_NE(made, HFILE_ERROR);
  // Twelve bytes against the eleven of the old card, so the size alone tells which of the two is
  // in place.
  EXPECT_EQ(_lwrite(created, "the new card", 12), 12);
  EXPECT_EQ(_lwrite(made, "notes", 5), 5);
  platform::endSession();  // the program ends without closing them, as main() ends it
  EXPECT_EQ(FileDir::sizeOf("card.vmd"), 12);
  EXPECT_EQ(FileDir::sizeOf("notes.txt"), 5);
  for (const std::string& name : entries()) EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
  EXPECT_EQ(_lclose(created), HFILE_ERROR) << "the handles are closed";
}

TEST(OpenFile, AFailedWriteLeavesTheOldFileByteForByte) {
  FileDir d;
  FileDir::write("card.vmd", "the card as it was");
  // Writing past RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default. Ignored, it lets
  // the write come back with an error instead.
  signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit small{8, old.rlim_max};  // the hard limit stays, so the old one can come back
  OFSTRUCT ofs{};
  int16_t h = OpenFile("card.vmd", &ofs, OF_CREATE);
  ASSERT_NE(h, HFILE_ERROR);
  setrlimit(RLIMIT_FSIZE, &small);  // the disk is full after 8 bytes
  WORD wrote = _lwrite(h, "0123456789abcdef", 16);
  // Lifted again before the close, so that the close fails because of the earlier short write and
  // not because of the limit.
  setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_EQ(wrote, 8);
  EXPECT_EQ(_lclose(h), HFILE_ERROR) << "the close says the file was not written";
  EXPECT_EQ(contentOf("card.vmd"), "the card as it was");
  EXPECT_EQ(entries(), (std::vector<std::string>{"card.vmd", "sub"})) << "no temporary is left";
}

// A save killed half-way leaves its temporary behind; the next save neither trips
// over it nor takes it for a card.
TEST(OpenFile, ATemporaryLeftByAKilledSaveIsNoObstacle) {
  FileDir d;
  FileDir::write("card.vmd", "first");
  // The second round starts with the temporary of the first still there, so a killed save also has
  // to cope with an older leftover.
  for (int round = 0; round < 2; ++round) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      OFSTRUCT ofs{};
      int16_t h = OpenFile("card.vmd", &ofs, OF_CREATE);
      _lwrite(h, "half", 4);
      // _exit runs no destructors or exit handlers, so the child neither removes the shared
      // directory nor finishes the file.
      _exit(0);  // killed before the close
    }
    int status = 0;
    // The child has to be gone before the next round or the checks, or its file could still be
    // changing.
    waitpid(child, &status, 0);
  }
  EXPECT_EQ(contentOf("card.vmd"), "first") << "a save that never closed changed nothing";
  std::vector<std::string> left = entries();
  for (const std::string& n : left) {
    if (n == "card.vmd" || n == "sub") continue;
    EXPECT_EQ(n[0], '.') << n << " shows in a file list";
    EXPECT_NE(n.substr(n.size() - 4), ".vmd") << n << " looks like a card";
  }
  EXPECT_EQ(createAndWrite("card.vmd", "second"), 0);
  EXPECT_EQ(contentOf("card.vmd"), "second");
  // left holds the card, "sub" and the leftovers of the killed saves. Replacing the card adds no
  // name, so the count may shrink but not grow.
  EXPECT_LE(entries().size(), left.size()) << "the second save left a temporary of its own";
}

namespace {

// A state folder of the test's own, where the copies of files written in place go.
class StateDir {
 public:
  StateDir() {
    char tmpl[] = "/tmp/vellumate-state-XXXXXX";
    dir_ = mkdtemp(tmpl);
    setenv("XDG_STATE_HOME", dir_.c_str(), 1);
  }
  ~StateDir() {
    unsetenv("XDG_STATE_HOME");
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  // The copies kept now; with parts, also those a killed save was still writing.
  std::vector<std::string> copies(bool parts = false) const {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir_ + "/vellumate/saves", ec)) {
      std::string name = e.path().filename().string();
      if (parts || name.find(".part") == std::string::npos) out.push_back(name);
    }
    return out;
  }

 private:
  std::string dir_;
};

std::string pattern(size_t n, char first) {
  std::string s(n, ' ');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(first + i % 23);
  return s;
}

}  // namespace

// A card with a second name is written in place, so both names see the new bytes;
// a write that fails half-way (the disk full after 8 bytes) puts every old byte
// back, and no copy is left once the save has ended either way.
TEST(OpenFile, AHardLinkedFileIsOneWholeFileWhateverTheWriteDoes) {
  FileDir d;
  StateDir state;
  std::string old = pattern(300, 'a');
  FileDir::write("linked.vmd", old);
  ASSERT_EQ(link("linked.vmd", "second.vmd"), 0);
  signal(SIGXFSZ, SIG_IGN);
  rlimit was{};
  getrlimit(RLIMIT_FSIZE, &was);
  rlimit full{8, was.rlim_max};

  OFSTRUCT ofs{};
  int16_t h = OpenFile("linked.vmd", &ofs, OF_CREATE);
  ASSERT_NE(h, HFILE_ERROR);
  EXPECT_EQ(state.copies().size(), 1u) << "the old bytes are kept while the file is written";
  std::string longer = pattern(400, 'K');
  setrlimit(RLIMIT_FSIZE, &full);
  WORD wrote = _lwrite(h, longer.data(), static_cast<WORD>(longer.size()));
  setrlimit(RLIMIT_FSIZE, &was);
  EXPECT_EQ(wrote, 8);
  EXPECT_EQ(_lclose(h), HFILE_ERROR) << "the close says the file was not written";
  EXPECT_EQ(contentOf("linked.vmd"), old);
  EXPECT_TRUE(state.copies().empty());

  EXPECT_EQ(createAndWrite("second.vmd", "short"), 0);
  EXPECT_EQ(contentOf("linked.vmd"), "short") << "the new bytes, cut to their length, under both names";
  struct stat st;
  ASSERT_EQ(stat("linked.vmd", &st), 0);
  EXPECT_EQ(st.st_nlink, 2u);
  EXPECT_TRUE(state.copies().empty());
  EXPECT_EQ(entries(), (std::vector<std::string>{"card.vmd", "linked.vmd", "second.vmd", "sub"}));
}

// A save of a hard-linked card killed at any point (before, while and after it
// writes) leaves the card that the next open, by either name, reads whole: the
// old one or the new one.
TEST(OpenFile, AHardLinkedFileKilledInItsSaveIsWholeAtTheNextOpen) {
  FileDir d;
  StateDir state;
  const std::string old = pattern(3000, 'a'), fresh = pattern(5000, 'M');
  const int pieces = 50;
  FileDir::write("linked.vmd", old);
  ASSERT_EQ(link("linked.vmd", "second.vmd"), 0);
  int olds = 0, news = 0;
  for (int round = 0; round < 60; ++round) {
    int ticks[2];
    ASSERT_EQ(pipe(ticks), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // A tick before the save, after each piece written and after the close.
      close(ticks[0]);
      (void)!write(ticks[1], "t", 1);
      OFSTRUCT ofs{};
      int16_t h = OpenFile(round % 2 ? "linked.vmd" : "second.vmd", &ofs, OF_CREATE);
      size_t piece = fresh.size() / pieces;
      for (int i = 0; i < pieces; ++i) {
        _lwrite(h, fresh.data() + i * piece, static_cast<WORD>(piece));
        (void)!write(ticks[1], "t", 1);
      }
      _lclose(h);
      (void)!write(ticks[1], "t", 1);
      _exit(0);
    }
    close(ticks[1]);
    char tick;
    for (int seen = 0; seen <= round % (pieces + 2) && read(ticks[0], &tick, 1) == 1; ++seen) {
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(ticks[0]);

    OFSTRUCT ofs{};
    int16_t h = OpenFile(round % 3 ? "second.vmd" : "linked.vmd", &ofs, OF_READ);
    ASSERT_NE(h, HFILE_ERROR) << "round " << round;
    _lclose(h);
    std::string got = contentOf("linked.vmd");
    ASSERT_TRUE(got == old || got == fresh)
        << "round " << round << ": " << got.size() << " bytes, neither card";
    EXPECT_EQ(contentOf("second.vmd"), got) << "round " << round;
    EXPECT_TRUE(state.copies().empty()) << "round " << round;
    (got == old ? olds : news)++;
    std::ofstream("linked.vmd", std::ios::binary) << old;  // the same file, its old bytes again
  }
  struct stat st;
  ASSERT_EQ(stat("second.vmd", &st), 0);
  EXPECT_EQ(st.st_nlink, 2u);
  EXPECT_GT(olds, 0);
  EXPECT_GT(news, 0);
  // Half-made copies of killed saves go with the next save.
  EXPECT_EQ(createAndWrite("linked.vmd", "last"), 0);
  EXPECT_TRUE(state.copies(true).empty());
  EXPECT_EQ(entries(), (std::vector<std::string>{"card.vmd", "linked.vmd", "second.vmd", "sub"}));
}

// The next save into a folder removes what killed saves left there, and only that:
// a temporary of a save that is still running, one newer than the save, and a
// file that is only named like one stay.
TEST(OpenFile, ASaveRemovesTheTemporariesOfKilledSaves) {
  FileDir d;
  timespec past[2] = {{1000000000, 0}, {1000000000, 0}};
  timespec future[2] = {{4000000000, 0}, {4000000000, 0}};
  FileDir::write(".card.vmd.Ab3dE6gH.tmp", "killed");
  utimensat(AT_FDCWD, ".card.vmd.Ab3dE6gH.tmp", past, 0);
  FileDir::write(".other.vmd.ZZZZZZZZ.tmp", "killed too");
  utimensat(AT_FDCWD, ".other.vmd.ZZZZZZZZ.tmp", past, 0);
  FileDir::write(".card.vmd.NewerOne.tmp", "newer");
  utimensat(AT_FDCWD, ".card.vmd.NewerOne.tmp", future, 0);
  FileDir::write(".notes.tmp", "the user's");
  utimensat(AT_FDCWD, ".notes.tmp", past, 0);

  OFSTRUCT ofs{};
  int16_t running = OpenFile("other.vmd", &ofs, OF_CREATE);  // its temporary is open
  ASSERT_NE(running, HFILE_ERROR);
  std::vector<std::string> live;
  for (const std::string& n : entries())
    if (n.rfind(".other.vmd.", 0) == 0 && n != ".other.vmd.ZZZZZZZZ.tmp") live.push_back(n);
  ASSERT_EQ(live.size(), 1u);
  utimensat(AT_FDCWD, live[0].c_str(), past, 0);

  EXPECT_EQ(createAndWrite("card.vmd", "saved"), 0);
  std::vector<std::string> want = {".card.vmd.NewerOne.tmp", live[0], ".notes.tmp", "card.vmd", "sub"};
  std::sort(want.begin(), want.end());
  EXPECT_EQ(entries(), want);
  EXPECT_EQ(_lwrite(running, "other", 5), 5);
  EXPECT_EQ(_lclose(running), 0) << "the running save ends well";
  EXPECT_EQ(contentOf("other.vmd"), "other");
}

// Two names that the program's characters would spell alike (Ł and Ś have no place
// there): the card opened by its system spelling, from a command line, is named
// apart from its look-alike and is the one its save writes, from its folder or from
// where it was named, never its look-alike.
TEST(OpenFile, ASaveWritesTheFileItsNameCameFromNotALookAlike) {
  FileDir d;
  const char* const lookAlike = "\305\201a.vmd";  // Ła.vmd, which sorts first
  const char* const card = "\305\232a.vmd";       // Śa.vmd
  struct Case {
    std::string folder;  // where the card is, from the test's directory ("" itself)
    std::string saveIn;  // where the program is when it saves
  } cases[] = {{"", ""}, {"sub/", "sub/"}, {"sub/", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder + " saved from " + c.saveIn);
    std::string folder = d.path() + "/" + c.folder;
    FileDir::write((folder + lookAlike).c_str(), "look-alike");
    FileDir::write((folder + card).c_str(), "card");
    ASSERT_EQ(chdir(d.path().c_str()), 0);
    OFSTRUCT ofs{};
    int16_t h = OpenFile((c.folder + card).c_str(), &ofs, OF_READ);
    ASSERT_NE(h, HFILE_ERROR) << ofs.nErrCode;
    _lclose(h);
    std::string listed = ofs.szPathName;
    ASSERT_EQ(listed, folder + "\201a~2.vmd");
    ASSERT_EQ(chdir((d.path() + "/" + c.saveIn).c_str()), 0);
    std::string name = c.saveIn == c.folder ? "\201a~2.vmd" : listed;
    ASSERT_EQ(createAndWrite(name.c_str(), "saved"), 0);
    std::ifstream saved(folder + card), other(folder + lookAlike);
    std::string savedText, otherText;
    std::getline(saved, savedText);
    std::getline(other, otherText);
    EXPECT_EQ(savedText, "saved");
    EXPECT_EQ(otherText, "look-alike");
  }
}
