// cmdline_test.cpp - VELLUMAT's command line: how it is split and read, a card file
// opened at start-up, and a print from the command line, each run through WinMain.
#include "shell/cmdline.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "canvas/paint.h"
#include "files/save.h"
#include "gdi/objects.h"
#include "print/print.h"
#include "resources/vellumat_res.h"
#include "shell/internal.h"
#include "shell/state.h"
#include "shell/vellumat.h"
#include "testing/harness.h"
#include "testing/recording_driver.h"
#include "text/text.h"

namespace fs = std::filesystem;
using platform::testing::Session;

namespace {

// The command line WinMain gets in runProgram.
char gCmdLine[2048];

// Takes WinMain's parameter list so that runProgram can start it, but drops the command line it is
// handed and passes gCmdLine, the one runVellumat has just filled.
int RunWithCmdLine(HINSTANCE hInstance, HINSTANCE hPrev, LPSTR, int16_t nCmdShow) {
  return WinMain(hInstance, hPrev, gCmdLine, nCmdShow);
}

// Runs WinMain to its end with the given line and returns its exit code. strncpy stops one byte
// short of the buffer and fills the rest with zeros, so nothing of an earlier, longer line is left
// and the last byte stays zero. A line over 2047 bytes is cut without notice, so test paths have
// to stay below that.
int runVellumat(Session& s, const std::string& line) {
  std::strncpy(gCmdLine, line.c_str(), sizeof(gCmdLine) - 1);
  return s.runProgram(RunWithCmdLine);
}

// A card file as the program writes it: the header and the text records.
void writeCard(const fs::path& path, int16_t cardType, const std::vector<tagCARDTEXT>& lines,
               int16_t version = FILE_VERSION) {
  // The header starts zeroed so that bytes not set below are the same in each file written. Header
  // and records go out as they lie in memory, so the file's layout is that of the two structs.
  tFILEHEADER header = {};
  std::strcpy(header.text, "Vellumate v2.10 Data File");
  header.eofChar = 0x26;
  header.fileVersion = version;
  header.cardType = cardType;
  // The count is taken from the list itself, so it agrees with the number of records that follow.
  // Zero lines give a header alone.
  header.textObjectCount = static_cast<int16_t>(lines.size());
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(&header), sizeof(header));
  for (const tagCARDTEXT& t : lines) out.write(reinterpret_cast<const char*>(&t), sizeof(t));
}

// A line of the given kind at the card's top left, in 12-point DejaVu Sans.
tagCARDTEXT cardLine(int16_t type, const char* text, int16_t left = 100) {
  tagCARDTEXT t = {};
  t.type = type;
  std::strcpy(t.text, text);
  t.textRectLP = {left, -100, static_cast<int16_t>(left + 1000), -400};
  t.textBaseLP = {left, -340};
  t.logFont.lfHeight = -240;
  t.logFont.lfWeight = 400;
  std::strcpy(t.logFont.lfFaceName, "DejaVu Sans");
  t.fontSize = 249;
  t.autoNumVal = 1;
  t.autoNumInc = 1;
  return t;
}

// Installs the recorder and makes it the default printer through the device entry in win.ini, in
// the usual form of name, driver and port. The tests call it once a Session exists and before
// WinMain runs. The page comes to 1152 / 144 = 8 by 1512 / 144 = 10.5 inches. The recorder is
// returned so that a test can set failures beforehand and read the calls afterwards.
platform::testing::RecordingPrinter& useRecorder() {
  platform::testing::RecordingPrinter& rec = platform::testing::installRecordingDriver();
  rec.resolution = 144;
  rec.pageWidth = 1152;
  rec.pageHeight = 1512;
  WriteProfileString("windows", "device", "Proof,RECORD,LPT1:");
  return rec;
}

// Keeps the recorder's order. Searching backwards from position 0 can match only at the start, so
// a call that has the prefix further on is not counted.
std::vector<std::string> callsStartingWith(const platform::testing::RecordingPrinter& rec,
                                           const char* prefix) {
  std::vector<std::string> out;
  for (const std::string& c : rec.calls)
    if (c.rfind(prefix, 0) == 0) out.push_back(c);
  return out;
}

}  // namespace

// Backslashes halve only in front of a quote, and an odd one left over makes that quote a plain
// character. Without the C++ escapes, four backslashes before a closing quote give two, three
// before an inner quote give one backslash and the quote, while the two in the middle of a word
// both stay. A pair of quotes with nothing inside is one empty argument, not none.
TEST(CommandLine, SplitsArgumentsAsTheLayerQuotesThem) {
  struct Case {
    const char* line;
    std::vector<std::string> args;
  } cases[] = {
      {"", {}},
      {"  card.vmd  ", {"card.vmd"}},
      {"--print\tcard.vmd --final 3", {"--print", "card.vmd", "--final", "3"}},
      {"\"my card.vmd\" x", {"my card.vmd", "x"}},
      {"\"\"", {""}},
      {"\"say \\\"hi\\\"\"", {"say \"hi\""}},
      {"a\\\\b \"c\\\\\\\\\"", {"a\\\\b", "c\\\\"}},  // backslashes count only before a quote
      {"\"a\\\\\\\"b\"", {"a\\\"b"}},
      {"--device=\"Office,CUPS,office queue\"", {"--device=Office,CUPS,office queue"}},
  };
  for (const Case& c : cases) {
    char buffer[256];
    LPSTR argv[8];
    int16_t argc = nSplitCommandLine(c.line, buffer, sizeof(buffer), argv, 8);
    // A refusal returns -1, which would make a range that ends before it begins. Raised to 0, it
    // gives an empty list that can be compared like the others.
    std::vector<std::string> got(argv, argv + std::max<int16_t>(argc, 0));
    EXPECT_EQ(got, c.args) << "case [" << c.line << "]";
  }

  // The two limits are tried apart. "a b c" needs only six bytes with its terminator but has three
  // arguments for two slots; "abcdefghij" is a single argument whose ten letters do not fit in
  // eight bytes.
  char small[8];
  LPSTR argv[2];
  EXPECT_EQ(nSplitCommandLine("a b c", small, sizeof(small), argv, 2), -1) << "more arguments than room";
  EXPECT_EQ(nSplitCommandLine("abcdefghij", small, sizeof(small), argv, 2), -1) << "more text than room";
}

// Two kinds of mistake are told apart by exit code. A line of the wrong form, such as an unknown
// option, a missing value or a second file, gives 2; a value or combination that is refused gives
// 1. Copies have to fit in an int16_t, so 32768 is the first number too large. "--version --bogus"
// still gives 0, as the first option ends the reading before the second is judged.
TEST(CommandLine, ReadsEveryFormAndRefusesMistakes) {
  struct Case {
    const char* line;
    int16_t action;
    int16_t exitCode;  // for CMDLINE_EXIT
    int16_t printMode = PRINT_FINAL;
    int16_t copies = 1;
    const char* file = "";
    const char* device = "";
    const char* output = "";
    const char* autoText = "";
  } cases[] = {
      {"", CMDLINE_RUN, 0, PRINT_FINAL, 1, "", "", "", ""},
      {"card.vmd", CMDLINE_OPEN, 0, PRINT_FINAL, 1, "card.vmd", "", "", ""},
      {"-- --odd.vmd", CMDLINE_OPEN, 0, PRINT_FINAL, 1, "--odd.vmd", "", "", ""},
      {"--print c.vmd", CMDLINE_PRINT, 0, PRINT_FINAL, 1, "c.vmd", "", "", ""},
      {"--print c.vmd --sample", CMDLINE_PRINT, 0, PRINT_SAMPLE, 1, "c.vmd", "", "", ""},
      {"--foil --print c.vmd", CMDLINE_PRINT, 0, PRINT_FOIL, 1, "c.vmd", "", "", ""},
      {"--print c.vmd --final=250 --output o.pdf --autotext n.txt --device \"P,PDF,x.pdf\"", CMDLINE_PRINT, 0,
       PRINT_FINAL, 250, "c.vmd", "P,PDF,x.pdf", "o.pdf", "n.txt"},
      {"--help", CMDLINE_EXIT, 0},
      {"--version --bogus", CMDLINE_EXIT, 0},
      {"--bogus", CMDLINE_EXIT, 2},
      {"-x card.vmd", CMDLINE_EXIT, 2},
      {"--print", CMDLINE_EXIT, 2},
      {"--print c.vmd --final", CMDLINE_EXIT, 2},
      {"a.vmd b.vmd", CMDLINE_EXIT, 2},
      {"--help=yes", CMDLINE_EXIT, 2},
      {"--print c.vmd --final 0", CMDLINE_EXIT, 1},
      {"--print c.vmd --final 32768", CMDLINE_EXIT, 1},
      {"--print c.vmd --final 3x", CMDLINE_EXIT, 1},
      {"--print c.vmd --sample --foil", CMDLINE_EXIT, 1},
      {"--print c.vmd --device PDF", CMDLINE_EXIT, 1},
      {"--print c.vmd --device ,PDF,x", CMDLINE_EXIT, 1},
      {"--print c.vmd --output=", CMDLINE_EXIT, 1},
      {"card.vmd --output o.pdf", CMDLINE_EXIT, 1},  // print options need --print
  };
  for (const Case& c : cases) {
    // Google Test allows one capture of a stream at a time, so both are ended straight after the
    // call, before any check or continue can leave the loop body.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // The result is left in the global Cmdline, and the cases share one process, so each call has
    // to start again from the defaults. The --foil case follows the --sample case, and the two
    // modes in one line are refused, so a mode left over from the call before would show.
    int16_t action = ParseCommandLine(c.line);
    std::string out = testing::internal::GetCapturedStdout();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(action, c.action) << "case [" << c.line << "]: " << err;
    // After a wrong action the fields checked below belong to some other outcome and would only
    // add misleading failures.
    if (action != c.action) continue;
    if (action == CMDLINE_EXIT) {
      EXPECT_EQ(Cmdline.exitCode, c.exitCode) << "case [" << c.line << "]";
      if (c.exitCode == 0) {
        EXPECT_NE(out, "") << "case [" << c.line << "]";
      } else if (c.exitCode == 1) {
        // Counting newlines holds the report to exactly one line, whatever its wording. Code 2 is
        // held to the usage text instead.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1)
            << "case [" << c.line << "]: one line: " << err;
      } else {
        EXPECT_NE(err.find("Usage: VELLUMAT"), std::string::npos) << "case [" << c.line << "]: " << err;
      }
      continue;
    }
    // A line that is accepted prints nothing on either stream, so a later print job has stderr to
    // itself.
    EXPECT_EQ(out + err, "") << "case [" << c.line << "]";
    EXPECT_EQ(Cmdline.printMode, c.printMode) << "case [" << c.line << "]";
    EXPECT_EQ(Cmdline.copies, c.copies) << "case [" << c.line << "]";
    EXPECT_STREQ(Cmdline.cardFile, c.file) << "case [" << c.line << "]";
    EXPECT_STREQ(Cmdline.device, c.device) << "case [" << c.line << "]";
    EXPECT_STREQ(Cmdline.output, c.output) << "case [" << c.line << "]";
    EXPECT_STREQ(Cmdline.autoTextFile, c.autoText) << "case [" << c.line << "]";
  }
}

TEST(CommandLine, HelpAndVersionSayWhatTheyShould) {
  testing::internal::CaptureStdout();
  ParseCommandLine("--help");
  std::string help = testing::internal::GetCapturedStdout();
  for (const char* part : {"Usage: VELLUMAT [FILE.vmd]", "--print FILE.vmd", "--final N", "--autotext FILE",
                           "--device \"NAME,DRIVER,PORT\"", "--output OUT.pdf", "Exit status", "win.ini"})
    EXPECT_NE(help.find(part), std::string::npos) << part << " in:\n" << help;
  testing::internal::CaptureStdout();
  ParseCommandLine("--version");
  std::string version = testing::internal::GetCapturedStdout();
  // VELLUMAT_VERSION has to be a string literal, since it is joined to its neighbours by the
  // compiler. The match is tied to the start of the output, while the layer's version and the Qt 6
  // minor version are left open, so an update of either does not break the test.
  EXPECT_EQ(version.rfind("VELLUMAT (Vellumate) " VELLUMAT_VERSION "\nwin16 layer ", 0), 0u) << version;
  EXPECT_NE(version.find(" on Qt 6."), std::string::npos) << version;
}

TEST(CommandLine, OnlyTheChooserAndAnOpenedCardNeedADesktop) {
  struct Case {
    const char* line;
    BOOL needs;
  } cases[] = {{"", TRUE},        {"card.vmd", TRUE},   {"--print card.vmd", FALSE},
               {"--help", FALSE}, {"--version", FALSE}, {"--bogus", FALSE}};
  for (const Case& c : cases) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // The question is put about a raw line, apart from any run. A bad line such as "--bogus"
    // answers FALSE like --help, because it ends before a window is needed, and the complaint
    // about it is left to the real parse.
    BOOL needs = WinCmdLineNeedsDesktop(c.line);
    std::string said = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    EXPECT_EQ(needs, c.needs) << "case [" << c.line << "]";
    EXPECT_EQ(said, "") << "case [" << c.line << "]: it asks without a word";
  }
}

TEST(CommandLine, HelpAndMistakesEndBeforeAnyWindow) {
  Session s;
  testing::internal::CaptureStderr();
  // The 2 that the parser test finds in Cmdline.exitCode for this same line must come back as
  // WinMain's return value.
  EXPECT_EQ(runVellumat(s, "--bogus"), 2);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(s.counters().windows, 0);
  EXPECT_EQ(hWndMain, 0);
}

// A card named on the command line opens with its own type and name, and no chooser.
TEST(OpenAtStart, TheCardOpensInItsFolderWithItsTypeAndName) {
  Session s;
  useRecorder();
  fs::path dir = fs::path(s.tempDir()) / "my cards";
  fs::create_directories(dir);
  writeCard(dir / "party invite.vmd", CARD_INVITATION, {cardLine(TEXT_PLAIN, "Come along")});
  std::string title, folder;
  // The -1 values stay if the step below never runs, so the check for one text object then fails
  // instead of passing on a leftover.
  int16_t type = -1, count = -1;
  BOOL visible = FALSE;
  // The step runs while WinMain is still in its message loop. It copies out what is checked later,
  // since the window exists only during the run, and then posts WM_CLOSE, without which
  // runVellumat would not return.
  s.then([&] {
    title = s.windowText(hWndMain);
    type = sys.cardType;
    count = sys.textObjectCount;
    visible = IsWindowVisible(hWndMain) && GetActiveWindow() == hWndMain;
    folder = fs::current_path().string();
    PostMessage(hWndMain, WM_CLOSE, 0, 0);
  });
  // Both the folder and the file name contain a space, so the path is quoted; without quotes it
  // would split into several arguments and be refused.
  EXPECT_EQ(runVellumat(s, "\"" + (dir / "party invite.vmd").string() + "\""), 0);
  EXPECT_EQ(title, "Vellumate - (party invite.vmd)");
  EXPECT_EQ(type, CARD_INVITATION);
  EXPECT_EQ(count, 1);
  EXPECT_TRUE(visible) << "the main window is up, not the chooser";
  // The current directory is reported with symbolic links resolved, so the expected folder is put
  // through canonical to match even where the temporary directory is reached by a link.
  EXPECT_EQ(fs::path(folder), fs::canonical(dir)) << "Open and Save start in the card's folder";
  EXPECT_TRUE(s.records().messageBoxes.empty());
  EXPECT_EQ(s.counters().hooks, 0);
}

// A card that cannot be opened or read shows File > Open's message, then the
// chooser. One run of WinMain per process: each case is its own test.
// The message names the card in the program's characters: shownName in place of
// fileName, whose bytes are the file system's.
void expectReportThenChooser(const char* content, const char* message, bool escape,
                             const char* fileName = "cut.vmd", const char* shownName = "cut.vmd") {
  Session s;
  useRecorder();
  fs::path card = fs::path(s.tempDir()) / fileName;
  // With null content no file is made, which is the missing-file case. Otherwise the temporary
  // stream closes at the end of this statement, so the content is on disk before the program opens
  // it.
  if (content != nullptr) std::ofstream(card) << content;
  std::string expected = message;
  // A message with %s expects the full path, spelled with shownName; the read error has no %s and
  // is compared as it stands, with the bare file name.
  if (expected.find("%s") != std::string::npos)
    expected.replace(expected.find("%s"), 2, (fs::path(s.tempDir()) / shownName).string());
  std::string shown, title;
  bool chooserUp = false;
  // Steps run in the order they are queued, one for each thing the program waits on: the message
  // box, the chooser, then the main window. Changing the order would send a key to the wrong
  // window.
  s.then([&] { s.key(VK_RETURN); });  // the message box
  s.then([&] {
    if (!s.records().messageBoxes.empty()) shown = s.records().messageBoxes[0].text;
    // The chooser is recognised indirectly: some window is active, it is not the main one, and the
    // main one is not visible.
    chooserUp = GetActiveWindow() != 0 && GetActiveWindow() != hWndMain && !IsWindowVisible(hWndMain);
    s.key(escape ? VK_ESCAPE : VK_RETURN);  // the chooser
  });
  // Enter in the chooser goes on to an untitled card, whose window must then be closed. Esc ends
  // the program, so a third step would have no window to work on.
  if (!escape)
    s.then([&] {
      title = s.windowText(hWndMain);
      PostMessage(hWndMain, WM_CLOSE, 0, 0);
    });
  // The path goes in without quotes, so neither the temporary directory nor fileName may contain a
  // space. The exit code is 0 even though the card failed to open, as the user was told and
  // carried on from the chooser.
  EXPECT_EQ(runVellumat(s, card.string()), 0);
  EXPECT_EQ(shown, expected);
  EXPECT_TRUE(chooserUp) << "the chooser follows the message, the main window still hidden";
  if (escape) {
    EXPECT_EQ(hWndMain, 0);
  } else {
    EXPECT_EQ(title, "Vellumate - (Untitled)");
  }
  EXPECT_EQ(s.counters().hooks, 0);
  EXPECT_EQ(s.counters().procInstances, 0);
}

TEST(OpenAtStart, AMissingFileIsReportedAndTheChooserFollows) {
  expectReportThenChooser(nullptr, "Error 2 opening %s.", false);
}

// Both names spell the same letters: the file's in UTF-8 with two bytes for each accented one, the
// message's in the single-byte Windows set, where \374 and \337 stand for them.
TEST(OpenAtStart, AMissingFileIsNamedInItsOwnLettersAndTheChooserFollows) {
  expectReportThenChooser(nullptr, "Error 2 opening %s.", false, "Gr\303\274\303\237e.vmd",
                          "Gr\374\337e.vmd");
}

// The file holds the header's opening text and nothing after it, so the read runs out inside the
// header, before any text record.
TEST(OpenAtStart, AFileCutShortIsReportedAndTheChooserFollows) {
  expectReportThenChooser("Vellumate v2.10 Data File", "cut.vmd: File read error", false);
}

TEST(OpenAtStart, EscInTheChooserAfterABadFileEndsTheProgram) {
  expectReportThenChooser("Vellumate v2.10 Data File", "cut.vmd: File read error", true);
}

// A name longer than any message holds is cut short in the message, not written past it.
TEST(OpenAtStart, AVeryLongNameIsCutShortInItsMessage) {
  Session s;
  useRecorder();
  // A folder name of 900 letters makes the message longer than its buffer, while the whole line
  // still fits in gCmdLine. The folder does not exist, so the error is 3, path not found, and not
  // the 2 of a missing file.
  std::string card = s.tempDir() + "/" + std::string(900, 'd') + "/x.vmd";
  std::string shown;
  s.then([&] {
    if (!s.records().messageBoxes.empty()) shown = s.records().messageBoxes[0].text;
    s.key(VK_RETURN);  // the message box
  });
  s.then([&] {
    // Read again here, so the text is found whether the box is recorded when it opens or when it
    // closes.
    if (!s.records().messageBoxes.empty()) shown = s.records().messageBoxes[0].text;
    s.key(VK_ESCAPE);  // the chooser
  });
  EXPECT_EQ(runVellumat(s, card), 0);
  EXPECT_EQ(shown.rfind("Error ", 0), 0u) << shown;
  // One byte of the buffer goes to the terminator, so the text must fill exactly SCRATCH_SIZE - 1
  // characters. The cut falls within the path, and the full stop that normally ends this message
  // is lost with it.
  EXPECT_EQ(shown.size(), size_t(SCRATCH_SIZE - 1));
  EXPECT_EQ(shown, ("Error 3 opening " + card).substr(0, SCRATCH_SIZE - 1));
}

// --print runs the Print dialog's job unattended: no dialog, no paper prompt, the
// progress on stderr, numbers counting on through every sheet.
TEST(PrintFromCommandLine, PrintsEverySheetWithoutAWindow) {
  Session s;
  platform::testing::RecordingPrinter& rec = useRecorder();
  fs::path card = fs::path(s.tempDir()) / "tickets.vmd";
  writeCard(card, CARD_BUSINESS, {cardLine(TEXT_AUTO_NUMBER, "###")});
  testing::internal::CaptureStderr();
  int code = runVellumat(s, "--print " + card.string() + " --final 3");
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, 0) << err;
  EXPECT_EQ(err, "tickets.vmd: Page 1 of 3\ntickets.vmd: Page 2 of 3\ntickets.vmd: Page 3 of 3\n");
  EXPECT_EQ(callsStartingWith(rec, "NEWFRAME").size(), 3u);
  // This has to stop the test, because back() on an empty list is undefined.
  ASSERT_FALSE(rec.calls.empty());
  EXPECT_EQ(rec.calls.back(), "ENDDOC");
  // Three sheets of ten business cards make 30 texts. cardLine starts the number at 1 with a step
  // of 1, so entry 0 reads "1" and entry 29 reads "30", with no padding in spite of the three #
  // signs. A count that began again on the second sheet would fail at entry 10.
  ASSERT_EQ(rec.texts.size(), 30u);
  for (size_t i = 0; i < rec.texts.size(); ++i) EXPECT_EQ(rec.texts[i].text, std::to_string(i + 1));
  EXPECT_TRUE(s.records().messageBoxes.empty()) << s.records().messageBoxes[0].text;
  EXPECT_EQ(s.counters().windows, 0);
  EXPECT_EQ(s.counters().hooks, 0);
  EXPECT_EQ(s.counters().dcs, 0);
  EXPECT_EQ(s.counters().procInstances, 0);
}

TEST(PrintFromCommandLine, MissingAutoTextElementsPrintEmptyAndAreReported) {
  Session s;
  platform::testing::RecordingPrinter& rec = useRecorder();
  fs::path card = fs::path(s.tempDir()) / "badges.vmd";
  fs::path names = fs::path(s.tempDir()) / "names.txt";
  writeCard(card, CARD_BUSINESS, {cardLine(TEXT_AUTO_TEXT, "<name>")});
  // Three elements for the ten cards of a single sheet. The quoted one holds a space and must
  // arrive whole and without its quotes. Running short is only a warning, so the exit code stays
  // 0.
  std::ofstream(names) << "Ann,Bob,\"Cy Young\"\n";
  testing::internal::CaptureStderr();
  int code = runVellumat(s, "--print " + card.string() + " --autotext " + names.string());
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, 0) << err;
  EXPECT_NE(err.find("VELLUMAT: warning: Not enough text elements to fill all cards."), std::string::npos)
      << err;
  ASSERT_EQ(rec.texts.size(), 3u) << "seven of the ten cards print the line empty";
  EXPECT_EQ(rec.texts[2].text, "Cy Young");
  EXPECT_TRUE(s.records().messageBoxes.empty());
}

// Every failure is one line on stderr and exit code 1; nothing is asked.
struct Failure {
  const char* name;
  const char* args;              // after "--print CARD"
  const char* said;              // the line on stderr, after "VELLUMAT: "
  bool refuseContexts;           // the printer gives no context
  int startDocResult;            // of the recorder
  int failNewFrameAt;            // of the recorder
  const char* failureText = "";  // the recorder's words for a failure, in the program's characters
};

void expectFailure(const Failure& f, int16_t version = FILE_VERSION) {
  Session s;
  platform::testing::RecordingPrinter& rec = useRecorder();
  // The failures are set after useRecorder has installed the recorder and before the program runs,
  // since the print job meets them on its way.
  rec.refuseContexts = f.refuseContexts;
  rec.startDocResult = f.startDocResult;
  rec.failNewFrameAt = f.failNewFrameAt;
  rec.failureText = f.failureText;
  fs::path card = fs::path(s.tempDir()) / "c.vmd";
  writeCard(card, CARD_BUSINESS, {cardLine(TEXT_AUTO_TEXT, "x")}, version);
  fs::path names = fs::path(s.tempDir()) / "names.txt";
  // Thirty elements, 26 letters and four more, fill three sheets of ten cards, so the job with
  // --final 3 does not run short and its last line is the failure under test.
  std::ofstream(names) << "a,b,c,d,e,f,g,h,i,j,k,l,m,n,o,p,q,r,s,t,u,v,w,x,y,z,a,b,c,d\n";
  std::string line = "--print " + card.string() + " " + f.args;
  // NAMES in the arguments stands for the real path, which is known only now. The loop ends when
  // no NAMES is left, so the path itself must not contain that word in capitals.
  for (size_t at; (at = line.find("NAMES")) != std::string::npos;) line.replace(at, 5, names.string());
  testing::internal::CaptureStderr();
  int code = runVellumat(s, line);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, 1) << err;
  // Progress lines may come before the failure, so only the last line is compared. The search
  // starts before the final newline: in "a\nb\n" it begins at index 2 and finds the newline at 1,
  // leaving "b\n". With a single line nothing is found and the text is taken from the start.
  size_t lastLine = err.rfind('\n', err.size() - 2);
  std::string last = err.substr(lastLine == std::string::npos ? 0 : lastLine + 1);
  std::string said = f.said;
  if (said.find("%s") != std::string::npos) said.replace(said.find("%s"), 2, card.string());
  if (said.find("NAMES") != std::string::npos) said.replace(said.find("NAMES"), 5, names.string());
  EXPECT_EQ(last, "VELLUMAT: " + said + "\n") << err;
  EXPECT_TRUE(s.records().messageBoxes.empty()) << "nothing is asked";
  EXPECT_EQ(s.counters().windows, 0);
  EXPECT_EQ(s.counters().dcs, 0);
}

TEST(PrintFromCommandLine, AMissingCardFails) {
  Session s;
  useRecorder();
  std::string card = s.tempDir() + "/nosuch.vmd";
  testing::internal::CaptureStderr();
  EXPECT_EQ(runVellumat(s, "--print " + card), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "VELLUMAT: Error 2 opening " + card + ".\n");
  EXPECT_EQ(s.counters().windows, 0);
}

TEST(PrintFromCommandLine, ACardOfAnotherVersionFails) {
  // Only the version number in the header differs; its opening text is the usual one, so the
  // refusal must rest on the number. The empty arguments leave a space at the end of the line,
  // which the splitter drops.
  expectFailure({"version", "", "%s: Incorrect file version", false, 1, 0}, 209);
}

TEST(PrintFromCommandLine, APrinterThatCannotBeOpenedFails) {
  // The message quotes the whole device entry that useRecorder wrote to win.ini, as no --device is
  // given.
  expectFailure({"printer", "--autotext NAMES", "Cannot Access Printer \"Proof,RECORD,LPT1:\"", true, 1, 0});
}

TEST(PrintFromCommandLine, AMissingAutoTextFileFails) {
  // NAMES.gone becomes the real path with .gone added, a file that was never written. The same
  // replacement is made in the expected message.
  expectFailure({"autotext", "--autotext NAMES.gone", "Error 2 opening NAMES.gone.", false, 1, 0});
}

TEST(PrintFromCommandLine, ADocumentThatCannotStartFails) {
  // The recorder gives no words of its own here, so the general message is expected; the next test
  // has the same -1 with words, and those take its place.
  expectFailure({"startdoc", "--autotext NAMES", "Print failed!!", false, -1, 0});
}

// The driver's words name a printer beyond ASCII; stderr spells them as the system does.
TEST(PrintFromCommandLine, TheDriversWordsAreToldInTheSystemsLetters) {
  expectFailure({"words", "--autotext NAMES", "The printer B\303\274ro is paused.", false, -1, 0,
                 "The printer B\374ro is paused."});
}

TEST(PrintFromCommandLine, APageThatCannotBeEndedFails) {
  // Here the document does start, and the failure comes only when a page is ended, so the job has
  // to give up its printer context midway; expectFailure checks that none is left.
  expectFailure({"newframe", "--final 3 --autotext NAMES", "Print failed!!", false, 1, 2});
}

// --device names the printer for this run; win.ini keeps its own.
TEST(PrintFromCommandLine, DeviceOverridesWinIniForThisRunOnly) {
  Session s;
  platform::testing::RecordingPrinter& rec = useRecorder();
  fs::path card = fs::path(s.tempDir()) / "c.vmd";
  writeCard(card, CARD_INVITATION, {cardLine(TEXT_PLAIN, "Hello")});
  testing::internal::CaptureStderr();
  // The driver is still RECORD, so the job reaches the same recorder, and only the name and port
  // show which entry was used.
  int code = runVellumat(s, "--print " + card.string() + " --sample --device \"Other,RECORD,COM2:\"");
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, 0) << err;
  ASSERT_FALSE(rec.contexts.empty());
  EXPECT_EQ(rec.contexts.back().device, "Other");
  EXPECT_EQ(rec.contexts.back().port, "COM2:");
  char device[80];
  // Read back after the run, so an override written to win.ini instead of being kept in memory
  // would be seen here.
  GetProfileString("windows", "device", "", device, sizeof(device));
  EXPECT_STREQ(device, "Proof,RECORD,LPT1:");
  EXPECT_EQ(callsStartingWith(rec, "LINE ").size(), 4u) << "the sample's outline";
  EXPECT_EQ(rec.texts.size(), 1u);
}

// A box that some part of the program shows during a print from the command line is
// not waited for: its text goes to stderr. Here the text line's font cannot be made,
// and the assertion ends the program as it always does.
void printWithoutFonts() {
  Session s;
  useRecorder();
  fs::path card = fs::path(s.tempDir()) / "c.vmd";
  writeCard(card, CARD_BUSINESS, {cardLine(TEXT_PLAIN, "Hello")});
  // Set last, once the card is written. Nothing puts it back, because the program ends inside
  // runVellumat, so this function must run only in the child process of a death test.
  platform::gdi::setFontsRefused(true);
  runVellumat(s, "--print " + card.string());
}

TEST(PrintFromCommandLineDeathTest, ABoxIsToldOnStderrAndNotWaitedFor) {
  // In this style the child starts the test program afresh and runs only this test, instead of
  // going on from a fork of a process that may already have threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The exit code and stderr of the child are checked together. The line number is left open, so
  // edits to print.cpp do not break the test.
  EXPECT_EXIT(printWithoutFonts(), ::testing::ExitedWithCode(1),
              "VELLUMAT: Expression hFont != NULL, File print.cpp, Line [0-9]+");
}
