// setup_look_test.cpp - the printer drivers' own dialogs as a user sees them: every
// label, button and choice shows its whole text, and a label's mnemonic takes the
// focus to the field after it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drivers/driver.h"
#include "testing/harness.h"
#include "testing/recording_driver.h"

namespace {

using platform::testing::Session;

TEST(SetupDialogLook, EveryTextShowsWholeAndLabelMnemonicsReachTheirFields) {
  struct Case {
    const char* module;
    char mnemonic;          // of a label in that driver's dialog
    const char* fieldText;  // what the field after it holds
  } cases[] = {
      {"PDF.drv", 'O', ""},
      {"CUPS.drv", 'R', "300"},
      {"RECORD.drv", 'S', "1000"},
  };
  for (const Case& c : cases) {
    Session s;
    platform::testing::installRecordingDriver();
    std::vector<std::string> cut;
    std::string focused;
    s.then([&] {
      cut = s.clippedTexts(s.activeWindow());
      s.key(c.mnemonic, Session::Alt);
    });
    s.then([&] {
      focused = s.windowText(s.focus());
      s.key(VK_ESCAPE);
    });
    HINSTANCE drv = LoadLibrary(c.module);
    ASSERT_GE(drv, 32) << "case " << c.module;
    auto entry =
        reinterpret_cast<LPFNDEVMODE>(reinterpret_cast<void (*)()>(GetProcAddress(drv, "EXTDEVICEMODE")));
    platform::drivers::DriverMode out{};
    EXPECT_EQ(entry(0, drv, &out, const_cast<LPSTR>("Proof"), const_cast<LPSTR>("LPT1:"), nullptr, nullptr,
                    DM_PROMPT | DM_COPY),
              IDCANCEL)
        << "case " << c.module;
    FreeLibrary(drv);
    for (const std::string& t : cut) ADD_FAILURE() << "case " << c.module << ": " << t;
    EXPECT_EQ(focused, c.fieldText) << "case " << c.module << ": Alt+" << c.mnemonic;
  }
}

TEST(SetupDialogLook, PrintToFileShowsItsWholeLabel) {
  Session s;
  std::vector<std::string> cut;
  s.then([&] {
    cut = s.clippedTexts(s.activeWindow());
    s.key(VK_ESCAPE);
  });
  std::string path;
  EXPECT_FALSE(platform::drivers::askOutputFile(path));
  EXPECT_TRUE(cut.empty()) << cut.front();
}

}  // namespace
