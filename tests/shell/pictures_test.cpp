// pictures_test.cpp - VELLUMAT's icons and bitmaps as LoadIcon and LoadBitmap make
// them from the program's XPM pictures: the size, the depth and every pixel as the
// program has always shown them.
#include <gtest/gtest.h>

#include "gdi/objects.h"
#include "testing/harness.h"
#include "win16.h"

using platform::testing::pixelDigest;
using platform::testing::Session;

TEST(ProgramPictures, IconsAndBitmapsKeepEveryPixel) {
  Session s;
  struct Case {
    const char* name;
    bool icon;  // else a bitmap
    int width, height, bitsPerPixel;
    uint64_t digest;  // pixelDigest of the pixels, with the mask for an icon
  } cases[] = {
      {"VELLUMAT", true, 32, 32, 32, 0xD23783F8697DFDC7},
      {"BUS", true, 32, 32, 32, 0x415EE79553459DAF},
      {"IDX", true, 32, 32, 32, 0xC6BE0C3C961EAB4D},
      {"INV", true, 32, 32, 32, 0xBF72B3FBE1CC0BCE},
      {"BALL", false, 32, 32, 32, 0xD23783F8697DFDC7},
      {"BIGHELP", false, 64, 64, 1, 0x60CACF9E759EF805},  // black and white only
      {"CARDGUID", false, 32, 56, 32, 0xEB59FDDE5E6C85C5},
  };
  for (const Case& c : cases) {
    const platform::PixelBuffer* pixels = nullptr;
    const platform::PixelBuffer* mask = nullptr;
    HBITMAP bitmap = 0;
    if (c.icon) {
      HICON h = LoadIcon(s.instance(), c.name);
      pixels = platform::gdi::iconColor(h);
      mask = platform::gdi::iconMask(h);
      ASSERT_NE(mask, nullptr) << c.name;
    } else {
      bitmap = LoadBitmap(s.instance(), c.name);
      pixels = platform::gdi::bitmapPixels(bitmap);
    }
    ASSERT_NE(pixels, nullptr) << c.name;
    EXPECT_EQ(pixels->width, c.width) << c.name;
    EXPECT_EQ(pixels->height, c.height) << c.name;
    EXPECT_EQ(pixels->bitsPerPixel, c.bitsPerPixel) << c.name;
    EXPECT_EQ(pixelDigest(*pixels, mask), c.digest) << c.name;
    if (bitmap) DeleteObject(bitmap);
  }
}
