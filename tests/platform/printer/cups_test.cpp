// cups_test.cpp - the CUPS driver on a real queue: a two-page document reaches it.
// tests/e2e/cups_test.sh starts a private cupsd with a cups-pdf queue and runs this
// test with VELLUMATE_CUPS_QUEUE naming the queue; the script finds the PDF.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "testing/harness.h"

namespace {

TEST(CupsDriver, PrintsATwoPageDocumentToTheQueue) {
  const char* queue = std::getenv("VELLUMATE_CUPS_QUEUE");
  if (queue == nullptr) GTEST_SKIP() << "needs a CUPS queue: run by tests/e2e/cups_test.sh";
  platform::testing::Session s;

  EXPECT_EQ(CreateDC("CUPS", "No Such Queue", "CUPS:", nullptr), 0) << "a queue CUPS does not know";
  HDC hdc = CreateDC("CUPS", queue, "CUPS:", nullptr);
  ASSERT_NE(hdc, 0);
  EXPECT_EQ(GetDeviceCaps(hdc, LOGPIXELSY), 300);
  EXPECT_GT(GetDeviceCaps(hdc, HORZRES), 2000);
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

}  // namespace
