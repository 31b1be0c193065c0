// pictures_test.cpp - LoadBitmap, LoadIcon and LoadCursor on the XPM pictures of
// kernel_test.rc and on the system's own icons and cursors.
#include <gtest/gtest.h>

#include <iterator>

#include "gdi/dc.h"
#include "gdi/objects.h"
#include "kernel/session.h"
#include "win16.h"

namespace {
// Stands for this program's own resources; 0 in its place asks for the system's pictures.
constexpr HINSTANCE kProgram = 1;

// Counts the set pixels of a mask, where a non-zero pixel means transparent. Each comparison adds
// 1 or 0 to the sum.
int transparentCount(const platform::PixelBuffer& mask) {
  int n = 0;
  for (int y = 0; y < mask.height; ++y)
    for (int x = 0; x < mask.width; ++x) n += mask.get(x, y) != 0;
  return n;
}
}  // namespace

// Resources are asked for by name in any case or by number through MAKEINTRESOURCE. The row size
// follows from the depth: 3 pixels of 32 bits are 96 bits, so 12 bytes.
TEST(LoadBitmap, BlackAndWhiteIsMonochromeOtherColoursAreColour) {
  struct Case {
    const char* name;
    LPCSTR resource;
    int16_t width, height, widthBytes;
    BYTE bitsPixel;
  } cases[] = {
      {"mono", "MONO", 17, 2, 4, 1},  // 17 pixels a row, padded to two 16-bit words
      {"numbered mono", MAKEINTRESOURCE(7), 17, 2, 4, 1},
      {"colour", "ball", 3, 2, 12, 32},
  };
  for (const Case& c : cases) {
    HBITMAP h = LoadBitmap(kProgram, c.resource);
    ASSERT_NE(h, 0) << "case " << c.name;
    BITMAP bm{};
    EXPECT_EQ(GetObject(h, sizeof bm, &bm), static_cast<int16_t>(sizeof bm)) << "case " << c.name;
    EXPECT_EQ(bm.bmWidth, c.width) << "case " << c.name;
    EXPECT_EQ(bm.bmHeight, c.height) << "case " << c.name;
    EXPECT_EQ(bm.bmWidthBytes, c.widthBytes) << "case " << c.name;
    EXPECT_EQ(bm.bmBitsPixel, c.bitsPixel) << "case " << c.name;
    EXPECT_EQ(bm.bmPlanes, 1) << "case " << c.name;
    DeleteObject(h);
  }

  HBITMAP mono = LoadBitmap(kProgram, "MONO");
  // The pointer is not freed here and is used only while its bitmap exists: px is read before
  // DeleteObject and then pointed at the next bitmap.
  const platform::PixelBuffer* px = platform::gdi::bitmapPixels(mono);
  ASSERT_NE(px, nullptr);
  EXPECT_EQ(px->get(0, 0), 0x000000u);
  EXPECT_EQ(px->get(1, 0), 0xFFFFFFu);
  // Column 16 is the last of 17 and the first bit of the second 16-bit word, so a row cut after
  // one word would show here.
  EXPECT_EQ(px->get(16, 0), 0x000000u);
  EXPECT_EQ(px->get(15, 1), 0xFFFFFFu);
  EXPECT_EQ(px->get(16, 1), 0x000000u);
  DeleteObject(mono);

  HBITMAP ball = LoadBitmap(kProgram, "BALL");
  px = platform::gdi::bitmapPixels(ball);
  ASSERT_NE(px, nullptr);
  EXPECT_EQ(px->get(0, 0), 0x000000u);
  EXPECT_EQ(px->get(1, 0), 0xFFFFFFu);
  EXPECT_EQ(px->get(2, 0), 0x7F7F7Fu);  // gray50, as the X11 colour database gives it
  EXPECT_EQ(px->get(0, 1), 0x7F7F7Fu);
  DeleteObject(ball);
}

// Every colour name the resource compiler lets a picture use draws in the colour
// of the X11 colour database, none of them as the black of a name not known.
TEST(LoadBitmap, ColourNamesGiveTheirX11Colours) {
  // rgb has red in the high byte, the reverse of a COLORREF. Numbered grays are percentages of 255
  // cut to a whole number: 50 percent is 127.5, so 127 or 0x7F.
  struct Case {
    const char* name;
    uint32_t rgb;
  } cases[] = {
      {"black", 0x000000},     {"white", 0xFFFFFF},       {"red", 0xFF0000},      {"green", 0x00FF00},
      {"blue", 0x0000FF},      {"yellow", 0xFFFF00},      {"cyan", 0x00FFFF},     {"magenta", 0xFF00FF},
      {"gray", 0xBEBEBE},      {"grey", 0xBEBEBE},        {"darkgray", 0xA9A9A9}, {"darkgrey", 0xA9A9A9},
      {"lightgray", 0xD3D3D3}, {"Light Grey", 0xD3D3D3},  {"DarkRed", 0x8B0000},  {"darkgreen", 0x006400},
      {"darkblue", 0x00008B},  {"navy", 0x000080},        {"maroon", 0xB03060},   {"purple", 0xA020F0},
      {"orange", 0xFFA500},    {"brown", 0xA52A2A},       {"pink", 0xFFC0CB},     {"gold", 0xFFD700},
      {"darkcyan", 0x008B8B},  {"darkmagenta", 0x8B008B}, {"gray0", 0x000000},    {"grey37", 0x5E5E5E},
      {"gray50", 0x7F7F7F},    {"gray100", 0xFFFFFF},
  };
  HBITMAP h = LoadBitmap(kProgram, "NAMES");  // names.xpm: one pixel of each, in this order
  const platform::PixelBuffer* px = platform::gdi::bitmapPixels(h);
  ASSERT_NE(px, nullptr);
  // The loop uses x both as pixel column and as index into the table, so a picture wider than the
  // table must stop the test here. A new name goes to the same place in both.
  ASSERT_EQ(px->width, static_cast<int>(std::size(cases)));
  for (int x = 0; x < px->width; ++x) EXPECT_EQ(px->get(x, 0), cases[x].rgb) << cases[x].name;
  DeleteObject(h);
}

// The two names differ only in case, so both loads find the same resource and must still give
// different handles. The counter shows that each load made an object its caller has to delete.
TEST(LoadBitmap, EachLoadIsANewObjectAndMissingGivesNone) {
  int before = platform::counters().gdiObjects;
  HBITMAP a = LoadBitmap(kProgram, "MONO");
  HBITMAP b = LoadBitmap(kProgram, "mono");
  EXPECT_NE(a, 0);
  EXPECT_NE(a, b);
  EXPECT_EQ(platform::counters().gdiObjects, before + 2);
  DeleteObject(a);
  DeleteObject(b);
  EXPECT_EQ(platform::counters().gdiObjects, before);

  // Loads that must give 0: an unknown name, a name that belongs to another type, and a program
  // resource asked of the system. The counter afterwards shows that none of them left an object
  // behind.
  EXPECT_EQ(LoadBitmap(kProgram, "NOSUCH"), 0);
  EXPECT_EQ(LoadBitmap(kProgram, "BUS"), 0);  // an icon, not a bitmap
  EXPECT_EQ(LoadBitmap(0, "MONO"), 0);
  EXPECT_EQ(platform::counters().gdiObjects, before);
}

TEST(LoadIcon, ProgramIconHasColoursAndMaskAndIsShared) {
  int before = platform::counters().gdiObjects;
  HICON h = LoadIcon(kProgram, "bus");
  ASSERT_NE(h, 0);
  EXPECT_EQ(LoadIcon(kProgram, "BUS"), h);
  // A resource icon belongs to the program's resources, not to what it must delete.
  EXPECT_EQ(platform::counters().gdiObjects, before);
  const platform::PixelBuffer* color = platform::gdi::iconColor(h);
  const platform::PixelBuffer* mask = platform::gdi::iconMask(h);
  ASSERT_NE(color, nullptr);
  ASSERT_NE(mask, nullptr);
  EXPECT_EQ(color->width, 4);
  EXPECT_EQ(color->height, 3);
  EXPECT_EQ(mask->bitsPerPixel, 1);
  // Each pixel is checked in both pictures. The transparent one at 0,0 must also be black in the
  // colours: classic icon drawing ANDs the mask and XORs the colours, and black then leaves the
  // screen as it was.
  struct Case {
    int x, y;
    bool transparent;
    uint32_t rgb;
  } cases[] = {{0, 0, true, 0x000000},  {1, 0, false, 0xFF0000}, {2, 0, false, 0x00FF00},
               {3, 0, false, 0x0000FF}, {0, 1, false, 0xFF0000}, {3, 2, false, 0x0000FF}};
  for (const Case& c : cases) {
    EXPECT_EQ(mask->get(c.x, c.y) != 0, c.transparent) << "pixel " << c.x << "," << c.y;
    EXPECT_EQ(color->get(c.x, c.y), c.rgb) << "pixel " << c.x << "," << c.y;
  }
  EXPECT_EQ(LoadIcon(kProgram, "NOSUCH"), 0);
  EXPECT_EQ(LoadIcon(kProgram, IDI_APPLICATION), 0);  // the program has no such icon
}

TEST(LoadIcon, SystemIconsAreBuiltInAndShared) {
  LPCSTR ids[] = {IDI_APPLICATION, IDI_HAND, IDI_QUESTION, IDI_EXCLAMATION, IDI_ASTERISK};
  std::vector<HICON> seen;
  for (LPCSTR id : ids) {
    HICON h = LoadIcon(0, id);
    // The id is a number in the form of a pointer. It is printed as an integer because a stream
    // would take an LPCSTR for the address of a text.
    ASSERT_NE(h, 0) << "icon " << reinterpret_cast<uintptr_t>(id);
    EXPECT_EQ(LoadIcon(0, id), h);
    for (HICON o : seen) EXPECT_NE(o, h);
    seen.push_back(h);
    const platform::PixelBuffer* mask = platform::gdi::iconMask(h);
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->width, 32);
    int t = transparentCount(*mask);
    EXPECT_GT(t, 0) << "icon " << reinterpret_cast<uintptr_t>(id) << " has no transparent pixel";
    // Three quarters of 32 by 32 is 768, so 1 to 767 transparent pixels pass.
    EXPECT_LT(t, 32 * 32 * 3 / 4) << "icon " << reinterpret_cast<uintptr_t>(id) << " is mostly empty";
  }
  EXPECT_EQ(LoadIcon(0, MAKEINTRESOURCE(1)), 0);
  EXPECT_EQ(LoadIcon(0, "BUS"), 0);
}

TEST(LoadCursor, SystemShapesOnePerShapeAndProgramCursors) {
  struct Case {
    LPCSTR id;
    int shape;
  } cases[] = {{IDC_ARROW, 32512}, {IDC_IBEAM, 32513},    {IDC_WAIT, 32514},   {IDC_CROSS, 32515},
               {IDC_SIZE, 32640},  {IDC_SIZENWSE, 32642}, {IDC_SIZEWE, 32644}, {IDC_SIZENS, 32645}};
  std::vector<HCURSOR> seen;
  for (const Case& c : cases) {
    HCURSOR h = LoadCursor(0, c.id);
    ASSERT_NE(h, 0) << "shape " << c.shape;
    EXPECT_EQ(platform::gdi::cursorSystemShape(h), c.shape);
    EXPECT_EQ(LoadCursor(0, c.id), h) << "shape " << c.shape;
    for (HCURSOR o : seen) EXPECT_NE(o, h) << "shape " << c.shape;
    seen.push_back(h);
  }
  EXPECT_EQ(LoadCursor(0, MAKEINTRESOURCE(100)), 0);

  HCURSOR own = LoadCursor(kProgram, "HAND");
  ASSERT_NE(own, 0);
  // A cursor from the program's resources has no system shape, which 0 stands for; a system cursor
  // gives the number of its id, such as 32512 for IDC_ARROW.
  EXPECT_EQ(platform::gdi::cursorSystemShape(own), 0);
  EXPECT_EQ(LoadCursor(kProgram, "hand"), own);
  EXPECT_EQ(LoadCursor(kProgram, "NOSUCH"), 0);
}

TEST(LoadCursor, ProgramCursorPointsWithTheHotSpotOfItsPicture) {
  // hand.xpm: "5 5 2 1 1 3" names the hot spot 1,3 of a black cross on None.
  const platform::gdi::Object* o =
      platform::gdi::findObject(LoadCursor(kProgram, "HAND"), platform::gdi::Kind::Cursor);
  ASSERT_NE(o, nullptr);
  // The two coordinates differ, so swapping them would fail. The spot need not lie on the ink:
  // column 1 of row 3 is blank in the rows below.
  EXPECT_EQ(o->hotX, 1);
  EXPECT_EQ(o->hotY, 3);
  const char* const rows[] = {"  x  ", "  x  ", "xxxxx", "  x  ", "  x  "};
  ASSERT_EQ(o->pixels.width, 5);
  ASSERT_EQ(o->pixels.height, 5);
  ASSERT_EQ(o->mask.width, 5);
  ASSERT_EQ(o->mask.height, 5);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x) {
      bool ink = rows[y][x] == 'x';
      EXPECT_EQ(o->mask.get(x, y) != 0, !ink) << "pixel " << x << "," << y;
      // Black ink, and black under the mask.
      EXPECT_EQ(o->pixels.get(x, y), 0x000000u) << "pixel " << x << "," << y;
    }
}
