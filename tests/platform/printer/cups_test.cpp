// cups_test.cpp - the CUPS driver on a real queue: a two-page document on the
// paper the program asked for, and VELLUMAT's own print job, reach it; a job that
// is cancelled or refused at any point does not; the setup of a queue with a long
// name reaches its job.
// tests/e2e/cups_test.sh starts a private cupsd with a cups-pdf queue and runs
// these tests with VELLUMATE_CUPS_QUEUE naming the queue; the script reads the
// PDFs cups-pdf writes (pages, text, paper size).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "canvas/paint.h"
#include "drivers/driver.h"
#include "print/internal.h"
#include "print/print.h"
#include "resources/vellumat_res.h"
#include "shell/state.h"
#include "shell/vellumat.h"
#include "testing/harness.h"
#include "text/text.h"

using platform::drivers::DriverMode;

namespace {

// The settings the CUPS driver starts from for a queue, as a program gets them
// without showing the setup dialog.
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

TEST(CupsDriver, PrintsATwoPageDocumentToTheQueue) {
  const char* queue = std::getenv("VELLUMATE_CUPS_QUEUE");
  if (queue == nullptr) GTEST_SKIP() << "needs a CUPS queue: run by tests/e2e/cups_test.sh";
  platform::testing::Session s;

  EXPECT_EQ(CreateDC("CUPS", "No Such Queue", "CUPS:", nullptr), 0) << "a queue CUPS does not know";
  // The script's queue defaults to A4; this job asks for Letter, and the PDF the
  // queue writes must come out on Letter.
  DriverMode letter = queueDefaults(queue);
  EXPECT_EQ(letter.paper, platform::drivers::kPaperA4) << "the driver starts from the queue's own paper";
  letter.paper = platform::drivers::kPaperLetter;
  HDC hdc = CreateDC("CUPS", queue, "CUPS:", &letter);
  ASSERT_NE(hdc, 0);
  EXPECT_EQ(GetDeviceCaps(hdc, LOGPIXELSY), 300);
  EXPECT_GT(GetDeviceCaps(hdc, HORZRES), 2000);
  EXPECT_LT(GetDeviceCaps(hdc, VERTRES), 3300) << "the printable height of Letter paper, not of A4";
  ASSERT_GT(Escape(hdc, STARTDOC, 10, "Vellumate", nullptr), 0);
  for (const char* text : {"Vellumate page one", "Vellumate page two"}) {
    HFONT f = CreateFont(-60, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "DejaVu Sans");
    HFONT old = SelectObject(hdc, f);
    TextOut(hdc, 300, 300, text, static_cast<int16_t>(std::string(text).size()));
    Rectangle(hdc, 300, 600, 900, 900);
    SelectObject(hdc, old);
    DeleteObject(f);
    ASSERT_GT(Escape(hdc, NEWFRAME, 0, nullptr, nullptr), 0);
  }
  EXPECT_GT(Escape(hdc, ENDDOC, 0, nullptr, nullptr), 0);
  DeleteDC(hdc);
}

// File > Print, Final with one copy, of a business card with a name line and an
// auto number, to the queue that win.ini names: one sheet of ten cards.
TEST(CupsPrintJob, FinalSheetGoesToTheQueueOfWinIni) {
  const char* queue = std::getenv("VELLUMATE_CUPS_QUEUE");
  if (queue == nullptr) GTEST_SKIP() << "needs a CUPS queue: run by tests/e2e/cups_test.sh";
  platform::testing::Session s;
  WriteProfileString("windows", "device", (std::string(queue) + ",CUPS,CUPS:").c_str());

  std::vector<std::string> paperPrompts;
  int16_t capAtStart = -1;
  s.then([&] { s.key(VK_RETURN); });  // business card
  s.then([&] {
    capAtStart = printerCap;
    EditTextObject(hWndMain, -1, "Ann Example", 1, 0);
    EditTextObject(hWndMain, -1, "#1", 2, 0);
    tagCARDTEXT& t = cardText[sys.textObjectCount - 1];
    t.type = TEXT_AUTO_NUMBER;
    t.autoNumVal = 1;
    t.autoNumInc = 1;
    s.menuKeys("FP");
  });
  s.then([&] {
    HWND hDlg = GetActiveWindow();
    ASSERT_NE(GetDlgItem(hDlg, IDC_PRREQ_COPIES), 0) << "the Print dialog is up";
    SetDlgItemText(hDlg, IDC_PRREQ_COPIES, "1");
    s.click(GetDlgItem(hDlg, IDC_PRREQ_FINAL), 4, 4);
  });
  s.then([&] {
    paperPrompts.push_back(GetDlgItem(GetActiveWindow(), IDC_PFEED_TEXT) != 0 ? "paper prompt" : "other");
    s.key(VK_RETURN);
  });
  s.then([&] {
    sys.cardChanged = 0;
    s.menuKeys("FX");
  });
  EXPECT_EQ(s.runProgram(WinMain), 0);

  EXPECT_EQ(capAtStart, PRINTER_SETUP) << "the queue is a printer with a setup dialog";
  EXPECT_EQ(paperPrompts, std::vector<std::string>{"paper prompt"});
  EXPECT_TRUE(s.records().messageBoxes.empty())
      << "the job was refused: " << s.records().messageBoxes.front().text;
}

platform::testing::Session* running = nullptr;  // for the timer that cancels during page output

// Each of these ends without a job: the script checks that the queue received none.
TEST(CupsPrintJob, CancelledAndRefusedJobsReachNoQueue) {
  const char* queue = std::getenv("VELLUMATE_CUPS_QUEUE");
  if (queue == nullptr) GTEST_SKIP() << "needs a CUPS queue: run by tests/e2e/cups_test.sh";
  struct Case {
    const char* name;
    const char* copies;
    std::vector<int> papers;  // answers to the paper prompts
    bool cancelDuringLastPage;
    bool landscape;
    int boxes;  // message boxes answered with Return (or the dialog kept open, Escape)
  } cases[] = {
      {"Cancel Print at the first paper prompt", "2", {VK_ESCAPE}, false, false, 0},
      {"Cancel Print at sheet 2 of 2", "2", {VK_RETURN, VK_ESCAPE}, false, false, 0},
      {"Cancel in the progress dialog while sheet 2 goes out", "2", {VK_RETURN, VK_RETURN}, true, false, 0},
      {"Copies 0", "0", {}, false, false, 1},
      {"Copies empty", "", {}, false, false, 1},
      {"Copies -1", "-1", {}, false, false, 1},
      {"landscape paper", "1", {}, false, true, 1},
  };
  for (const Case& c : cases) {
    platform::testing::Session s;
    WriteProfileString("windows", "device", (std::string(queue) + ",CUPS,CUPS:").c_str());
    s.then([&] { s.key(VK_RETURN); });  // business card
    s.then([&] {
      EditTextObject(hWndMain, -1, "Ann Example", 1, 0);
      if (c.landscape) {
        HINSTANCE drv = LoadLibrary("CUPS.drv");
        auto entry =
            reinterpret_cast<LPFNDEVMODE>(reinterpret_cast<void (*)()>(GetProcAddress(drv, "EXTDEVICEMODE")));
        DriverMode m{};
        entry(0, drv, &m, lpPrintDevice, lpPrintPort, nullptr, nullptr, DM_COPY);
        FreeLibrary(drv);
        m.orientation = platform::drivers::kLandscape;
        hInitData = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, sizeof m);
        std::memcpy(LocalLock(hInitData), &m, sizeof m);
        LocalUnlock(hInitData);
      }
      s.menuKeys("FP");
    });
    s.then([&] {
      HWND hDlg = GetActiveWindow();
      SetDlgItemText(hDlg, IDC_PRREQ_COPIES, c.copies);
      s.click(GetDlgItem(hDlg, IDC_PRREQ_FINAL), 4, 4);
    });
    for (int i = 0; i < c.boxes; i++) s.then([&] { s.key(c.landscape ? VK_RETURN : VK_ESCAPE); });
    for (size_t i = 0; i < c.papers.size(); i++) {
      bool last = i + 1 == c.papers.size();
      int vk = c.papers[i];
      s.then([&s, vk, last, &c] {
        if (last && c.cancelDuringLastPage) {
          running = &s;
          SetTimer(0, 0, 0, [](HWND hWnd, UINT, WORD id, DWORD) {
            KillTimer(hWnd, id);
            running->click(GetDlgItem(hDlgPRABORT, IDCANCEL), 4, 4);
          });
          s.advance(1);
        }
        s.key(vk);
      });
    }
    s.then([&] {
      sys.cardChanged = 0;
      s.menuKeys("FX");
    });
    WNDCLASS wc;
    EXPECT_EQ(s.runProgram(WinMain, GetClassInfo(s.instance(), "VELLUMAT", &wc) ? s.instance() : 0), 0)
        << c.name;
    EXPECT_EQ(static_cast<int>(s.records().messageBoxes.size()), c.landscape ? 1 : 0) << c.name;
  }
}

// The queue's name is longer than 31 characters; Letter chosen in the printer setup
// (the queue's own paper is A4) must reach the job: the script reads the page size.
TEST(CupsPrintJob, SetupReachesTheJobOfALongQueueName) {
  const char* queue = std::getenv("VELLUMATE_CUPS_LONG_QUEUE");
  if (queue == nullptr) GTEST_SKIP() << "needs a CUPS queue: run by tests/e2e/cups_test.sh";
  ASSERT_EQ(std::strlen(queue), 60u);
  platform::testing::Session s;
  WriteProfileString("windows", "device", (std::string(queue) + ",CUPS,CUPS:").c_str());
  s.then([&] { s.key(VK_RETURN); });
  s.then([&] {
    EditTextObject(hWndMain, -1, "Ann Example", 1, 0);
    s.menuKeys("FT");  // Printer setup
  });
  s.then([&] { s.key('L', platform::testing::Session::Alt); });  // Letter
  s.then([&] { s.key(VK_RETURN); });
  s.then([&] { s.menuKeys("FP"); });
  s.then([&] {
    HWND hDlg = GetActiveWindow();
    SetDlgItemText(hDlg, IDC_PRREQ_COPIES, "1");
    s.click(GetDlgItem(hDlg, IDC_PRREQ_FINAL), 4, 4);
  });
  s.then([&] { s.key(VK_RETURN); });
  s.then([&] {
    sys.cardChanged = 0;
    s.menuKeys("FX");
  });
  EXPECT_EQ(s.runProgram(WinMain), 0);
  ASSERT_NE(hInitData, 0) << "the setup was confirmed";
  EXPECT_TRUE(s.records().messageBoxes.empty());
}

}  // namespace
