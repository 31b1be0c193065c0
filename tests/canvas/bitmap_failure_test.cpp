// bitmap_failure_test.cpp - a display that cannot give the card its bitmap: the
// user is told and the program ends, releasing what it had set up.
#include <gtest/gtest.h>

#include "canvas/paint.h"
#include "gdi/objects.h"
#include "shell/state.h"
#include "shell/vellumat.h"
#include "testing/harness.h"

using platform::testing::Session;

TEST(CardBitmap, FailingFirstBitmapIsReportedAndEndsTheProgram) {
  Session s;
  s.then([&] {
    platform::gdi::setBitmapByteLimit(0);  // from here on no bitmap can be made
    s.key(VK_RETURN);                      // Business card
  });
  s.then([&] { s.key(VK_RETURN); });  // OK in the warning box

  int code = s.runProgram(WinMain);
  platform::gdi::setBitmapByteLimit(-1);

  EXPECT_EQ(code, 0);
  ASSERT_EQ(s.records().messageBoxes.size(), 1u);
  const auto& box = s.records().messageBoxes[0];
  EXPECT_EQ(box.text, "Could not create card bitmap");
  EXPECT_EQ(box.caption, "Vellumate");
  EXPECT_EQ(box.style, MB_OK | MB_ICONEXCLAMATION);
  EXPECT_EQ(hMemDC, 0) << "no memory context is made without the card bitmap";
}
