// file_test.cpp - OpenFile and the _l file calls on files made for the test: what
// opens, the error numbers of what does not, the OFSTRUCT, the prompt for a missing
// file, and bytes written, moved over and read back.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "testing/harness.h"
#include "win16.h"

using platform::testing::Session;

namespace {

constexpr WORD kFailed = 0xFFFF;

// A fresh directory, current for the test, holding "card.vmd" (11 bytes) and "sub/".
class FileDir {
 public:
  FileDir() {
    char tmpl[] = "/tmp/vellumate-files-XXXXXX";
    dir_ = mkdtemp(tmpl);
    if (chdir(dir_.c_str()) != 0) ADD_FAILURE() << "cannot enter " << dir_;
    write("card.vmd", "hello world");
    mkdir("sub", 0700);
  }
  ~FileDir() {
    if (chdir("/") != 0) ADD_FAILURE();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  const std::string& path() const { return dir_; }
  static void write(const char* name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
  }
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
    EXPECT_EQ(OpenFile(c.name, &ofs, OF_PARSE), 0) << "case " << c.name;
    EXPECT_EQ(std::string(ofs.szPathName), c.full) << "case " << c.name;
    EXPECT_EQ(ofs.nErrCode, 0) << "case " << c.name;
  }
  EXPECT_EQ(FileDir::sizeOf("sub/x.vmd"), -1);
}

TEST(OpenFile, ExistTestsAndClosesCreateEmptiesDeleteRemoves) {
  FileDir d;
  OFSTRUCT ofs{};
  int16_t h = OpenFile("card.vmd", &ofs, OF_EXIST);
  EXPECT_GT(h, 0);
  char buf[4];
  EXPECT_EQ(_lread(h, buf, sizeof buf), kFailed) << "the handle of OF_EXIST is closed again";
  EXPECT_EQ(OpenFile("missing.vmd", &ofs, OF_EXIST), HFILE_ERROR);
  EXPECT_EQ(ofs.nErrCode, 2);

  h = OpenFile("card.vmd", &ofs, OF_CREATE);
  ASSERT_NE(h, HFILE_ERROR);
  EXPECT_EQ(FileDir::sizeOf("card.vmd"), 0) << "an existing file is emptied";
  EXPECT_EQ(_lwrite(h, "abc", 3), 3);
  EXPECT_EQ(_llseek(h, 0, 0), 0);
  EXPECT_EQ(_lread(h, buf, 3), 3) << "a created file is open for reading too";
  EXPECT_EQ(_lclose(h), 0);
  EXPECT_EQ(FileDir::sizeOf("card.vmd"), 3);

  h = OpenFile("fresh.vmd", &ofs, OF_CREATE | OF_WRITE);
  ASSERT_NE(h, HFILE_ERROR);
  EXPECT_EQ(_lread(h, buf, 1), kFailed) << "OF_WRITE opens for writing only";
  _lclose(h);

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
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7 + 3);
  size_t at = 0;
  while (at < big.size()) {
    WORD n = static_cast<WORD>(std::min<size_t>(32767, big.size() - at));
    ASSERT_EQ(_lwrite(h, big.data() + at, n), n);
    at += n;
  }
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
  EXPECT_EQ(_lwrite(h, "", 0), 0) << "writing nothing cuts the file off here";
  EXPECT_EQ(_lclose(h), 0);
  EXPECT_EQ(FileDir::sizeOf("data.bin"), 15);

  h = _lopen("data.bin", OF_READ);
  ASSERT_GE(h, 5);
  EXPECT_EQ(_lwrite(h, "x", 1), kFailed) << "opened for reading only";
  EXPECT_EQ(_lread(h, tail, 4), 4);
  EXPECT_EQ(std::memcmp(tail, big.data(), 4), 0);
  EXPECT_EQ(close(h), 0);
  EXPECT_EQ(_lclose(h), HFILE_ERROR) << "closed once only";
  EXPECT_EQ(_lopen("nothere.bin", OF_READ), HFILE_ERROR);
}

TEST(Files, HandlesNotOpenedHereAreRefused) {
  FileDir d;
  char buf[4];
  EXPECT_EQ(_lclose(1), HFILE_ERROR);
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
  s.then([&] { s.key(VK_ESCAPE); });
  OFSTRUCT ofs{};
  EXPECT_EQ(OpenFile("missing.vmd", &ofs, OF_READ | OF_PROMPT | OF_CANCEL), HFILE_ERROR);
  EXPECT_EQ(ofs.nErrCode, 2);
  ASSERT_EQ(s.records().messageBoxes.size(), 1u);
  EXPECT_EQ(s.records().messageBoxes[0].text, "Cannot find file missing.vmd");
  EXPECT_EQ(s.records().messageBoxes[0].style & 0x0F, MB_OKCANCEL);
  EXPECT_EQ(s.records().messageBoxes[0].result, IDCANCEL);

  // OK looks again: the file the user put there meanwhile is opened.
  s.then([&] {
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
