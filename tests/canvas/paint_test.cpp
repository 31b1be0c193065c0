// paint_test.cpp - the card document and its painting: geometry of the three card
// types, the outline and notch guides as pixels, the selection frame and handles,
// the picture, and what a repaint covers.
#include "canvas/paint.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "canvas/internal.h"
#include "print/internal.h"
#include "print/print.h"
#include "resources/vellumat_res.h"
#include "shell/state.h"
#include "shell/vellumat.h"
#include "testing/harness.h"
#include "testing/recording_driver.h"
#include "text/text.h"

using platform::testing::Session;

namespace {

// Pixels read from the window and from the recorded page are both compared with these, as 0xRRGGBB
// values.
const uint32_t kBlack = 0x000000;
const uint32_t kWhite = 0xFFFFFF;

// cx and cy are the client size in pixels at 96 to the inch: 312 x 168 is 3.25 x 1.75 inches, and
// 432 is 4.5 inches.
struct CardCase {
  const char* name;
  int vk;  // the chooser key
  int16_t cx, cy;
  bool guides;
  int16_t maxCards;
};

// Tests are named after the case, not its bytes.
void PrintTo(const CardCase& c, std::ostream* os) {
  *os << c.name;
}

class CardTypes : public ::testing::TestWithParam<CardCase> {};

}  // namespace

TEST_P(CardTypes, WindowFitsTheCardAndIsCentred) {
  const CardCase& c = GetParam();
  Session s;
  RECT rcClient = {}, rcWindow = {}, rcClip = {}, rcScreenClip = {};
  POINT origin = {0, 0};
  POINT dimLP = {}, dimDP = {};
  int16_t nMaxCards = 0;
  RECT rcClipMoved = {};
  POINT originMoved = {0, 0};
  // The steps run inside runProgram, so the window's geometry is copied to locals here and checked
  // after the program has ended, when the window can no longer be asked.
  s.then([&] { s.key(c.vk); });
  s.then([&] {
    GetClientRect(hWndMain, &rcClient);
    GetWindowRect(hWndMain, &rcWindow);
    ClientToScreen(hWndMain, &origin);
    rcClip = cardClipSC;
    rcScreenClip = screenClipSC;
    dimLP = cardDimLP;
    dimDP = cardDimDP;
    nMaxCards = maxCards;
    // A move of the window moves the cursor's bounds for a drag with it.
    MoveWindow(hWndMain, rcWindow.left + 17, rcWindow.top + 9, rcWindow.right - rcWindow.left,
               rcWindow.bottom - rcWindow.top, FALSE);
  });
  // Read in a step of its own, after the program has had its turn to answer the move. The bounds
  // must again start at the client origin, wherever the window has gone.
  s.then([&] {
    rcClipMoved = cardClipSC;
    ClientToScreen(hWndMain, &originMoved);
    s.menuKeys("FX");
  });

  EXPECT_EQ(s.runProgram(WinMain), 0);
  EXPECT_EQ(rcClient.right, c.cx) << "case " << c.name;
  EXPECT_EQ(rcClient.bottom, c.cy) << "case " << c.name;
  EXPECT_EQ(dimDP.x, c.cx) << "case " << c.name;
  EXPECT_EQ(dimDP.y, c.cy) << "case " << c.name;
  // A pixel is 15 twips, so 312 gives 4680, 168 gives 2520 and 432 gives 6480. The height is
  // negative because y grows upward from the top edge.
  EXPECT_EQ(dimLP.x, 4680) << "case " << c.name;
  EXPECT_EQ(dimLP.y, c.cy == 432 ? -6480 : -2520) << "case " << c.name;
  const int w = rcWindow.right - rcWindow.left, h = rcWindow.bottom - rcWindow.top;
  // The client area alone must equal the card, so the frame is added on both sides, and the height
  // also gets the caption and the menu bar.
  EXPECT_EQ(w, 2 * GetSystemMetrics(SM_CXFRAME) + c.cx) << "case " << c.name;
  EXPECT_EQ(h, GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYMENU) +
                   2 * GetSystemMetrics(SM_CYFRAME) + c.cy)
      << "case " << c.name;
  // The halves are taken separately, as integers, and that can differ by one from halving the
  // difference: for a screen of 800 and a window of 313, 400 - 156 is 244, but 487 / 2 is 243.
  EXPECT_EQ(rcWindow.left, GetSystemMetrics(SM_CXSCREEN) / 2 - w / 2) << "case " << c.name;
  EXPECT_EQ(rcWindow.top, GetSystemMetrics(SM_CYSCREEN) / 2 - h / 2) << "case " << c.name;
  EXPECT_EQ(rcClip.left, origin.x) << "case " << c.name;
  EXPECT_EQ(rcClip.top, origin.y) << "case " << c.name;
  EXPECT_EQ(rcClip.right, origin.x + c.cx) << "case " << c.name;
  EXPECT_EQ(rcClip.bottom, origin.y + c.cy) << "case " << c.name;
  EXPECT_EQ(rcScreenClip.right, GetSystemMetrics(SM_CXSCREEN)) << "case " << c.name;
  EXPECT_EQ(rcScreenClip.bottom, GetSystemMetrics(SM_CYSCREEN)) << "case " << c.name;
  EXPECT_EQ(rcClipMoved.left, originMoved.x) << "case " << c.name;
  EXPECT_EQ(rcClipMoved.top, originMoved.y) << "case " << c.name;
  EXPECT_EQ(nMaxCards, c.maxCards) << "case " << c.name;
}

TEST_P(CardTypes, OutlineAndIndexGuidesArePainted) {
  const CardCase& c = GetParam();
  Session s;
  struct Probe {
    const char* what;
    int x, y;
    bool guideOnly;  // black only on an index card
    uint32_t colour;
  };
  // In pixels the guides span x 96 to 120 and 192 to 216, from y 138 down. The probes take their
  // middles, 108 and 204, and points a few pixels outside, 134 and 124. The foot is probed at 166,
  // the last row above the outline of a card 168 high, and the bottom edge at x 60, clear of both
  // guides.
  std::vector<Probe> probes = {
      {"left edge", 0, c.cy / 2, false, kBlack},
      {"right edge", c.cx - 1, c.cy / 2, false, kBlack},
      {"top edge", c.cx / 2, 0, false, kBlack},
      {"bottom edge", 60, c.cy - 1, false, kBlack},
      {"inside", c.cx / 2, c.cy / 2, false, kWhite},
      // The guides: 1 and 2 inches from the left, 0.25 inch wide, from 1.4375
      // inches below the top down past the lower edge of the card.
      {"first guide", 108, 150, true, kBlack},
      {"second guide", 204, 150, true, kBlack},
      {"first guide's foot", 108, 166, true, kBlack},
      {"between the guides", 156, 150, false, kWhite},
      {"above the first guide", 108, 134, false, kWhite},
      {"right of the first guide", 124, 150, false, kWhite},
  };
  std::vector<uint32_t> got;
  s.then([&] { s.key(c.vk); });
  s.then([&] {
    for (const Probe& p : probes) got.push_back(s.pixel(hWndMain, p.x, p.y));
    s.menuKeys("FX");
  });

  EXPECT_EQ(s.runProgram(WinMain), 0);
  ASSERT_EQ(got.size(), probes.size());
  for (size_t i = 0; i < probes.size(); i++) {
    const Probe& p = probes[i];
    // A guide point must be black on the index card and white on the other two types, so a guide
    // drawn on the wrong card fails as well as a missing one.
    uint32_t expected = p.guideOnly ? (c.guides ? kBlack : kWhite) : p.colour;
    EXPECT_EQ(got[i], expected) << "case " << c.name << ": " << p.what << " at " << p.x << "," << p.y;
  }
}

// The same two tests run once for each card. The last argument names them after the case, so the
// names may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Paint, CardTypes,
                         ::testing::Values(CardCase{"Business", VK_RETURN, 312, 168, false, 10},
                                           CardCase{"Index", 'N', 312, 168, true, 10},
                                           CardCase{"Invitation", 'I', 312, 432, false, 4}),
                         [](const ::testing::TestParamInfo<CardCase>& info) { return info.param.name; });

TEST(Paint, SelectedPictureShowsFrameAndHandlesExceptWhileHeld) {
  Session s;
  // Centres of the eight handles of the rectangle (96, 48) - (192, 96), in pixels.
  const POINT handles[8] = {{96, 48},  {144, 48}, {192, 48}, {96, 72},
                            {192, 72}, {96, 96},  {144, 96}, {192, 96}};
  std::vector<uint32_t> shown, held;
  uint32_t frameShown = 0, frameHeld = 0, insideShown = 0, outsideShown = 0;
  RECT tags[8];
  s.then([&] { s.key(VK_RETURN); });
  s.then([&] {
    // No picture is loaded: the selection and its rectangle are enough to get the frame and
    // handles drawn, and the inside stays white for the probes.
    objectSelected = OBJECT_IMAGE;
    SetRect(&destRectLP, 1440, -720, 2880, -1440);
    removeEars = 1;
    CardRepaint(hWndMain, 1);
    for (const POINT& p : handles) shown.push_back(s.pixel(hWndMain, p.x, p.y));
    // Halfway between the handles at 96 and 144, so only the frame can blacken it. The point at
    // (144, 42) lies above the top middle handle, which starts about 3 pixels over the edge at 48.
    frameShown = s.pixel(hWndMain, 120, 48);
    insideShown = s.pixel(hWndMain, 120, 60);
    outsideShown = s.pixel(hWndMain, 144, 42);
    // Copied now, before the repaint with the button held, so that they are the rectangles of the
    // drawing just probed.
    for (int i = 0; i < 8; i++) tags[i] = selectTagRects[i];

    mouseDown = 1;
    // Asked for again because a repaint uses the request up. Handles reach beyond the picture, and
    // the right and bottom edges of an update rectangle are exclusive: without the margin the
    // centres at x 192 and y 96 would not be repainted and would stay black.
    removeEars = 1;
    CardRepaint(hWndMain, 1);
    for (const POINT& p : handles) held.push_back(s.pixel(hWndMain, p.x, p.y));
    frameHeld = s.pixel(hWndMain, 120, 48);
    mouseDown = 0;
    s.menuKeys("FX");
  });

  EXPECT_EQ(s.runProgram(WinMain), 0);
  EXPECT_EQ(frameShown, kBlack);
  EXPECT_EQ(insideShown, kWhite);
  EXPECT_EQ(outsideShown, kWhite);
  EXPECT_EQ(frameHeld, kWhite) << "no frame while the button holds the picture";
  for (int i = 0; i < 8; i++) {
    EXPECT_EQ(shown[i], kBlack) << "handle " << i;
    EXPECT_EQ(held[i], kWhite) << "handle " << i << " while held";
  }
  // Each handle reaches 40 twips every way from its centre: (1440, -720) gives 1400 to 1480 and
  // -680 to -760. The top is the larger number, since y grows upward.
  const RECT first = {1400, -680, 1480, -760}, last = {2840, -1400, 2920, -1480};
  EXPECT_TRUE(EqualRect(&tags[0], &first));
  EXPECT_TRUE(EqualRect(&tags[7], &last));
}

TEST(Paint, PictureIsDrawnOnlyWhenPresent) {
  Session s;
  uint32_t present[3], absent[3];
  // Shown from pixel 96 to 128 both ways, the picture covers the first two points and not the
  // third. At its own size it would end at 112 and miss the second, so that one proves the
  // stretching.
  auto probe = [&](uint32_t* out) {
    out[0] = s.pixel(hWndMain, 97, 97);
    out[1] = s.pixel(hWndMain, 126, 126);
    out[2] = s.pixel(hWndMain, 130, 130);
  };
  s.then([&] { s.key(VK_RETURN); });
  s.then([&] {
    // A black 16 x 16 picture shown twice its size at one inch from the top-left corner.
    ASSERT_TRUE(NewCardBitmap(16, 16));
    // The memory DC is drawn on in twips too: 16 pixels are 240, and the height is negative to go
    // downward.
    PatBlt(hMemDC, 0, 0, 240, -240, BLACKNESS);
    actualImageLP = {240, -240};
    SetRect(&imageRectLP, 1440, -1440, 1920, -1920);
    sys.imagePresent = 1;
    // TRUE erases the background, so a picture no longer present gives way to white, and
    // UpdateWindow paints before the pixels are read.
    InvalidateRect(hWndMain, NULL, TRUE);
    UpdateWindow(hWndMain);
    probe(present);
    sys.imagePresent = 0;
    InvalidateRect(hWndMain, NULL, TRUE);
    UpdateWindow(hWndMain);
    probe(absent);
    s.menuKeys("FX");
  });

  EXPECT_EQ(s.runProgram(WinMain), 0);
  EXPECT_EQ(present[0], kBlack);
  EXPECT_EQ(present[1], kBlack);
  EXPECT_EQ(present[2], kWhite);
  for (uint32_t p : absent) EXPECT_EQ(p, kWhite);
}

TEST(Paint, RepaintCoversTheSelectionWidenedOnceByTheHandleMargin) {
  Session s;
  // The margin is about 3 pixels, the 40 twips of a handle: 96 becomes 93 and 192 becomes 195. The
  // window cuts the result: 1440 widens to 99 but 0 stays 0, and 6000 twips, pixel 400, ends at
  // 312.
  struct Case {
    const char* name;
    RECT destLP;
    int16_t removeEars;
    RECT expected;  // pixels
  } cases[] = {
      {"plain", {1440, -720, 2880, -1440}, 0, {96, 48, 192, 96}},
      {"widened", {1440, -720, 2880, -1440}, 1, {93, 45, 195, 99}},
      {"widened but kept on the card", {0, 0, 1440, -720}, 1, {0, 0, 99, 51}},
      {"cut to the window", {4000, -2000, 6000, -3000}, 0, {267, 133, 312, 168}},
  };
  std::vector<RECT> got;
  std::vector<int16_t> earsAfter;
  s.then([&] { s.key(VK_RETURN); });
  s.then([&] {
    for (const Case& c : cases) {
      // Paints what is still pending, or the update rectangle would also take in the area of the
      // case before.
      UpdateWindow(hWndMain);
      destRectLP = c.destLP;
      removeEars = c.removeEars;
      // With 0 the area is only marked for painting, so that GetUpdateRect can still find it.
      CardRepaint(hWndMain, 0);
      RECT rc = {};
      GetUpdateRect(hWndMain, &rc, FALSE);
      got.push_back(rc);
      earsAfter.push_back(removeEars);
    }
    UpdateWindow(hWndMain);
    s.menuKeys("FX");
  });

  EXPECT_EQ(s.runProgram(WinMain), 0);
  ASSERT_EQ(got.size(), std::size(cases));
  for (size_t i = 0; i < got.size(); i++) {
    const Case& c = cases[i];
    // Twips do not divide evenly into pixels, 4000 / 15 being 266.7, so one pixel of rounding
    // either way is accepted.
    EXPECT_NEAR(got[i].left, c.expected.left, 1) << "case " << c.name;
    EXPECT_NEAR(got[i].top, c.expected.top, 1) << "case " << c.name;
    EXPECT_NEAR(got[i].right, c.expected.right, 1) << "case " << c.name;
    EXPECT_NEAR(got[i].bottom, c.expected.bottom, 1) << "case " << c.name;
    EXPECT_EQ(earsAfter[i], 0) << "case " << c.name << ": the request is used up";
  }
}

TEST(Paint, NewCardEmptiesTheCardButKeepsTypeSnapAndWindow) {
  Session s;
  RECT rcBefore = {}, rcAfter = {};
  platform::Counters before, after;
  BITMAP bm = {};
  s.then([&] { s.key('N'); });
  s.then([&] {
    NewCardBitmap(40, 30);
    sys.imagePresent = 1;
    sys.textObjectCount = 3;
    sys.cardChanged = 1;
    sys.snap = 1;
    objectSelected = OBJECT_IMAGE;
    GetWindowRect(hWndMain, &rcBefore);
    // Taken after the picture's bitmap exists. Equal counts afterwards mean that NewCard frees as
    // many objects and device contexts as it makes, the placeholder taking the place of the
    // picture.
    before = s.counters();
    NewCard(hWndMain);
    after = s.counters();
    GetWindowRect(hWndMain, &rcAfter);
    // Asked while the program still runs, before the exit does away with the bitmap.
    GetObject(hCardBits, sizeof(BITMAP), &bm);
    s.menuKeys("FX");
  });

  EXPECT_EQ(s.runProgram(WinMain), 0);
  EXPECT_EQ(sys.imagePresent, 0);
  EXPECT_EQ(sys.textObjectCount, 0);
  EXPECT_EQ(sys.cardChanged, 0);
  EXPECT_EQ(objectSelected, OBJECT_NONE);
  EXPECT_EQ(sys.snap, 1);
  EXPECT_EQ(sys.cardType, CARD_INDEX);
  EXPECT_TRUE(EqualRect(&rcBefore, &rcAfter));
  EXPECT_EQ(bm.bmWidth, 1) << "the picture's bitmap gives way to a placeholder";
  EXPECT_EQ(bm.bmBitsPixel, 1);
  EXPECT_EQ(after.gdiObjects, before.gdiObjects);
  EXPECT_EQ(after.dcs, before.dcs);
}

// On a screen smaller than the window, the window is centred all the same and
// reaches past the top of the screen; nothing moves it back.
TEST(Paint, WindowTallerThanTheScreenIsNotClamped) {
  // The process id keeps test runs going on side by side from sharing a file.
  std::string config = "/tmp/vellumat-small-screen-" + std::to_string(getpid()) + ".json";
  {
    FILE* f = std::fopen(config.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs(
        "{\"windowFrameMargins\": false,"
        " \"screens\": [{\"name\": \"small\", \"x\": 0, \"y\": 0, \"width\": 640, \"height\": 400,"
        " \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}",
        f);
    std::fclose(f);
  }
  // Must come before the Session, which reads the configuration as it is built; the file can be
  // removed straight after.
  setenv("VELLUMATE_TEST_PLATFORM", ("offscreen:configfile=" + config).c_str(), 1);
  Session s;
  std::remove(config.c_str());
  RECT rcWindow = {}, rcClient = {};
  s.then([&] { s.key('I'); });
  s.then([&] {
    GetWindowRect(hWndMain, &rcWindow);
    GetClientRect(hWndMain, &rcClient);
    s.menuKeys("FX");
  });

  EXPECT_EQ(s.runProgram(WinMain), 0);
  // Fatal, since on a larger screen the checks below would say nothing.
  ASSERT_EQ(GetSystemMetrics(SM_CYSCREEN), 400) << "the small screen is in use";
  const int h = rcWindow.bottom - rcWindow.top;
  EXPECT_GT(h, 400);
  // The client area alone is 432 high, so the top is at most 200 - 216 = -16, and the frame,
  // caption and menu push it higher still.
  EXPECT_EQ(rcWindow.top, 400 / 2 - h / 2);
  EXPECT_LT(rcWindow.top, 0);
  EXPECT_EQ(rcClient.bottom, 432) << "the card keeps its true size";
}

// The card window and every printed place are drawn by one renderer: on a printer
// of the screen's resolution a printed place shows the card pixel for pixel as the
// window does, but for the outline, which only the window draws.
TEST(Paint, EveryPrintedPlaceShowsTheCardAsTheWindowDoes) {
  Session s;
  platform::testing::RecordingPrinter& rec = platform::testing::installRecordingDriver();
  // At 96 dots to the inch a dot on the page is 15 twips, as in the window, so pixels can be
  // compared one to one without scaling.
  rec.resolution = 96;
  rec.pageWidth = 768;    // 8 inches
  rec.pageHeight = 1008;  // 10.5 inches
  rec.faces = {{"DejaVu Sans", 0, {}}, {"DejaVu Serif", 0, {}}};
  WriteProfileString("windows", "device", "Proof,RECORD,LPT1:");
  const int cx = 312, cy = 168;  // the card in pixels
  std::vector<uint32_t> window;
  s.then([&] { s.key(VK_RETURN); });
  s.then([&] {
    // A 24 x 12 picture, black with a white square, stretched and partly off the card.
    ASSERT_TRUE(NewCardBitmap(24, 12));
    // The bitmap is 360 x 180 twips and the white square covers its pixels 4 to 10 across and 2 to
    // 8 down. It is shown 112 x 60 pixels large, a stretch of 4.67 by 5, from x 220 to 332, so 20
    // columns fall off the card.
    PatBlt(hMemDC, 0, 0, 360, -180, BLACKNESS);
    PatBlt(hMemDC, 60, -30, 90, -90, WHITENESS);
    actualImageLP = {360, -180};
    SetRect(&imageRectLP, 3300, -1500, 4980, -2400);
    sys.imagePresent = 1;
    EditTextObject(hWndMain, -1, "Ann Example", 1, 0);
    EditTextObject(hWndMain, -1, "Card designer, 12 Quay Street", 3, 0);
    // The second line differs from the first in weight and face, so the comparison also covers how
    // a line's own font reaches the printer.
    cardText[1].logFont.lfWeight = FW_BOLD;
    lstrcpy(cardText[1].logFont.lfFaceName, "DejaVu Serif");
    InvalidateRect(hWndMain, NULL, TRUE);
    UpdateWindow(hWndMain);
    // Stored row by row, so the pixel at x, y is window[y * cx + x], the index used in the
    // comparison below.
    for (int y = 0; y < cy; y++)
      for (int x = 0; x < cx; x++) window.push_back(s.pixel(hWndMain, x, y));
    s.menuKeys("FP");
  });
  s.then([&] {
    // A step later the print dialog is the active window, and its controls are reached through it.
    SetDlgItemText(GetActiveWindow(), IDC_PRREQ_COPIES, "1");
    s.click(GetDlgItem(GetActiveWindow(), IDC_PRREQ_FINAL), 4, 4);
  });
  s.then([&] { s.key(VK_RETURN); });  // the paper prompt
  s.then([&] {
    // The exit that follows then finds an unchanged card.
    sys.cardChanged = 0;
    s.menuKeys("FX");
  });
  EXPECT_EQ(s.runProgram(WinMain), 0);

  ASSERT_EQ(window.size(), size_t(cx * cy));
  ASSERT_EQ(rec.pages.size(), 1u);
  // Keeps the comparison from passing on two blank cards. An outline one pixel wide has 2 * 312 +
  // 2 * 168 - 4 = 956 black pixels, so more than 1000 needs something inside it.
  int black = 0;
  for (uint32_t p : window) black += p == kBlack;
  EXPECT_GT(black, 1000) << "the window shows the picture and the text";
  for (int place = 0; place < 10; place++) {
    // The places are in twips with y negative downward, so the top is negated to give a row of the
    // page.
    int left = busCardRects[place].left / 15, top = -busCardRects[place].top / 15;
    int differ = 0, firstX = -1, firstY = -1;
    // The outermost row and column on each side are left out, as they hold the outline that only
    // the window draws.
    for (int y = 1; y < cy - 1; y++)
      for (int x = 1; x < cx - 1; x++)
        if (rec.pages[0].get(left + x, top + y) != window[y * cx + x]) {
          // The count goes on over the whole place, but the position is kept for the first
          // difference only, to point at one pixel in the message.
          if (differ++ == 0) firstX = x, firstY = y;
        }
    EXPECT_EQ(differ, 0) << "place " << place << ": first at " << firstX << "," << firstY;
  }
}
