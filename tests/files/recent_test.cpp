// recent_test.cpp - the recent cards of the File menu: the newest four opened or
// saved, kept in win.ini with their full paths, shown above Exit, reopened from the
// menu after the save prompt, and a card no longer there taken off the list.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "canvas/paint.h"
#include "files/recent.h"
#include "files/save.h"
#include "resources/vellumat_res.h"
#include "shell/state.h"
#include "shell/vellumat.h"
#include "testing/harness.h"
#include "text/text.h"

using platform::testing::Session;

namespace {

// The File menu's texts from the separator after Printer setup to Exit, as the
// menu shows them when it opens; a separator reads "-".
std::vector<std::string> FileTail() {
  HMENU hMenu = GetMenu(hWndMain);
  SendMessage(hWndMain, WM_INITMENU, hMenu, 0);
  HMENU hFile = GetSubMenu(hMenu, 0);
  std::vector<std::string> out;
  bool after = false;
  for (int i = 0; i < GetMenuItemCount(hFile); i++) {
    WORD id = GetMenuItemID(hFile, i);
    if (id == IDM_FILE_PRINTSETUP) {
      after = true;
      continue;
    }
    if (!after) continue;
    char buf[80] = {0};
    GetMenuString(hFile, i, buf, sizeof buf, MF_BYPOSITION);
    out.push_back(id == 0 ? "-" : buf);
  }
  return out;
}

std::vector<std::string> Profile() {
  std::vector<std::string> out;
  for (int i = 1; i <= RECENT_COUNT; i++) {
    char key[16], buf[RECENT_PATH_SIZE] = {0};
    wsprintf(key, "Recent%d", i);
    GetProfileString(RECENT_SECTION, key, "", buf, sizeof buf);
    out.push_back(buf);
  }
  return out;
}

// Saves a card with one line under name, in the current folder, as Save does.
void SaveAs(const char* name, const char* line) {
  NewCard(hWndMain);
  EditTextObject(hWndMain, -1, line, 1, 0);
  lstrcpy(cardFilename, name);
  untitled = 0;
  ASSERT_EQ(SaveCard(hWndMain), IDYES);
}

void Command(WORD id) {
  PostMessage(hWndMain, WM_COMMAND, id, 0);
}

}  // namespace

TEST(RecentCards, TheNewestFourOpenedOrSavedStandAboveExitWithTheirFullPaths) {
  Session s;
  std::string dir = s.tempDir() + "/cards";
  std::filesystem::create_directories(dir + "/other");
  ASSERT_EQ(chdir(dir.c_str()), 0);
  std::vector<std::string> empty, four, reopened, profile;
  std::string helpLine, helpLineBelow;
  s.then([&] { s.key(VK_RETURN); });
  s.then([&] {
    empty = FileTail();
    SaveAs("a.vmd", "A");
    SaveAs("b.vmd", "B");
    ASSERT_EQ(chdir("other"), 0);
    SaveAs("c.vmd", "C");
    SaveAs("d.vmd", "D");
    SaveAs("a-card-with-a-name-far-too-long-for-a-menu.vmd", "E");
    four = FileTail();
    profile = Profile();
    Command(IDM_FILE_OPEN);
  });
  s.then([&] {
    SetDlgItemText(s.activeWindow(), IDC_FILE_NAME, "c.vmd");
    s.key(VK_RETURN);
  });
  s.then([&] {
    reopened = FileTail();
    s.menuKeys("F");
    for (int i = 0; i < 7; i++) s.key(VK_DOWN);  // New to the first recent card, over two separators
  });
  s.then([&] {
    helpLine = s.menuHelpLine();
    s.key(VK_DOWN);
  });
  s.then([&] {
    helpLineBelow = s.menuHelpLine();
    s.key(VK_ESCAPE);
    s.key(VK_ESCAPE);
  });
  s.then([&] { s.menuKeys("FX"); });

  EXPECT_EQ(s.runProgram(WinMain), 0);
  EXPECT_EQ(empty, (std::vector<std::string>{"-", "E&xit"})) << "no list, no items";
  EXPECT_EQ(four, (std::vector<std::string>{"-", "&1 a-card-with-a-...-for-a-menu.vmd", "&2 d.vmd",
                                            "&3 c.vmd", "&4 b.vmd", "-", "E&xit"}));
  EXPECT_EQ(profile, (std::vector<std::string>{dir + "/other/a-card-with-a-name-far-too-long-for-a-menu.vmd",
                                               dir + "/other/d.vmd", dir + "/other/c.vmd", dir + "/b.vmd"}));
  EXPECT_EQ(reopened, (std::vector<std::string>{"-", "&1 c.vmd", "&2 a-card-with-a-...-for-a-menu.vmd",
                                                "&3 d.vmd", "&4 b.vmd", "-", "E&xit"}))
      << "an opened card moves to the top, once";
  EXPECT_EQ(helpLine, dir + "/other/c.vmd") << "the highlighted card's full path";
  EXPECT_EQ(helpLineBelow, dir + "/other/a-card-with-a-name-far-too-long-for-a-menu.vmd")
      << "the next card shows its own path";
}

TEST(RecentCards, ChoosingOneOpensItInItsFolderAfterTheSavePrompt) {
  Session s;
  std::string dir = s.tempDir() + "/cards";
  std::filesystem::create_directories(dir + "/away");
  ASSERT_EQ(chdir(dir.c_str()), 0);
  std::string titleCancelled, titleOpened, line, cwd;
  int16_t changed = -1;
  size_t prompts = 0;
  s.then([&] { s.key(VK_RETURN); });
  s.then([&] {
    SaveAs("first.vmd", "First");
    SaveAs("second.vmd", "Second");
    ASSERT_EQ(chdir("away"), 0);
    ExecuteNewCard(hWndMain);
    EditTextObject(hWndMain, -1, "Unsaved", 1, 0);
    s.menuKeys("F2");  // first.vmd
  });
  s.then([&] { s.key(VK_ESCAPE); });  // the save prompt, cancelled
  s.then([&] {
    titleCancelled = s.windowText(hWndMain);
    prompts = s.records().messageBoxes.size();
    s.menuKeys("F2");
  });
  s.then([&] { s.key('N'); });  // not saved
  s.then([&] {
    titleOpened = s.windowText(hWndMain);
    line = sys.textObjectCount == 1 ? cardText[0].text : "";
    changed = sys.cardChanged;
    char buf[RECENT_PATH_SIZE];
    cwd = getcwd(buf, sizeof buf) ? buf : "";
    s.menuKeys("FX");
  });

  EXPECT_EQ(s.runProgram(WinMain), 0);
  EXPECT_EQ(prompts, 1u);
  EXPECT_EQ(titleCancelled, "Vellumate - (Untitled)") << "Cancel keeps the card";
  EXPECT_EQ(titleOpened, "Vellumate - (first.vmd)");
  EXPECT_EQ(line, "First");
  EXPECT_EQ(changed, 0);
  EXPECT_EQ(cwd, dir) << "the card is opened in its own folder";
}

TEST(RecentCards, ACardNoLongerThereIsTakenOffTheListWithAMessage) {
  Session s;
  std::string dir = s.tempDir() + "/cards";
  std::filesystem::create_directories(dir);
  ASSERT_EQ(chdir(dir.c_str()), 0);
  std::vector<std::string> tail;
  std::string title;
  s.then([&] { s.key(VK_RETURN); });
  s.then([&] {
    SaveAs("gone.vmd", "Gone");
    SaveAs("kept.vmd", "Kept");
    ExecuteNewCard(hWndMain);
    std::filesystem::remove(dir + "/gone.vmd");
    s.menuKeys("F2");
  });
  s.then([&] { s.key(VK_RETURN); });  // the message
  s.then([&] {
    tail = FileTail();
    title = s.windowText(hWndMain);
    s.menuKeys("FX");
  });

  EXPECT_EQ(s.runProgram(WinMain), 0);
  ASSERT_EQ(s.records().messageBoxes.size(), 1u);
  EXPECT_EQ(s.records().messageBoxes[0].text,
            dir + "/gone.vmd is no longer there. It is taken off the list of recent cards.");
  EXPECT_EQ(s.records().messageBoxes[0].caption, "Vellumate");
  EXPECT_EQ(tail, (std::vector<std::string>{"-", "&1 kept.vmd", "-", "E&xit"}));
  EXPECT_EQ(Profile(), (std::vector<std::string>{dir + "/kept.vmd", "", "", ""}));
  EXPECT_EQ(title, "Vellumate - (Untitled)") << "the card stays as it was";
}

// Cards whose names would show alike (letters the program's characters lack) are two
// entries told apart, each kept as the file system spells it and opening its own file; an
// entry an older version wrote in the program's characters opens its card too.
TEST(RecentCards, EachKeepsItsFileAsTheSystemSpellsIt) {
  Session s;
  std::string dir = s.tempDir() + "/M\xc3\xbcller";  // Müller, as the file system holds it
  std::string lodz = dir + "/\xc5\x81\xc3\xb3\x64\xc5\xba.vmd",
              sodz = dir + "/\xc5\x9a\xc3\xb3\x64\xc5\xba.vmd";
  std::filesystem::create_directories(dir);
  ASSERT_EQ(chdir(dir.c_str()), 0);
  std::vector<std::string> profile, tail, lines;
  s.then([&] { s.key(VK_RETURN); });
  s.then([&] {
    SaveAs("l.vmd", "L");
    SaveAs("s.vmd", "S");
    SaveAs("old.vmd", "Old");
    std::filesystem::rename("l.vmd", lodz);
    std::filesystem::rename("s.vmd", sodz);
    for (int i = 1; i <= RECENT_COUNT; i++)
      WriteProfileString(RECENT_SECTION, ("Recent" + std::to_string(i)).c_str(), NULL);
    for (const std::string& path : {lodz, sodz}) {  // as a command line or a drop names them
      char name[RECENT_PATH_SIZE];
      ASSERT_NE(GetProgramFileName(path.c_str(), name, sizeof name, TRUE), 0);
      ASSERT_TRUE(OpenCardFile(hWndMain, name));
    }
    WriteProfileString(RECENT_SECTION, "Recent3", (s.tempDir() + "/M\xfcller/old.vmd").c_str());
    profile = Profile();
    tail = FileTail();
    s.menuKeys("F2");  // Łódź
  });
  s.then([&] {
    lines.push_back(cardText[0].text);
    s.menuKeys("F2");  // Śódź
  });
  s.then([&] {
    lines.push_back(cardText[0].text);
    s.menuKeys("F3");  // the older version's entry
  });
  s.then([&] {
    lines.push_back(cardText[0].text);
    s.menuKeys("FX");
  });

  EXPECT_EQ(s.runProgram(WinMain), 0);
  EXPECT_EQ(profile, (std::vector<std::string>{sodz, lodz, s.tempDir() + "/M\xfcller/old.vmd", ""}));
  EXPECT_EQ(tail, (std::vector<std::string>{"-", "&1 \x81\xf3\x64\x81~2.vmd", "&2 \x81\xf3\x64\x81.vmd",
                                            "&3 old.vmd", "-", "E&xit"}));
  EXPECT_EQ(lines, (std::vector<std::string>{"L", "S", "Old"}));
  EXPECT_EQ(Profile(), (std::vector<std::string>{dir + "/old.vmd", sodz, lodz, ""}))
      << "the older entry is written again as the system spells it";
  EXPECT_TRUE(s.records().messageBoxes.empty());
}
