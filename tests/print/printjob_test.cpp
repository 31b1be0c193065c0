// printjob_test.cpp - File > Print run for real through WinMain: the Print dialog,
// the sheets of a sample, a final print and a foil pass on the recording printer,
// the progress dialog's Cancel, the paper prompt, the failures a user is told of,
// and nothing left behind by a job. The printer draws at 144 dots per inch, so one
// device pixel is 10 twips and a sheet place lands on whole pixels.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "canvas/paint.h"
#include "drivers/driver.h"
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
#include "text/text.h"

using platform::testing::RecordingPrinter;
using platform::testing::Session;
using printjob::kTwipsPerPixel;
using printjob::placeOf;
using printjob::useRecorder;
using printjob::whatIsUp;

namespace {

const uint32_t kBlack = 0x000000;
const uint32_t kWhite = 0xFFFFFF;
const char* const kNoCopies =
    "Print Final prints as many sheets as Copies says: type a number of at least 1.";

std::string dialogText(HWND hDlg, int id) {
  char buf[128] = {0};
  GetDlgItemText(hDlg, id, buf, sizeof buf);
  return buf;
}

// Something the test does while a page is output, inside the job's abort
// procedure: a timer due at once, set from the step that answers the paper prompt.
std::function<void()> pageOutputAction;

void FAR PASCAL RunPageOutputAction(HWND hWnd, UINT, WORD id, DWORD) {
  KillTimer(hWnd, id);
  auto action = std::move(pageOutputAction);
  pageOutputAction = nullptr;
  if (action) action();
}

void duringNextPageOutput(Session& s, std::function<void()> action) {
  pageOutputAction = std::move(action);
  SetTimer(0, 0, 0, RunPageOutputAction);
  s.advance(1);
}

// A black 16 x 16 picture at one inch from the card's top-left corner, shown
// twice its size.
void putPicture() {
  ASSERT_TRUE(NewCardBitmap(16, 16));
  PatBlt(hMemDC, 0, 0, 240, -240, BLACKNESS);
  actualImageLP = {240, -240};
  SetRect(&imageRectLP, 1440, -1440, 1920, -1920);
  sys.imagePresent = 1;
}

// The job as a user drives it: the Print dialog with a Copies text and a button,
// then the answers to the paper prompts, each recorded by what it met.
struct Job {
  Session& s;
  std::vector<std::string> seen;  // what each paper answer found active
  platform::Counters before{};
  platform::Counters after{};

  explicit Job(Session& session) : s(session) {}

  // Opens File > Print; the Copies field gets this text; then clicks the button.
  void print(const char* copies, int button) {
    s.then([this] {
      before = s.counters();
      s.menuKeys("FP");
    });
    s.then([this, copies, button] {
      HWND hDlg = GetActiveWindow();
      seen.push_back(whatIsUp());
      if (copies != nullptr) SetDlgItemText(hDlg, IDC_PRREQ_COPIES, copies);
      HWND hButton = GetDlgItem(hDlg, button);
      s.click(hButton, 4, 4);
    });
  }
  // Answers the next paper prompt: Return is Continue, Escape is Cancel Print.
  void paper(int vk = VK_RETURN, std::function<void()> duringPage = nullptr) {
    s.then([this, vk, duringPage] {
      seen.push_back(whatIsUp());
      if (duringPage) duringNextPageOutput(s, duringPage);
      s.key(vk);
    });
  }
  void answerBox(int vk = VK_RETURN) {
    s.then([this, vk] { s.key(vk); });
  }
  // The card's changes are not the job's business: Exit asks nothing.
  void exit() {
    s.then([this] {
      after = s.counters();
      sys.cardChanged = 0;
      seen.push_back(whatIsUp());
      s.menuKeys("FX");
    });
  }
};

std::vector<std::string> callsStartingWith(const RecordingPrinter& rec, const std::string& prefix) {
  std::vector<std::string> out;
  for (const auto& c : rec.calls)
    if (c.rfind(prefix, 0) == 0) out.push_back(c);
  return out;
}

// The escapes of the job, in order, without the drawing between them.
std::string escapes(const RecordingPrinter& rec) {
  std::string out;
  for (const auto& c : rec.calls) {
    if (c.rfind("STARTDOC", 0) == 0 || c == "NEWFRAME" || c == "ENDDOC" || c == "ABORTDOC") {
      if (!out.empty()) out += ' ';
      out += c.rfind("STARTDOC", 0) == 0 ? "STARTDOC" : c;
    }
  }
  return out;
}

void expectNothingLeft(const Job& job) {
  EXPECT_EQ(job.after.gdiObjects, job.before.gdiObjects) << "fonts, brushes or bitmaps left";
  EXPECT_EQ(job.after.dcs, job.before.dcs) << "a device context left";
  EXPECT_EQ(job.after.memoryBlocks, job.before.memoryBlocks) << "a memory block left";
  EXPECT_EQ(job.after.procInstances, job.before.procInstances) << "a procedure instance left";
  EXPECT_EQ(job.after.windows, job.before.windows) << "a window left";
  EXPECT_EQ(job.after.timers, job.before.timers) << "a timer left";
  EXPECT_EQ(hDlgPRABORT, 0);
  EXPECT_EQ(hFile, 0);
  EXPECT_EQ(hPrinterDC, 0);
}

std::string stretchAt(const RECT& place) {
  auto px = [](int twips) { return std::to_string(twips / kTwipsPerPixel); };
  // The picture sits one inch in from the place's corner, 480 twips square.
  return "STRETCHBLT " + px(place.left + 1440) + " " + px(-(place.top - 1440)) + " " + px(place.left + 1920) +
         " " + px(-(place.top - 1920));
}

}  // namespace

TEST(PrintJob, FinalPrintsTheCopiesAsFullSheetsWithThePictureAtEveryPlace) {
  struct Case {
    const char* name;
    int chooserKey;
    const RECT* places;
    int placeCount;
  } cases[] = {
      {"business", VK_RETURN, busCardRects, 10},
      {"index", 'N', busCardRects, 10},
      {"invitation", 'I', invCardRects, 4},
  };
  for (const Case& c : cases) {
    Session s;
    RecordingPrinter& rec = useRecorder();
    Job job(s);
    s.then([&] { s.key(c.chooserKey); });
    s.then([&] { putPicture(); });
    job.print("3", IDC_PRREQ_FINAL);
    for (int sheet = 0; sheet < 3; sheet++) job.paper();
    job.exit();
    WNDCLASS wc;
    EXPECT_EQ(s.runProgram(WinMain, GetClassInfo(s.instance(), "VELLUMAT", &wc) ? s.instance() : 0), 0)
        << "case " << c.name;

    std::vector<std::string> expectedSeen = {"print dialog", "paper prompt", "paper prompt", "paper prompt",
                                             "main window"};
    EXPECT_EQ(job.seen, expectedSeen) << "case " << c.name;
    EXPECT_EQ(escapes(rec), "STARTDOC NEWFRAME NEWFRAME NEWFRAME ENDDOC") << "case " << c.name;
    EXPECT_EQ(callsStartingWith(rec, "STARTDOC"), std::vector<std::string>{"STARTDOC Vellumate"});
    ASSERT_EQ(rec.pages.size(), 3u) << "case " << c.name;

    std::vector<std::string> blits = callsStartingWith(rec, "STRETCHBLT");
    ASSERT_EQ(blits.size(), static_cast<size_t>(3 * c.placeCount)) << "case " << c.name;
    for (int sheet = 0; sheet < 3; sheet++)
      for (int p = 0; p < c.placeCount; p++)
        EXPECT_EQ(blits[sheet * c.placeCount + p].substr(0, stretchAt(c.places[p]).size()),
                  stretchAt(c.places[p]))
            << "case " << c.name << ": sheet " << sheet << " place " << p;

    // The last place of the last sheet shows the picture in black, its surround white.
    const RECT& last = c.places[c.placeCount - 1];
    int x = (last.left + 1440 + 240) / kTwipsPerPixel, y = -(last.top - 1440 - 240) / kTwipsPerPixel;
    EXPECT_EQ(rec.pages[2].get(x, y), kBlack) << "case " << c.name;
    EXPECT_EQ(rec.pages[2].get(x + 30, y), kWhite) << "case " << c.name;
    EXPECT_TRUE(callsStartingWith(rec, "LINE").empty())
        << "case " << c.name << ": a final print has no outline";
    expectNothingLeft(job);
  }
}

TEST(PrintJob, SampleIsOneCardAtTheFirstPlaceInsideItsOutline) {
  struct Case {
    const char* name;
    int chooserKey;
    int right, bottom;  // the outline's far corner, twips
  } cases[] = {
      {"business", VK_RETURN, 5040, -2880},
      {"invitation", 'I', 5400, -7200},
  };
  for (const Case& c : cases) {
    Session s;
    RecordingPrinter& rec = useRecorder();
    Job job(s);
    std::string progress;
    s.then([&] { s.key(c.chooserKey); });
    s.then([&] { putPicture(); });
    job.print("7", IDC_PRREQ_SAMPLE);
    job.paper(VK_RETURN, [&] { progress = dialogText(hDlgPRABORT, IDC_PRABORT_STATUS); });
    job.exit();
    WNDCLASS wc;
    EXPECT_EQ(s.runProgram(WinMain, GetClassInfo(s.instance(), "VELLUMAT", &wc) ? s.instance() : 0), 0);

    std::vector<std::string> expectedSeen = {"print dialog", "paper prompt", "main window"};
    EXPECT_EQ(job.seen, expectedSeen) << "case " << c.name << ": paper is asked for once";
    EXPECT_EQ(escapes(rec), "STARTDOC NEWFRAME ENDDOC") << "case " << c.name;
    EXPECT_EQ(progress, "Untitled: Page 1 of 1") << "case " << c.name;
    int r = c.right / kTwipsPerPixel, b = -c.bottom / kTwipsPerPixel;
    std::vector<std::string> expectedLines = {
        "LINE 0 0 " + std::to_string(r) + " 0",
        "LINE " + std::to_string(r) + " 0 " + std::to_string(r) + " " + std::to_string(b),
        "LINE " + std::to_string(r) + " " + std::to_string(b) + " 0 " + std::to_string(b),
        "LINE 0 " + std::to_string(b) + " 0 0",
    };
    EXPECT_EQ(callsStartingWith(rec, "LINE"), expectedLines) << "case " << c.name;
    EXPECT_EQ(callsStartingWith(rec, "STRETCHBLT").size(), 1u) << "case " << c.name;
    ASSERT_EQ(rec.pages.size(), 1u);
    EXPECT_EQ(rec.pages[0].get(r / 2, 0), kBlack) << "case " << c.name << ": the outline is on the page";
    EXPECT_EQ(rec.pages[0].get(r / 2, b), kBlack) << "case " << c.name;
    EXPECT_EQ(rec.pages[0].get(r + 5, b / 2), kWhite) << "case " << c.name;
    EXPECT_EQ(Prreq.copyCount, 7) << "case " << c.name << ": the Copies value is kept for the next request";
    expectNothingLeft(job);
  }
}

// Print Final refuses fewer than one copy in the dialog (a beep, the Copies field
// to correct): no context is made, no document started, no sheet used up.
TEST(PrintJob, FoilAndCopiesThatPrintNoSheetAskForNoPaper) {
  struct Case {
    const char* name;
    const char* copies;
    int button;
    const char* escapes;
    size_t pages;
    int32_t copyCount;
  } cases[] = {
      {"foil", "2", IDC_PRREQ_FOIL, "STARTDOC NEWFRAME ENDDOC", 1, 2},
      {"final with Copies empty", "", IDC_PRREQ_FINAL, "", 0, 0},
      {"final with Copies 0", "0", IDC_PRREQ_FINAL, "", 0, 0},
      {"final with Copies not a number", "x2", IDC_PRREQ_FINAL, "", 0, 0},
      // A negative count is kept as the user typed it (its low half) and prints nothing.
      {"final with Copies -3", "-3", IDC_PRREQ_FINAL, "", 0, 0xFFFD},
  };
  for (const Case& c : cases) {
    Session s;
    RecordingPrinter& rec = useRecorder();
    Job job(s);
    bool refused = c.button == IDC_PRREQ_FINAL;
    bool copiesFocused = false;
    s.then([&] { s.key(VK_RETURN); });
    s.then([&] { putPicture(); });
    job.print(c.copies, c.button);
    if (refused) {
      job.answerBox();  // the message that says why
      s.then([&] {
        job.seen.push_back(whatIsUp());
        copiesFocused = GetFocus() == GetDlgItem(GetActiveWindow(), IDC_PRREQ_COPIES);
        s.key(VK_ESCAPE);
      });
    }
    job.exit();
    WNDCLASS wc;
    EXPECT_EQ(s.runProgram(WinMain, GetClassInfo(s.instance(), "VELLUMAT", &wc) ? s.instance() : 0), 0);

    std::vector<std::string> expectedSeen = {"print dialog", "main window"};
    if (refused) expectedSeen.insert(expectedSeen.begin() + 1, "print dialog");
    EXPECT_EQ(job.seen, expectedSeen) << "case " << c.name << ": no paper prompt";
    EXPECT_EQ(copiesFocused, refused) << "case " << c.name << ": Copies has the focus after the message";
    if (refused) {
      for (const auto& ctx : rec.contexts)
        EXPECT_TRUE(ctx.info) << "case " << c.name << ": a printer context was made";
    }
    EXPECT_EQ(escapes(rec), c.escapes) << "case " << c.name;
    EXPECT_EQ(rec.pages.size(), c.pages) << "case " << c.name;
    if (!rec.pages.empty()) {
      const auto& page = rec.pages[0];
      EXPECT_TRUE(std::all_of(page.bits.begin(), page.bits.end(), [](uint8_t b) { return b == 0xFF; }))
          << "case " << c.name << ": the foil page is blank";
    }
    EXPECT_TRUE(callsStartingWith(rec, "STRETCHBLT").empty()) << "case " << c.name;
    EXPECT_EQ(Prreq.copyCount, c.copyCount) << "case " << c.name;
    std::vector<std::string> boxes;
    for (const auto& b : s.records().messageBoxes) {
      boxes.push_back(b.text);
      EXPECT_NE(b.owner, hWndMain) << "case " << c.name << ": the box belongs to the Print dialog";
    }
    EXPECT_EQ(boxes, refused ? std::vector<std::string>{kNoCopies} : std::vector<std::string>{})
        << "case " << c.name;
    expectNothingLeft(job);
  }
}

TEST(PrintJob, CancelInTheProgressDialogEndsTheJobWithThePageBeingOutput) {
  Session s;
  RecordingPrinter& rec = useRecorder();
  Job job(s);
  std::string progress;
  s.then([&] { s.key(VK_RETURN); });
  s.then([&] { putPicture(); });
  job.print("5", IDC_PRREQ_FINAL);
  job.paper();
  job.paper(VK_RETURN, [&] {
    progress = dialogText(hDlgPRABORT, IDC_PRABORT_STATUS);
    s.click(GetDlgItem(hDlgPRABORT, IDCANCEL), 4, 4);
  });
  job.exit();
  EXPECT_EQ(s.runProgram(WinMain), 0);

  std::vector<std::string> expectedSeen = {"print dialog", "paper prompt", "paper prompt", "main window"};
  EXPECT_EQ(job.seen, expectedSeen) << "no prompt for sheet 3";
  EXPECT_EQ(progress, "Untitled: Page 2 of 5");
  // Sheet 2 was drawn in full; its page is the one the cancel ends.
  EXPECT_EQ(callsStartingWith(rec, "STRETCHBLT").size(), 20u);
  EXPECT_EQ(escapes(rec), "STARTDOC NEWFRAME NEWFRAME ABORTDOC");
  EXPECT_EQ(rec.pages.size(), 1u);
  EXPECT_EQ(printerAbort, 1);
  EXPECT_TRUE(s.records().messageBoxes.empty());
  expectNothingLeft(job);
}

TEST(PrintJob, CancelPrintInThePaperPromptDrawsNothingAndTheNextJobStartsClear) {
  Session s;
  RecordingPrinter& rec = useRecorder();
  Job job(s);
  int16_t abortAtSecondPrompt = -1;
  size_t callsOfFirstJob = 0;
  s.then([&] { s.key(VK_RETURN); });
  s.then([&] { putPicture(); });
  job.print("3", IDC_PRREQ_FINAL);
  job.paper(VK_ESCAPE);
  // The second job, a sample: its prompt already sees the flag clear.
  s.then([&] {
    callsOfFirstJob = rec.calls.size();
    s.menuKeys("FP");
  });
  s.then([&] { s.click(GetDlgItem(GetActiveWindow(), IDC_PRREQ_SAMPLE), 4, 4); });
  s.then([&] {
    abortAtSecondPrompt = printerAbort;
    job.seen.push_back(whatIsUp());
    s.key(VK_RETURN);
  });
  job.exit();
  EXPECT_EQ(s.runProgram(WinMain), 0);

  std::vector<std::string> expectedSeen = {"print dialog", "paper prompt", "paper prompt", "main window"};
  EXPECT_EQ(job.seen, expectedSeen);
  std::vector<std::string> first(rec.calls.begin(), rec.calls.begin() + static_cast<long>(callsOfFirstJob));
  EXPECT_EQ(first, (std::vector<std::string>{"STARTDOC Vellumate", "NEWFRAME", "ABORTDOC"}))
      << "the cancelled sheet draws nothing";
  EXPECT_EQ(abortAtSecondPrompt, 0);
  EXPECT_EQ(escapes(rec), "STARTDOC NEWFRAME ABORTDOC STARTDOC NEWFRAME ENDDOC");
  EXPECT_EQ(callsStartingWith(rec, "STRETCHBLT").size(), 1u) << "the sample prints its card";
  expectNothingLeft(job);
}

TEST(PrintJob, ClosingThePaperPromptActsAsCancelPrint) {
  Session s;
  RecordingPrinter& rec = useRecorder();
  Job job(s);
  s.then([&] { s.key(VK_RETURN); });
  job.print("2", IDC_PRREQ_FINAL);
  s.then([&] { s.closeBox(GetActiveWindow()); });
  job.exit();
  EXPECT_EQ(s.runProgram(WinMain), 0);
  EXPECT_EQ(escapes(rec), "STARTDOC NEWFRAME ABORTDOC");
  EXPECT_EQ(printerAbort, 1);
}

TEST(PrintJob, FailuresAreToldAndLeaveNothingBehind) {
  struct Case {
    const char* name;
    bool refuse;
    int startDoc;
    int failNewFrameAt;
    std::vector<std::string> boxes;
    bool beep;
    const char* escapes;
    int prompts;
    const char* driverSays;  // the driver's words for its failure
  } cases[] = {
      // No win.ini change tells the program: Print is still offered.
      {"the printer gives no context", true, 1, 0, {"Cannot Access Printer"}, true, "", 0, ""},
      {"the document cannot start", false, -1, 0, {"Print failed!!"}, false, "STARTDOC", 0, ""},
      {"a page cannot be ended", false, 1, 1, {}, false, "STARTDOC NEWFRAME ABORTDOC", 1, ""},
      // What the driver says is what the user is told.
      {"the driver says why the document cannot start",
       false,
       -1,
       0,
       {"The printer Proof is paused."},
       false,
       "STARTDOC",
       0,
       "The printer Proof is paused."},
      {"the driver says why sheet 2 failed",
       false,
       1,
       2,
       {"Proof ran out of paper."},
       false,
       "STARTDOC NEWFRAME NEWFRAME ABORTDOC",
       2,
       "Proof ran out of paper."},
  };
  for (const Case& c : cases) {
    Session s;
    RecordingPrinter& rec = useRecorder();
    Job job(s);
    s.then([&] { s.key(VK_RETURN); });
    s.then([&] {
      rec.refuseContexts = c.refuse;
      rec.startDocResult = c.startDoc;
      rec.failNewFrameAt = c.failNewFrameAt;
      rec.failureText = c.driverSays;
    });
    job.print("3", IDC_PRREQ_FINAL);
    for (int i = 0; i < c.prompts; i++) job.paper();
    for (size_t i = 0; i < c.boxes.size(); i++) job.answerBox();
    job.exit();
    WNDCLASS wc;
    EXPECT_EQ(s.runProgram(WinMain, GetClassInfo(s.instance(), "VELLUMAT", &wc) ? s.instance() : 0), 0);

    std::vector<std::string> texts;
    for (const auto& b : s.records().messageBoxes) {
      texts.push_back(b.text);
      EXPECT_EQ(b.caption, "Vellumate") << "case " << c.name;
      EXPECT_EQ(b.owner, hWndMain == 0 ? b.owner : hWndMain) << "case " << c.name;
    }
    EXPECT_EQ(texts, c.boxes) << "case " << c.name;
    EXPECT_EQ(!s.records().beeps.empty(), c.beep) << "case " << c.name;
    EXPECT_EQ(escapes(rec), c.escapes) << "case " << c.name;
    EXPECT_EQ(job.seen.back(), "main window") << "case " << c.name << ": the main window is usable again";
    EXPECT_EQ(printerCap, c.refuse ? PRINTER_NONE : PRINTER_SETUP)
        << "case " << c.name << ": Print greys with no printer";
    expectNothingLeft(job);
  }
}

// Every sheet is named for the printer by the card's name, its number and the
// sheet count; a foil pass by the card's name.
TEST(PrintJob, EverySheetIsNamedForThePrinter) {
  struct Case {
    const char* name;
    const char* card;  // nullptr: not saved yet
    const char* copies;
    int button;
    std::vector<std::string> titles;
  } cases[] = {
      {"final of 3",
       "card.vmd",
       "3",
       IDC_PRREQ_FINAL,
       {"card.vmd, sheet 1 of 3", "card.vmd, sheet 2 of 3", "card.vmd, sheet 3 of 3"}},
      {"sample of a card not saved", nullptr, "3", IDC_PRREQ_SAMPLE, {"Untitled, sheet 1 of 1"}},
      {"foil", "card.vmd", "3", IDC_PRREQ_FOIL, {"card.vmd, foil"}},
  };
  for (const Case& c : cases) {
    Session s;
    RecordingPrinter& rec = useRecorder();
    Job job(s);
    s.then([&] { s.key(VK_RETURN); });
    s.then([&] {
      if (c.card == nullptr) return;
      untitled = 0;
      lstrcpy(cardFilename, c.card);
    });
    job.print(c.copies, c.button);
    for (size_t i = 0; c.button != IDC_PRREQ_FOIL && i < c.titles.size(); i++) job.paper();
    job.exit();
    EXPECT_EQ(printjob::run(s), 0) << c.name;
    EXPECT_EQ(rec.pageTitles, c.titles) << c.name;
  }
}

TEST(PrintDialog, ShowsThePrinterAndTheCopiesAndIsAnsweredByKeys) {
  Session s;
  useRecorder();
  std::string printer, copies, copiesAfterCancel;
  int32_t countAfterCancel = -1;
  s.then([&] { s.key(VK_RETURN); });
  s.then([&] { s.menuKeys("FP"); });
  s.then([&] {
    printer = dialogText(GetActiveWindow(), IDC_PRREQ_PRINTER);
    copies = dialogText(GetActiveWindow(), IDC_PRREQ_COPIES);
    SetDlgItemText(GetActiveWindow(), IDC_PRREQ_COPIES, "4");
    s.key(VK_ESCAPE);
  });
  s.then([&] {
    countAfterCancel = Prreq.copyCount;
    s.menuKeys("FP");
  });
  // Tab from the default button to the Copies field, type over it, Enter prints final.
  for (int i = 0; i < 4; i++) s.then([&] { s.key(VK_TAB); });
  s.then([&] { s.type("2"); });
  s.then([&] {
    copiesAfterCancel = dialogText(GetActiveWindow(), IDC_PRREQ_COPIES);
    s.key(VK_RETURN);
  });
  s.then([&] { s.key(VK_RETURN); });
  s.then([&] { s.key(VK_RETURN); });
  s.then([&] { s.menuKeys("FX"); });
  EXPECT_EQ(s.runProgram(WinMain), 0);

  EXPECT_EQ(printer, "Proof on LPT1:");
  EXPECT_EQ(copies, "1");
  EXPECT_EQ(countAfterCancel, 1) << "Cancel keeps the count";
  EXPECT_EQ(copiesAfterCancel, "2");
  EXPECT_EQ(Prreq.copyCount, 2);
  EXPECT_EQ(platform::testing::recordingPrinter().pages.size(), 2u);
}

// A printer line too long for the dialog keeps its start and its end, and shows
// whole; one that fits is not touched. Names beyond ASCII, which win.ini holds as
// the system spells them, show in their letters.
TEST(PrintDialog, ALongPrinterLineIsShortenedInTheMiddle) {
  std::string longPort = "/home/ann/" + std::string(120, 'd') + "/cards.pdf";
  struct Case {
    std::string device, port, whole;
    bool shortened;
  } cases[] = {
      {"Proof", "LPT1:", "Proof on LPT1:", false},
      {"Proof", longPort, "Proof on " + longPort, true},
      {"B\303\274ro", "/home/ann/Gr\303\274\303\237e.pdf", "B\374ro on /home/ann/Gr\374\337e.pdf", false},
  };
  for (const Case& c : cases) {
    Session s;
    useRecorder();
    WriteProfileString("windows", "device", (c.device + ",RECORD," + c.port).c_str());
    std::string line;
    std::vector<std::string> cut;
    s.then([&] { s.key(VK_RETURN); });
    s.then([&] { s.menuKeys("FP"); });
    s.then([&] {
      line = s.windowText(GetDlgItem(GetActiveWindow(), IDC_PRREQ_PRINTER));
      cut = s.clippedTexts(GetActiveWindow());
      s.key(VK_ESCAPE);
    });
    s.then([&] { s.menuKeys("FX"); });
    EXPECT_EQ(s.runProgram(WinMain), 0);
    for (const std::string& t : cut) ADD_FAILURE() << c.port << ": " << t;
    if (!c.shortened) {
      EXPECT_EQ(line, c.whole);
      continue;
    }
    size_t gap = line.find("...");
    ASSERT_NE(gap, std::string::npos) << line;
    EXPECT_LT(line.size(), c.whole.size());
    EXPECT_EQ(c.whole.rfind(line.substr(0, gap), 0), 0u) << line << ": the start is kept";
    std::string tail = line.substr(gap + 3);
    EXPECT_EQ(c.whole.substr(c.whole.size() - tail.size()), tail) << line << ": the end is kept";
    EXPECT_GE(tail.size(), std::string("cards.pdf").size()) << line;
  }
}

TEST(PrintDialog, HelpAndTheDialogsOfTheJobShowTheirTopics) {
  Session s;
  useRecorder();
  s.then([&] { s.key(VK_RETURN); });
  s.then([&] { s.menuKeys("FP"); });
  s.then([&] { s.key(VK_F1); });
  s.then([&] { s.click(GetDlgItem(GetActiveWindow(), IDC_PRREQ_SAMPLE), 4, 4); });
  s.then([&] { s.key(VK_F1); });
  s.then([&] { s.key(VK_RETURN); });
  s.then([&] { s.menuKeys("FX"); });
  EXPECT_EQ(s.runProgram(WinMain), 0);
  std::vector<uint32_t> topics;
  for (const auto& h : s.records().help)
    if (h.command == HELP_CONTEXT) topics.push_back(h.data);
  EXPECT_EQ(topics, (std::vector<uint32_t>{HELPID_PRREQ, HELPID_PFEED}));
}

namespace {

// Adds a text line in layout slot `slot` and makes it of this kind.
void addLine(const char* text, int16_t slot, int16_t type, int16_t start = 0, int16_t step = 0) {
  EditTextObject(hWndMain, -1, text, slot, 0);
  tagCARDTEXT& t = cardText[sys.textObjectCount - 1];
  t.type = type;
  t.autoNumVal = start;
  t.autoNumInc = step;
}

// The texts printed, in printing order, with the place each one landed on.
struct Printed {
  std::string text;
  int place;
};

std::vector<Printed> printedTexts(const RecordingPrinter& rec, const RECT* places, int placeCount) {
  std::vector<Printed> out;
  for (const RecordingPrinter::Text& t : rec.texts) out.push_back({t.text, placeOf(t, places, placeCount)});
  return out;
}

}  // namespace

TEST(PrintJob, AutoNumbersCountOnCardByCardAndSheetBySheet) {
  Session s;
  RecordingPrinter& rec = useRecorder();
  Job job(s);
  size_t callsOfFinal = 0;
  s.then([&] { s.key(VK_RETURN); });
  s.then([&] {
    addLine("Ann", 1, TEXT_PLAIN);
    addLine("#1", 2, TEXT_AUTO_NUMBER, 1, 1);
    addLine("#2", 3, TEXT_AUTO_NUMBER, 32767, -32768);  // 16-bit steps: 32767, -1, 32767...
  });
  job.print("3", IDC_PRREQ_FINAL);
  for (int sheet = 0; sheet < 3; sheet++) job.paper();
  // A sample right after starts again from the first numbers.
  s.then([&] {
    callsOfFinal = rec.calls.size();
    s.menuKeys("FP");
  });
  s.then([&] { s.click(GetDlgItem(GetActiveWindow(), IDC_PRREQ_SAMPLE), 4, 4); });
  s.then([&] { s.key(VK_RETURN); });
  job.exit();
  EXPECT_EQ(s.runProgram(WinMain), 0);

  std::vector<Printed> got = printedTexts(rec, busCardRects, 10);
  ASSERT_EQ(got.size(), 3u * 30 + 3);
  for (int card = 0; card < 30; card++) {
    int place = card % 10;
    EXPECT_EQ(got[3 * card].text, "Ann") << "card " << card;
    EXPECT_EQ(got[3 * card + 1].text, std::to_string(card + 1)) << "card " << card;
    EXPECT_EQ(got[3 * card + 2].text, card % 2 == 0 ? "32767" : "-1") << "card " << card;
    for (int k = 0; k < 3; k++) EXPECT_EQ(got[3 * card + k].place, place) << "card " << card << " line " << k;
  }
  EXPECT_EQ(got[90].text, "Ann");
  EXPECT_EQ(got[91].text, "1") << "the sample starts from the start number";
  EXPECT_EQ(got[92].text, "32767");
  EXPECT_EQ(got[91].place, 0);
  EXPECT_GT(rec.calls.size(), callsOfFinal);

  // A line prints where the screen draws it: from its rectangle's left edge, on its
  // baseline, so the text's top (what the printer records) is its rectangle's top.
  const RecordingPrinter::Text& second = rec.texts[1];
  EXPECT_EQ(second.x, (busCardRects[0].left + cardText[1].textRectLP.left) / kTwipsPerPixel);
  EXPECT_NEAR(second.y, -(busCardRects[0].top + cardText[1].textRectLP.top) / kTwipsPerPixel, 2);
  expectNothingLeft(job);
}

// --- what a job on the real PDF driver leaves behind ---------------------------------

namespace {

std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return in ? s.str() : std::string("<no file>");
}

// The names in a folder, sorted: a spool file left behind shows here.
std::vector<std::string> namesIn(const std::string& dir) {
  std::vector<std::string> out;
  std::string cmd = "ls -A '" + dir + "'";
  FILE* p = popen(cmd.c_str(), "r");
  char line[512];
  while (p != nullptr && std::fgets(line, sizeof line, p) != nullptr) {
    std::string n(line);
    if (!n.empty() && n.back() == '\n') n.pop_back();
    out.push_back(n);
  }
  if (p != nullptr) pclose(p);
  return out;
}

std::string pdfPages(const std::string& path) {
  std::string cmd = "pdfinfo '" + path + "' 2>/dev/null | awk '/^Pages:/ {print $2}'";
  FILE* p = popen(cmd.c_str(), "r");
  char buf[32] = {0};
  if (p != nullptr) {
    if (std::fgets(buf, sizeof buf, p) == nullptr) buf[0] = '\0';
    pclose(p);
  }
  std::string n(buf);
  if (!n.empty() && n.back() == '\n') n.pop_back();
  return n;
}

}  // namespace

// The PDF an earlier job wrote stays byte for byte whatever stops the next job,
// and no spool file is left beside it; a job that ends well replaces it.
TEST(PdfJob, ACancelledOrRefusedJobLeavesTheEarlierFileAsItWas) {
  struct Case {
    const char* name;
    const char* copies;
    std::vector<int> papers;  // the answers to the paper prompts
    bool cancelDuringLastPage;
    bool refusedInDialog;
  } cases[] = {
      {"Cancel Print at the first paper prompt", "2", {VK_ESCAPE}, false, false},
      {"Cancel Print at sheet 2 of 2", "2", {VK_RETURN, VK_ESCAPE}, false, false},
      {"Cancel in the progress dialog while sheet 2 goes out", "2", {VK_RETURN, VK_RETURN}, true, false},
      {"Copies 0", "0", {}, false, true},
      {"Copies empty", "", {}, false, true},
      {"Copies -1", "-1", {}, false, true},
      {"the job ends well", "2", {VK_RETURN, VK_RETURN}, false, false},
  };
  for (const Case& c : cases) {
    Session s;
    std::string dir = s.tempDir() + "/out";
    std::string pdf = dir + "/cards.pdf";
    ASSERT_EQ(system(("mkdir -p '" + dir + "' && printf 'the earlier job' >'" + pdf + "'").c_str()), 0);
    WriteProfileString("windows", "device", ("Proof,PDF," + pdf).c_str());
    Job job(s);
    s.then([&] { s.key(VK_RETURN); });
    s.then([&] { putPicture(); });
    job.print(c.copies, IDC_PRREQ_FINAL);
    if (c.refusedInDialog) {
      job.answerBox();           // the message that says why
      job.answerBox(VK_ESCAPE);  // the dialog, kept open, is cancelled
    }
    for (size_t i = 0; i < c.papers.size(); i++) {
      bool last = i + 1 == c.papers.size();
      if (last && c.cancelDuringLastPage)
        job.paper(c.papers[i], [&] { s.click(GetDlgItem(hDlgPRABORT, IDCANCEL), 4, 4); });
      else
        job.paper(c.papers[i]);
    }
    job.exit();
    EXPECT_EQ(s.runProgram(WinMain), 0) << "case " << c.name;

    std::vector<std::string> onlyTheFile = {"cards.pdf"};
    EXPECT_EQ(namesIn(dir), onlyTheFile) << "case " << c.name;
    if (std::string(c.name) == "the job ends well") {
      EXPECT_EQ(pdfPages(pdf), "2") << "case " << c.name;
    } else {
      EXPECT_EQ(fileBytes(pdf), "the earlier job") << "case " << c.name;
    }
    EXPECT_EQ(s.records().messageBoxes.size(), c.refusedInDialog ? 1u : 0u) << "case " << c.name;
    expectNothingLeft(job);
  }
}

// With the port FILE: the driver asks for the file; an existing one is replaced only
// after a Yes, and only once the job has ended well.
TEST(PdfJob, PrintToFileAsksBeforeReplacingAFile) {
  Session s;
  std::string pdf = s.tempDir() + "/mine.pdf";
  ASSERT_EQ(system(("printf 'keep me' >'" + pdf + "'").c_str()), 0);
  WriteProfileString("windows", "device", "PDF Printer,PDF,FILE:");
  Job job(s);
  std::vector<std::string> asked;
  auto typeName = [&] {
    s.then([&] {
      char caption[64] = {0};
      GetWindowText(GetActiveWindow(), caption, sizeof caption);
      asked.push_back(caption);
      s.key('A', Session::Ctrl);
      s.type(pdf.c_str());
      s.key(VK_RETURN);
    });
  };
  s.then([&] { s.key(VK_RETURN); });
  s.then([&] { putPicture(); });
  // No at the question goes back to the name; Cancel there ends the job.
  job.print("1", IDC_PRREQ_SAMPLE);
  typeName();
  job.answerBox('N');
  s.then([&] {
    char caption[64] = {0};
    GetWindowText(GetActiveWindow(), caption, sizeof caption);
    asked.push_back(caption);
    s.key(VK_ESCAPE);
  });
  job.answerBox(VK_RETURN);  // the document could not start: "Print failed!!"
  s.then([&] { EXPECT_EQ(fileBytes(pdf), "keep me") << "after No and Cancel"; });
  // Yes, then Cancel Print at the paper prompt: still the old file.
  s.then([&] { s.menuKeys("FP"); });
  s.then([&] { s.click(GetDlgItem(GetActiveWindow(), IDC_PRREQ_SAMPLE), 4, 4); });
  typeName();
  job.answerBox('Y');
  job.paper(VK_ESCAPE);
  s.then([&] { EXPECT_EQ(fileBytes(pdf), "keep me") << "after Yes and Cancel Print"; });
  // Yes, and the job ends: the sample replaces it.
  s.then([&] { s.menuKeys("FP"); });
  s.then([&] { s.click(GetDlgItem(GetActiveWindow(), IDC_PRREQ_SAMPLE), 4, 4); });
  typeName();
  job.answerBox('Y');
  job.paper(VK_RETURN);
  job.exit();
  EXPECT_EQ(s.runProgram(WinMain), 0);

  std::vector<std::string> questions;
  for (const auto& b : s.records().messageBoxes) questions.push_back(b.caption + ": " + b.text);
  std::string q = "Print To File: Replace existing " + pdf + "?";
  EXPECT_EQ(questions, (std::vector<std::string>{q, "Vellumate: Print failed!!", q, q}));
  EXPECT_EQ(asked,
            (std::vector<std::string>{"Print To File", "Print To File", "Print To File", "Print To File"}));
  EXPECT_EQ(pdfPages(pdf), "1");
  for (const std::string& n : namesIn(s.tempDir()))
    EXPECT_EQ(n.rfind(".mine.pdf", 0), std::string::npos) << n;
}

// The name typed for the file is in the program's characters; the file gets it as
// the system spells it (UTF-8), not in those 8-bit bytes.
TEST(PdfJob, PrintToFileSpellsATypedNameAsTheSystemDoes) {
  Session s;
  WriteProfileString("windows", "device", "PDF Printer,PDF,FILE:");
  Job job(s);
  s.then([&] { s.key(VK_RETURN); });
  s.then([&] { putPicture(); });
  job.print("1", IDC_PRREQ_SAMPLE);
  s.then([&] {
    s.key('A', Session::Ctrl);
    s.type((s.tempDir() + "/Gr\374\337e.pdf").c_str());
    s.key(VK_RETURN);
  });
  job.paper(VK_RETURN);
  job.exit();
  EXPECT_EQ(s.runProgram(WinMain), 0);
  EXPECT_EQ(pdfPages(s.tempDir() + "/Gr\303\274\303\237e.pdf"), "1");
  for (const std::string& n : namesIn(s.tempDir())) EXPECT_EQ(n.find("\374"), std::string::npos) << n;
}

// --- the sheet and the paper ----------------------------------------------------------

namespace {

const char* const kSheetTooBig =
    "The sheet of cards does not fit the printable area of this printer. Choose portrait orientation, larger "
    "paper, or a smaller shift or scale in Printer setup.";

}  // namespace

// Every place of the sheet must be on the paper. Where one is not, every print
// button is told so before anything happens: no auto-text file is asked for, no
// document is started, no number is used up.
TEST(PrintJob, ASheetThatDoesNotFitThePaperIsRefusedBeforeTheJob) {
  struct Case {
    const char* name;
    int cardType;
    int paperWidth, paperHeight;  // at 144 dpi
    int margin;                   // of the printable area, at 144 dpi
    bool fits;
  } cases[] = {
      {"business cards on portrait Letter", CARD_BUSINESS, 1224, 1584, 36, true},
      {"business cards on portrait A4, a sixth of an inch in", CARD_BUSINESS, 1191, 1684, 24, true},
      // The right column would lie in the margin, on paper the printer cannot print.
      {"business cards on portrait A4, a quarter inch in", CARD_BUSINESS, 1191, 1684, 36, false},
      {"invitations on portrait A4", CARD_INVITATION, 1191, 1684, 36, true},
      {"business cards on landscape Letter", CARD_BUSINESS, 1584, 1224, 36, false},
      {"business cards on landscape A4", CARD_BUSINESS, 1684, 1191, 36, false},
      {"invitations on landscape Letter", CARD_INVITATION, 1584, 1224, 36, false},
  };
  for (const Case& c : cases) {
    for (int button : {IDC_PRREQ_FINAL, IDC_PRREQ_SAMPLE, IDC_PRREQ_FOIL}) {
      Session s;
      RecordingPrinter& rec = useRecorder();
      rec.paperWidth = c.paperWidth;
      rec.paperHeight = c.paperHeight;
      rec.offsetX = rec.offsetY = c.margin;
      rec.pageWidth = c.paperWidth - 2 * c.margin;
      rec.pageHeight = c.paperHeight - 2 * c.margin;
      Job job(s);
      std::string name = std::string(c.name) + " button " + std::to_string(button);
      s.then([&] { s.key(c.cardType == CARD_INVITATION ? 'I' : VK_RETURN); });
      s.then([&] {
        putPicture();
        addLine("#1", 1, TEXT_AUTO_NUMBER, 7, 1);
      });
      job.print("1", button);
      if (c.fits) {
        if (button != IDC_PRREQ_FOIL) job.paper();
      } else {
        job.answerBox();
      }
      job.exit();
      WNDCLASS wc;
      EXPECT_EQ(s.runProgram(WinMain, GetClassInfo(s.instance(), "VELLUMAT", &wc) ? s.instance() : 0), 0);

      EXPECT_EQ(sys.cardType, c.cardType) << name;
      std::vector<std::string> texts;
      for (const auto& b : s.records().messageBoxes) texts.push_back(b.text);
      if (c.fits) {
        EXPECT_TRUE(texts.empty()) << name;
        EXPECT_EQ(escapes(rec).rfind("STARTDOC", 0), 0u) << name;
        EXPECT_EQ(rec.pages.size(), 1u) << name;
      } else {
        EXPECT_EQ(texts, std::vector<std::string>{kSheetTooBig}) << name;
        EXPECT_EQ(escapes(rec), "") << name;
        EXPECT_EQ(job.seen, (std::vector<std::string>{"print dialog", "main window"}))
            << name << ": no paper prompt";
        int16_t next = cardText[0].currentVal;  // the record is packed: its fields are read by value
        EXPECT_EQ(next, 7) << name << ": no number used up";
      }
      expectNothingLeft(job);
    }
  }
}

// The same on the PDF driver, with the paper and orientation of its setup: portrait
// Letter and A4 print all ten cards, landscape writes no file.
TEST(PdfJob, LandscapeIsRefusedAndPortraitLetterAndA4PrintTheWholeSheet) {
  using platform::drivers::DriverMode;
  struct Case {
    const char* name;
    int16_t paper, orientation;
    bool fits;
  } cases[] = {
      {"portrait Letter", platform::drivers::kPaperLetter, platform::drivers::kPortrait, true},
      {"portrait A4", platform::drivers::kPaperA4, platform::drivers::kPortrait, true},
      {"landscape Letter", platform::drivers::kPaperLetter, platform::drivers::kLandscape, false},
      {"landscape A4", platform::drivers::kPaperA4, platform::drivers::kLandscape, false},
  };
  for (const Case& c : cases) {
    Session s;
    std::string pdf = s.tempDir() + "/sheet.pdf";
    WriteProfileString("windows", "device", ("Proof,PDF," + pdf).c_str());
    Job job(s);
    s.then([&] { s.key(VK_RETURN); });
    s.then([&] {
      putPicture();
      addLine("Ann Example", 1, TEXT_PLAIN);
      // The settings as the driver's setup dialog leaves them.
      HINSTANCE drv = LoadLibrary("PDF.drv");
      auto entry =
          reinterpret_cast<LPFNDEVMODE>(reinterpret_cast<void (*)()>(GetProcAddress(drv, "EXTDEVICEMODE")));
      DriverMode m{};
      entry(0, drv, &m, lpPrintDevice, lpPrintPort, nullptr, nullptr, DM_COPY);
      FreeLibrary(drv);
      m.paper = c.paper;
      m.orientation = c.orientation;
      hInitData = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, sizeof m);
      std::memcpy(LocalLock(hInitData), &m, sizeof m);
      LocalUnlock(hInitData);
    });
    job.print("1", IDC_PRREQ_FINAL);
    if (c.fits) {
      job.paper();
    } else {
      job.answerBox();
    }
    job.exit();
    EXPECT_EQ(s.runProgram(WinMain), 0);

    if (c.fits) {
      EXPECT_TRUE(s.records().messageBoxes.empty()) << c.name;
      std::string cmd = "pdftotext '" + pdf + "' - | grep -c 'Ann Example'";
      FILE* p = popen(cmd.c_str(), "r");
      char buf[16] = {0};
      if (p != nullptr && std::fgets(buf, sizeof buf, p) == nullptr) buf[0] = '\0';
      if (p != nullptr) pclose(p);
      EXPECT_EQ(std::atoi(buf), 10) << c.name << ": every card is on the page";
    } else {
      ASSERT_EQ(s.records().messageBoxes.size(), 1u) << c.name;
      EXPECT_EQ(s.records().messageBoxes[0].text, kSheetTooBig) << c.name;
      EXPECT_EQ(fileBytes(pdf), "<no file>") << c.name;
    }
  }
}

// A document that cannot be finished is told: the folder of the PDF goes away while
// the job runs, so the finished file cannot be put in its place.
TEST(PdfJob, ADocumentThatCannotBeFinishedIsToldAsAFailure) {
  Session s;
  std::string dir = s.tempDir() + "/gone";
  std::string pdf = dir + "/cards.pdf";
  ASSERT_EQ(system(("mkdir -p '" + dir + "'").c_str()), 0);
  WriteProfileString("windows", "device", ("Proof,PDF," + pdf).c_str());
  Job job(s);
  s.then([&] { s.key(VK_RETURN); });
  s.then([&] { putPicture(); });
  job.print("1", IDC_PRREQ_FINAL);
  s.then([&] {
    ASSERT_EQ(system(("rm -rf '" + dir + "'").c_str()), 0);
    job.seen.push_back(whatIsUp());
    s.key(VK_RETURN);
  });
  job.answerBox();
  job.exit();
  EXPECT_EQ(s.runProgram(WinMain), 0);

  std::vector<std::string> texts;
  for (const auto& b : s.records().messageBoxes) texts.push_back(b.text);
  EXPECT_EQ(texts, std::vector<std::string>{"Print failed!!"});
  EXPECT_EQ(job.seen, (std::vector<std::string>{"print dialog", "paper prompt", "main window"}));
  EXPECT_EQ(fileBytes(pdf), "<no file>");
  expectNothingLeft(job);
}

// A PDF that cannot be written whole (the file may not grow past 200 bytes) is a
// failed print, and a message names the file and what the system said; the
// earlier file stays and nothing is left beside it.
TEST(PdfJob, AFileThatCannotBeWrittenIsNamedWithTheCause) {
  Session s;
  std::string dir = s.tempDir() + "/out";
  std::string pdf = dir + "/cards.pdf";
  ASSERT_EQ(system(("mkdir -p '" + dir + "' && printf 'the earlier job' >'" + pdf + "'").c_str()), 0);
  WriteProfileString("windows", "device", ("Proof,PDF," + pdf).c_str());
  signal(SIGXFSZ, SIG_IGN);
  rlimit was{};
  getrlimit(RLIMIT_FSIZE, &was);
  Job job(s);
  s.then([&] { s.key(VK_RETURN); });
  s.then([&] {
    putPicture();
    rlimit small{200, was.rlim_max};
    setrlimit(RLIMIT_FSIZE, &small);
  });
  job.print("1", IDC_PRREQ_FINAL);
  job.paper(VK_RETURN);
  job.answerBox();  // "Print failed!!"
  s.then([&] { setrlimit(RLIMIT_FSIZE, &was); });
  job.answerBox();  // what the driver says of the file
  job.exit();
  EXPECT_EQ(s.runProgram(WinMain), 0);
  std::vector<std::string> texts;
  for (const auto& b : s.records().messageBoxes) texts.push_back(b.text);
  std::sort(texts.begin(), texts.end());
  EXPECT_EQ(texts, (std::vector<std::string>{"Cannot write " + pdf + ": File too large.", "Print failed!!"}));
  EXPECT_EQ(fileBytes(pdf), "the earlier job");
  EXPECT_EQ(namesIn(dir), (std::vector<std::string>{"cards.pdf"}));
}
