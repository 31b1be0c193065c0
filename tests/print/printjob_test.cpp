// printjob_test.cpp - File > Print run for real through WinMain: the Print dialog,
// the sheets of a sample, a final print and a foil pass on the recording printer,
// the progress dialog's Cancel, the paper prompt, the failures a user is told of,
// and nothing left behind by a job. The printer draws at 144 dots per inch, so one
// device pixel is 10 twips and a sheet place lands on whole pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "canvas/paint.h"
#include "files/save.h"
#include "print/print.h"
#include "print/progress.h"
#include "resources/vellumat_res.h"
#include "shell/vellumat.h"
#include "testing/harness.h"
#include "testing/recording_driver.h"
#include "tests/print/job_fixture.h"
#include "text/text.h"

using platform::testing::RecordingPrinter;
using platform::testing::Session;
using printjob::kTwipsPerPixel;
using printjob::useRecorder;
using printjob::whatIsUp;

namespace {

const uint32_t kBlack = 0x000000;
const uint32_t kWhite = 0xFFFFFF;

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
    EXPECT_EQ(copiesFocused, refused) << "case " << c.name;
    EXPECT_EQ(s.records().beeps.size(), refused ? 1u : 0u) << "case " << c.name;
    if (refused)
      for (const auto& ctx : rec.contexts) EXPECT_TRUE(ctx.info) << "case " << c.name << ": a printer context was made";
    EXPECT_EQ(escapes(rec), c.escapes) << "case " << c.name;
    EXPECT_EQ(rec.pages.size(), c.pages) << "case " << c.name;
    if (!rec.pages.empty()) {
      const auto& page = rec.pages[0];
      EXPECT_TRUE(std::all_of(page.bits.begin(), page.bits.end(), [](uint8_t b) { return b == 0xFF; }))
          << "case " << c.name << ": the foil page is blank";
    }
    EXPECT_TRUE(callsStartingWith(rec, "STRETCHBLT").empty()) << "case " << c.name;
    EXPECT_EQ(Prreq.copyCount, c.copyCount) << "case " << c.name;
    EXPECT_TRUE(s.records().messageBoxes.empty()) << "case " << c.name;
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
  } cases[] = {
      // No win.ini change tells the program: Print is still offered.
      {"the printer gives no context", true, 1, 0, {"Cannot Access Printer"}, true, "", 0},
      {"the document cannot start", false, -1, 0, {"Print failed!!"}, false, "STARTDOC", 0},
      {"a page cannot be ended", false, 1, 1, {}, false, "STARTDOC NEWFRAME ABORTDOC", 1},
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
  for (const auto& c : callsStartingWith(rec, "TEXT ")) {
    std::istringstream in(c.substr(5));
    int x, y;
    in >> x >> y;
    std::string text;
    std::getline(in, text);
    if (!text.empty() && text[0] == ' ') text.erase(0, 1);
    int place = -1;
    for (int p = 0; p < placeCount; p++)
      if (x * kTwipsPerPixel >= places[p].left && x * kTwipsPerPixel < places[p].right &&
          -y * kTwipsPerPixel <= places[p].top && -y * kTwipsPerPixel > places[p].bottom)
        place = p;
    out.push_back({text, place});
  }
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
  std::istringstream first(callsStartingWith(rec, "TEXT ")[1].substr(5));
  int x = 0, top = 0;
  first >> x >> top;
  EXPECT_EQ(x, (busCardRects[0].left + cardText[1].textRectLP.left) / kTwipsPerPixel);
  EXPECT_NEAR(top, -(busCardRects[0].top + cardText[1].textRectLP.top) / kTwipsPerPixel, 2);
  expectNothingLeft(job);
}
