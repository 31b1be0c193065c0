// text_test.cpp - fonts and text: the system font's metrics, measuring in logical
// units, and TextOut's placement, alignment and background.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "canvas.h"
#include "testing/harness.h"

namespace {

// The box around every pixel that is not `background`, or an empty box.
struct Ink {
  // The starting box is inside out: the first inked pixel lowers left and top from 2^30 and raises
  // right and bottom from -1. A right still below 0 therefore means that nothing was found.
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  bool empty() const { return right < 0; }
};

// Scans the whole canvas and widens the box for each pixel that differs from the background, given
// as 0xRRGGBB. Right and bottom are one past the last inked pixel, so right - left is the width.
Ink inkOf(const Canvas& c, uint32_t background = 0xFFFFFF) {
  Ink ink;
  const platform::PixelBuffer& p = c.pixels();
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x)
      if (p.get(x, y) != background) {
        ink.left = std::min(ink.left, x);
        ink.top = std::min(ink.top, y);
        ink.right = std::max(ink.right, x + 1);
        ink.bottom = std::max(ink.bottom, y + 1);
      }
  return ink;
}

}  // namespace

TEST(Text, TheDisplaySystemFontGivesTheDialogBaseUnits) {
  platform::testing::Session s;
  HDC ic = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
  TEXTMETRIC tm{};
  ASSERT_TRUE(GetTextMetrics(ic, &tm));
  EXPECT_EQ(tm.tmAveCharWidth, 7);
  EXPECT_EQ(tm.tmHeight, 16);
  EXPECT_EQ(tm.tmAscent, 13);
  EXPECT_EQ(tm.tmDescent, 3);
  EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
  char face[32] = "";
  // The returned length leaves out the terminator: "System" is 6.
  EXPECT_EQ(GetTextFace(ic, sizeof face, face), 6);
  EXPECT_STREQ(face, "System");
  // The extent is packed with the height in the high word and the width in the low word.
  EXPECT_EQ(HIWORD(GetTextExtent(ic, "Vellumate", 9)), 16);
  EXPECT_GT(LOWORD(GetTextExtent(ic, "Vellumate", 9)), LOWORD(GetTextExtent(ic, "Vell", 4)));
  // Only the width of an empty string is checked. The mask drops the height, whatever it is.
  EXPECT_EQ(GetTextExtent(ic, "", 0) & 0xFFFF, 0u);
  DeleteDC(ic);
}

// A negative height asks for the character height, a positive one for the whole
// cell, both in the DC's logical units.
TEST(Text, FontHeightsFollowTheSignAndTheMapping) {
  platform::testing::Session s;
  HDC dc = CreateCompatibleDC(0);
  HFONT charHeight = CreateFont(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Helv");
  HFONT cellHeight = CreateFont(20, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Helv");
  TEXTMETRIC tm{};
  HGDIOBJ old = SelectObject(dc, charHeight);
  GetTextMetrics(dc, &tm);
  // Internal leading is the part of the cell above the character height, so taking it off must
  // give back the 20 that was asked for as -20.
  EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 20);
  char face[32] = "";
  GetTextFace(dc, sizeof face, face);
  // The font was requested as "Helv". GetTextFace names the face that was really chosen for it.
  EXPECT_STREQ(face, "DejaVu Sans");
  // This width and height in pixels are kept for the comparison with the twips font further down.
  DWORD pixels = GetTextExtent(dc, "Business Card", 13);

  SelectObject(dc, cellHeight);
  GetTextMetrics(dc, &tm);
  // A positive height is matched to the whole cell, and rounding to whole pixels may miss it by
  // one.
  EXPECT_NEAR(tm.tmHeight, 20, 1);
  SelectObject(dc, old);

  // The same font in twips: 20 pixels are 300 twips at 96 dpi.
  HFONT twips = CreateFont(-300, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Helv");
  // The mapping decides what the height of a font means, so it is changed before the twips font is
  // selected: 300 / 15 = 20 pixels, the size of charHeight.
  TwipsYUp(dc);
  SelectObject(dc, twips);
  GetTextMetrics(dc, &tm);
  EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 300);
  // Metrics are whole pixels converted to logical units, so in twips they come in steps of 15.
  EXPECT_EQ(tm.tmHeight % 15, 0);
  DWORD logical = GetTextExtent(dc, "Business Card", 13);
  // Both fonts are 20 pixels high on the device, so the logical extent is exactly 15 times the
  // pixel extent. Any difference would mean that the text was measured at another size.
  EXPECT_EQ(LOWORD(logical), LOWORD(pixels) * 15);
  EXPECT_EQ(HIWORD(logical), HIWORD(pixels) * 15);
  // With one of the fonts still selected, its deletion below would return FALSE.
  SelectObject(dc, old);
  for (HFONT f : {charHeight, cellHeight, twips}) EXPECT_TRUE(DeleteObject(f));
  DeleteDC(dc);
}

TEST(Text, TextOutDrawsInsideItsCellInTheTextColour) {
  platform::testing::Session s;
  Canvas c(120, 40, 32);
  SetTextColor(c.dc, RGB(0, 0, 255));
  // In transparent mode only the strokes change pixels, so the ink box measures the glyphs and not
  // the cell behind them.
  SetBkMode(c.dc, TRANSPARENT);
  ASSERT_TRUE(TextOut(c.dc, 10, 5, "Hello", 5));
  DWORD extent = GetTextExtent(c.dc, "Hello", 5);
  Ink ink = inkOf(c);
  ASSERT_FALSE(ink.empty());
  EXPECT_GE(ink.left, 10);
  EXPECT_LE(ink.right, 10 + LOWORD(extent));
  EXPECT_GE(ink.top, 5);
  EXPECT_LE(ink.bottom, 5 + HIWORD(extent));
  // Edge pixels are blended with the white background, so at least one pixel must be fully covered
  // to show the exact text colour.
  bool fullBlue = false;
  for (int y = ink.top; y < ink.bottom; ++y)
    for (int x = ink.left; x < ink.right; ++x) fullBlue |= c.at(x, y) == 0x0000FF;
  EXPECT_TRUE(fullBlue) << "the strokes carry the text colour";
}

TEST(Text, AlignmentPlacesTheReferencePoint) {
  platform::testing::Session s;
  struct Case {
    const char* name;
    WORD align;
    int x, y;  // the reference point
  } cases[] = {
      {"left top", TA_LEFT | TA_TOP, 20, 10},      {"right", TA_RIGHT | TA_TOP, 100, 10},
      {"centre", TA_CENTER | TA_TOP, 60, 10},      {"bottom", TA_LEFT | TA_BOTTOM, 20, 30},
      {"baseline", TA_LEFT | TA_BASELINE, 20, 30},
  };
  for (const Case& k : cases) {
    Canvas c(140, 50, 32);
    SetTextAlign(c.dc, k.align);
    TEXTMETRIC tm{};
    GetTextMetrics(c.dc, &tm);
    int width = LOWORD(GetTextExtent(c.dc, "HHHH", 4));
    // The opaque background fills the text cell with red, so the ink box equals the cell whatever
    // the shape of the letters.
    SetBkColor(c.dc, RGB(255, 0, 0));  // OPAQUE: the cell shows exactly
    TextOut(c.dc, static_cast<int16_t>(k.x), static_cast<int16_t>(k.y), "HHHH", 4);
    int left = k.x, top = k.y;
    // The alignment values share bits: TA_RIGHT is 2 and TA_CENTER is 6, TA_BOTTOM is 8 and
    // TA_BASELINE is 24. Masking with the wider value and comparing for equality tells them apart,
    // where testing a single bit would take centre for right.
    if ((k.align & TA_CENTER) == TA_RIGHT) left -= width;
    if ((k.align & TA_CENTER) == TA_CENTER) left -= width / 2;
    if ((k.align & TA_BASELINE) == TA_BOTTOM) top -= tm.tmHeight;
    // At baseline alignment y names the line the letters stand on, so the top of the cell lies one
    // ascent above it.
    if ((k.align & TA_BASELINE) == TA_BASELINE) top -= tm.tmAscent;
    Ink ink = inkOf(c);
    EXPECT_EQ(ink.left, left) << "case " << k.name;
    EXPECT_EQ(ink.top, top) << "case " << k.name;
    EXPECT_EQ(ink.right, left + width) << "case " << k.name;
    EXPECT_EQ(ink.bottom, top + tm.tmHeight) << "case " << k.name;
  }
}

TEST(Text, TransparentModeLeavesTheBackground) {
  platform::testing::Session s;
  Canvas c(80, 30, 32);
  HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
  RECT all{0, 0, 80, 30};
  FillRect(c.dc, &all, green);
  // Red is set as the background colour but must never appear, because transparent mode leaves the
  // green fill between the strokes.
  SetBkColor(c.dc, RGB(255, 0, 0));
  SetBkMode(c.dc, TRANSPARENT);
  TextOut(c.dc, 2, 2, "ii", 2);
  Ink ink = inkOf(c, 0x00FF00);
  // Without this check the loop below would also pass if no text had been drawn.
  ASSERT_FALSE(ink.empty());
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 80; ++x)
      ASSERT_NE(c.at(x, y), 0xFF0000u) << "background painted at " << x << "," << y;
  DeleteObject(green);
}

TEST(Text, MonochromeTextIsCrispAndUpright) {
  platform::testing::Session s;
  Canvas c(200, 60, 1);
  TwipsYUp(c.dc);
  SetBkMode(c.dc, TRANSPARENT);
  // The y given to TextOut is now the baseline, which lets the test compute the lower edge of the
  // ink directly.
  SetTextAlign(c.dc, TA_BASELINE);
  LOGFONT lf{};
  lf.lfHeight = -249;  // 12 points
  std::strcpy(lf.lfFaceName, "Tms Rmn");
  HFONT font = CreateFontIndirect(&lf);
  HGDIOBJ old = SelectObject(c.dc, font);
  TEXTMETRIC tm{};
  GetTextMetrics(c.dc, &tm);
  // Logical y grows upwards in this mapping, so a baseline below the origin is negative.
  TextOut(c.dc, 0, -504, "Card", 4);
  Ink ink = inkOf(c);
  ASSERT_FALSE(ink.empty());
  // The baseline is 504 twips, 33.6 pixels, down; "Card" has no descender, so the
  // ink stands on the baseline, upright, below the top of the cell.
  EXPECT_EQ(ink.bottom, 34);
  // tmAscent is in twips and is divided by 15 to give pixels. The ink may not reach higher than
  // one ascent above row 34.
  EXPECT_GE(ink.top, 34 - tm.tmAscent / 15);
  SelectObject(c.dc, old);
  DeleteObject(font);
}

namespace {

// A background of every shade, so blended glyph edges differ from pixel to pixel.
void shade(Canvas& c) {
  // The products soon pass 255 and RGB keeps the low byte of each: at x = 37 red is 259 - 256 = 3.
  // The three channels change at different rates, so neighbouring pixels differ.
  const platform::PixelBuffer& p = c.pixels();
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x)
      SetPixel(c.dc, static_cast<int16_t>(x), static_cast<int16_t>(y), RGB(x * 7, y * 11, (x + y) * 5));
}

// A negative height is the character height, as for CreateFont. The caller owns the font and
// deletes it once it is out of each DC.
HFONT makeFont(const char* face, int height, int weight, bool italic, bool underline) {
  LOGFONT lf{};
  lf.lfHeight = static_cast<int16_t>(height);
  lf.lfWeight = static_cast<int16_t>(weight);
  lf.lfItalic = italic;
  lf.lfUnderline = underline;
  std::strcpy(lf.lfFaceName, face);
  return CreateFontIndirect(&lf);
}

// The pixels of rows [top, top + h) of a canvas.
std::vector<uint32_t> band(const Canvas& c, int top, int h) {
  // Pixels are collected row by row, so two bands of the same size compare equal only if each
  // position matches. The rows must lie within the canvas.
  std::vector<uint32_t> v;
  for (int y = top; y < top + h; ++y)
    for (int x = 0; x < c.pixels().width; ++x) v.push_back(c.at(x, y));
  return v;
}

}  // namespace

// Glyph edges blend onto colour pixels by their coverage, each channel
// (text * c + background * (255 - c)) / 255 rounded, several pixels at a time;
// wherever a clip cuts the line, every pixel it lets through follows that rule.
// White on black shows the coverage itself.
TEST(Text, GlyphEdgesBlendByCoverageWhereverAClipCutsThem) {
  platform::testing::Session s;
  HFONT font = makeFont("DejaVu Serif", -19, FW_NORMAL, true, false);
  const char kLine[] = "Quick brown fox, jumping";
  const COLORREF kText = RGB(20, 90, 200);
  // Draws the same line at the same place on any canvas, so pixel positions correspond between
  // them. The font is selected out again each time, since it is reused and finally deleted.
  auto draw = [&](Canvas& c, COLORREF colour) {
    SetBkMode(c.dc, TRANSPARENT);
    SetTextColor(c.dc, colour);
    HGDIOBJ old = SelectObject(c.dc, font);
    TextOut(c.dc, 3, 4, kLine, sizeof kLine - 1);
    SelectObject(c.dc, old);
  };
  // With white text on black the blend reduces to (255 * c + 127) / 255 = c, so each channel of
  // this canvas holds the coverage of its pixel. The background canvas is never drawn on and keeps
  // the shades that were there before the text.
  Canvas coverage(260, 30, 32), background(260, 30, 32);
  PatBlt(coverage.dc, 0, 0, 260, 30, BLACKNESS);
  draw(coverage, RGB(255, 255, 255));
  shade(background);
  // Adding 127 before the division rounds to the nearest value: text 20 over background 100 at
  // coverage 128 gives (2560 + 12700 + 127) / 255 = 60.
  auto mix = [](unsigned t, unsigned d, unsigned c) { return (t * c + d * (255 - c) + 127) / 255; };
  // The left edge moves in steps of 3 and the width varies from 97 to 101, so both edges cut the
  // line at changing offsets within the groups of pixels blended together.
  for (int left = 0; left < 24; left += 3) {
    Canvas cut(260, 30, 32);
    // The shading comes before the clip region is selected, because SetPixel is clipped as well
    // and the pixels outside would stay white.
    shade(cut);
    HRGN r = CreateRectRgn(static_cast<int16_t>(left), 0, static_cast<int16_t>(left + 97 + left % 5), 30);
    SelectClipRgn(cut.dc, r);
    DeleteObject(r);
    draw(cut, kText);
    int wrong = 0;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 260; ++x) {
        // A pixel outside the clip, or one that no glyph covers, must keep its background exactly.
        uint32_t d = background.at(x, y), want = d;
        unsigned c = coverage.at(x, y) & 0xFF;
        // GetRValue reads the low byte of a COLORREF, while the canvas holds red in its high byte,
        // so each text channel is paired with the matching shift of d.
        if (x >= left && x < left + 97 + left % 5 && c != 0)
          want = mix(GetRValue(kText), d >> 16, c) << 16 | mix(GetGValue(kText), (d >> 8) & 0xFF, c) << 8 |
                 mix(GetBValue(kText), d & 0xFF, c);
        // Only the first wrong pixel of a clip position is printed, and the total is checked after
        // the loops.
        if (cut.at(x, y) != want && wrong++ == 0)
          ADD_FAILURE() << "case clip from x = " << left << ": pixel (" << x << ", " << y << ") " << std::hex
                        << cut.at(x, y) << " instead of " << want;
      }
    EXPECT_EQ(wrong, 0) << "case clip from x = " << left;
  }
  DeleteObject(font);
}

// Lines in different fonts follow one another as a card paints them; each is drawn
// in its own font, however little that font differs from the one before.
TEST(Text, EachLineIsDrawnInItsOwnFontWhenFontsAlternate) {
  platform::testing::Session s;
  // Each case changes one property against the plain 18-pixel DejaVu Sans that the first and third
  // lines use. A font mistaken for its neighbour because of that single property would show.
  struct Case {
    const char* name;
    const char* face;
    int height, weight;
    bool italic, underline;
  } cases[] = {
      {"bold", "DejaVu Sans", -18, FW_BOLD, false, false},
      {"italic", "DejaVu Sans", -18, FW_NORMAL, true, false},
      {"underlined", "DejaVu Sans", -18, FW_NORMAL, false, true},
      {"one pixel taller", "DejaVu Sans", -19, FW_NORMAL, false, false},
      {"another face", "DejaVu Serif", -18, FW_NORMAL, false, false},
  };
  const char kLine[] = "Hamburgefonstiv";
  for (const Case& c : cases) {
    HFONT a = makeFont("DejaVu Sans", -18, FW_NORMAL, false, false);
    HFONT b = makeFont(c.face, c.height, c.weight, c.italic, c.underline);
    // The canvas alone shows the second font with no other font drawn there before it, and serves
    // as the reference for the middle line.
    Canvas alone(200, 30, 32), lines(200, 90, 32);
    HGDIOBJ old = SelectObject(alone.dc, b);
    TextOut(alone.dc, 2, 2, kLine, sizeof kLine - 1);
    SelectObject(alone.dc, old);
    old = SelectObject(lines.dc, a);
    TextOut(lines.dc, 2, 2, kLine, sizeof kLine - 1);
    // The second font follows the first directly, and the first returns for the third line. The
    // lines start 30 rows apart, each 2 rows into its own band, so the bands can be compared as
    // they are.
    SelectObject(lines.dc, b);
    TextOut(lines.dc, 2, 32, kLine, sizeof kLine - 1);
    SelectObject(lines.dc, a);
    TextOut(lines.dc, 2, 62, kLine, sizeof kLine - 1);
    SelectObject(lines.dc, old);
    // This check comes first because it separates the two fonts: if they gave the same picture,
    // the comparisons below could not tell which one had been used.
    EXPECT_NE(band(lines, 30, 30), band(lines, 0, 30)) << "case " << c.name << ": drawn in the first font";
    EXPECT_EQ(band(lines, 30, 30), band(alone, 0, 30)) << "case " << c.name;
    EXPECT_EQ(band(lines, 60, 30), band(lines, 0, 30)) << "case " << c.name << ": the first font again";
    // Both fonts have been selected out of their canvases by now, so nothing holds them back from
    // deletion.
    DeleteObject(a);
    DeleteObject(b);
  }
}

// A font is made when it is selected, ahead of the text drawn in it: a paint
// that selects a card's fonts first and draws in them later, in any order, gets
// each line's metrics and pixels as from a font made just when it is drawn (the
// same font kept apart by a leading space in its name).
TEST(Text, FontsSelectedAheadMeasureAndDrawAsFontsMadeWhenDrawn) {
  platform::testing::Session s;
  const char* const kFaces[] = {"DejaVu Sans", "DejaVu Serif", "DejaVu Sans Mono"};
  const char kLine[] = "Quartz 0123";
  struct Drawn {
    TEXTMETRIC tm;
    DWORD extent;
    std::vector<uint32_t> pixels;
  };
  auto draw = [&](HFONT font) {
    Drawn d{};
    Canvas c(220, 40, 32);
    HGDIOBJ old = SelectObject(c.dc, font);
    GetTextMetrics(c.dc, &d.tm);
    d.extent = GetTextExtent(c.dc, kLine, sizeof kLine - 1);
    TextOut(c.dc, 2, 2, kLine, sizeof kLine - 1);
    SelectObject(c.dc, old);
    d.pixels = band(c, 0, 40);
    return d;
  };
  std::vector<HFONT> ahead, now;
  Canvas selecting(10, 10, 32);
  for (int i = 0; i < 12; ++i) {
    std::string face = kFaces[i % 3];
    int height = -(11 + 2 * i);
    int weight = i % 2 ? FW_BOLD : FW_NORMAL;
    ahead.push_back(makeFont(face.c_str(), height, weight, i % 4 == 3, false));
    now.push_back(makeFont((" " + face).c_str(), height, weight, i % 4 == 3, false));
    HGDIOBJ old = SelectObject(selecting.dc, ahead.back());
    SelectObject(selecting.dc, old);
  }
  for (int i = 11; i >= 0; --i) {
    Drawn a = draw(ahead[i]), n = draw(now[i]);
    EXPECT_EQ(std::memcmp(&a.tm, &n.tm, sizeof a.tm), 0) << "case " << i << ": metrics";
    EXPECT_EQ(a.extent, n.extent) << "case " << i;
    EXPECT_EQ(a.pixels, n.pixels) << "case " << i << ": pixels";
    DeleteObject(ahead[i]);
    DeleteObject(now[i]);
  }
}

// Lines of one font follow one another as the program measures and draws them:
// each is measured and drawn as itself, whichever line of that font came before.
// Each is checked against its first draw in a font of its own (the same face with
// spaces before its name, which keeps it apart).
TEST(Text, LinesOfOneFontAreEachMeasuredAndDrawnAsThemselves) {
  platform::testing::Session s;
  const char* const kLines[] = {"Millimetre", "Wave", "Millimetre", "Wavf"};
  auto draw = [](HFONT font, Canvas& c, int top, const char* line) {
    HGDIOBJ old = SelectObject(c.dc, font);
    DWORD extent = GetTextExtent(c.dc, line, static_cast<int16_t>(std::strlen(line)));
    TextOut(c.dc, 2, static_cast<int16_t>(top + 2), line, static_cast<int16_t>(std::strlen(line)));
    SelectObject(c.dc, old);
    return LOWORD(extent);
  };
  HFONT font = makeFont("DejaVu Sans", -18, FW_NORMAL, false, false);
  Canvas lines(160, 120, 32);
  int widths[4];
  for (int i = 0; i < 4; ++i) widths[i] = draw(font, lines, 30 * i, kLines[i]);
  for (int i = 0; i < 4; ++i) {
    std::string face = std::string(static_cast<size_t>(i + 1), ' ') + "DejaVu Sans";
    HFONT own = makeFont(face.c_str(), -18, FW_NORMAL, false, false);
    Canvas alone(160, 30, 32);
    EXPECT_EQ(draw(own, alone, 0, kLines[i]), widths[i])
        << "case " << kLines[i] << " after " << kLines[(i + 3) % 4];
    EXPECT_EQ(band(lines, 30 * i, 30), band(alone, 0, 30))
        << "case " << kLines[i] << " after " << kLines[(i + 3) % 4];
    DeleteObject(own);
  }
  DeleteObject(font);
}

// A program may end just after selecting fonts it never drew in, while they are
// still being made: it ends as it asked, without a fault on the way out.
void selectFontsAndEnd() {
  platform::testing::Session s;
  Canvas selecting(10, 10, 32);
  for (int i = 0; i < 24; ++i) {
    HFONT font = makeFont(i % 2 ? "DejaVu Serif" : "DejaVu Sans", -(10 + i), FW_NORMAL, i % 3 == 0, false);
    HGDIOBJ old = SelectObject(selecting.dc, font);
    SelectObject(selecting.dc, old);
    DeleteObject(font);
  }
  std::exit(7);
}

TEST(TextDeathTest, AProgramEndsCleanlyWhileItsSelectedFontsAreStillBeingMade) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(selectFontsAndEnd(), ::testing::ExitedWithCode(7), "");
}

// A line drawn again after its font's glyphs are kept takes the colours and the
// target of this draw, never those of an earlier one. Each case draws its line in
// one font as it is wanted, the first draw of that line in it, and in a second
// font of the same face (its name has a space more, so it is kept apart) first in
// other colours or on another target and then as wanted: both show the same.
TEST(Text, ALineDrawnAgainTakesTheColoursAndTargetOfThisDraw) {
  platform::testing::Session s;
  struct Look {
    COLORREF text, back;
    int mode, bpp;
  };
  struct Case {
    const char* line;
    Look wanted, other;
  } cases[] = {
      {"Kept in black", {RGB(0, 0, 255), 0, TRANSPARENT, 32}, {RGB(0, 0, 0), 0, TRANSPARENT, 32}},
      {"Kept on paper",
       {RGB(200, 30, 0), RGB(0, 90, 0), OPAQUE, 32},
       {RGB(200, 30, 0), RGB(255, 255, 0), OPAQUE, 32}},
      {"Kept in mono", {RGB(0, 0, 0), 0, TRANSPARENT, 1}, {RGB(0, 0, 0), 0, TRANSPARENT, 32}},
      {"Kept in grey", {RGB(0, 0, 0), 0, TRANSPARENT, 32}, {RGB(0, 0, 0), 0, TRANSPARENT, 1}},
  };
  HFONT fresh = makeFont("DejaVu Serif", -17, FW_NORMAL, true, false);
  HFONT kept = makeFont(" DejaVu Serif", -17, FW_NORMAL, true, false);
  auto draw = [](HFONT font, const char* line, const Look& look) {
    Canvas c(160, 30, look.bpp);
    if (look.bpp == 32) shade(c);
    HGDIOBJ old = SelectObject(c.dc, font);
    SetTextColor(c.dc, look.text);
    SetBkColor(c.dc, look.back);
    SetBkMode(c.dc, look.mode);
    TextOut(c.dc, 3, 4, line, static_cast<int16_t>(std::strlen(line)));
    SelectObject(c.dc, old);
    return band(c, 0, 30);
  };
  for (const Case& c : cases) {
    std::vector<uint32_t> first = draw(fresh, c.line, c.wanted);
    std::vector<uint32_t> other = draw(kept, c.line, c.other);
    if (c.wanted.bpp == c.other.bpp) {
      EXPECT_NE(other, first) << c.line << ": the other look shows";
    }
    EXPECT_EQ(draw(kept, c.line, c.wanted), first) << c.line;
  }
  DeleteObject(fresh);
  DeleteObject(kept);
}

// Small sizes are hinted for crisp glyphs with other advances than for smooth
// ones: a line on a monochrome bitmap keeps the advances it is measured by (and
// printed at), so the rest of a line drawn at the extent of its beginning lands
// where the whole line has it, on either kind of bitmap.
TEST(Text, SmallTextIsDrawnAtTheWidthsItIsMeasuredByOnEitherBitmap) {
  platform::testing::Session s;
  const char* line = "Hello World, a minimum";
  const int16_t n = static_cast<int16_t>(std::strlen(line));
  for (int bpp : {1, 32})
    for (int16_t size = 7; size <= 16; size++) {
      Canvas whole(300, 24, bpp), parts(300, 24, bpp);
      HFONT f =
          CreateFont(static_cast<int16_t>(-size), 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "DejaVu Sans");
      HGDIOBJ oldWhole = SelectObject(whole.dc, f), oldParts = SelectObject(parts.dc, f);
      SetBkMode(whole.dc, TRANSPARENT);
      SetBkMode(parts.dc, TRANSPARENT);
      TextOut(whole.dc, 2, 2, line, n);
      for (int16_t from = 0; from < n; from += 6)
        TextOut(parts.dc, static_cast<int16_t>(2 + LOWORD(GetTextExtent(parts.dc, line, from))), 2,
                line + from, static_cast<int16_t>(std::min<int>(6, n - from)));
      EXPECT_EQ(parts.picture(), whole.picture()) << bpp << " bits a pixel, " << size << " pixels";
      SelectObject(whole.dc, oldWhole);
      SelectObject(parts.dc, oldParts);
      DeleteObject(f);
    }
}
