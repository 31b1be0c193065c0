// autotext_test.cpp - the auto-text reader through the state the print job prepares
// (the file open in hFile, a 256-byte local block as token buffer), and the command
// that chooses the auto-text file.
#include "text/autotext.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "files/save.h"
#include "resources/vellumat_res.h"
#include "shell/state.h"
#include "shell/vellumat.h"
#include "testing/harness.h"

using platform::testing::Session;
using Elements = std::vector<std::optional<std::string>>;

namespace {

const std::nullopt_t none = std::nullopt;

// An auto-text file opened as the print job opens it, with its token buffer.
class TokenFile {
 public:
  TokenFile(Session& s, const std::string& bytes) : path_(s.tempDir() + "/auto.txt") {
    std::ofstream(path_, std::ios::binary) << bytes;
    OFSTRUCT of;
    hFile = OpenFile(path_.c_str(), &of, OF_READ);
    hBuff = LocalAlloc(LMEM_MOVEABLE, TOKEN_BUFF_SIZE);
    ptokenBuff = LocalLock(hBuff);
    Rewind();
  }
  ~TokenFile() {
    LocalUnlock(hBuff);
    LocalFree(hBuff);
    hBuff = 0;
    ptokenBuff = autoTokenPtr = NULL;
    _lclose(hFile);
    hFile = 0;
  }
  bool opened() const { return hFile > 0; }

  // What the print job does between counting the elements and printing them.
  void Rewind() {
    _llseek(hFile, 0, 0);
    ptokenBuff[0] = '\0';
    autoTokenPtr = ptokenBuff;
  }

  // n successive answers of GetAutoText.
  Elements Read(size_t n) {
    Elements got;
    for (size_t i = 0; i < n; i++) {
      LPSTR p = GetAutoText();
      if (p == NULL) {
        got.push_back(none);
      } else {
        EXPECT_GE(p, ptokenBuff);
        EXPECT_LT(p, ptokenBuff + TOKEN_BUFF_SIZE);
        got.push_back(std::string(p));
      }
    }
    return got;
  }

 private:
  std::string path_;
};

std::string Show(const Elements& e) {
  std::string out;
  for (const auto& x : e) out += x ? "[" + *x + "] " : "none ";
  return out;
}

}  // namespace

TEST(GetAutoText, SplitsTheFileIntoElements) {
  Session s;
  struct Case {
    const char* name;
    std::string bytes;
    Elements want;  // then none for ever
  } cases[] = {
      {"lines ended by CR LF", "Ann\r\nBob\r\n", {"Ann", "Bob"}},
      {"comma and line feed", "Ann,Bob\nCy", {"Ann", "Bob", "Cy"}},
      {"empty lines make no elements", "\r\n\r\nAnn\r\n\r\n\r\nBob", {"Ann", "Bob"}},
      {"quoted with comma and blank", "Ann\r\n\"Smith, Jones\"\r\n", {"Ann", "Smith, Jones"}},
      {"comma after a closing quote is an empty element", "\"a\",\"b\"", {"a", none, "b"}},
      {"two commas", "Ann,,Bob", {"Ann", none, "Bob"}},
      {"a comma at the start of a line", "Ann\n,Bob", {"Ann", none, "Bob"}},
      {"blanks belong to the element", " Ann ", {" Ann "}},
      {"a quote inside an unquoted element", "O\"Hara", {"O\"Hara"}},
      {"no closing quote runs to the end", "\"Ann,\r\nBob", {"Ann,\r\nBob"}},
      {"an empty file", "", {}},
      {"only line ends", "\r\n\n\r", {}},
      {"line end after a closing quote", "\"a\"\r\nb", {"a", "b"}},
      {"NUL bytes are dropped", std::string("A\0nn,B\0\0ob", 10), {"Ann", "Bob"}},
  };
  for (const Case& c : cases) {
    TokenFile f(s, c.bytes);
    ASSERT_TRUE(f.opened()) << "case " << c.name;
    Elements want = c.want;
    want.push_back(none);
    want.push_back(none);
    Elements got = f.Read(want.size());
    EXPECT_EQ(got, want) << "case " << c.name << ": got " << Show(got);
  }
}

// Elements of many lengths, quoted and not, with every separator, so that shifting
// the text by 0 to 255 leading line ends puts a refill at every place of it.
TEST(GetAutoText, RefillsGiveTheSameElementsWhereverTheyFall) {
  Session s;
  std::string text;
  Elements want;
  const char* const separators[] = {",", "\r\n", "\n", "\r", ",,"};
  for (int i = 0; i < 40; i++) {
    std::string e;
    int len = 1 + (i * 37) % 120;
    for (int k = 0; k < len; k++) e += static_cast<char>('a' + (i + k) % 26);
    if (i % 3 == 0) {
      e[len / 2] = ',';
      if (len > 3) e[len / 3] = '\n';
      text += "\"" + e + "\"";
      // After a closing quote only a line end is passed over; a comma makes an empty element.
      const char* sep = separators[1 + i % 3];
      text += sep;
    } else {
      text += e;
      const char* sep = separators[i % 5];
      text += sep;
      want.push_back(e);
      if (std::string(sep) == ",,") want.push_back(none);
      continue;
    }
    want.push_back(e);
  }
  ASSERT_GT(text.size(), 3u * TOKEN_BUFF_SIZE);
  want.push_back(none);
  want.push_back(none);

  for (int shift = 0; shift < TOKEN_BUFF_SIZE; shift++) {
    std::string lead;
    for (int k = 0; k < shift; k++) lead += (k % 2) ? '\n' : '\r';
    TokenFile f(s, lead + text);
    Elements got = f.Read(want.size());
    ASSERT_EQ(got, want) << "case shift " << shift << ": got " << Show(got);
  }
}

TEST(GetAutoText, LongElementsAreCutToWhatTheBufferHolds) {
  Session s;
  const std::string x254(254, 'x'), x255(255, 'y'), x256(256, 'z'), x300(300, 'w');
  struct Case {
    const char* name;
    std::string bytes;
    Elements want;
  } cases[] = {
      {"254 characters fit with their separator", x254 + ",next", {x254, "next"}},
      {"255 characters fit", x255 + ",next", {x255, "next"}},
      {"256 characters lose the last one", x256 + ",next", {x256.substr(0, 255), "next"}},
      {"a long last element", "a\n" + x300, {"a", x300.substr(0, 255)}},
      {"a long element after a refill", "first," + x300 + "\r\nnext", {"first", x300.substr(0, 255), "next"}},
      {"a long quoted element skips to its closing quote",
       "\"" + x300 + ",still inside\"\nnext",
       {x300.substr(0, 255), "next"}},
      {"far longer than the buffer", std::string(2000, 'v') + ",next", {std::string(255, 'v'), "next"}},
  };
  for (const Case& c : cases) {
    TokenFile f(s, c.bytes);
    Elements want = c.want;
    want.push_back(none);
    Elements got = f.Read(want.size());
    EXPECT_EQ(got, want) << "case " << c.name << ": got " << Show(got);
  }
}

// Runs that hand out nothing are passed over straight in the file: a run of NUL
// bytes much longer than the buffer, wherever it starts, and the rest of a cut
// element, with the elements around them as they would be without them.
TEST(GetAutoText, LongRunsOfNothingArePassedOverWithTheElementsAroundThem) {
  Session s;
  const std::string nuls(100000, '\0'), cut(100000, 'c');
  struct Case {
    const char* name;
    std::string bytes;
    Elements want;
  } cases[] = {
      {"NULs between two elements", "Ann," + nuls + "Bob", {"Ann", "Bob"}},
      {"NULs inside an element", "An" + nuls + "n,Bob", {"Ann", "Bob"}},
      {"NULs after a refill", std::string(250, 'a') + "," + nuls + "\nBob", {std::string(250, 'a'), "Bob"}},
      {"NULs to the end", "Ann\n" + nuls, {"Ann"}},
      {"NULs only", nuls, {}},
      {"a cut element far longer than the buffer", cut + "\r\nnext", {cut.substr(0, 255), "next"}},
      {"a cut quoted element", "\"" + cut + ",\n\"\nnext", {cut.substr(0, 255), "next"}},
      {"a cut element to the end", "a," + cut, {"a", cut.substr(0, 255)}},
  };
  for (const Case& c : cases) {
    TokenFile f(s, c.bytes);
    Elements want = c.want;
    want.push_back(none);
    want.push_back(none);
    Elements got = f.Read(want.size());
    EXPECT_EQ(got, want) << "case " << c.name << ": got " << Show(got);
  }
}

// The print job counts the elements, rewinds, then prints them: the second pass must
// start at the first element even when the first pass stopped right after a cut.
TEST(GetAutoText, ARewindAfterACutElementReadsFromTheStart) {
  Session s;
  const std::string x300(300, 'q');
  TokenFile f(s, x300 + ",second,third");
  EXPECT_EQ(f.Read(1), (Elements{x300.substr(0, 255)}));
  f.Rewind();
  EXPECT_EQ(f.Read(4), (Elements{x300.substr(0, 255), "second", "third", none}));
}

// Edit > Auto text file chooses the file with the Open dialog and leaves the card's
// own name alone: saving afterwards still asks for it.
TEST(AutoTextFile, ChoosesATxtFileAndLeavesTheCardUntitled) {
  Session s;
  ASSERT_EQ(chdir(s.tempDir().c_str()), 0);
  std::ofstream(s.tempDir() + "/names.txt") << "Ann\n";
  std::string dialogFiles, titleAfter, saveCaption, openCaption;
  char firstName[TEXT_FILENAME_SIZE] = {};
  s.then([&] { s.key(VK_RETURN); });
  s.then([&] {
    lstrcpy(firstName, textFilename);
    PostMessage(hWndMain, WM_COMMAND, IDM_EDIT_AUTOTEXTFILE, 0);
  });
  s.then([&] {
    HWND dlg = s.activeWindow();
    openCaption = s.windowText(dlg);
    HWND files = GetDlgItem(dlg, IDC_FILE_FILES);
    char row[64] = {};
    SendMessage(files, LB_GETTEXT, 0, MAKEFARPTR(row));
    dialogFiles = row;
    EXPECT_EQ(s.windowText(GetDlgItem(dlg, IDC_FILE_NAME)), "*.txt");
    s.type("people.csv");
  });
  s.then([&] { s.key(VK_RETURN); });
  s.then([&] {
    titleAfter = s.windowText(hWndMain);
    s.key('S', Session::Ctrl);
  });
  s.then([&] {
    saveCaption = s.windowText(s.activeWindow());
    s.key(VK_ESCAPE);
  });
  s.then([&] { s.menuKeys("FX"); });
  EXPECT_EQ(s.runProgram(WinMain), 0);
  EXPECT_EQ(std::string(firstName), "*.txt");
  EXPECT_EQ(openCaption, "Vellumate Open");
  EXPECT_EQ(dialogFiles, "names.txt");
  EXPECT_EQ(std::string(textFilename), "people.txt");
  EXPECT_EQ(titleAfter, "Vellumate - (Untitled)");
  EXPECT_EQ(untitled, 1);
  EXPECT_EQ(saveCaption, "Vellumate Save As");
}
