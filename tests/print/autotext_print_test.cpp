// autotext_print_test.cpp - auto-text lines printed for real through WinMain: the
// file chosen with Edit > Auto text file, the count of elements before a job and
// its question, the elements card by card across the sheets, a file that cannot be
// had or goes away during the job, and a job after a job. What each place printed
// is read from the recording printer's text calls; the printer draws at 144 dots
// per inch, so one device pixel is 10 twips.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "canvas/paint.h"
#include "files/save.h"
#include "print/internal.h"
#include "print/print.h"
#include "print/progress.h"
#include "resources/vellumat_res.h"
#include "shell/state.h"
#include "shell/vellumat.h"
#include "testing/harness.h"
#include "testing/recording_driver.h"
#include "tests/print/job_fixture.h"
#include "text/autotext.h"
#include "text/text.h"

using platform::testing::RecordingPrinter;
using platform::testing::Session;
using printjob::boxTexts;
using printjob::placeOf;
using printjob::run;
using printjob::useRecorder;
using printjob::whatIsUp;

namespace {

const char kTooFew[] = "Not enough text elements to fill all cards. Continue?";

// The elements "Card 1" to "Card n", one a line ended by CR LF, in the session's
// folder, which is made the current one: the Open dialog lists it.
std::string writeElements(Session& s, const char* name, int n) {
  EXPECT_EQ(chdir(s.tempDir().c_str()), 0);
  std::string path = s.tempDir() + "/" + name;
  std::ofstream out(path, std::ios::binary);
  for (int i = 1; i <= n; i++) out << "Card " << i << "\r\n";
  return path;
}

// The card as a user makes it: the start-up chooser's business card, emptied with
// File > New (a later session of the same test would otherwise start with the lines
// of the one before), a plain line, and `autoLines` lines from Edit > Auto text.
void makeCard(Session& s, int autoLines) {
  s.then([&s] { s.key(VK_RETURN); });
  s.then([&s] { s.menuKeys("FN"); });
  s.then([] { EditTextObject(hWndMain, -1, "Ann", 1, 0); });
  for (int i = 0; i < autoLines; i++) s.then([&s] { s.menuKeys("ET"); });
}

// Edit > Auto text file, the name typed into the Open dialog and OK.
void chooseAutoTextFile(Session& s, const char* name) {
  s.then([&s] { s.menuKeys("EF"); });
  s.then([&s, name] { s.type(name); });
  s.then([&s] { s.key(VK_RETURN); });
}

// A card with one auto-text line and names.txt of `elements` chosen for it.
void makeCardWithElements(Session& s, int elements) {
  makeCard(s, 1);
  writeElements(s, "names.txt", elements);
  chooseAutoTextFile(s, "names");
}

// The job as a user drives it: the Print dialog with a Copies text and a button,
// then the answers to the boxes and paper prompts, each recorded by what it met.
struct Job {
  Session& s;
  std::vector<std::string> seen;
  platform::Counters before{};
  platform::Counters after{};
  int16_t fileDuringJob = 0;  // the auto-text file's handle at the first paper prompt
  bool fileOpenAfter = false;
  HWND mainWindow = 0;

  explicit Job(Session& session) : s(session) {}

  void print(const char* copies, int button) {
    s.then([this] {
      before = s.counters();
      s.menuKeys("FP");
    });
    s.then([this, copies, button] {
      HWND hDlg = GetActiveWindow();
      seen.push_back(whatIsUp());
      SetDlgItemText(hDlg, IDC_PRREQ_COPIES, copies);
      s.click(GetDlgItem(hDlg, button), 4, 4);
    });
  }
  // Answers the next paper prompt (Return is Continue, Escape is Cancel Print),
  // after `meanwhile`, which runs while the prompt is up.
  void paper(int vk = VK_RETURN, std::function<void()> meanwhile = nullptr) {
    s.then([this, vk, meanwhile] {
      seen.push_back(whatIsUp());
      if (fileDuringJob == 0) fileDuringJob = hFile;
      if (meanwhile) meanwhile();
      s.key(vk);
    });
  }
  void answerBox(int vk) {
    s.then([this, vk] { s.key(vk); });
  }
  void exit() {
    s.then([this] {
      after = s.counters();
      mainWindow = hWndMain;
      fileOpenAfter = fileDuringJob != 0 && _llseek(fileDuringJob, 0, 1) != HFILE_ERROR;
      sys.cardChanged = 0;
      seen.push_back(whatIsUp());
      s.menuKeys("FX");
    });
  }
};

void expectNothingLeft(const Job& job, const std::string& what) {
  EXPECT_EQ(job.after.gdiObjects, job.before.gdiObjects) << what << ": fonts, brushes or bitmaps left";
  EXPECT_EQ(job.after.dcs, job.before.dcs) << what << ": a device context left";
  EXPECT_EQ(job.after.memoryBlocks, job.before.memoryBlocks) << what << ": a memory block left";
  EXPECT_EQ(job.after.procInstances, job.before.procInstances) << what << ": a procedure instance left";
  EXPECT_EQ(job.after.windows, job.before.windows) << what << ": a window left";
  EXPECT_FALSE(job.fileOpenAfter) << what << ": the auto-text file is still open";
  EXPECT_EQ(hFile, 0) << what;
  EXPECT_EQ(hBuff, 0) << what;
  EXPECT_EQ(hPrinterDC, 0) << what;
  EXPECT_EQ(hDlgPRABORT, 0) << what;
}

// The escapes of the job, in order, without the drawing between them.
std::string escapes(const RecordingPrinter& rec, size_t from = 0) {
  std::string out;
  for (size_t i = from; i < rec.calls.size(); i++) {
    const std::string& c = rec.calls[i];
    if (c.rfind("STARTDOC", 0) == 0 || c == "NEWFRAME" || c == "ENDDOC" || c == "ABORTDOC") {
      if (!out.empty()) out += ' ';
      out += c.rfind("STARTDOC", 0) == 0 ? "STARTDOC" : c;
    }
  }
  return out;
}

// Every text printed by the calls from `from` up to `to`, as "sheet/place: text" in
// printing order; the sheet counts from 1 in each job, the place is the business
// card place the text landed on.
std::vector<std::string> printedTexts(const RecordingPrinter& rec, size_t from = 0, size_t to = SIZE_MAX) {
  std::vector<std::string> out;
  for (const RecordingPrinter::Text& t : rec.texts) {
    if (t.call < from || t.call >= to) continue;
    int place = placeOf(t, busCardRects, BUS_CARDS_PER_SHEET);
    out.push_back(std::to_string(t.page) + "/" + std::to_string(place) + ": " + t.text);
  }
  return out;
}

// What `sheets` sheets of business cards print when card k (from 0) shows the
// plain line and then element k of `elements` (nothing once they run out).
std::vector<std::string> expectedTexts(int sheets, const std::vector<std::string>& elements) {
  std::vector<std::string> out;
  for (int card = 0; card < sheets * BUS_CARDS_PER_SHEET; card++) {
    std::string at = std::to_string(card / BUS_CARDS_PER_SHEET + 1) + "/" +
                     std::to_string(card % BUS_CARDS_PER_SHEET) + ": ";
    out.push_back(at + "Ann");
    if (card < static_cast<int>(elements.size()) && !elements[card].empty())
      out.push_back(at + elements[card]);
  }
  return out;
}

std::vector<std::string> cards(int first, int last) {
  std::vector<std::string> out;
  for (int i = first; i <= last; i++) out.push_back("Card " + std::to_string(i));
  return out;
}

}  // namespace

// The job is given up before a document is started: the user is told why, then
// "Print Aborted", and no context, block or file is left.
TEST(AutoTextPrint, AutoTextThatCannotBeHadAbandonsTheJobBeforeTheDocument) {
  struct Case {
    const char* name;
    int elements;  // in names.txt; -1 for no file chosen
    const char* copies;
    int answer;  // the key that answers the first box
    std::vector<std::string> boxes;
  } cases[] = {
      {"no file chosen", -1, "3", VK_RETURN, {"Error 2 opening *.txt.", "Print Aborted"}},
      {"too few elements, No", 25, "3", 'N', {kTooFew, "Print Aborted"}},
      {"too few elements, Cancel", 25, "3", VK_ESCAPE, {kTooFew, "Print Aborted"}},
      // 3300 sheets of 10 cards need 33000 elements: past what 16 bits hold.
      {"32999 elements for 33000 cards", 32999, "3300", 'N', {kTooFew, "Print Aborted"}},
  };
  for (const Case& c : cases) {
    Session s;
    RecordingPrinter& rec = useRecorder();
    Job job(s);
    makeCard(s, 1);
    if (c.elements >= 0) {
      writeElements(s, "names.txt", c.elements);
      chooseAutoTextFile(s, "names");
    }
    job.print(c.copies, IDC_PRREQ_FINAL);
    job.answerBox(c.answer);
    job.answerBox(VK_RETURN);  // Print Aborted
    job.exit();
    EXPECT_EQ(run(s), 0) << "case " << c.name;

    EXPECT_EQ(boxTexts(s), c.boxes) << "case " << c.name;
    for (const auto& b : s.records().messageBoxes) EXPECT_EQ(b.owner, job.mainWindow) << "case " << c.name;
    EXPECT_EQ(escapes(rec), "") << "case " << c.name << ": no document is started";
    EXPECT_TRUE(printedTexts(rec).empty()) << "case " << c.name;
    EXPECT_EQ(job.seen, (std::vector<std::string>{"print dialog", "main window"})) << "case " << c.name;
    expectNothingLeft(job, c.name);
  }
}

// A printer that cannot print (its queue paused) is told before the question about
// too few elements, which could only lead to that message; nothing is started.
TEST(AutoTextPrint, APrinterThatCannotPrintIsToldBeforeTheQuestion) {
  Session s;
  RecordingPrinter& rec = useRecorder();
  rec.troubleText = "The printer Proof is paused.";
  Job job(s);
  makeCardWithElements(s, 25);
  job.print("3", IDC_PRREQ_FINAL);
  job.answerBox(VK_RETURN);
  job.exit();
  EXPECT_EQ(run(s), 0);

  EXPECT_EQ(boxTexts(s), std::vector<std::string>{"The printer Proof is paused."});
  EXPECT_EQ(escapes(rec), "") << "no document is started";
  EXPECT_EQ(job.seen, (std::vector<std::string>{"print dialog", "main window"}));
  expectNothingLeft(job, "the refused job");
}

// 25 elements for 30 cards: after Yes the cards take them in printing order, place
// by place and sheet after sheet, and the last five print their auto-text line empty.
TEST(AutoTextPrint, TooFewElementsAndYesPrintsTheRestOfTheCardsWithTheLineEmpty) {
  Session s;
  RecordingPrinter& rec = useRecorder();
  Job job(s);
  makeCardWithElements(s, 25);
  job.print("3", IDC_PRREQ_FINAL);
  job.answerBox('Y');
  for (int sheet = 0; sheet < 3; sheet++) job.paper();
  job.exit();
  EXPECT_EQ(s.runProgram(WinMain), 0);

  EXPECT_EQ(std::string(textFilename), "names.txt");
  EXPECT_EQ(boxTexts(s), std::vector<std::string>{kTooFew});
  EXPECT_EQ(job.seen, (std::vector<std::string>{"print dialog", "paper prompt", "paper prompt",
                                                "paper prompt", "main window"}));
  EXPECT_EQ(escapes(rec), "STARTDOC NEWFRAME NEWFRAME NEWFRAME ENDDOC");
  EXPECT_EQ(printedTexts(rec), expectedTexts(3, cards(1, 25)));
  EXPECT_NE(job.fileDuringJob, 0) << "the file is open while the sheets print";
  expectNothingLeft(job, "the job");
}

// A card without auto-text lines never opens the auto-text file, whatever it names.
TEST(AutoTextPrint, ACardWithoutAutoTextLinesPrintsWithoutTheFile) {
  struct Case {
    const char* name;
    const char* choose;  // typed into Edit > Auto text file, or nullptr
  } cases[] = {
      {"no file chosen", nullptr},
      {"a file that does not exist", "absent"},
  };
  for (const Case& c : cases) {
    Session s;
    RecordingPrinter& rec = useRecorder();
    Job job(s);
    makeCard(s, 0);
    ASSERT_EQ(chdir(s.tempDir().c_str()), 0);
    if (c.choose != nullptr) chooseAutoTextFile(s, c.choose);
    job.print("1", IDC_PRREQ_FINAL);
    job.paper();
    job.exit();
    EXPECT_EQ(run(s), 0) << "case " << c.name;

    EXPECT_TRUE(boxTexts(s).empty()) << "case " << c.name;
    EXPECT_EQ(escapes(rec), "STARTDOC NEWFRAME ENDDOC") << "case " << c.name;
    EXPECT_EQ(printedTexts(rec), expectedTexts(1, {})) << "case " << c.name;
    EXPECT_EQ(job.fileDuringJob, 0) << "case " << c.name;
    expectNothingLeft(job, c.name);
  }
}

// A foil pass draws nothing and takes no element, so it needs no auto-text file,
// nor enough elements in it.
TEST(AutoTextPrint, FoilNeedsNoAutoTextFile) {
  struct Case {
    const char* name;
    int elements;  // in names.txt; -1 for no file chosen
  } cases[] = {
      {"no file chosen", -1},
      {"an empty file", 0},
  };
  for (const Case& c : cases) {
    Session s;
    RecordingPrinter& rec = useRecorder();
    Job job(s);
    makeCard(s, 1);
    if (c.elements >= 0) {
      writeElements(s, "names.txt", c.elements);
      chooseAutoTextFile(s, "names");
    }
    job.print("3", IDC_PRREQ_FOIL);
    job.exit();
    EXPECT_EQ(run(s), 0) << "case " << c.name;

    EXPECT_TRUE(boxTexts(s).empty()) << "case " << c.name;
    EXPECT_EQ(escapes(rec), "STARTDOC NEWFRAME ENDDOC") << "case " << c.name;
    EXPECT_TRUE(printedTexts(rec).empty()) << "case " << c.name;
    expectNothingLeft(job, c.name);
  }
}

// The elements a job needs are counted in 32 bits: 3300 sheets of 10 cards with one
// auto-text line need 33000, and a file that has them asks nothing (the 32999 of
// the abandoning test above are too few). Cancel Print at the first prompt keeps
// the job short.
TEST(AutoTextPrint, ExactlyEnoughElementsPast32767AskNothing) {
  Session s;
  RecordingPrinter& rec = useRecorder();
  Job job(s);
  makeCardWithElements(s, 33000);
  job.print("3300", IDC_PRREQ_FINAL);
  job.paper(VK_ESCAPE);
  job.exit();
  EXPECT_EQ(s.runProgram(WinMain), 0);

  EXPECT_TRUE(boxTexts(s).empty());
  EXPECT_EQ(job.seen, (std::vector<std::string>{"print dialog", "paper prompt", "main window"}));
  EXPECT_EQ(escapes(rec), "STARTDOC NEWFRAME ABORTDOC");
  expectNothingLeft(job, "the job");
}

// The file goes away after the count, while the first paper prompt is up. A
// deleted file is still read through the handle the job holds; a file emptied or
// cut short, or one whose reads fail, reads as the end of the file: the lines left
// without an element print empty and the job ends as usual.
TEST(AutoTextPrint, AFileThatGoesAwayDuringTheJobReadsAsItsEnd) {
  struct Case {
    const char* name;
    std::function<void(const std::string& path)> goAway;
    std::vector<std::string> printed;  // the elements the cards of the sheet show
  } cases[] = {
      {"deleted", [](const std::string& path) { std::filesystem::remove(path); }, cards(1, 10)},
      {"emptied", [](const std::string& path) { std::filesystem::resize_file(path, 0); }, {}},
      // "Card 1\r\nCard 2\r\nCa": the cut element is a short one.
      {"cut short",
       [](const std::string& path) { std::filesystem::resize_file(path, 18); },
       {"Card 1", "Card 2", "Ca"}},
      {"unreadable", [](const std::string&) { _lclose(hFile); }, {}},
  };
  for (const Case& c : cases) {
    Session s;
    RecordingPrinter& rec = useRecorder();
    Job job(s);
    makeCard(s, 1);
    std::string path = writeElements(s, "names.txt", 10);
    chooseAutoTextFile(s, "names");
    job.print("1", IDC_PRREQ_FINAL);
    job.paper(VK_RETURN, [&] { c.goAway(path); });
    job.exit();
    EXPECT_EQ(run(s), 0) << "case " << c.name;

    EXPECT_TRUE(boxTexts(s).empty()) << "case " << c.name << ": 10 elements were counted";
    EXPECT_EQ(escapes(rec), "STARTDOC NEWFRAME ENDDOC") << "case " << c.name;
    EXPECT_EQ(printedTexts(rec), expectedTexts(1, c.printed)) << "case " << c.name;
    if (std::string(c.name) == "deleted") {
      EXPECT_FALSE(std::filesystem::exists(path));
    }
    expectNothingLeft(job, c.name);
  }
}

// Every job reads the elements from the first one: after a job given up at the
// question, a final print takes them two by two for its two auto-text lines, and
// a sample after it starts from the first again, needing two elements whatever the
// Copies field says.
TEST(AutoTextPrint, EachJobReadsTheElementsFromTheFirst) {
  Session s;
  RecordingPrinter& rec = useRecorder();
  Job job(s);
  size_t finalFrom = 0, sampleFrom = 0;
  makeCard(s, 2);
  writeElements(s, "names.txt", 20);
  chooseAutoTextFile(s, "names");
  job.print("3", IDC_PRREQ_FINAL);  // 60 elements needed
  job.answerBox('N');
  job.answerBox(VK_RETURN);  // Print Aborted
  s.then([&] { finalFrom = rec.calls.size(); });
  job.print("1", IDC_PRREQ_FINAL);
  job.paper();
  s.then([&] { sampleFrom = rec.calls.size(); });
  job.print("15", IDC_PRREQ_SAMPLE);
  job.paper();
  job.exit();
  EXPECT_EQ(s.runProgram(WinMain), 0);

  EXPECT_EQ(boxTexts(s), (std::vector<std::string>{kTooFew, "Print Aborted"}));
  EXPECT_EQ(escapes(rec), "STARTDOC NEWFRAME ENDDOC STARTDOC NEWFRAME ENDDOC");
  std::vector<std::string> final;
  for (int card = 0; card < BUS_CARDS_PER_SHEET; card++) {
    std::string at = "1/" + std::to_string(card) + ": ";
    final.push_back(at + "Ann");
    final.push_back(at + "Card " + std::to_string(2 * card + 1));
    final.push_back(at + "Card " + std::to_string(2 * card + 2));
  }
  EXPECT_EQ(printedTexts(rec, finalFrom, sampleFrom), final);
  EXPECT_EQ(printedTexts(rec, sampleFrom),
            (std::vector<std::string>{"1/0: Ann", "1/0: Card 1", "1/0: Card 2"}));
  expectNothingLeft(job, "the jobs");
}
