// xpm_test.cpp - the XPM reader that the resource compiler and the runtime share.
#include "kernel/xpm.h"

#include <gtest/gtest.h>

using platform::xpm::Color;

// The expected value is packed as 0xRRGGBB. Hex digits are split evenly among the three channels
// and the two leading digits of each are kept: "#12345678ABCD" gives 12, 56, AB and "#123456789"
// gives 12, 45, 78. A single digit is doubled, so F becomes FF. For gray50, half of 255 is 127.5,
// which rounds up to 0x80.
TEST(XpmColor, NotationsAndNames) {
  struct Case {
    const char* colorText;
    bool ok;
    bool none;
    uint32_t rgb;
  } cases[] = {
      {"#000000", true, false, 0x000000},
      {"#FFFFFF", true, false, 0xFFFFFF},
      {"#ffffff", true, false, 0xFFFFFF},
      {"#F00", true, false, 0xFF0000},
      {"#12345678ABCD", true, false, 0x1256AB},
      {"#123456789", true, false, 0x124578},
      {"black", true, false, 0x000000},
      {"White", true, false, 0xFFFFFF},
      {"light grey", true, false, 0xD3D3D3},
      {"gray50", true, false, 0x808080},
      {"grey100", true, false, 0xFFFFFF},
      {"None", true, true, 0},
      {"none", true, true, 0},
      {"#12345", false, false, 0},
      {"#GGGGGG", false, false, 0},
      {"chartreusish", false, false, 0},
      {"gray101", false, false, 0},
      {"", false, false, 0},
  };
  for (const Case& c : cases) {
    Color got;
    EXPECT_EQ(platform::xpm::parseColor(c.colorText, got), c.ok) << "case " << c.colorText;
    // After a refused colour the contents of got are not looked at; for None only the flag is
    // compared, not rgb.
    if (!c.ok) continue;
    EXPECT_EQ(got.none, c.none) << "case " << c.colorText;
    if (!c.none) {
      EXPECT_EQ(got.rgb, c.rgb) << "case " << c.colorText;
    }
  }
}

TEST(XpmParse, ReadsHeaderColoursRowsAndHotSpot) {
  platform::xpm::Image img;
  platform::xpm::Error err;
  // The header asks for 3 by 2 pixels, 3 colours, 2 characters per pixel and a hot spot at 1,0.
  // The first two characters of a colour line are its key even when they are blanks, so "  ..##"
  // reads as none, blue, black. The "s blue" after the colour must not become part of its value.
  ASSERT_TRUE(platform::xpm::parse(
      {"3 2 3 2 1 0", "   c None", "..  c #0000FF s blue", "## c black", "  ..##", "##  .."}, img, err))
      << err.message;
  EXPECT_EQ(img.width, 3);
  EXPECT_EQ(img.height, 2);
  EXPECT_EQ(img.hotX, 1);
  EXPECT_EQ(img.hotY, 0);
  EXPECT_TRUE(img.at(0, 0).none);
  EXPECT_EQ(img.at(1, 0).rgb, 0x0000FFu);
  EXPECT_EQ(img.at(2, 0).rgb, 0u);
  // Column comes first, then row: the third pair of "##  .." is "..", which is blue.
  EXPECT_EQ(img.at(2, 1).rgb, 0x0000FFu);
  EXPECT_FALSE(img.blackAndWhite());

  // This header has no hot spot, which is reported as -1. Its colours are spelled in two notations
  // but come out as pure black and white.
  ASSERT_TRUE(platform::xpm::parse({"2 1 2 1", "a c #000", "b c white", "ab"}, img, err));
  EXPECT_TRUE(img.blackAndWhite());
  EXPECT_EQ(img.hotX, -1);
}

// The reported line is an index into the given lines, counted from 0 for the header. With two rows
// announced and one supplied, the answer is 2, the last line present, not 3, where the absent row
// would be.
TEST(XpmParse, RejectsMalformedPicturesNamingTheLine) {
  struct Case {
    const char* name;
    std::vector<std::string_view> lines;
    size_t line;
  } cases[] = {
      {"no lines", {}, 0},
      {"short header", {"2 1 2"}, 0},
      {"header not numbers", {"2 x 1 1", ". c black", ".."}, 0},
      {"zero width", {"0 1 1 1", ". c black", ""}, 0},
      {"hot spot outside", {"2 1 1 1 5 0", ". c black", ".."}, 0},
      {"missing rows", {"2 2 1 1", ". c black", ".."}, 2},
      {"colour without key", {"1 1 1 1", ". black", "."}, 1},
      {"key without value", {"1 1 1 1", ". c", "."}, 1},
      {"unknown colour", {"1 1 1 1", ". c blurple", "."}, 1},
      {"no c key", {"1 1 1 1", ". s name", "."}, 1},
      {"colour twice", {"1 1 2 1", ". c black", ". c white", "."}, 2},
      {"row too long", {"2 1 1 1", ". c black", "..."}, 2},
      {"undefined pixel", {"2 2 1 1", ". c black", "..", ".x"}, 3},
  };
  for (const Case& c : cases) {
    // A fresh image and error for each case keep a line or message from an earlier failure from
    // satisfying the checks.
    platform::xpm::Image img;
    platform::xpm::Error err;
    EXPECT_FALSE(platform::xpm::parse(c.lines, img, err)) << "case " << c.name;
    EXPECT_EQ(err.line, c.line) << "case " << c.name << ": " << err.message;
    EXPECT_FALSE(err.message.empty()) << "case " << c.name;
  }
}
