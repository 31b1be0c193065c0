// profile_test.cpp - win.ini through GetProfileString, GetProfileInt and
// WriteProfileString, on a private XDG_CONFIG_HOME; a win.ini that is no regular
// file or far too long too.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

#include "win16.h"

namespace fs = std::filesystem;

namespace {

class Profile : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/win16_profile_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    const char* old = std::getenv("XDG_CONFIG_HOME");
    if (old) saved_ = old;
    setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
    ini_ = dir_ / "vellumate" / "win.ini";
  }
  void TearDown() override {
    if (saved_)
      setenv("XDG_CONFIG_HOME", saved_->c_str(), 1);
    else
      unsetenv("XDG_CONFIG_HOME");
    fs::remove_all(dir_);
  }

  void writeIni(const std::string& text) {
    fs::create_directories(ini_.parent_path());
    std::ofstream(ini_, std::ios::binary) << text;
  }
  std::string readIni() const {
    std::ifstream in(ini_, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  std::string get(const char* app, const char* key, const char* def = "dflt") {
    char buf[160];
    int16_t n = GetProfileString(app, key, def, buf, sizeof buf);
    EXPECT_EQ(n, static_cast<int16_t>(std::strlen(buf)));
    return buf;
  }

  fs::path dir_, ini_;
  std::optional<std::string> saved_;
};

}  // namespace

TEST_F(Profile, FirstUseCreatesTheDefaults) {
  EXPECT_FALSE(fs::exists(ini_));
  EXPECT_EQ(get("windows", "device"), "PDF Printer,PDF,FILE:");
  EXPECT_TRUE(fs::exists(ini_));
  EXPECT_NE(readIni().find("[windows]"), std::string::npos);
}

// Earlier versions kept win.ini in win16/: the first use copies it over, and from
// then on the new file alone counts; the old one is never touched. A user who
// deletes the new file to start afresh gets the defaults, not the old file again.
TEST_F(Profile, FirstUseTakesOverTheEarlierFileOnce) {
  fs::path earlier = dir_ / "win16" / "win.ini";
  fs::create_directories(earlier.parent_path());
  const std::string kept = "; mine\n[windows]\ndevice=Office,CUPS,CUPS:\n";
  std::ofstream(earlier, std::ios::binary) << kept;

  EXPECT_EQ(get("windows", "device"), "Office,CUPS,CUPS:");
  EXPECT_EQ(readIni(), kept);
  EXPECT_TRUE(WriteProfileString("windows", "device", "Proof,PDF,FILE:"));
  std::ifstream in(earlier, std::ios::binary);
  std::stringstream old;
  old << in.rdbuf();
  EXPECT_EQ(old.str(), kept) << "the earlier file is left as it was";

  std::ofstream(earlier, std::ios::binary | std::ios::app) << "[later]\nx=1\n";
  EXPECT_EQ(get("windows", "device"), "Proof,PDF,FILE:");
  EXPECT_EQ(get("later", "x"), "dflt") << "the earlier file is not read again";

  fs::remove(ini_);
  EXPECT_EQ(get("windows", "device"), "PDF Printer,PDF,FILE:");
  EXPECT_EQ(get("later", "x"), "dflt") << "a deleted win.ini is made anew with the defaults";
}

TEST_F(Profile, ReadsFreshNamesWithoutCaseValuesTrimmed) {
  writeIni(
      "; a comment\n[Windows]\r\n  Device =  CUPS Queue,CUPS,lp0  \r\nload=\n\n[other]\nx=\"quoted \"\n");
  EXPECT_EQ(get("windows", "DEVICE"), "CUPS Queue,CUPS,lp0");
  EXPECT_EQ(get("WINDOWS", "load"), "");  // present but empty: not the default
  EXPECT_EQ(get("windows", "missing"), "dflt");
  EXPECT_EQ(get("nosection", "device"), "dflt");
  EXPECT_EQ(get("other", "x"), "quoted ");
  EXPECT_EQ(get("windows", "missing", nullptr), "");

  // An edit on disk while the program runs is seen by the next call.
  writeIni("[windows]\ndevice=Other,PDF,FILE:\n");
  EXPECT_EQ(get("windows", "device"), "Other,PDF,FILE:");
}

TEST_F(Profile, UnreadableOrMalformedFileCountsAsEmpty) {
  struct Case {
    const char* name;
    std::string text;
  } cases[] = {
      {"line without =", "[windows]\ndevice=PDF Printer,PDF,FILE:\nthis is no entry\n"},
      {"key before any section", "device=x\n[windows]\ndevice=PDF Printer,PDF,FILE:\n"},
      {"unclosed section", "[windows\ndevice=PDF Printer,PDF,FILE:\n"},
      {"binary", std::string("[windows]\ndevice=PDF\0\x01\x02", 16)},
  };
  for (const Case& c : cases) {
    writeIni(c.text);
    EXPECT_EQ(get("windows", "device"), "dflt") << "case " << c.name;
    EXPECT_FALSE(WriteProfileString("windows", "device", "new")) << "case " << c.name;
    EXPECT_EQ(readIni(), c.text) << "case " << c.name << ": the user's file was changed";
  }
  // A folder where the file should be cannot be read.
  fs::remove(ini_);
  fs::create_directories(ini_);
  EXPECT_EQ(get("windows", "device"), "dflt");
  EXPECT_EQ(GetProfileInt("windows", "n", 5), 5);
}

TEST_F(Profile, ListsKeysOfASection) {
  writeIni("[windows]\ndevice=a\nLoad=\nDEVICE=dup\n[ports]\nlpt1:=\nfile:=\n");
  char buf[64];
  int16_t n = GetProfileString("Ports", nullptr, "", buf, sizeof buf);
  EXPECT_EQ(n, 12);
  EXPECT_EQ(std::string(buf, 13), std::string("lpt1:\0file:\0\0", 13));

  n = GetProfileString("windows", nullptr, "", buf, sizeof buf);
  EXPECT_EQ(std::string(buf, static_cast<size_t>(n) + 1), std::string("device\0Load\0\0", 13));

  // Too small: the last name is cut and two NULs end the buffer.
  char small[9];
  n = GetProfileString("ports", nullptr, "", small, sizeof small);
  EXPECT_EQ(n, 7);
  EXPECT_EQ(std::string(small, 9), std::string("lpt1:\0f\0\0", 9));

  n = GetProfileString("none", nullptr, "", buf, sizeof buf);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(buf[0], '\0');
}

TEST_F(Profile, ValuesAreTruncatedToTheBuffer) {
  writeIni("[windows]\ndevice=PDF Printer,PDF,FILE:\n");
  char buf[8];
  std::memset(buf, 'x', sizeof buf);
  EXPECT_EQ(GetProfileString("windows", "device", "", buf, 4), 3);
  EXPECT_STREQ(buf, "PDF");
  EXPECT_EQ(buf[4], 'x');
}

TEST_F(Profile, GetProfileIntReadsLeadingDigits) {
  writeIni("[s]\na=42\nb=17px\nc=abc\nd=-3\ne=70000\n");
  struct Case {
    const char* key;
    WORD want;
  } cases[] = {{"a", 42}, {"b", 17}, {"c", 0}, {"d", 0}, {"e", static_cast<WORD>(70000)}, {"missing", 9}};
  for (const Case& c : cases) EXPECT_EQ(GetProfileInt("s", c.key, 9), c.want) << "case " << c.key;
}

TEST_F(Profile, WriteReplacesAddsAndDeletesKeepingTheRest) {
  writeIni("; keep me\n[windows]\ndevice=a\nload=\n\n[Ports]\nlpt1:=\n");
  EXPECT_TRUE(WriteProfileString("WINDOWS", "Device", "PDF Printer,PDF,FILE:"));
  EXPECT_TRUE(WriteProfileString("windows", "beep", "yes"));
  EXPECT_TRUE(WriteProfileString("new", "k", "v"));
  EXPECT_TRUE(WriteProfileString("windows", "load", nullptr));
  EXPECT_TRUE(WriteProfileString("ports", nullptr, nullptr));
  EXPECT_EQ(readIni(), "; keep me\n[windows]\ndevice=PDF Printer,PDF,FILE:\nbeep=yes\n\n[new]\nk=v\n");
  EXPECT_EQ(get("new", "k"), "v");

  // Nothing is left behind by the write, and nothing that would break the file is taken.
  for (const auto& e : fs::directory_iterator(ini_.parent_path()))
    EXPECT_EQ(e.path().filename(), "win.ini") << "left behind: " << e.path();
  EXPECT_FALSE(WriteProfileString("windows", "a\nb", "v"));
  EXPECT_FALSE(WriteProfileString("windows", "k=", "v"));
  EXPECT_FALSE(WriteProfileString("windows", "k", "line\nbreak"));
  EXPECT_FALSE(WriteProfileString("win]dows", "k", "v"));
  EXPECT_EQ(get("new", "k"), "v");
}

// A program that stores its settings again as they stand (a card reopened at the
// top of its recent list) leaves the file as it is: not rewritten, so a watcher of
// the file sees no change; a value that differs is written.
TEST_F(Profile, WriteThatChangesNothingLeavesTheFileAlone) {
  const std::string text = "[windows]\ndevice=a\n[Recent]\nRecent1=/cards/one.vmd\n";
  writeIni(text);
  struct stat before {};
  ASSERT_EQ(stat(ini_.c_str(), &before), 0);
  EXPECT_TRUE(WriteProfileString("recent", "Recent1", "/cards/one.vmd"));
  EXPECT_TRUE(WriteProfileString("Recent", "Recent2", nullptr));
  EXPECT_TRUE(WriteProfileString("nowhere", nullptr, nullptr));
  struct stat after {};
  ASSERT_EQ(stat(ini_.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << "the file was replaced";
  EXPECT_EQ(readIni(), text);

  EXPECT_TRUE(WriteProfileString("Recent", "Recent1", "/cards/two.vmd"));
  EXPECT_EQ(get("recent", "recent1"), "/cards/two.vmd");
}

TEST_F(Profile, WriteOnFirstUseKeepsTheDefaults) {
  EXPECT_TRUE(WriteProfileString("intl", "sCountry", "Nowhere"));
  EXPECT_EQ(get("windows", "device"), "PDF Printer,PDF,FILE:");
  EXPECT_EQ(get("intl", "scountry"), "Nowhere");
}

TEST_F(Profile, WriteKeepsTheLineEndingsOfTheFile) {
  // A file written on another system ends its lines in CR LF; a value may even end
  // in stray CRs. A write changes only the line it names and keeps each line's bytes,
  // and new lines end in CR LF too.
  writeIni("; note\r\n[windows]\r\ndevice = [\r\r\r\nload=x\r\n[Win;\r\rdows ]\n");
  std::string device = get("windows", "device");
  EXPECT_EQ(device, "[\r\r");
  EXPECT_TRUE(WriteProfileString("windows", "load", "y"));
  EXPECT_TRUE(WriteProfileString("fuzz", "key", "a value"));
  EXPECT_EQ(
      readIni(),
      "; note\r\n[windows]\r\ndevice = [\r\r\r\nload=y\r\n[Win;\r\rdows ]\n\r\n[fuzz]\r\nkey=a value\r\n");
  EXPECT_EQ(get("windows", "device"), device);
  EXPECT_EQ(get("windows", "load"), "y");
}

// A FIFO would hold every read until somebody writes to it: it counts as a win.ini
// that cannot be read, at once, and stays what it is.
TEST_F(Profile, AFifoIsReadAsEmptyWithoutWaitingAndNotReplaced) {
  fs::create_directories(ini_.parent_path());
  ASSERT_EQ(mkfifo(ini_.c_str(), 0600), 0);
  EXPECT_EQ(get("windows", "device"), "dflt");
  EXPECT_EQ(GetProfileInt("windows", "x", 7), 7);
  EXPECT_FALSE(WriteProfileString("windows", "device", "PDF Printer,PDF,FILE:"));
  struct stat st;
  ASSERT_EQ(lstat(ini_.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// A runaway win.ini is not read into memory: reads give the defaults and a write
// leaves it alone. One just within the limit is read to its last line.
TEST_F(Profile, AFileOverAMegabyteIsNotReadAndNotReplaced) {
  struct Case {
    const char* name;
    size_t padding;  // bytes of comment lines before the section
    std::string want;
  } cases[] = {
      {"within the limit", (1 << 20) - 200, "Proof,RECORD,LPT1:"},
      {"over the limit", (1 << 20) + 10, "dflt"},
  };
  for (const Case& c : cases) {
    std::string text;
    while (text.size() < c.padding) text += "; " + std::string(77, 'p') + "\n";
    text.resize(c.padding);
    text.back() = '\n';
    text += "[windows]\ndevice=Proof,RECORD,LPT1:\n";
    writeIni(text);
    EXPECT_EQ(get("windows", "device"), c.want) << "case " << c.name;
    bool written = WriteProfileString("windows", "load", "x");
    EXPECT_EQ(written, c.want != "dflt") << "case " << c.name;
    if (!written) {
      EXPECT_EQ(fs::file_size(ini_), text.size()) << "case " << c.name;
    }
  }
}

// A win.ini kept elsewhere and linked in (as dotfile managers do) stays linked, and
// keeps its mode, when a write replaces its bytes.
TEST_F(Profile, WriteGoesThroughALinkAndKeepsTheMode) {
  fs::path real = dir_ / "dotfiles" / "win.ini";
  fs::create_directories(real.parent_path());
  std::ofstream(real, std::ios::binary) << "[windows]\ndevice=a\n";
  ASSERT_EQ(chmod(real.c_str(), 0640), 0);
  fs::create_directories(ini_.parent_path());
  fs::create_symlink(real, ini_);
  EXPECT_TRUE(WriteProfileString("windows", "device", "b"));
  EXPECT_TRUE(fs::is_symlink(ini_));
  EXPECT_EQ(get("windows", "device"), "b");
  struct stat st;
  ASSERT_EQ(stat(real.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// A win.ini that cannot be read is told of once, with the reason, whichever call
// meets it first; the next problem after a good read is told again. A pipe, a
// device or an oversized file is never read: each call answers at once.
TEST_F(Profile, AFileThatIsNotReadIsToldOnceWithTheReason) {
  fs::create_directories(ini_.parent_path());
  fs::path fifo = dir_ / "pipe";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    const char* name;
    std::function<void()> make;
    const char* reason;
  } cases[] = {
      {"a FIFO", [&] { ASSERT_EQ(mkfifo(ini_.c_str(), 0600), 0); }, "it is not a regular file"},
      {"a link to /dev/zero", [&] { fs::create_symlink("/dev/zero", ini_); }, "it is not a regular file"},
      {"a link to a FIFO", [&] { fs::create_symlink(fifo, ini_); }, "it is not a regular file"},
      {"200 MB",
       [&] {
         std::ofstream(ini_) << "[windows]\n";
         fs::resize_file(ini_, 200u << 20);
       },
       "it is larger than 1 MB"},
      {"a stray line", [&] { std::ofstream(ini_) << "[windows]\nno entry\n"; },
       "line 2 is neither a [section], a key=value line nor a comment"},
      {"no folder for it",
       [&] {
         fs::remove_all(ini_.parent_path());
         std::ofstream(ini_.parent_path()) << "a file where the folder should be";
       },
       "it is missing and could not be made"},
  };
  for (const Case& c : cases) {
    fs::remove_all(ini_.parent_path());
    fs::create_directories(ini_.parent_path());
    c.make();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(get("windows", "device"), "dflt") << "case " << c.name;
    EXPECT_EQ(GetProfileInt("windows", "n", 5), 5) << "case " << c.name;
    EXPECT_FALSE(WriteProfileString("windows", "device", "x")) << "case " << c.name;
    std::string told = ::testing::internal::GetCapturedStderr();
    std::string want = ini_.string() + " was not read: " + c.reason;
    EXPECT_NE(told.find(want), std::string::npos) << "case " << c.name << ": told " << told;
    EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << "case " << c.name << ": told " << told;
    // Read well once, so the next case's problem is news again.
    fs::remove_all(ini_.parent_path());
    writeIni("[windows]\ndevice=ok\n");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(get("windows", "device"), "ok") << "case " << c.name;
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "case " << c.name;
  }
}

// Editors on other systems start a UTF-8 file with a byte-order mark: it is no
// part of the first line, and a write keeps it.
TEST_F(Profile, AByteOrderMarkIsPassedOverAndKept) {
  writeIni("\xEF\xBB\xBF[windows]\r\ndevice=Marked,PDF,FILE:\r\n");
  EXPECT_EQ(get("windows", "device"), "Marked,PDF,FILE:");
  EXPECT_TRUE(WriteProfileString("windows", "load", "x"));
  EXPECT_EQ(readIni(), "\xEF\xBB\xBF[windows]\r\ndevice=Marked,PDF,FILE:\r\nload=x\r\n");
}
