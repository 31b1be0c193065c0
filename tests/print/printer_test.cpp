// printer_test.cpp - the PRINT module's printer: the Device entry of win.ini as it
// is split, what printerCap says, and the setup dialog's device-mode block kept,
// replaced and dropped. The printer is the recording driver.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "drivers/driver.h"
#include "kernel/module.h"
#include "print/internal.h"
#include "print/print.h"
#include "resources/vellumat_res.h"
#include "shell/state.h"
#include "shell/vellumat.h"
#include "testing/harness.h"
#include "testing/recording_driver.h"

namespace {

using platform::drivers::DriverMode;
using platform::testing::RecordingPrinter;
using platform::testing::Session;

// Takes effect at the next GetPrinter call, which reads the entry afresh. Changing it alone leaves
// lpPrintDevice and the other globals as the last call set them.
void setDevice(const char* entry) {
  WriteProfileString("windows", "device", entry);
}

// The range is half open: an empty name at the buffer's last byte passes, while a null pointer or
// one just past the end fails.
bool insidePrintInfo(LPSTR p) {
  return p >= printInfo && p < printInfo + PRINT_INFO_LEN;
}

// Checks the globals GetPrinter leaves, not its return value. The table keeps a missing name apart
// from an empty one: "Proof," has one comma, so the driver is "" and the port null, while
// "Proof,," makes both "".
TEST(GetPrinter, SplitsTheDeviceEntryIntoDeviceDriverAndPort) {
  Session s;
  platform::testing::installRecordingDriver();
  struct Case {
    const char* name;
    const char* entry;
    const char* device;
    const char* driver;  // nullptr: no driver name
    const char* port;    // nullptr: no port name
  } cases[] = {
      {"plain", "Proof,RECORD,LPT1:", "Proof", "RECORD", "LPT1:"},
      {"blanks after commas go", "Proof, RECORD,   LPT1:", "Proof", "RECORD", "LPT1:"},
      {"blanks before commas stay", "Proof ,RECORD ,LPT1:", "Proof ", "RECORD ", "LPT1:"},
      {"the port keeps further commas", "Proof,RECORD,LPT1:, 2,3", "Proof", "RECORD", "LPT1:, 2,3"},
      {"one comma", "Proof,RECORD", "Proof", "RECORD", nullptr},
      {"no comma", "Proof RECORD", "Proof RECORD", nullptr, nullptr},
      {"a leading comma", ",RECORD,LPT1:", "", "RECORD", "LPT1:"},
      {"an empty driver", "Proof,,LPT1:", "Proof", "", "LPT1:"},
      {"blanks then a comma", "Proof,  ,LPT1:", "Proof", "", "LPT1:"},
      {"a trailing comma", "Proof,", "Proof", "", nullptr},
      {"two trailing commas", "Proof,,", "Proof", "", ""},
  };
  for (const Case& c : cases) {
    setDevice(c.entry);
    HDC hdc = GetPrinter(1);
    // Some entries name no driver and give no context, yet their names are still checked below.
    if (hdc) DeleteDC(hdc);
    EXPECT_EQ(lpPrintDevice, printInfo) << "case " << c.name;
    EXPECT_STREQ(lpPrintDevice, c.device) << "case " << c.name;
    if (c.driver == nullptr) {
      EXPECT_EQ(lpPrintDriver, nullptr) << "case " << c.name;
    } else {
      // Asserts rather than expects, so a null driver ends the whole test, later cases included,
      // before the name is examined.
      ASSERT_NE(lpPrintDriver, nullptr) << "case " << c.name;
      EXPECT_TRUE(insidePrintInfo(lpPrintDriver)) << "case " << c.name;
      EXPECT_STREQ(lpPrintDriver, c.driver) << "case " << c.name;
    }
    if (c.port == nullptr) {
      EXPECT_EQ(lpPrintPort, nullptr) << "case " << c.name;
    } else {
      ASSERT_NE(lpPrintPort, nullptr) << "case " << c.name;
      EXPECT_TRUE(insidePrintInfo(lpPrintPort)) << "case " << c.name;
      EXPECT_STREQ(lpPrintPort, c.port) << "case " << c.name;
    }
  }
}

TEST(GetPrinter, AnEntryLongerThanTheBufferIsCutInsideIt) {
  Session s;
  platform::testing::installRecordingDriver();
  std::string entry = "Proof,RECORD," + std::string(300, 'p') + ",tail";
  setDevice(entry.c_str());
  HDC hdc = GetPrinter(1);
  ASSERT_NE(hdc, 0);
  DeleteDC(hdc);
  ASSERT_NE(lpPrintPort, nullptr);
  // "Proof,RECORD," takes 13 characters and the terminator one more, so a full buffer leaves
  // PRINT_INFO_LEN - 14 characters of the port. A larger length would mean that the copy ran past
  // the buffer.
  EXPECT_EQ(std::strlen(lpPrintPort), static_cast<size_t>(PRINT_INFO_LEN - 1 - 13));

  entry = std::string(300, ',');  // every comma a name, none of them past the buffer
  setDevice(entry.c_str());
  // The first two commas already give an empty device and an empty driver, so no context can be
  // made. The port pointer must still be inside the buffer.
  EXPECT_EQ(GetPrinter(1), 0);
  EXPECT_TRUE(insidePrintInfo(lpPrintPort));
}

TEST(GetPrinter, PrinterCapSaysWhatThePrinterOffers) {
  Session s;
  RecordingPrinter& rec = platform::testing::installRecordingDriver();
  struct Case {
    const char* name;
    const char* entry;
    bool refuse;
    int16_t cap;
  } cases[] = {
      {"no entry", "", false, PRINTER_NONE},
      {"an unknown driver", "Proof,NOSUCH,LPT1:", false, PRINTER_NONE},
      {"no driver name", "Proof", false, PRINTER_NONE},
      {"the driver refuses the device", "Proof,RECORD,LPT1:", true, PRINTER_NONE},
      {"a driver with a setup dialog", "Proof,RECORD,LPT1:", false, PRINTER_SETUP},
      {"the driver by its file name", "Proof,record.drv,LPT1:", false, PRINTER_SETUP},
  };
  for (const Case& c : cases) {
    setDevice(c.entry);
    // Set in every round because one recorder serves the whole table; otherwise the refusal would
    // carry over into the cases after it.
    rec.refuseContexts = c.refuse;
    HDC hdc = GetPrinter(0);
    EXPECT_EQ(printerCap, c.cap) << "case " << c.name;
    // A context comes back exactly when printerCap is something other than PRINTER_NONE, so
    // callers may test either one.
    EXPECT_EQ(hdc != 0, c.cap != PRINTER_NONE) << "case " << c.name;
    if (hdc) DeleteDC(hdc);
  }
  rec.refuseContexts = false;

  // A driver without the entry gives a context, and no setup.
  platform::registerModule("RECORD", {});
  setDevice("Proof,RECORD,LPT1:");
  HDC hdc = GetPrinter(1);
  EXPECT_EQ(printerCap, PRINTER_ONLY);
  DeleteDC(hdc);
  EXPECT_EQ(GetInitializationData(0), 0);
}

// A printer that gave no context when the program started: opening the File menu
// asks again, so Print is offered as soon as the printer answers.
TEST(CheckPrinter, OpeningTheMenusOffersPrintOnceThePrinterAnswers) {
  Session s;
  RecordingPrinter& rec = platform::testing::installRecordingDriver();
  setDevice("Proof,RECORD,LPT1:");
  rec.refuseContexts = true;
  std::vector<bool> offered;
  auto fileMenu = [&] {
    s.then([&] { s.clickMenuBar(hWndMain, 0); });
    s.then([&] {
      offered.push_back((GetMenuState(GetMenu(hWndMain), IDM_FILE_PRINT, MF_BYCOMMAND) & MF_GRAYED) == 0);
      s.key(VK_ESCAPE);
    });
  };
  s.then([&] { s.key(VK_RETURN); });
  fileMenu();
  s.then([&] { rec.refuseContexts = false; });
  fileMenu();
  bool fontsFromPrinter = false;
  s.then([&] {
    fontsFromPrinter = hPrinterIC != 0;
    s.menuKeys("FX");
  });
  EXPECT_EQ(s.runProgram(WinMain), 0);
  EXPECT_EQ(offered, (std::vector<bool>{false, true}));
  EXPECT_EQ(printerCap, PRINTER_SETUP);
  EXPECT_TRUE(fontsFromPrinter) << "the fonts come from the printer again";
}

// --- the setup dialog's block ---------------------------------------------------------

int16_t resolutionSeenByDriver(const RecordingPrinter& rec) {
  // Looks at the newest context, so GetPrinter must have succeeded at least once before this is
  // called. The recorder keeps the entry after the context is deleted.
  const auto& data = rec.contexts.back().initData;
  // Zero stands for a context made without a block, which differs from both resolutions the test
  // types.
  if (data.empty()) return 0;
  DriverMode m;
  // Copied out because the recorded bytes need not be aligned for a DriverMode.
  std::memcpy(&m, data.data(), sizeof m);
  return m.resolution;
}

// Opens the setup dialog and answers it: a new resolution and OK, or Escape.
int16_t runSetup(Session& s, const char* resolution) {
  // The answers are queued before the dialog opens, since GetInitializationData returns only once
  // it has been answered. The result is 1 after OK and 0 after Escape.
  if (resolution == nullptr) {
    s.then([&] { s.key(VK_ESCAPE); });
  } else {
    s.then([&] { s.key(VK_TAB); });
    s.then([&] { s.key(VK_TAB); });
    s.then([&s, resolution] { s.type(resolution); });
    s.then([&] { s.key(VK_RETURN); });
  }
  return GetInitializationData(0);
}

// For device names of any length the Device entry holds: CUPS queues are often
// named past 31 characters.
TEST(GetInitializationData, TheConfirmedBlockReachesEveryContextOfTheDeviceUntilTheDeviceChanges) {
  // The lengths are 5, 60 and 140 characters: one below the 31-character mark and two well beyond
  // it.
  const std::string names[] = {"Proof", "Proof_" + std::string(54, 'q'), std::string(140, 'L')};
  for (const std::string& device : names) {
    SCOPED_TRACE("device name of " + std::to_string(device.size()) + " characters");
    Session s;
    // WinMain does not run in this test, so the program's instance is set by hand.
    hInst = s.instance();
    RecordingPrinter& rec = platform::testing::installRecordingDriver();
    setDevice((device + ",RECORD,LPT1:").c_str());
    DeleteDC(GetPrinter(1));
    EXPECT_TRUE(rec.contexts.back().initData.empty());

    // Counted after the first GetPrinter, so that anything it allocates is not mistaken for the
    // setup block.
    int blocks = s.counters().memoryBlocks;
    EXPECT_EQ(runSetup(s, "600"), 1);
    ASSERT_NE(hInitData, 0);
    EXPECT_EQ(s.counters().memoryBlocks, blocks + 1);
    DeleteDC(GetPrinter(0));
    EXPECT_EQ(resolutionSeenByDriver(rec), 600);
    // The driver must receive the full name, even at 140 characters, and not one cut to 31.
    EXPECT_EQ(rec.contexts.back().device, device);

    // A second confirmation replaces the block; the dialog started from the first.
    EXPECT_EQ(runSetup(s, "450"), 1);
    // Still only one block above the starting count: the first block was freed when the second
    // took its place.
    EXPECT_EQ(s.counters().memoryBlocks, blocks + 1);
    DeleteDC(GetPrinter(0));
    EXPECT_EQ(resolutionSeenByDriver(rec), 450);

    // Cancelling keeps the block from before.
    HLOCAL kept = hInitData;
    EXPECT_EQ(runSetup(s, nullptr), 0);
    // The same handle, the same count and, below, the same resolution together show that the block
    // was neither replaced nor altered.
    EXPECT_EQ(hInitData, kept);
    EXPECT_EQ(s.counters().memoryBlocks, blocks + 1);
    DeleteDC(GetPrinter(0));
    EXPECT_EQ(resolutionSeenByDriver(rec), 450);

    // Another default device, even one that shares the first 31 characters: its
    // context gets no block, and the block is freed.
    setDevice((device.substr(0, 31) + "X,RECORD,LPT1:").c_str());
    // For the 60-character name the new device is its first 31 characters plus X. Comparing only
    // 31 characters would call them equal and hand the old settings to a different printer.
    // "Proof" simply becomes "ProofX".
    DeleteDC(GetPrinter(0));
    EXPECT_TRUE(rec.contexts.back().initData.empty());
    EXPECT_EQ(hInitData, 0);
    EXPECT_EQ(s.counters().memoryBlocks, blocks);
  }
}

// Two ways for a driver to fail to load: a name that matches no module, and one of 40 characters.
// Both must return zero from each call.
TEST(GetInitializationData, ADriverThatCannotBeLoadedChangesNothing) {
  Session s;
  platform::testing::installRecordingDriver();
  setDevice("Proof,NOSUCH,LPT1:");
  EXPECT_EQ(GetPrinter(1), 0);
  EXPECT_EQ(GetInitializationData(0), 0);
  std::string longName = "Proof," + std::string(40, 'D') + ",LPT1:";
  setDevice(longName.c_str());
  EXPECT_EQ(GetPrinter(1), 0);
  EXPECT_EQ(GetInitializationData(0), 0) << "a driver name too long for its file name";
  // The return values alone would not reveal a block that was allocated and then left behind.
  EXPECT_EQ(hInitData, 0);
}

}  // namespace
