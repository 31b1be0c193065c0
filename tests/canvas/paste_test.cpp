// paste_test.cpp - Edit > Paste: a picture from the clipboard fitted to the card,
// the paste limit on the card bitmap it makes, colours to black and white, a
// clipboard without a picture, a picture no bitmap can hold, nothing left
// behind by many pastes, and a new picture of the old one's size shown at once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "canvas/internal.h"
#include "canvas/paint.h"
#include "shell/state.h"
#include "shell/vellumat.h"
#include "tests/canvas/card_fixture.h"
#include "text/text.h"

using platform::testing::Session;

// Each case takes two steps, one that pastes and one that reads the globals, because steps run
// inside runProgram while the program waits and the key press must be handled before its outcome
// can be read. The results are gathered in vectors and checked once the program has ended.
TEST(PasteCardBitmap, FitsThePictureToTheCardKeepingItsProportions) {
  // At 15 twips a pixel, 160 by 240 pixels is 2400 by 3600 twips, so it shrinks to the height 2520
  // and the width 2520 * 160 / 240 = 1680. 320 by 80 is 4800 by 1200 and shrinks to 4680 by 1170.
  // 40 by 20 already fits, so it stays 600 by 300 and is not enlarged. Bottoms are negative
  // because y falls towards the foot of the card.
  struct Case {
    const char* name;
    int w, h;
    RECT fitted;
  } cases[] = {
      {"taller than the card", 160, 240, {0, 0, 1680, -2520}},
      {"wider than the card", 320, 80, {0, 0, 4680, -1170}},
      {"fits at its own size", 40, 20, {0, 0, 600, -300}},
  };
  Session s;
  std::vector<RECT> fitted, actual;
  std::vector<BITMAP> bits;
  std::vector<int16_t> selected, present, changed;
  s.then([&] { s.key(VK_RETURN); });
  for (const Case& c : cases) {
    // c is a reference into cases, so capturing it by reference still names the right array
    // element when the step runs after the loop has ended.
    s.then([&] {
      // Cleared for each case, so a 1 read in the next step comes from this paste and not from the
      // one before.
      sys.cardChanged = 0;
      objectSelected = 0;  // a text line was selected
      card::putOnClipboard(hWndMain, card::makePicture(c.w, c.h));
      s.key(VK_INSERT, Session::Shift);
    });
    s.then([&] {
      fitted.push_back(imageRectLP);
      // actualImageLP keeps the picture's own size whatever the fit: the 160 by 240 case expects
      // 2400 and -3600 here beside a fitted 1680 and -2520.
      actual.push_back({0, 0, actualImageLP.x, actualImageLP.y});
      BITMAP bm = {};
      GetObject(hCardBits, sizeof bm, &bm);
      bits.push_back(bm);
      selected.push_back(objectSelected);
      present.push_back(sys.imagePresent);
      changed.push_back(sys.cardChanged);
    });
  }
  s.then([&] { card::closeProgram(s); });

  EXPECT_EQ(s.runProgram(WinMain), 0);
  ASSERT_EQ(fitted.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); i++) {
    const Case& c = cases[i];
    EXPECT_TRUE(EqualRect(&fitted[i], &c.fitted))
        << "case " << c.name << ": got " << card::rectText(fitted[i]);
    EXPECT_EQ(actual[i].right, c.w * card::kTwipsPerPixel) << "case " << c.name;
    EXPECT_EQ(actual[i].bottom, -c.h * card::kTwipsPerPixel) << "case " << c.name;
    EXPECT_EQ(bits[i].bmWidth, c.w) << "case " << c.name << ": the card bitmap keeps the pixel size";
    EXPECT_EQ(bits[i].bmHeight, c.h) << "case " << c.name;
    EXPECT_EQ(bits[i].bmBitsPixel, 1) << "case " << c.name;
    EXPECT_EQ(selected[i], OBJECT_NONE) << "case " << c.name;
    EXPECT_EQ(present[i], 1) << "case " << c.name;
    EXPECT_EQ(changed[i], 1) << "case " << c.name;
  }
}

// The limit is on the monochrome card bitmap: rows x bytes per row, rows padded to
// 16 bits. So the product is always even and 65002 is the least amount over.
TEST(PasteCardBitmap, RefusesAPictureOverTheLimitBeforeMakingAnything) {
  // 1040 pixels are 130 bytes a row, so 500 rows give 65000 and 501 give 65130. The last case is
  // small in bytes, 276 a row times 20 rows or 5520, and is refused for its width alone: 2200 * 15
  // = 33000 twips is more than the 32767 a signed 16-bit coordinate holds.
  struct Case {
    const char* name;
    int w, h;
    bool accepted;
  } cases[] = {
      {"130 bytes x 500 rows is exactly 65000", 1040, 500, true},
      {"14 bytes x 4643 rows is 65002", 112, 4643, false},
      {"one row more than the limit", 1040, 501, false},
      {"too wide for a card coordinate", 2200, 20, false},
  };
  Session s;
  std::vector<int16_t> present;
  std::vector<size_t> boxes;
  std::vector<int> objectsMade;
  std::vector<bool> clipboardFree;
  s.then([&] { s.key(VK_RETURN); });
  for (const Case& c : cases) {
    s.then([&] {
      ClearBits();
      card::putOnClipboard(hWndMain, card::makePicture(c.w, c.h));
      size_t before = s.records().messageBoxes.size();
      // Counted after ClearBits and putOnClipboard, so that objects made or freed by those two
      // stay out of the difference and PasteCardBitmap alone is measured.
      int objects = s.counters().gdiObjects;
      PasteCardBitmap(hWndMain);  // a refusal's box is answered by the next step
      present.push_back(sys.imagePresent);
      boxes.push_back(s.records().messageBoxes.size() - before);
      objectsMade.push_back(s.counters().gdiObjects - objects);
      clipboardFree.push_back(OpenClipboard(hWndMain) && CloseClipboard());
    });
    // A Return is queued for a refusal alone; after an accepted paste there is no box for it to
    // answer.
    if (!c.accepted) s.then([&] { s.key(VK_RETURN); });
  }
  s.then([&] { card::closeProgram(s); });

  EXPECT_EQ(s.runProgram(WinMain), 0);
  ASSERT_EQ(present.size(), std::size(cases));
  const auto& mb = s.records().messageBoxes;
  // next moves forward through the boxes in the order they were shown and steps past each match,
  // so three refusals need three boxes of their own and one box cannot serve two cases. Boxes with
  // other texts are passed over.
  size_t next = 0;
  for (size_t i = 0; i < std::size(cases); i++) {
    const Case& c = cases[i];
    EXPECT_EQ(present[i], c.accepted ? 1 : 0) << "case " << c.name;
    EXPECT_EQ(boxes[i], c.accepted ? 0u : 1u) << "case " << c.name;
    EXPECT_EQ(objectsMade[i], 0) << "case " << c.name << ": the card bitmap is replaced, or nothing is made";
    EXPECT_TRUE(clipboardFree[i]) << "case " << c.name << ": the clipboard is closed again";
    if (!c.accepted) {
      while (next < mb.size() && mb[next].text != "Paste Image too large") next++;
      ASSERT_LT(next, mb.size()) << "case " << c.name;
      EXPECT_EQ(mb[next].caption, "Vellumate") << "case " << c.name;
      next++;
    }
  }
}

// A plain GDI blit from colour to monochrome turns only the background colour white, which would
// make light yellow and light grey black. The probes avoid pure black and white to show that
// brightness decides.
TEST(PasteCardBitmap, ColoursBecomeBlackOrWhiteByTheirBrightness) {
  Session s;
  struct Probe {
    const char* name;
    COLORREF colour;
    uint32_t shown;
  } probes[] = {
      {"dark red", RGB(120, 0, 0), card::kBlack},
      {"dark grey", RGB(90, 90, 90), card::kBlack},
      {"light yellow", RGB(255, 255, 160), card::kWhite},
      {"light grey", RGB(200, 200, 200), card::kWhite},
  };
  std::vector<uint32_t> got;
  s.then([&] { s.key(VK_RETURN); });
  s.then([&] {
    // Four 10-pixel stripes of colour, side by side.
    HDC hScreen = GetDC(0);
    HDC hMem = CreateCompatibleDC(hScreen);
    // Made compatible with the screen and not with hMem: a new memory DC holds a monochrome
    // bitmap, so a bitmap compatible with it would lose the colours of the stripes.
    HBITMAP hBits = CreateCompatibleBitmap(hScreen, 40, 10);
    HBITMAP hOld = SelectObject(hMem, hBits);
    for (int i = 0; i < 4; i++) {
      HBRUSH hBrush = CreateSolidBrush(probes[i].colour);
      RECT rc = {int16_t(i * 10), 0, int16_t(i * 10 + 10), 10};
      FillRect(hMem, &rc, hBrush);
      DeleteObject(hBrush);
    }
    // The bitmap must leave hMem before it goes to the clipboard, since a bitmap can be selected
    // into only one DC at a time.
    SelectObject(hMem, hOld);
    DeleteDC(hMem);
    ReleaseDC(0, hScreen);
    card::putOnClipboard(hWndMain, hBits);
    PasteCardBitmap(hWndMain);
    // The picture fits at its own size from the card's corner, so stripe i covers x from 10i to
    // 10i + 9 and the samples at 5, 15, 25 and 35 lie well inside.
    for (int i = 0; i < 4; i++) got.push_back(s.pixel(hWndMain, i * 10 + 5, 5));
    card::closeProgram(s);
  });

  EXPECT_EQ(s.runProgram(WinMain), 0);
  ASSERT_EQ(got.size(), std::size(probes));
  for (size_t i = 0; i < got.size(); i++) EXPECT_EQ(got[i], probes[i].shown) << "case " << probes[i].name;
}

TEST(PasteCardBitmap, AClipboardWithoutAPictureChangesNothingAndSaysNothing) {
  Session s;
  RECT before = {}, after = {};
  s.then([&] { s.key(VK_RETURN); });
  s.then([&] {
    card::putOnClipboard(hWndMain, card::makePicture(20, 20));
    PasteCardBitmap(hWndMain);
    // A successful paste leaves OBJECT_NONE and cardChanged at 1, so both are set to other values
    // here; a second paste that did any of its work would show in them.
    objectSelected = OBJECT_IMAGE;
    before = imageRectLP;
    sys.cardChanged = 0;
    card::emptyClipboard(hWndMain);
    PasteCardBitmap(hWndMain);
    after = imageRectLP;
    card::closeProgram(s);
  });

  EXPECT_EQ(s.runProgram(WinMain), 0);
  EXPECT_TRUE(s.records().messageBoxes.empty());
  EXPECT_EQ(sys.imagePresent, 1) << "the picture already there stays";
  EXPECT_EQ(objectSelected, OBJECT_IMAGE);
  EXPECT_EQ(sys.cardChanged, 0);
  EXPECT_TRUE(EqualRect(&before, &after));
}

TEST(PasteCardBitmap, ManyPastesAndPaintsLeaveNothingBehind) {
  Session s;
  platform::Counters before, after;
  s.then([&] { s.key(VK_RETURN); });
  s.then([&] {
    card::putOnClipboard(hWndMain, card::makePicture(30, 30));
    PasteCardBitmap(hWndMain);
    card::emptyClipboard(hWndMain);  // the clipboard's own bitmap is not the program's
    // The baseline is taken with one picture on the card and an empty clipboard, the same state as
    // after the loop, so the card's own bitmap counts in both.
    before = s.counters();
    for (int i = 0; i < 50; i++) {
      // The size changes every round, from 30 by 20 up to 79 by 69, so each paste has to replace
      // the card bitmap with one of other dimensions.
      card::putOnClipboard(hWndMain, card::makePicture(30 + i, 20 + i, {0, 0, 10, 10}));
      PasteCardBitmap(hWndMain);
      InvalidateRect(hWndMain, NULL, TRUE);
      // Paints at once instead of leaving one merged paint for later, so all 50 rounds really draw
      // and any DC or object a paint kept would add up.
      UpdateWindow(hWndMain);
    }
    card::emptyClipboard(hWndMain);
    after = s.counters();
    card::closeProgram(s);
  });

  EXPECT_EQ(s.runProgram(WinMain), 0);
  EXPECT_EQ(after.gdiObjects, before.gdiObjects);
  EXPECT_EQ(after.dcs, before.dcs);
  EXPECT_EQ(after.procInstances, before.procInstances);
}

// A card repaints the same picture at the same size on every step of a drag; a new
// picture of that size pasted in its place shows at once, wherever it lies.
TEST(PasteCardBitmap, ANewPictureOfTheSameSizeShowsOverTheOld) {
  Session s;
  std::vector<uint32_t> before, after;
  auto look = [&](std::vector<uint32_t>& into) {
    // Pasting fits the rectangle anew, so it is stretched again before each look to give both
    // pictures the same size. The card is 4680 / 15 = 312 pixels wide, its middle at 156, so x =
    // 40 and 120 sample the left half and 200 and 280 the right.
    SetRect(&imageRectLP, 0, 0, cardDimLP.x, cardDimLP.y);  // stretched over the card
    InvalidateRect(hWndMain, NULL, TRUE);
    UpdateWindow(hWndMain);
    for (int x : {40, 120, 200, 280}) into.push_back(s.pixel(hWndMain, x, 84));
  };
  s.then([&] { s.key(VK_RETURN); });
  s.then([&] {
    card::putOnClipboard(hWndMain, card::makePicture(80, 40, {0, 0, 40, 40}));  // left half black
    PasteCardBitmap(hWndMain);
    look(before);
    // The second look repaints an unchanged picture at an unchanged size, the state in which the
    // new picture then has to show.
    look(before);
    card::putOnClipboard(hWndMain, card::makePicture(80, 40, {40, 0, 80, 40}));  // right half black
    PasteCardBitmap(hWndMain);
    look(after);
    card::closeProgram(s);
  });

  EXPECT_EQ(s.runProgram(WinMain), 0);
  using card::kBlack, card::kWhite;
  EXPECT_EQ(before, (std::vector<uint32_t>{kBlack, kBlack, kWhite, kWhite, kBlack, kBlack, kWhite, kWhite}));
  EXPECT_EQ(after, (std::vector<uint32_t>{kWhite, kWhite, kBlack, kBlack}));
}

// All probes have zero in their colour bytes, so alpha alone decides. Laid over white paper, alpha
// 0x40 leaves a light grey of about 191, shown white, and 0xC0 a dark grey of about 63, shown
// black.
TEST(PasteCardBitmap, TransparencyIsPaperAndCtrlVPastesAsShiftInsDoes) {
  Session s;
  struct Probe {
    const char* name;
    uint32_t argb;
    uint32_t shown;
  } probes[] = {
      {"transparent black", 0x00000000, card::kWhite},
      {"a quarter of black", 0x40000000, card::kWhite},
      {"three quarters of black", 0xC0000000, card::kBlack},
      {"opaque black", 0xFF000000, card::kBlack},
  };
  std::vector<uint32_t> pixels(40 * 10);
  for (int y = 0; y < 10; y++)
    for (int x = 0; x < 40; x++) pixels[size_t(y) * 40 + size_t(x)] = probes[x / 10].argb;
  std::vector<uint32_t> got;
  int16_t pictureAfterCtrlC = -1;
  s.then([&] { s.key(VK_RETURN); });
  s.then([&] {
    s.offerPicture(40, 10, pixels);
    s.key('C', Session::Ctrl);  // copying is not offered: nothing happens
  });
  s.then([&] {
    // Read a step later, when Ctrl+C has been handled. The stripes pasted afterwards also show
    // that the key left the offered picture on the clipboard.
    pictureAfterCtrlC = sys.imagePresent;
    s.key('V', Session::Ctrl);
  });
  s.then([&] {
    UpdateWindow(hWndMain);
    for (int i = 0; i < 4; i++) got.push_back(s.pixel(hWndMain, i * 10 + 5, 5));
    card::closeProgram(s);
  });

  EXPECT_EQ(s.runProgram(WinMain), 0);
  EXPECT_EQ(pictureAfterCtrlC, 0);
  ASSERT_EQ(got.size(), std::size(probes));
  for (size_t i = 0; i < got.size(); i++) EXPECT_EQ(got[i], probes[i].shown) << "case " << probes[i].name;
}

// A picture another program offers that no bitmap can hold (wider than 32767
// pixels) is too large as well, and says so; while another program holds the
// clipboard open, Paste says nothing.
TEST(PasteCardBitmap, APictureNoBitmapCanHoldIsTooLarge) {
  Session s;
  int16_t present = -1;
  // Starts at a count the test does not expect, so the 0 checked at the end must have been written
  // by the step.
  size_t boxesWhileHeld = 99;
  bool held = false;
  s.then([&] { s.key(VK_RETURN); });
  s.then([&] {
    ClearBits();
    s.offerPicture(40000, 2, std::vector<uint32_t>(80000, 0xFF000000));
    s.key(VK_INSERT, Session::Shift);
  });
  s.then([&] { s.key(VK_RETURN); });  // the message
  s.then([&] {
    present = sys.imagePresent;
    std::string lock = std::string(std::getenv("XDG_RUNTIME_DIR")) + "/vellumate-clipboard.lock";
    int fd = ::open(lock.c_str(), O_RDWR | O_CREAT, 0600);
    // An flock belongs to the open file description, so this separate open stands against the
    // program's own use of the lock even within one process. LOCK_NB makes a lock already taken
    // fail the test through held instead of hanging it.
    held = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    size_t before = s.records().messageBoxes.size();
    PasteCardBitmap(hWndMain);
    boxesWhileHeld = s.records().messageBoxes.size() - before;
    if (fd >= 0) ::close(fd);
    card::closeProgram(s);
  });
  EXPECT_EQ(s.runProgram(WinMain), 0);
  ASSERT_GE(s.records().messageBoxes.size(), 1u);
  EXPECT_EQ(s.records().messageBoxes[0].text, "Paste Image too large");
  EXPECT_EQ(present, 0);
  ASSERT_TRUE(held) << "the clipboard's lock could not be taken";
  EXPECT_EQ(boxesWhileHeld, 0u);
}
