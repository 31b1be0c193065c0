// winini_file_test.cpp - the layer's own files, win.ini and the help file: what
// the layer does when one is no regular file or far too long, on a private
// XDG_CONFIG_HOME.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "help/helpfile.h"
#include "win16.h"

namespace fs = std::filesystem;

namespace {

class WinIni : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/win16_winini_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
    ini_ = dir_ / "win16" / "win.ini";
    fs::create_directories(ini_.parent_path());
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string device() {
    char buf[160];
    GetProfileString("windows", "device", "none", buf, sizeof buf);
    return buf;
  }

  fs::path dir_, ini_;
};

}  // namespace

// A FIFO would hold every read until somebody writes to it: it counts as a win.ini
// that cannot be read, at once, and stays what it is.
TEST_F(WinIni, AFifoIsReadAsEmptyWithoutWaitingAndNotReplaced) {
  ASSERT_EQ(mkfifo(ini_.c_str(), 0600), 0);
  EXPECT_EQ(device(), "none");
  EXPECT_EQ(GetProfileInt("windows", "x", 7), 7);
  EXPECT_FALSE(WriteProfileString("windows", "device", "PDF Printer,PDF,FILE:"));
  struct stat st;
  ASSERT_EQ(lstat(ini_.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// A runaway win.ini is not read into memory: reads give the defaults and a write
// leaves it alone. One just within the limit is read to its last line.
TEST_F(WinIni, AFileOverAMegabyteIsNotReadAndNotReplaced) {
  struct Case {
    const char* name;
    size_t padding;  // bytes of comment lines before the section
    std::string want;
  } cases[] = {
      {"within the limit", (1 << 20) - 200, "Proof,RECORD,LPT1:"},
      {"over the limit", (1 << 20) + 10, "none"},
  };
  for (const Case& c : cases) {
    std::string text;
    while (text.size() < c.padding) text += "; " + std::string(77, 'p') + "\n";
    text.resize(c.padding);
    text.back() = '\n';
    text += "[windows]\ndevice=Proof,RECORD,LPT1:\n";
    std::ofstream(ini_, std::ios::binary | std::ios::trunc) << text;
    EXPECT_EQ(device(), c.want) << "case " << c.name;
    bool written = WriteProfileString("windows", "load", "x");
    EXPECT_EQ(written, c.want != "none") << "case " << c.name;
    if (!written) {
      EXPECT_EQ(fs::file_size(ini_), text.size()) << "case " << c.name;
    }
  }
}

// The help engine's file, too: a FIFO in its place is unreadable at once.
TEST_F(WinIni, AHelpFileThatIsAFifoIsUnreadableWithoutWaiting) {
  fs::path help = dir_ / "VELLUMAT.hlp";
  ASSERT_EQ(mkfifo(help.c_str(), 0600), 0);
  bool readable = true;
  EXPECT_FALSE(platform::help::loadHelpFile(help.string(), &readable).has_value());
  EXPECT_FALSE(readable);
}
