// file_commands_test.cpp - New, Open, Save and Save As as the user meets them: the
// dialogs, the save prompt and every message, through VELLUMAT's own menus and keys.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "canvas/paint.h"
#include "files/save.h"
#include "resources/vellumat_res.h"
#include "shell/state.h"
#include "shell/vellumat.h"
#include "testing/harness.h"
#include "text/text.h"

using platform::testing::Session;

namespace {

// A private directory with a few files and a subdirectory, made current.
std::string EnterWorkDir(Session& s) {
  // The tests name files by bare names such as "card1.vmd", so the directory must be current
  // before a file is made or a dialog opens. One call creates both "work" and its "sub".
  std::string dir = s.tempDir() + "/work";
  std::filesystem::create_directories(dir + "/sub");
  EXPECT_EQ(chdir(dir.c_str()), 0);
  return dir;
}

// Posted, not sent: the step that calls this returns at once and the command runs later from the
// message loop. A sent command would keep the step waiting inside the dialog it opens.
void Command(WORD id) {
  PostMessage(hWndMain, WM_COMMAND, id, 0);
}

// The program's globals outlive a session: a table of runs starts each from an
// empty, unnamed card.
void FreshCard() {
  // SetTitle comes last because it builds the title from untitled and cardFilename.
  NewCard(hWndMain);
  untitled = 1;
  lstrcpy(cardFilename, "*.vmd");
  SetTitle(hWndMain);
}

// A card with one line, as Add text leaves it: changed.
void ChangeCard() {
  // Index -1 adds a line instead of editing one, so two calls leave two lines on the card.
  EditTextObject(hWndMain, -1, "Hello", 1, 0);
}

// The texts come in the order the boxes appeared. Comparing the whole list also fails on a box
// that was not expected.
std::vector<std::string> BoxTexts(Session& s) {
  std::vector<std::string> out;
  for (const auto& b : s.records().messageBoxes) out.push_back(b.text);
  return out;
}

// Gives an empty string when getcwd fails, which then fails the comparison with a real path.
std::string Cwd() {
  char buf[PATH_MAX];
  return getcwd(buf, sizeof buf) ? buf : "";
}

// ASSERT_NE needs a void function and leaves only this helper: without a rectangle nothing is
// clicked, but the calling step goes on. The click lands in the middle of the row, in the list's
// client coordinates.
void ClickRow(Session& s, HWND list, int row) {
  RECT r{};
  ASSERT_NE(SendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(row), MAKEFARPTR(&r)), LB_ERR);
  s.click(list, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// LB_FINDSTRING matches by prefix and ignores case; starting after row -1 searches from the top.
// The result is LB_ERR when no row fits.
int RowOf(HWND list, const char* text) {
  return static_cast<int>(SendMessage(list, LB_FINDSTRING, static_cast<WPARAM>(-1), MAKEFARPTR(text)));
}

}  // namespace

// The steps are only queued here; runProgram plays them in order while WinMain is running. They
// capture locals by reference, so these must outlive runProgram, and the checks come after it.
TEST(SaveCard, ANewCardAsksForANameAndRefusesWildcards) {
  Session s;
  EnterWorkDir(s);
  std::string preset, title;
  // Starts at -1 so that a step that never ran cannot pass for the expected 0.
  int16_t changed = -1;
  s.then([&] { s.key(VK_RETURN); });
  s.then([&] {
    ChangeCard();
    s.key('S', Session::Ctrl);
  });
  s.then([&] {
    preset = s.windowText(GetDlgItem(s.activeWindow(), IDC_FILE_NAME));
    s.key(VK_RETURN);  // OK with "*.vmd"
  });
  s.then([&] { s.key(VK_RETURN); });  // the wildcard warning
  // The name is cut at its first dot before the extension is added: "card1.txt.bak" becomes
  // "card1.vmd", as the title and the file below show, not "card1.txt.vmd".
  s.then([&] { s.type("card1.txt.bak"); });
  s.then([&] { s.key(VK_RETURN); });
  s.then([&] {
    title = s.windowText(hWndMain);
    // Read before the exit keys, while the program still has its window and card.
    changed = sys.cardChanged;
    s.menuKeys("FX");
  });
  EXPECT_EQ(s.runProgram(WinMain), 0);
  EXPECT_EQ(preset, "*.vmd");
  EXPECT_EQ(BoxTexts(s), (std::vector<std::string>{"Wildcards not allowed."}));
  EXPECT_EQ(title, "Vellumate - (card1.vmd)");
  EXPECT_EQ(changed, 0);
  // A card with one line takes 35 + 153 = 188 bytes; the other save tests count on the same size.
  EXPECT_EQ(std::filesystem::file_size("card1.vmd"), 35u + 153u);
}

TEST(SaveAs, ReplacingAFileAsksFirst) {
  struct Case {
    const char* name;
    int answer;
    bool replaced;
  } cases[] = {
      {"No keeps the dialog open and the file", 'N', false},
      {"Yes replaces the file", 'Y', true},
  };
  for (const Case& c : cases) {
    Session s;
    EnterWorkDir(s);
    // Three bytes, so the size alone tells the outcome: still 3 when the file was kept, 188 when
    // the card replaced it.
    std::ofstream("old.vmd") << "old";
    std::string captionAfterNo;
    s.then([&] { s.key(VK_RETURN); });
    s.then([&] {
      FreshCard();
      ChangeCard();
      Command(IDM_FILE_SAVEAS);
    });
    s.then([&] { s.type("old"); });
    s.then([&] { s.key(VK_RETURN); });
    s.then([&] { s.key(c.answer); });
    s.then([&] {
      captionAfterNo = s.windowText(s.activeWindow());
      // After No the Save As dialog is still open and has to be cancelled before the menu can be
      // used. After Yes it has already closed.
      if (!c.replaced) s.key(VK_ESCAPE);
    });
    s.then([&] {
      // After a cancelled save the card still counts as changed, and the exit would stop at the
      // save prompt. Clearing the flag lets the program end.
      sys.cardChanged = 0;
      s.menuKeys("FX");
    });
    EXPECT_EQ(s.runProgram(WinMain), 0) << "case " << c.name;
    // Stops the test before element 0 of an empty list is read.
    ASSERT_FALSE(s.records().messageBoxes.empty()) << "case " << c.name;
    EXPECT_EQ(s.records().messageBoxes[0].text, "Replace existing old.vmd?") << "case " << c.name;
    EXPECT_EQ(std::filesystem::file_size("old.vmd"), c.replaced ? 35u + 153u : 3u) << "case " << c.name;
    if (!c.replaced) {
      EXPECT_EQ(captionAfterNo, "Vellumate Save As") << "case " << c.name;
    }
  }
}

// A save into a folder that does not exist fails with one message, and the name
// the user typed does not become the card's: the title, Save and the save prompt
// go on with the name the card had.
TEST(SaveAs, IntoAMissingFolderTellsOnceAndKeepsTheName) {
  struct Case {
    const char* name;
    bool named;    // the card was saved as card1.vmd before
    WORD command;  // how the name is asked for
    const char* title;
    const char* prompt;  // the save prompt after the failure
  } cases[] = {
      {"Save As of a named card", true, IDM_FILE_SAVEAS, "Vellumate - (card1.vmd)",
       "Save changes to card1.vmd ?"},
      {"Save of a new card", false, IDM_FILE_SAVE, "Vellumate - (Untitled)", "Save changes to Untitled ?"},
  };
  for (const Case& c : cases) {
    Session s;
    EnterWorkDir(s);
    std::string title;
    s.then([&] { s.key(VK_RETURN); });
    s.then([&] {
      FreshCard();
      ChangeCard();
      if (c.named) {
        lstrcpy(cardFilename, "card1.vmd");
        untitled = 0;
        ASSERT_EQ(SaveCard(hWndMain), IDYES);
        ChangeCard();
      }
      Command(c.command);
    });
    s.then([&] { s.type("nodir/x"); });
    s.then([&] { s.key(VK_RETURN); });
    s.then([&] { s.key(VK_RETURN); });  // the message
    s.then([&] {
      title = s.windowText(hWndMain);
      s.menuKeys("FX");
    });
    s.then([&] { s.key('N'); });  // the save prompt: do not save
    EXPECT_EQ(s.runProgram(WinMain), 0) << "case " << c.name;
    EXPECT_EQ(BoxTexts(s), (std::vector<std::string>{"Cannot write to nodir/x.vmd.", c.prompt}))
        << "case " << c.name;
    EXPECT_EQ(title, c.title) << "case " << c.name;
    EXPECT_FALSE(std::filesystem::exists("nodir")) << "case " << c.name;
  }
}

// After a Save As that cannot write (a folder that even root cannot create files
// in), the next Save writes the card's own file again, asking nothing.
TEST(SaveAs, AfterAFailureSaveWritesTheOldFile) {
  const char* places[] = {"nodir/x", "/proc/card"};
  for (const char* typed : places) {
    Session s;
    EnterWorkDir(s);
    std::string title;
    int16_t changed = -1;
    s.then([&] { s.key(VK_RETURN); });
    s.then([&] {
      FreshCard();
      ChangeCard();
      lstrcpy(cardFilename, "card1.vmd");
      untitled = 0;
      ASSERT_EQ(SaveCard(hWndMain), IDYES);
      ChangeCard();
      Command(IDM_FILE_SAVEAS);
    });
    s.then([&] { s.type(typed); });
    s.then([&] { s.key(VK_RETURN); });
    s.then([&] { s.key(VK_RETURN); });  // the message
    s.then([&] { s.key('S', Session::Ctrl); });
    s.then([&] {
      title = s.windowText(hWndMain);
      changed = sys.cardChanged;
      s.menuKeys("FX");
    });
    EXPECT_EQ(s.runProgram(WinMain), 0) << typed;
    EXPECT_EQ(BoxTexts(s), (std::vector<std::string>{"Cannot write to " + std::string(typed) + ".vmd."}))
        << typed;
    EXPECT_EQ(title, "Vellumate - (card1.vmd)") << typed;
    EXPECT_EQ(changed, 0) << typed;
    EXPECT_EQ(std::filesystem::file_size("card1.vmd"), 35u + 2 * 153u) << typed;
  }
}

TEST(NewCard, AsksOnlyWhenTheCardChanged) {
  struct Case {
    const char* name;
    bool change;
    int answer;  // 0: no question expected
    int16_t lines;
  } cases[] = {
      {"an unchanged card asks nothing", false, 0, 0},
      {"Cancel keeps the card", true, VK_ESCAPE, 1},
      {"No empties the card", true, 'N', 0},
  };
  for (const Case& c : cases) {
    Session s;
    EnterWorkDir(s);
    int16_t lines = -1;
    std::string title;
    s.then([&] { s.key(VK_RETURN); });
    s.then([&] {
      FreshCard();
      if (c.change) ChangeCard();
      s.key('N', Session::Ctrl);
    });
    // The answer is queued only where a question is due; otherwise the key would go to the main
    // window.
    if (c.answer != 0) s.then([&] { s.key(c.answer); });
    s.then([&] {
      // The count tells the cases apart: Cancel leaves the one line that ChangeCard added, No
      // leaves none.
      lines = sys.textObjectCount;
      title = s.windowText(hWndMain);
      sys.cardChanged = 0;
      s.menuKeys("FX");
    });
    EXPECT_EQ(s.runProgram(WinMain), 0) << "case " << c.name;
    EXPECT_EQ(lines, c.lines) << "case " << c.name;
    EXPECT_EQ(title, "Vellumate - (Untitled)") << "case " << c.name;
    if (c.answer == 0)
      EXPECT_TRUE(s.records().messageBoxes.empty()) << "case " << c.name;
    else
      EXPECT_EQ(BoxTexts(s), (std::vector<std::string>{"Save changes to Untitled ?"})) << "case " << c.name;
  }
}

// A single click fills in the name; a double click opens the file.
TEST(FileOpen, ADoubleClickOpensTheFileAndTheTitleFollows) {
  Session s;
  EnterWorkDir(s);
  std::ofstream("notes.txt") << "not a card";
  std::string afterClick, title;
  int16_t lines = -1, changed = -1;
  HWND files = 0;
  s.then([&] { s.key(VK_RETURN); });
  s.then([&] {
    ChangeCard();
    ChangeCard();
    // With a name set and untitled at 0, SaveCard writes two.vmd without asking for a name.
    lstrcpy(cardFilename, "two.vmd");
    untitled = 0;
    SaveCard(hWndMain);
    // Empties the card after the save, so the two lines counted at the end must come from the
    // opened file.
    NewCard(hWndMain);
    ExecuteNewCard(hWndMain);
    Command(IDM_FILE_OPEN);
  });
  s.then([&] {
    files = GetDlgItem(s.activeWindow(), IDC_FILE_FILES);
    ClickRow(s, files, RowOf(files, "two.vmd"));
  });
  s.then([&] {
    afterClick = s.windowText(GetDlgItem(GetParent(files), IDC_FILE_NAME));
    // Moves the clock on so that the earlier click cannot pair with the next one. The two clicks
    // that follow have no such gap and make the double click.
    s.advance(1000);
    ClickRow(s, files, RowOf(files, "two.vmd"));
    ClickRow(s, files, RowOf(files, "two.vmd"));
  });
  s.then([&] {
    title = s.windowText(hWndMain);
    lines = sys.textObjectCount;
    changed = sys.cardChanged;
    s.menuKeys("FX");
  });
  EXPECT_EQ(s.runProgram(WinMain), 0);
  EXPECT_EQ(afterClick, "two.vmd");
  EXPECT_EQ(title, "Vellumate - (two.vmd)");
  EXPECT_EQ(lines, 2);
  EXPECT_EQ(changed, 0);
  EXPECT_EQ(untitled, 0);
}

TEST(FileOpen, FailuresSayWhyAndWhatIsLeft) {
  struct Case {
    const char* name;
    const char* typed;
    std::string message;
    std::string title;  // the card's title afterwards
    int16_t lines;      // lines left on the card
  } cases[] = {
      {"a missing file", "nosuch", "Error 2 opening nosuch.vmd.", "Vellumate - (kept.vmd)", 1},
      {"a file of another version", "v209", "v209.vmd: Incorrect file version", "Vellumate - (Untitled)", 0},
      {"a file cut short", "short", "short.vmd: File read error", "Vellumate - (Untitled)", 0},
  };
  for (const Case& c : cases) {
    Session s;
    EnterWorkDir(s);
    // These nine bytes end long before a whole card would, so reading runs out of data.
    std::ofstream("short.vmd") << "Vellumate";
    std::string title;
    int16_t lines = -1, changed = -1;
    s.then([&] { s.key(VK_RETURN); });
    s.then([&] {
      FreshCard();
      // Saves a good one-line card and then alters one byte of it, so that byte alone is the
      // reason for the refusal. The save also leaves the card unchanged, and Open asks nothing
      // first.
      ChangeCard();
      lstrcpy(cardFilename, "v209.vmd");
      untitled = 0;
      SaveCard(hWndMain);
      // Opening with in and out together keeps the rest of the file; out alone would truncate it.
      std::fstream f("v209.vmd", std::ios::in | std::ios::out | std::ios::binary);
      f.seekp(27);
      f.put(static_cast<char>(209));
      // Closing flushes the altered byte to disk before Open reads the file.
      f.close();
      // Only the name changes; no kept.vmd is written. The title then shows whether the failed
      // Open left the card alone: a missing file does, while a bad version or a short file leaves
      // an empty, untitled card.
      lstrcpy(cardFilename, "kept.vmd");
      SetTitle(hWndMain);
      Command(IDM_FILE_OPEN);
    });
    s.then([&] { s.type(c.typed); });
    s.then([&] { s.key(VK_RETURN); });
    s.then([&] { s.key(VK_RETURN); });  // the message
    s.then([&] {
      title = s.windowText(hWndMain);
      lines = sys.textObjectCount;
      changed = sys.cardChanged;
      sys.cardChanged = 0;
      s.menuKeys("FX");
    });
    EXPECT_EQ(s.runProgram(WinMain), 0) << "case " << c.name;
    EXPECT_EQ(BoxTexts(s), (std::vector<std::string>{c.message})) << "case " << c.name;
    EXPECT_EQ(title, c.title) << "case " << c.name;
    EXPECT_EQ(lines, c.lines) << "case " << c.name;
    EXPECT_EQ(changed, 0) << "case " << c.name;
  }
}

TEST(FileOpen, AnEmptyNameIsRequiredAndADirectoryChangeOutlastsCancel) {
  Session s;
  std::string dir = EnterWorkDir(s);
  std::string path;
  int beeps = -1;
  HWND dirs = 0;
  s.then([&] { s.key(VK_RETURN); });
  s.then([&] { Command(IDM_FILE_OPEN); });
  s.then([&] { s.key(VK_DELETE); });  // the selected "*.vmd" goes
  s.then([&] { s.key(VK_RETURN); });
  s.then([&] {
    // Counted while the message is still up; the Enter after it closes the box and returns to the
    // dialog.
    beeps = static_cast<int>(s.records().beeps.size());
    s.key(VK_RETURN);
  });
  s.then([&] {
    dirs = GetDlgItem(s.activeWindow(), IDC_FILE_DIRS);
    // Two clicks on the row with no time between them act as a double click and enter the
    // directory.
    ClickRow(s, dirs, RowOf(dirs, "[sub]"));
    ClickRow(s, dirs, RowOf(dirs, "[sub]"));
  });
  s.then([&] {
    // The path has to be read before Escape destroys the dialog.
    path = s.windowText(GetDlgItem(GetParent(dirs), IDC_FILE_PATH));
    s.key(VK_ESCAPE);
  });
  s.then([&] { s.menuKeys("FX"); });
  EXPECT_EQ(s.runProgram(WinMain), 0);
  EXPECT_EQ(BoxTexts(s), (std::vector<std::string>{"A required field has not been completed"}));
  EXPECT_GE(beeps, 1);
  // getcwd reports a path free of links, so the expected one is resolved too, in case the
  // temporary directory is reached through a link.
  EXPECT_EQ(Cwd(), std::filesystem::canonical(dir + "/sub").string());
  EXPECT_NE(path.find("sub"), std::string::npos) << path;
}

// Cancel in the save prompt keeps the program and the card; so does Yes when the
// save it leads to is cancelled. Windows shutting down hears 0 then.
TEST(Close, CancelInTheSavePromptKeepsTheProgramRunning) {
  struct Case {
    const char* name;
    int answer;
    bool cancelSaveAs;
  } cases[] = {
      {"Cancel", VK_ESCAPE, false},
      {"Yes, then Cancel in Save As", VK_RETURN, true},
  };
  for (const Case& c : cases) {
    Session s;
    EnterWorkDir(s);
    LONG endSession = -1;
    bool alive = false;
    int16_t lines = -1;
    s.then([&] { s.key(VK_RETURN); });
    s.then([&] {
      FreshCard();
      ChangeCard();
      s.menuKeys("FX");
    });
    s.then([&] { s.key(c.answer); });
    // Yes on an untitled card leads to Save As, which needs an Escape of its own.
    if (c.cancelSaveAs) s.then([&] { s.key(VK_ESCAPE); });
    s.then([&] {
      alive = hWndMain != 0 && IsWindow(hWndMain);
      lines = sys.textObjectCount;
      // Sent, because the reply is what counts. The call returns only when the prompt it raises
      // has been answered, so the steps queued next run while this one is still waiting.
      endSession = SendMessage(hWndMain, WM_QUERYENDSESSION, 0, 0);
    });
    s.then([&] { s.key(c.answer); });
    if (c.cancelSaveAs) s.then([&] { s.key(VK_ESCAPE); });
    s.then([&] {
      sys.cardChanged = 0;
      s.menuKeys("FX");
    });
    EXPECT_EQ(s.runProgram(WinMain), 0) << "case " << c.name;
    EXPECT_TRUE(alive) << "case " << c.name;
    EXPECT_EQ(lines, 1) << "case " << c.name;
    EXPECT_EQ(endSession, 0) << "case " << c.name;
  }
}

// A save writes the card where the name leads and leaves the file what it was: its
// mode, the link that names it; a read-only file is not written.
TEST(SaveCard, KeepsWhatTheFileWasAndRefusesAReadOnlyFile) {
  struct Case {
    const char* name;
    const char* saveAs;    // cardFilename
    const char* readBack;  // where the card must land
    mode_t mode;           // mode before, and after
    bool saved;
    std::string message;
  } cases[] = {
      {"a private card stays private", "private.vmd", "private.vmd", 0600, true, ""},
      {"a link leads to its card", "link.vmd", "real/card.vmd", 0640, true, ""},
      {"a read-only card is refused", "readonly.vmd", "readonly.vmd", 0444, false,
       "Cannot write to readonly.vmd."},
  };
  for (const Case& c : cases) {
    Session s;
    EnterWorkDir(s);
    std::filesystem::create_directory("real");
    std::ofstream(c.readBack) << "old";
    // Set after writing, since a 0444 file could not normally be opened for writing, and with
    // chmod so that the umask has no say in the mode.
    chmod(c.readBack, c.mode);
    // The std::string makes this compare the text; two char pointers would compare addresses.
    if (std::string(c.saveAs) != c.readBack) {
      // The target is relative and resolves from the link's own directory, here the work
      // directory.
      ASSERT_EQ(symlink(c.readBack, c.saveAs), 0);
    }
    int16_t result = -1;
    s.then([&] { s.key(VK_RETURN); });
    s.then([&] {
      FreshCard();
      ChangeCard();
      lstrcpy(cardFilename, c.saveAs);
      untitled = 0;
      PostMessage(hWndMain, WM_COMMAND, IDM_FILE_SAVE, 0);
    });
    if (!c.saved) {
      s.then([&] { s.key(VK_RETURN); });  // the message
    }
    s.then([&] {
      result = sys.cardChanged;
      sys.cardChanged = 0;
      s.menuKeys("FX");
    });
    EXPECT_EQ(s.runProgram(WinMain), 0) << "case " << c.name;
    EXPECT_EQ(result, c.saved ? 0 : 1) << "case " << c.name << ": still marked changed when not saved";
    EXPECT_EQ(std::filesystem::file_size(c.readBack), c.saved ? 35u + 153u : 3u) << "case " << c.name;
    struct stat st;
    // stat follows links, so this is the mode of the card itself; the mask drops the file type
    // bits.
    ASSERT_EQ(stat(c.readBack, &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.mode) << "case " << c.name;
    EXPECT_EQ(BoxTexts(s),
              c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message})
        << "case " << c.name;
    // lstat looks at the name itself: a save that put a plain file in place of the link would show
    // here.
    ASSERT_EQ(lstat(c.saveAs, &st), 0);
    EXPECT_EQ(S_ISLNK(st.st_mode), std::string(c.saveAs) != c.readBack) << "case " << c.name;
  }
}

// A FIFO named like a card would hold the program until somebody writes to it or
// reads from it; Open and Save refuse it at once, and the card stays as it was.
TEST(FileOpen, AFifoIsRefusedAtOnce) {
  Session s;
  EnterWorkDir(s);
  ASSERT_EQ(mkfifo("fifo.vmd", 0600), 0);
  int16_t lines = -1;
  s.then([&] { s.key(VK_RETURN); });
  s.then([&] {
    ChangeCard();
    // Open would ask about a changed card first, and the typed name would go to that prompt.
    sys.cardChanged = 0;
    Command(IDM_FILE_OPEN);
  });
  s.then([&] { s.type("fifo"); });
  s.then([&] { s.key(VK_RETURN); });
  s.then([&] { s.key(VK_RETURN); });  // the message
  s.then([&] {
    lines = sys.textObjectCount;
    // Gives the card the FIFO's name, so that Save goes straight to it without a dialog.
    lstrcpy(cardFilename, "fifo.vmd");
    untitled = 0;
    sys.cardChanged = 1;
    Command(IDM_FILE_SAVE);
  });
  s.then([&] { s.key(VK_RETURN); });  // the message
  s.then([&] {
    sys.cardChanged = 0;
    s.menuKeys("FX");
  });
  EXPECT_EQ(s.runProgram(WinMain), 0);
  EXPECT_EQ(BoxTexts(s),
            (std::vector<std::string>{"Error 5 opening fifo.vmd.", "Cannot write to fifo.vmd."}));
  EXPECT_EQ(lines, 1);
  struct stat st;
  // lstat only reads the entry and does not open it, so the check cannot block on the FIFO.
  ASSERT_EQ(lstat("fifo.vmd", &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "Save leaves the FIFO as it was";
}

// A card another writer made with a turned, oversized font opens with its lines,
// and Open says once that its fonts were adjusted.
TEST(FileOpen, ACardWithAnUnusualFontOpensAndSaysSo) {
  Session s;
  EnterWorkDir(s);
  int16_t lines = -1;
  std::string title, text;
  s.then([&] { s.key(VK_RETURN); });
  s.then([&] {
    FreshCard();
    ChangeCard();
    EditTextObject(hWndMain, -1, "World", 1, 0);
    lstrcpy(cardFilename, "odd.vmd");
    untitled = 0;
    ASSERT_EQ(SaveCard(hWndMain), IDYES);
    // The first line's font turned by 90 degrees and 200 points high.
    std::fstream f("odd.vmd", std::ios::in | std::ios::out | std::ios::binary);
    const char height[2] = {static_cast<char>(0xA0), static_cast<char>(0xF0)};  // -4000
    const char turned[2] = {static_cast<char>(0x84), 0x03};                     // 900
    f.seekp(35 + 95);
    f.write(height, 2);
    f.seekp(35 + 99);
    f.write(turned, 2);
    f.close();
    FreshCard();
    Command(IDM_FILE_OPEN);
  });
  s.then([&] { s.type("odd"); });
  s.then([&] { s.key(VK_RETURN); });
  s.then([&] { s.key(VK_RETURN); });  // the message
  s.then([&] {
    lines = sys.textObjectCount;
    title = s.windowText(hWndMain);
    text = cardText[1].text;
    s.menuKeys("FX");
  });
  EXPECT_EQ(s.runProgram(WinMain), 0);
  EXPECT_EQ(BoxTexts(s),
            (std::vector<std::string>{"odd.vmd: fonts the program does not offer (turned, stretched or "
                                      "over 127 points) were adjusted."}));
  EXPECT_EQ(lines, 2);
  EXPECT_EQ(text, "World");
  EXPECT_EQ(title, "Vellumate - (odd.vmd)");
}

// A typed name loses what follows the first dot of its own name, but a folder of the
// path keeps its dots: the card is saved where the user said.
TEST(SaveAs, TheExtensionReplacesOnlyWhatFollowsTheFileNamesFirstDot) {
  struct Case {
    const char* typed;
    const char* saved;
  };
  const Case cases[] = {
      {"card1", "card1.vmd"},
      {"card1.txt.bak", "card1.vmd"},
      {"my.cards/x", "my.cards/x.vmd"},
      {"my.cards/x.v2", "my.cards/x.vmd"},
      {"../cards/x", "../cards/x.vmd"},
      {"./x.txt", "./x.vmd"},
      {"/home/u/.hidden/card", "/home/u/.hidden/card.vmd"},
  };
  for (const Case& c : cases) {
    char name[128];
    lstrcpy(name, c.typed);
    AddExt(name, ".vmd");
    EXPECT_STREQ(name, c.saved) << "case " << c.typed;
  }
}
