// cups_test.cpp - the CUPS driver on real queues: every page of a document is a job
// of its own, named as the program names its sheets and handed to the queue when
// its page ends, so the queue has sheet N before the paper prompt of sheet N + 1;
// a cancel keeps what was printed and sends no more; a queue that is paused,
// refuses jobs or is missing, and a server that is stopped, are told before any
// paper is asked for, and trouble midway at that sheet; Print comes back
// when the server answers again; the printable area the queue reports is where
// the sheet starts and what a calibration must keep the cards inside; the setup
// is kept for the next run.
//
// tests/e2e/cups_test.sh starts a private cupsd with cups-pdf queues and runs
// these tests with VELLUMATE_CUPS_* naming the queues and a script that stops and
// starts the server; each test that prints says "job ID: TITLE" for every job it
// made, and the script reads the PDFs cups-pdf wrote for them.
#include <cups/cups.h>
#include <gtest/gtest.h>

#include <QString>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "canvas/paint.h"
#include "drivers/driver.h"
#include "print/internal.h"
#include "print/print.h"
#include "resources/vellumat_res.h"
#include "shell/state.h"
#include "shell/vellumat.h"
#include "testing/harness.h"
#include "tests/print/job_fixture.h"
#include "text/text.h"

using platform::drivers::DriverMode;
using platform::testing::Session;
using printjob::boxTexts;
using printjob::run;
using printjob::whatIsUp;

namespace {

#define NEEDS(var, name)               \
  const char* var = std::getenv(name); \
  if (var == nullptr) GTEST_SKIP() << "needs " name ": run by tests/e2e/cups_test.sh"

// Controls of the drivers' setup dialog.
const int kLetterButton = 101;
const int kShiftRightField = 141;

const char* const kSheetTooBig =
    "The sheet of cards does not fit the printable area of this printer. Choose portrait orientation, larger "
    "paper, or a smaller shift or scale in Printer setup.";

// --- the queue, as lpstat would show it ---------------------------------------------

struct QueueJob {
  int id;
  std::string title;
  ipp_jstate_t state;
};

std::vector<QueueJob> jobsOf(const std::string& queue, const std::string& titlePrefix = "") {
  cups_job_t* jobs = nullptr;
  int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.c_str(), 0, CUPS_WHICHJOBS_ALL);
  std::vector<QueueJob> out;
  for (int i = 0; i < n; i++) {
    std::string title = jobs[i].title != nullptr ? jobs[i].title : "";
    if (title.rfind(titlePrefix, 0) == 0) out.push_back({jobs[i].id, title, jobs[i].state});
  }
  cupsFreeJobs(n, jobs);
  std::sort(out.begin(), out.end(), [](const QueueJob& a, const QueueJob& b) { return a.id < b.id; });
  return out;
}

const char* stateName(ipp_jstate_t s) {
  switch (s) {
    case IPP_JSTATE_PENDING:
      return "pending";
    case IPP_JSTATE_HELD:
      return "held";
    case IPP_JSTATE_PROCESSING:
      return "printing";
    case IPP_JSTATE_STOPPED:
      return "stopped";
    case IPP_JSTATE_CANCELED:
      return "cancelled";
    case IPP_JSTATE_ABORTED:
      return "aborted";
    case IPP_JSTATE_COMPLETED:
      return "printed";
  }
  return "?";
}

// The jobs of a title prefix as "title: state" lines, once none of them waits or
// prints any more (the queue is given up to a minute).
std::vector<std::string> settledJobs(const std::string& queue, const std::string& prefix) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  std::vector<QueueJob> jobs;
  for (;;) {
    jobs = jobsOf(queue, prefix);
    bool busy = false;
    for (const QueueJob& j : jobs) busy = busy || j.state < IPP_JSTATE_STOPPED;
    if (!busy || std::chrono::steady_clock::now() > deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  std::vector<std::string> out;
  for (const QueueJob& j : jobs) {
    out.push_back(j.title + ": " + stateName(j.state));
    std::cout << "job " << j.id << ": " << j.title << std::endl;  // for the script
  }
  return out;
}

// The state of the job of this title once the printer has begun it (or it ended),
// "missing" when the queue never had it; the queue is given up to 30 seconds.
std::string stateOnceBegun(const std::string& queue, const std::string& title) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  for (;;) {
    std::string state = "missing";
    for (const QueueJob& j : jobsOf(queue, title))
      if (j.title == title) state = j.state >= IPP_JSTATE_PROCESSING ? stateName(j.state) : "waiting";
    if (state != "waiting" || std::chrono::steady_clock::now() > deadline) return state;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

bool sheetBegun(const std::string& state) {
  return state == "printing" || state == "printed";
}

void server(const char* what) {
  const char* ctl = std::getenv("VELLUMATE_CUPSD_CTL");
  ASSERT_NE(ctl, nullptr);
  ASSERT_EQ(std::system((std::string(ctl) + " " + what).c_str()), 0) << "cupsd " << what;
}

void lp(const std::string& command) {
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// --- the program ------------------------------------------------------------------

void useQueue(const char* queue) {
  WriteProfileString("windows", "device", (std::string(queue) + ",CUPS,CUPS:").c_str());
}

// A business card named `name` with a name line and an auto number from 1.
void makeCard(const char* name) {
  EditTextObject(hWndMain, -1, "Ann Example", 1, 0);
  EditTextObject(hWndMain, -1, "#1", 2, 0);
  tagCARDTEXT& t = cardText[sys.textObjectCount - 1];
  t.type = TEXT_AUTO_NUMBER;
  t.autoNumVal = 1;
  t.autoNumInc = 1;
  untitled = 0;
  lstrcpy(cardFilename, name);
  sys.cardChanged = 0;
}

void printFinal(Session& s, const char* copies) {
  s.then([&s] { s.menuKeys("FP"); });
  s.then([&s, copies] {
    HWND hDlg = GetActiveWindow();
    ASSERT_NE(GetDlgItem(hDlg, IDC_PRREQ_COPIES), 0) << "the Print dialog is up";
    SetDlgItemText(hDlg, IDC_PRREQ_COPIES, copies);
    s.click(GetDlgItem(hDlg, IDC_PRREQ_FINAL), 4, 4);
  });
}

void exitProgram(Session& s) {
  s.then([&s] {
    sys.cardChanged = 0;
    s.menuKeys("FX");
  });
}

// What is up is noted and answered with Return, what is up then is noted, and the
// program ends.
void answerThenExit(Session& s, std::vector<std::string>& seen) {
  s.then([&s, &seen] {
    seen.push_back(whatIsUp());
    s.key(VK_RETURN);
  });
  s.then([&s, &seen] {
    seen.push_back(whatIsUp());
    exitProgram(s);
  });
}

DriverMode queueDefaults(const char* queue) {
  HINSTANCE drv = LoadLibrary("CUPS.drv");
  EXPECT_GE(drv, 32);
  auto entry =
      reinterpret_cast<LPFNDEVMODE>(reinterpret_cast<void (*)()>(GetProcAddress(drv, "EXTDEVICEMODE")));
  DriverMode m{};
  EXPECT_EQ(
      entry(0, drv, &m, const_cast<LPSTR>(queue), const_cast<LPSTR>("CUPS:"), nullptr, nullptr, DM_COPY),
      IDOK);
  FreeLibrary(drv);
  return m;
}

// The settings of the Printer setup dialog, as if the user had confirmed them.
void setUp(const DriverMode& m) {
  hInitData = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, sizeof m);
  std::memcpy(LocalLock(hInitData), &m, sizeof m);
  LocalUnlock(hInitData);
}

// --- the tests -------------------------------------------------------------------

// The driver on its own: each page goes to the queue when NEWFRAME ends it, under
// the page's title, on the paper the program asked for; a queue CUPS does not know
// gives no information context, and its document does not start.
TEST(CupsDriver, EveryPageIsAJobOfItsOwnNamedByItsTitle) {
  NEEDS(queue, "VELLUMATE_CUPS_QUEUE");
  Session s;

  EXPECT_EQ(CreateIC("CUPS", "No_Such_Queue", "CUPS:", nullptr), 0) << "a queue CUPS does not know";
  HDC missing = CreateDC("CUPS", "No_Such_Queue", "CUPS:", nullptr);
  ASSERT_NE(missing, 0);
  EXPECT_LT(Escape(missing, STARTDOC, 10, "Vellumate", nullptr), 0);
  char why[256] = {};
  EXPECT_GT(Escape(missing, GETERRORTEXT, sizeof why, nullptr, why), 0);
  EXPECT_STREQ(why, "The printer No_Such_Queue is missing: CUPS has no queue of that name.");
  DeleteDC(missing);

  // The queue defaults to A4; this job asks for Letter.
  DriverMode letter = queueDefaults(queue);
  EXPECT_EQ(letter.paper, platform::drivers::kPaperA4) << "the driver starts from the queue's own paper";
  letter.paper = platform::drivers::kPaperLetter;
  HDC hdc = CreateDC("CUPS", queue, "CUPS:", &letter);
  ASSERT_NE(hdc, 0);
  EXPECT_EQ(GetDeviceCaps(hdc, VERTRES), 3300)
      << "the whole height of Letter paper: the queue has no margins";
  ASSERT_GT(Escape(hdc, STARTDOC, 10, "Vellumate", nullptr), 0);
  std::vector<std::string> seenAfterFirstPage;
  for (const char* text : {"Vellumate page one", "Vellumate page two"}) {
    EXPECT_EQ(Escape(hdc, SETPAGETITLE, static_cast<int16_t>(std::strlen(text) + 1), text, nullptr), 1);
    HFONT f = CreateFont(-60, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "DejaVu Sans");
    HFONT old = SelectObject(hdc, f);
    TextOut(hdc, 300, 300, text, static_cast<int16_t>(std::strlen(text)));
    SelectObject(hdc, old);
    DeleteObject(f);
    ASSERT_GT(Escape(hdc, NEWFRAME, 0, nullptr, nullptr), 0);
    if (seenAfterFirstPage.empty())
      for (const QueueJob& j : jobsOf(queue, "Vellumate page")) seenAfterFirstPage.push_back(j.title);
  }
  EXPECT_GT(Escape(hdc, ENDDOC, 0, nullptr, nullptr), 0);
  DeleteDC(hdc);

  EXPECT_EQ(seenAfterFirstPage, std::vector<std::string>{"Vellumate page one"});
  EXPECT_EQ(settledJobs(queue, "Vellumate page"),
            (std::vector<std::string>{"Vellumate page one: printed", "Vellumate page two: printed"}));
}

// Final with Copies 3: at the paper prompts of sheets 2 and 3 the sheet before has
// reached the printer, and the one asked for has not been sent.
TEST(CupsPrintJob, EachSheetReachesThePrinterBeforeTheNextPaperPrompt) {
  NEEDS(queue, "VELLUMATE_CUPS_QUEUE");
  Session s;
  useQueue(queue);
  std::vector<std::string> atPrompt;  // per prompt: the sheet before, the sheet asked for
  s.then([&] { s.key(VK_RETURN); });  // business card
  s.then([&] { makeCard("three.vmd"); });
  printFinal(s, "3");
  for (int sheet = 1; sheet <= 3; sheet++) {
    s.then([&, sheet] {
      std::string up = whatIsUp();
      std::string before =
          sheet == 1 ? "none"
                     : stateOnceBegun(queue, "three.vmd, sheet " + std::to_string(sheet - 1) + " of 3");
      std::string asked = stateOnceBegun(queue, "three.vmd, sheet " + std::to_string(sheet) + " of 3");
      atPrompt.push_back(up + ", sheet before " + before + ", this sheet " + asked);
      s.key(VK_RETURN);
    });
  }
  exitProgram(s);
  EXPECT_EQ(run(s), 0);

  ASSERT_EQ(atPrompt.size(), 3u);
  EXPECT_EQ(atPrompt[0], "paper prompt, sheet before none, this sheet missing");
  for (int i = 1; i < 3; i++) {
    EXPECT_EQ(atPrompt[i].rfind("paper prompt, sheet before print", 0), 0u) << atPrompt[i];
    EXPECT_NE(atPrompt[i].find("this sheet missing"), std::string::npos) << atPrompt[i];
  }
  EXPECT_TRUE(s.records().messageBoxes.empty()) << s.records().messageBoxes.front().text;
  EXPECT_EQ(settledJobs(queue, "three.vmd"),
            (std::vector<std::string>{"three.vmd, sheet 1 of 3: printed", "three.vmd, sheet 2 of 3: printed",
                                      "three.vmd, sheet 3 of 3: printed"}));
}

// A cancel at sheet 2 of 3, at its paper prompt or while it goes out: sheet 1 is
// printed, nothing else reaches the queue and nothing is left waiting.
TEST(CupsPrintJob, CancelAtTheSecondSheetKeepsTheFirstAndSendsNoMore) {
  NEEDS(queue, "VELLUMATE_CUPS_QUEUE");
  struct Case {
    const char* card;
    bool duringPage;  // Cancel in the progress dialog while sheet 2 goes out
  } cases[] = {{"prompt.vmd", false}, {"progress.vmd", true}};
  static Session* running = nullptr;
  for (const Case& c : cases) {
    Session s;
    useQueue(queue);
    std::string first;
    s.then([&] { s.key(VK_RETURN); });
    s.then([&] { makeCard(c.card); });
    printFinal(s, "3");
    s.then([&] { s.key(VK_RETURN); });
    s.then([&] {
      first = stateOnceBegun(queue, std::string(c.card) + ", sheet 1 of 3");
      if (!c.duringPage) {
        s.key(VK_ESCAPE);  // Cancel Print
        return;
      }
      running = &s;
      SetTimer(0, 0, 0, [](HWND hWnd, UINT, WORD id, DWORD) {
        KillTimer(hWnd, id);
        running->click(GetDlgItem(hDlgPRABORT, IDCANCEL), 4, 4);
      });
      s.advance(1);
      s.key(VK_RETURN);
    });
    exitProgram(s);
    EXPECT_EQ(run(s), 0) << c.card;

    EXPECT_TRUE(sheetBegun(first)) << c.card << ": sheet 1 is " << first << " at the second prompt";
    EXPECT_TRUE(s.records().messageBoxes.empty()) << c.card;
    EXPECT_EQ(settledJobs(queue, c.card),
              std::vector<std::string>{std::string(c.card) + ", sheet 1 of 3: printed"})
        << c.card;
  }
  EXPECT_TRUE(jobsOf(queue).size() > 0);
  cups_job_t* active = nullptr;
  int waiting = cupsGetJobs2(CUPS_HTTP_DEFAULT, &active, queue, 0, CUPS_WHICHJOBS_ACTIVE);
  cupsFreeJobs(waiting, active);
  EXPECT_EQ(waiting, 0) << "jobs left waiting in " << queue;
}

// Before any paper is asked for: the queue's trouble in words that name it, and no
// job. The main window is usable again. The missing queue was there when the
// program started.
TEST(CupsPrintJob, QueueTroubleIsToldBeforeAnyPaperPrompt) {
  NEEDS(paused, "VELLUMATE_CUPS_PAUSED");
  NEEDS(rejecting, "VELLUMATE_CUPS_REJECTING");
  NEEDS(gone, "VELLUMATE_CUPS_GONE");
  NEEDS(holding, "VELLUMATE_CUPS_HOLDING");
  // The script names the paused queue beyond ASCII: the message shows it in the
  // program's characters.
  std::string pausedShown = QString::fromUtf8(paused).toLatin1().toStdString();
  struct Case {
    std::string queue, message;
    bool removed;
  } cases[] = {
      {paused, "The printer " + pausedShown + " is paused.", false},
      {rejecting, "The printer " + std::string(rejecting) + " does not accept jobs.", false},
      {gone, "The printer " + std::string(gone) + " is missing: CUPS has no queue of that name.", true},
      {holding,
       "The printer " + std::string(holding) +
           " holds the jobs it gets (until indefinite) instead of printing them.",
       false},
  };
  for (const Case& c : cases) {
    Session s;
    useQueue(c.queue.c_str());
    std::vector<std::string> seen;
    s.then([&] { s.key(VK_RETURN); });
    s.then([&] {
      makeCard("trouble.vmd");
      if (c.removed) lp("lpadmin -x " + c.queue);
    });
    printFinal(s, "2");
    answerThenExit(s, seen);
    EXPECT_EQ(run(s), 0) << c.queue;
    EXPECT_EQ(boxTexts(s), std::vector<std::string>{c.message}) << c.queue;
    EXPECT_EQ(seen, (std::vector<std::string>{"other", "main window"})) << c.queue << ": no paper prompt";
    EXPECT_TRUE(jobsOf(c.queue).empty()) << c.queue;
  }
}

// The server stops while the program runs: the job says so before any paper is
// asked for. A program started while the server is down offers no Print; once the
// server answers again, the next opening of the File menu offers it, and it prints.
TEST(CupsPrintJob, AStoppedServerIsToldAndPrintComesBackWhenItAnswers) {
  NEEDS(queue, "VELLUMATE_CUPS_QUEUE");
  {
    Session s;
    useQueue(queue);
    std::vector<std::string> seen;
    s.then([&] { s.key(VK_RETURN); });
    s.then([&] {
      makeCard("stopped.vmd");
      server("stop");
    });
    printFinal(s, "1");
    answerThenExit(s, seen);
    EXPECT_EQ(run(s), 0);
    EXPECT_EQ(boxTexts(s), std::vector<std::string>{"The printer " + std::string(queue) +
                                                    " cannot be reached: the CUPS server does not answer."});
    EXPECT_EQ(seen, (std::vector<std::string>{"other", "main window"})) << "no paper prompt";
  }
  Session s;
  useQueue(queue);
  std::vector<bool> printOffered;
  auto openFileMenu = [&] {
    s.then([&] { s.clickMenuBar(hWndMain, 0); });
    s.then([&] {
      printOffered.push_back((GetMenuState(GetMenu(hWndMain), IDM_FILE_PRINT, MF_BYCOMMAND) & MF_GRAYED) ==
                             0);
      s.key(VK_ESCAPE);
    });
  };
  s.then([&] { s.key(VK_RETURN); });
  s.then([&] { makeCard("back.vmd"); });
  openFileMenu();
  s.then([&] { server("start"); });
  openFileMenu();
  printFinal(s, "1");
  s.then([&] { s.key(VK_RETURN); });
  exitProgram(s);
  EXPECT_EQ(run(s), 0);
  EXPECT_EQ(printOffered, (std::vector<bool>{false, true}));
  EXPECT_TRUE(s.records().messageBoxes.empty());
  EXPECT_EQ(settledJobs(queue, "back.vmd"), std::vector<std::string>{"back.vmd, sheet 1 of 1: printed"});
}

// The queue is paused, or stops taking jobs, after sheet 1 has gone out: sheet 2
// is told at once, nothing of it waits in the queue, and no third prompt comes.
TEST(CupsPrintJob, TroubleMidwayIsToldAtThatSheet) {
  NEEDS(queue, "VELLUMATE_CUPS_QUEUE");
  // The first card is named beyond ASCII: its jobs are named as CUPS spells text.
  struct Case {
    const char *card, *title, *stop, *resume, *told;
    std::vector<std::string> jobs;
  } cases[] = {
      {"paus\351.vmd",
       "paus\303\251.vmd",
       "cupsdisable",
       "cupsenable",
       " is paused",
       {"paus\303\251.vmd, sheet 1 of 3: printed", "paus\303\251.vmd, sheet 2 of 3: cancelled"}},
      {"rejected.vmd",
       "rejected.vmd",
       "cupsreject",
       "cupsaccept",
       " does not accept jobs.",
       {"rejected.vmd, sheet 1 of 3: printed"}},
  };
  for (const Case& c : cases) {
    Session s;
    useQueue(queue);
    std::vector<std::string> seen;
    std::string first = std::string(c.title) + ", sheet 1 of 3";
    s.then([&] { s.key(VK_RETURN); });
    s.then([&] { makeCard(c.card); });
    printFinal(s, "3");
    s.then([&] { s.key(VK_RETURN); });
    s.then([&] {
      EXPECT_TRUE(sheetBegun(stateOnceBegun(queue, first))) << c.card;
      settledJobs(queue, c.title);
      lp(std::string(c.stop) + " " + queue);
      s.key(VK_RETURN);
    });
    answerThenExit(s, seen);
    EXPECT_EQ(run(s), 0) << c.card;
    lp(std::string(c.resume) + " " + queue);

    ASSERT_EQ(s.records().messageBoxes.size(), 1u) << c.card;
    std::string told = s.records().messageBoxes[0].text;
    EXPECT_EQ(told.rfind("The printer " + std::string(queue) + c.told, 0), 0u) << told;
    EXPECT_NE(told.find("Printing stops at page 2"), std::string::npos) << told;
    EXPECT_EQ(seen, (std::vector<std::string>{"other", "main window"})) << c.card << ": no third prompt";
    EXPECT_EQ(settledJobs(queue, c.title), c.jobs) << c.card;
  }
}

// File > Print, Final with one copy, of a business card with a name line and an
// auto number, to the queue that win.ini names: one sheet of ten cards. The script
// runs it on a queue without margins and on one with margins, and compares where
// the cards are.
TEST(CupsPrintJob, FinalSheetGoesToTheQueueOfWinIni) {
  NEEDS(queue, "VELLUMATE_CUPS_QUEUE");
  Session s;
  useQueue(queue);
  int16_t capAtStart = -1;
  std::vector<std::string> seen;
  s.then([&] { s.key(VK_RETURN); });
  s.then([&] {
    capAtStart = printerCap;
    makeCard("sheet.vmd");
  });
  printFinal(s, "1");
  s.then([&] {
    seen.push_back(whatIsUp());
    s.key(VK_RETURN);
  });
  exitProgram(s);
  EXPECT_EQ(run(s), 0);

  EXPECT_EQ(capAtStart, PRINTER_SETUP) << "the queue is a printer with a setup dialog";
  EXPECT_EQ(seen, std::vector<std::string>{"paper prompt"});
  EXPECT_TRUE(s.records().messageBoxes.empty()) << s.records().messageBoxes.front().text;
  EXPECT_EQ(settledJobs(queue, "sheet.vmd"), std::vector<std::string>{"sheet.vmd, sheet 1 of 1: printed"});
}

// A run that never chose a printer prints to the CUPS default queue, and follows
// it when the default changes.
TEST(CupsPrintJob, ARunThatNeverChoseAPrinterFollowsTheCupsDefault) {
  NEEDS(queue, "VELLUMATE_CUPS_QUEUE");
  NEEDS(other, "VELLUMATE_CUPS_MARGINS");
  Session s;
  std::string device;
  s.then([&] { s.key(VK_RETURN); });
  s.then([&] {
    char buf[64] = {};
    GetProfileString("windows", "device", "", buf, sizeof buf);
    device = buf;
    makeCard("default.vmd");
  });
  printFinal(s, "1");
  s.then([&] {
    s.key(VK_RETURN);
    lp(std::string("lpadmin -d ") + other);
  });
  printFinal(s, "1");
  s.then([&] { s.key(VK_RETURN); });
  exitProgram(s);
  EXPECT_EQ(run(s), 0);
  lp(std::string("lpadmin -d ") + queue);

  EXPECT_EQ(device, ",CUPS,CUPS:") << "a new win.ini names no queue of its own";
  EXPECT_TRUE(s.records().messageBoxes.empty()) << s.records().messageBoxes.front().text;
  EXPECT_EQ(settledJobs(queue, "default.vmd"),
            std::vector<std::string>{"default.vmd, sheet 1 of 1: printed"});
  EXPECT_EQ(settledJobs(other, "default.vmd"),
            std::vector<std::string>{"default.vmd, sheet 1 of 1: printed"});
}

// Each of these ends without a job, with what the user is told.
TEST(CupsPrintJob, RefusedJobsReachNoQueue) {
  NEEDS(queue, "VELLUMATE_CUPS_QUEUE");
  const char* kNoCopies = "Print Final prints as many sheets as Copies says: type a number of at least 1.";
  struct Case {
    const char* name;
    const char* copies;
    int16_t orientation, scale;
    const char* message;
  } cases[] = {
      {"Copies 0", "0", platform::drivers::kPortrait, 1000, kNoCopies},
      {"Copies empty", "", platform::drivers::kPortrait, 1000, kNoCopies},
      {"Copies -1", "-1", platform::drivers::kPortrait, 1000, kNoCopies},
      {"landscape paper", "1", platform::drivers::kLandscape, 1000, kSheetTooBig},
      // A4 has no margins on this queue; scaled by 1.1 the right column runs off it.
      {"scale 1100 on A4", "1", platform::drivers::kPortrait, 1100, kSheetTooBig},
  };
  size_t before = jobsOf(queue).size();
  for (const Case& c : cases) {
    Session s;
    useQueue(queue);
    bool inDialog = c.message == kNoCopies;
    s.then([&] { s.key(VK_RETURN); });
    s.then([&] {
      makeCard("refused.vmd");
      DriverMode m = queueDefaults(queue);
      m.orientation = c.orientation;
      m.scale = c.scale;
      setUp(m);
    });
    printFinal(s, c.copies);
    s.then([&] { s.key(VK_RETURN); });                // the message
    if (inDialog) s.then([&] { s.key(VK_ESCAPE); });  // the Print dialog, kept open
    exitProgram(s);
    EXPECT_EQ(run(s), 0) << c.name;
    EXPECT_EQ(boxTexts(s), std::vector<std::string>{c.message}) << c.name;
  }
  EXPECT_EQ(jobsOf(queue).size(), before) << "a refused job reached the queue";
}

// The queue's name is longer than 31 characters; Letter and a shift of 0.1 inch
// to the right chosen in the Printer setup (the queue's own paper is A4) reach
// the job, and the next run of the program starts from them: its Printer setup
// shows them, and its job prints with them. The script reads the page size and
// compares where the cards are.
TEST(CupsPrintJob, SetupReachesTheJobAndIsKeptForTheNextRun) {
  NEEDS(queue, "VELLUMATE_CUPS_LONG_QUEUE");
  ASSERT_EQ(std::strlen(queue), 60u);
  std::string config;
  {
    Session s;
    useQueue(queue);
    s.then([&] { s.key(VK_RETURN); });
    s.then([&] {
      makeCard("setup.vmd");
      s.menuKeys("FT");  // Printer setup
    });
    s.then([&] { s.key('L', Session::Alt); });  // Letter
    s.then([&] { s.key('I', Session::Alt); });  // Shift right
    s.then([&] { SetWindowText(s.focus(), "10"); });
    s.then([&] { s.key(VK_RETURN); });
    printFinal(s, "1");
    s.then([&] { s.key(VK_RETURN); });
    exitProgram(s);
    EXPECT_EQ(run(s), 0);
    EXPECT_TRUE(s.records().messageBoxes.empty());
    char kept[] = "/tmp/vellumate-kept-config-XXXXXX";
    ASSERT_NE(mkdtemp(kept), nullptr);
    config = std::string(kept) + "/config";
    ASSERT_EQ(std::system(("cp -a '" + s.tempDir() + "/config' '" + config + "'").c_str()), 0);
  }
  Session s;
  ASSERT_EQ(std::system(
                ("rm -rf '" + s.tempDir() + "/config' && cp -a '" + config + "' '" + s.tempDir() + "/config'")
                    .c_str()),
            0);
  std::system(("rm -rf '" + config.substr(0, config.rfind('/')) + "'").c_str());
  std::string shownShift;
  bool letterShown = false;
  s.then([&] { s.key(VK_RETURN); });
  s.then([&] {
    makeCard("kept.vmd");
    s.menuKeys("FT");
  });
  s.then([&] {
    HWND hDlg = GetActiveWindow();
    letterShown = IsDlgButtonChecked(hDlg, kLetterButton) != 0;
    char buf[16] = {};
    GetDlgItemText(hDlg, kShiftRightField, buf, sizeof buf);
    shownShift = buf;
    s.key(VK_ESCAPE);
  });
  printFinal(s, "1");
  s.then([&] { s.key(VK_RETURN); });
  exitProgram(s);
  EXPECT_EQ(run(s), 0);
  EXPECT_TRUE(letterShown) << "the setup of the last run shows Letter";
  EXPECT_EQ(shownShift, "10");
  EXPECT_TRUE(s.records().messageBoxes.empty());
  EXPECT_EQ(settledJobs(queue, "setup.vmd"), std::vector<std::string>{"setup.vmd, sheet 1 of 1: printed"});
  EXPECT_EQ(settledJobs(queue, "kept.vmd"), std::vector<std::string>{"kept.vmd, sheet 1 of 1: printed"});
}

}  // namespace
