// dialogs_test.cpp - the dialog helpers (validation, masks, centring) and the About
// box with its animation.
#include "shell/dialogs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "kernel/resource_data.h"
#include "shell/state.h"
#include "shell/vellumat.h"
#include "testing/harness.h"

using platform::testing::Session;

// Checks the dialog helpers at three levels. The validators and masks are called directly with
// tables of cases, CwCenter works on real windows, and the About box runs inside the whole
// program. In the About tests, s.then only queues a step, and runProgram plays the queue in order.
// The locals that the steps capture are therefore filled during that call, and the expectations
// have to follow it. The last tests open the dialog templates found in the resource table one
// after another and look at their texts.
TEST(Validate, DigitsAndALeadingSign) {
  struct Case {
    const char* text;
    int16_t unsignedOk;
    int16_t signedOk;
  } cases[] = {
      {"", 1, 1},   {"0", 1, 1},   {"0123456789", 1, 1}, {"-", 0, 1},   {"+", 0, 1},    {"-12", 0, 1},
      {"+7", 0, 1}, {"-1", 0, 1},  {"1-2", 0, 0},        {"--1", 0, 0}, {"+-1", 0, 0},  {" 1", 0, 0},
      {"1 ", 0, 0}, {"- 1", 0, 0}, {"1.5", 0, 0},        {"12a", 0, 0}, {"\xE9", 0, 0}, {"1\xB2", 0, 0},
  };
  // Both validators see the same text, so a row shows where they part: "-12" fails the unsigned
  // one and passes the signed one. Empty text passes both, and a lone sign passes the signed one.
  // The last two rows use bytes above 127, which are negative where char is signed.
  for (const auto& c : cases) {
    EXPECT_EQ(nCwNumericValidate(c.text), c.unsignedOk) << "case \"" << c.text << "\"";
    EXPECT_EQ(nCwSignedNumericValidate(c.text), c.signedOk) << "case \"" << c.text << "\"";
  }
}

TEST(Validate, FormatMasks) {
  struct Case {
    const char* in;
    int16_t sw;
    const char* out;
  } cases[] = {
      {"999-9999", 3, "   -    "}, {"(07) 1234", 3, "(  )     "}, {"", 3, ""},
      {"999-9999", 2, "   -    "}, {"Xx 9?", 2, "  ^  "},         {"A B", 2, "A^B"},
      {"999-9999", 1, "   -    "}, {"Xx 9?", 1, "     "},         {"A B", 1, "A B"},
      {"Xx9?", 0, "    "},
  };
  for (const auto& c : cases) {
    char out[80];
    // The filler exposes a missing terminator: EXPECT_STREQ would read on into the '#' characters.
    // Even the empty mask has to write its zero.
    std::memset(out, '#', sizeof out);
    // Placeholders become blanks and literals stay, so "(07) 1234" keeps only its brackets and its
    // blank under switch 3. Switch 2 also turns a literal blank into '^': "A B" gives "A^B", where
    // switch 1 leaves "A B".
    CreateFormatString(out, c.in, c.sw);
    EXPECT_STREQ(out, c.out) << "case \"" << c.in << "\" " << c.sw;
  }
}

TEST(Validate, RequiredFields) {
  struct Case {
    const char* entry;
    const char* format;
    int16_t ok;
  } cases[] = {
      {"", "NULL", 0},
      {" ", "NULL", 1},
      {"x", "NULL", 1},
      {"12 -4567", "999-9999", 0},  // a blank where a digit is required
      {"123", "999-9999", 1},       // positions beyond the entry are not tested
      {"", "999-9999", 1},
      {"123 4567", "999-9999", 1},  // the hyphen is a literal of the template
      {"123-4567", "999-9999", 1},
      {"AB CD", "XX XX", 1},  // a blank of the template may stay blank
      {"A  CD", "XX XX", 0},
      {"12345678901", "999", 1},  // an entry longer than the template
      {"", "null", 1},            // only "NULL" itself switches to the empty test
  };
  // "NULL" asks only for a non-empty entry, which one blank satisfies. A template is compared
  // position by position: "A  CD" fails at index 1, a blank under X, while the blank at index 2
  // stands under a blank and would pass.
  for (const auto& c : cases)
    EXPECT_EQ(nRequired(c.entry, c.format), c.ok) << "case \"" << c.entry << "\" in \"" << c.format << "\"";
}

TEST(Validate, OverlongTemplateIsCutToWhatItsMasksHold) {
  std::string format(200, '9');
  std::string entry(150, '1');
  EXPECT_EQ(nRequired(entry.c_str(), format.c_str()), 1);
  // Position 50 is still examined after the cut, so a blank there must turn the answer to 0.
  entry[50] = ' ';
  EXPECT_EQ(nRequired(entry.c_str(), format.c_str()), 0);
}

namespace {

LONG FAR PASCAL PlainProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(hWnd, msg, wParam, lParam);
}

}  // namespace

TEST(CwCenter, CentresOverTheMainClientAreaWithoutClamping) {
  Session s;
  WNDCLASS wc = {};
  wc.lpfnWndProc = PlainProc;
  wc.hInstance = s.instance();
  wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
  wc.lpszClassName = "CENTRETEST";
  ASSERT_TRUE(RegisterClass(&wc));
  // WinMain does not run here, so the test fills the program's global itself.
  hWndMain =
      CreateWindow("CENTRETEST", "main", WS_OVERLAPPEDWINDOW, 40, 30, 301, 201, 0, 0, s.instance(), NULL);
  ASSERT_NE(hWndMain, 0);
  RECT rcClient;
  // A client rectangle starts at 0, 0, so right and bottom are its width and height. GetWindowRect
  // answers in screen coordinates, hence the client origin is converted too and subtracted below.
  GetClientRect(hWndMain, &rcClient);
  POINT origin = {0, 0};
  ClientToScreen(hWndMain, &origin);
  const int cx = rcClient.right, cy = rcClient.bottom;

  struct Case {
    const char* name;
    int w, h, nTop;
    // The two halves are truncated separately. With a client width of 300 and a dialog of 101 the
    // offset is 150 - 50 = 100, where (300 - 101) / 2 would give 99.
    int dx, dy;  // expected left-top relative to the main client origin
  } cases[] = {
      {"small", 100, 50, 0, cx / 2 - 50, cy / 2 - 25},
      {"odd sizes truncate", 101, 51, 0, cx / 2 - 50, cy / 2 - 25},
      {"lowered by nTop", 100, 50, 20, cx / 2 - 50, cy / 2 - 25 + 20},
      {"wider than the main window", cx + 200, 40, 0, cx / 2 - (cx + 200) / 2, cy / 2 - 20},
      {"taller than the main window", 40, cy + 100, 0, cx / 2 - 20, cy / 2 - (cy + 100) / 2},
  };
  for (const auto& c : cases) {
    // A plain WS_POPUP has no caption or frame, so the window is exactly as large as the row says.
    HWND hWnd = CreateWindow("CENTRETEST", "dlg", WS_POPUP, 0, 0, c.w, c.h, hWndMain, 0, s.instance(), NULL);
    CwCenter(hWnd, c.nTop);
    RECT rc;
    GetWindowRect(hWnd, &rc);
    EXPECT_EQ(rc.left - origin.x, c.dx) << "case " << c.name;
    EXPECT_EQ(rc.top - origin.y, c.dy) << "case " << c.name;
    EXPECT_EQ(rc.right - rc.left, c.w) << "case " << c.name << ": the size is kept";
    EXPECT_EQ(rc.bottom - rc.top, c.h) << "case " << c.name;
    DestroyWindow(hWnd);
  }
  // The difference is always -100, which proves that the wide row needs a negative offset and
  // would catch a clamp to 0.
  EXPECT_LT(cx / 2 - (cx + 200) / 2, 0) << "the wide case reaches left of the client area";
}

namespace {

// The BALL picture as the layer loads it, 0x00RRGGBB.
std::vector<uint32_t> ballPixels(HINSTANCE hInstance) {
  std::vector<uint32_t> px;
  HBITMAP hBall = LoadBitmap(hInstance, "BALL");
  HDC hDC = CreateCompatibleDC(0);
  HBITMAP hOld = SelectObject(hDC, hBall);
  for (int y = 0; y < 32; y++)
    for (int x = 0; x < 32; x++) {
      COLORREF c = GetPixel(hDC, x, y);
      // A COLORREF keeps red in its lowest byte, so the channels are put together again in the
      // order frameAt compares. Pixels are stored row by row: (x, y) is at y * 32 + x.
      px.push_back((uint32_t)GetRValue(c) << 16 | (uint32_t)GetGValue(c) << 8 | GetBValue(c));
    }
  // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
  SelectObject(hDC, hOld);
  DeleteDC(hDC);
  DeleteObject(hBall);
  return px;
}

// The last frame drawn covers its whole square, so the square shows the picture exactly.
bool frameAt(Session& s, HWND hWndDlg, const std::vector<uint32_t>& ball, int x0, int y0) {
  for (int y = 0; y < 32; y++)
    for (int x = 0; x < 32; x++)
      if (s.pixel(hWndDlg, x0 + x, y0 + y) != ball[y * 32 + x]) return false;
  return true;
}

}  // namespace

TEST(About, PictureRestsThenMovesAndBouncesOffTheBottom) {
  Session s;
  const uint32_t kTick = 80;
  std::vector<uint32_t> ball = ballPixels(s.instance());
  HWND hWndDlg = 0;
  bool bBeforeTick = true, bFirst = false, bSecondEarly = true, bSecond = false;
  bool bLowest = false, bTurned = false;
  RECT rcClient = {};
  // Calling tick only queues an advance; the clock moves when the step is played.
  auto tick = [&] { s.then([&] { s.advance(kTick); }); };

  s.then([&] { s.key(VK_RETURN); });
  s.then([&] { s.menuKeys("HA"); });
  s.then([&] {
    hWndDlg = s.activeWindow();
    GetClientRect(hWndDlg, &rcClient);
    // This sample comes before the first advance. The result of an advance is looked at one step
    // later, when the program has had its turn.
    bBeforeTick = frameAt(s, hWndDlg, ball, 16, 24);
    s.advance(kTick);
  });
  s.then([&] { bFirst = frameAt(s, hWndDlg, ball, 16, 24); });
  // One tick has drawn the first frame and these 30 leave it in place, so only the 32nd tick, sent
  // by the next step, shows the picture at (20, 28).
  for (int i = 0; i < 30; i++) tick();
  s.then([&] {
    bSecondEarly = frameAt(s, hWndDlg, ball, 20, 28);
    s.advance(kTick);
  });
  s.then([&] { bSecond = frameAt(s, hWndDlg, ball, 20, 28); });
  // Frames 2 to 25 go down and right by 4 pixels each; the 25th touches the bottom.
  for (int i = 0; i < 24; i++) tick();
  s.then([&] {
    // 24 moves of 4 pixels lead from (20, 28) to (116, 124). The picture is 32 high, and 124 + 32
    // = 156 is the height of the client area.
    bLowest = frameAt(s, hWndDlg, ball, 116, 124);
    s.advance(kTick);
  });
  s.then([&] {
    bTurned = frameAt(s, hWndDlg, ball, 120, 120);
    s.key(VK_RETURN);
  });
  s.then([&] { s.menuKeys("FX"); });

  EXPECT_EQ(s.runProgram(WinMain), 0);
  // A horizontal dialog unit is a quarter of the character width and a vertical one an eighth of
  // its height: 184 * 7 / 4 = 322 and 78 * 16 / 8 = 156.
  EXPECT_EQ(rcClient.right, 322) << "184 dialog units at 7 pixels a character";
  EXPECT_EQ(rcClient.bottom, 156) << "78 dialog units at 16 pixels a character";
  EXPECT_FALSE(bBeforeTick) << "nothing is drawn before the first tick";
  EXPECT_TRUE(bFirst) << "the first tick draws at (16, 24)";
  EXPECT_FALSE(bSecondEarly) << "the picture rests for 30 ticks";
  EXPECT_TRUE(bSecond) << "then moves to (20, 28)";
  EXPECT_TRUE(bLowest) << "the 25th frame reaches the bottom edge";
  EXPECT_TRUE(bTurned) << "the next goes up again, still to the right";
}

TEST(About, OpeningAndClosingLeavesNoTimerPictureOrInstance) {
  Session s;
  struct Way {
    const char* name;
    void (*close)(Session& s, HWND hWndDlg);
  } ways[] = {
      {"OK", [](Session& s, HWND) { s.key(VK_RETURN); }},
      {"Esc", [](Session& s, HWND) { s.key(VK_ESCAPE); }},
      {"close box", [](Session& s, HWND hWndDlg) { s.closeBox(hWndDlg); }},
  };
  const int kRounds = 2;
  platform::Counters before;
  std::vector<platform::Counters> after;
  std::vector<bool> closed;
  HWND hWndDlg = 0;

  s.then([&] { s.key(VK_RETURN); });
  // The baseline is taken with the chooser gone and the main window up, so what the main window
  // holds is in both counts.
  s.then([&] { before = s.counters(); });
  for (int r = 0; r < kRounds; r++) {
    for (const Way& w : ways) {
      s.then([&] { s.menuKeys("HA"); });
      s.then([&] {
        hWndDlg = s.activeWindow();
        s.advance(80);
      });
      s.then([&] { s.advance(80); });
      // The step runs after the loop has ended, so it carries its own copy of w.
      s.then([&, w] { w.close(s, hWndDlg); });
      s.then([&] {
        // The next opening overwrites hWndDlg, so the question has to be asked here and not after
        // the run.
        closed.push_back(!IsWindow(hWndDlg));
        after.push_back(s.counters());
      });
    }
  }
  s.then([&] { s.menuKeys("FX"); });

  EXPECT_EQ(s.runProgram(WinMain), 0);
  ASSERT_EQ(after.size(), kRounds * std::size(ways));
  for (size_t i = 0; i < after.size(); i++) {
    // Results lie round by round: with three ways, index 4 is Esc in round 1.
    const char* name = ways[i % std::size(ways)].name;
    EXPECT_TRUE(closed[i]) << "case " << name << " round " << i / std::size(ways);
    EXPECT_EQ(after[i].timers, before.timers) << "case " << name;
    EXPECT_EQ(after[i].gdiObjects, before.gdiObjects) << "case " << name;
    EXPECT_EQ(after[i].procInstances, before.procInstances) << "case " << name;
    EXPECT_EQ(after[i].dcs, before.dcs) << "case " << name;
    EXPECT_EQ(after[i].windows, before.windows) << "case " << name;
  }
}

namespace {

// Takes the place of the program's own dialog procedures, so a template appears as the resource
// describes it. The nonzero answer to WM_INITDIALOG lets the dialog manager set the focus.
BOOL FAR PASCAL QuietDialogProc(HWND, UINT msg, WPARAM, LPARAM) {
  return msg == WM_INITDIALOG;
}

// Opens every dialog template of the program in turn and hands it to look; answers
// how many there were.
int forEachDialog(Session& s, const std::function<void(const char* name, HWND hDlg)>& look) {
  const platform::res::Table& table = platform_resource_table();
  int dialogs = 0;
  for (size_t i = 0; i < table.count; ++i) {
    const platform::res::Entry& e = table.entries[i];
    if (e.type != platform::res::Type::Dialog || e.name == nullptr) continue;
    HWND hDlg = CreateDialog(s.instance(), e.name, 0,
                             reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(QuietDialogProc)));
    EXPECT_NE(hDlg, 0) << "dialog " << e.name;
    // A template that fails is reported and passed over, so the remaining ones are still examined.
    if (hDlg == 0) continue;
    ++dialogs;
    look(e.name, hDlg);
    DestroyWindow(hDlg);
  }
  return dialogs;
}

}  // namespace

TEST(DialogTemplates, EveryTextShowsWhole) {
  Session s;
  int dialogs = forEachDialog(s, [&](const char* name, HWND hDlg) {
    for (const std::string& cut : s.clippedTexts(hDlg)) ADD_FAILURE() << "dialog " << name << ": " << cut;
  });
  // Without a lower bound the test would also pass if the walk found no dialog at all.
  EXPECT_GE(dialogs, 10) << "the program's dialogs were all walked";
}

TEST(DialogTemplates, EveryTextStaysReadableOnADarkDesktop) {
  Session s;
  // The colours are changed before any dialog is created.
  s.darkDesktop();
  int dialogs = forEachDialog(s, [&](const char* name, HWND hDlg) {
    // No message loop runs here, so the pending paint is forced before the texts are examined.
    UpdateWindow(hDlg);
    for (const std::string& faint : s.faintTexts(hDlg)) ADD_FAILURE() << "dialog " << name << ": " << faint;
  });
  EXPECT_GE(dialogs, 10) << "the program's dialogs were all walked";
}
