// canvas_bench.cpp - the worst card to drag on: a 640 x 400 picture stretched over
// the whole business card and 32 text lines in several faces and sizes. One drag
// step (a mouse move, then the synchronous repaint of what it invalidated) and one
// full paint of the card.
#include <benchmark/benchmark.h>

#include "bench_session.h"
#include "canvas/menu.h"
#include "canvas/paint.h"
#include "shell/vellumat.h"
#include "text/text.h"

namespace {

const char* const kFaces[] = {"DejaVu Sans", "DejaVu Serif", "DejaVu Sans Mono"};

void FillWorstCard() {
  HDC hScreen = GetDC(0);
  HDC hMem = CreateCompatibleDC(hScreen);
  HBITMAP hBits = CreateCompatibleBitmap(hScreen, 640, 400);
  HBITMAP hOld = SelectObject(hMem, hBits);
  PatBlt(hMem, 0, 0, 640, 400, WHITENESS);
  for (int16_t x = 0; x < 640; x += 40) PatBlt(hMem, x, 0, 20, 400, BLACKNESS);
  SelectObject(hMem, hOld);
  DeleteDC(hMem);
  ReleaseDC(0, hScreen);
  OpenClipboard(hWndMain);
  EmptyClipboard();
  SetClipboardData(CF_BITMAP, hBits);
  CloseClipboard();
  PasteCardBitmap(hWndMain);
  SetRect(&imageRectLP, 0, 0, cardDimLP.x, cardDimLP.y);

  for (int i = 0; i < MAX_TEXT_OBJECTS; i++) {
    EditTextObject(hWndMain, -1, "The quick brown fox jumps over", 1, 0);
    tagCARDTEXT& t = cardText[i];
    lstrcpy(t.logFont.lfFaceName, kFaces[i % 3]);
    t.logFont.lfHeight = int16_t(-(160 + 40 * (i % 8)));
    t.logFont.lfWeight = i % 2 ? 700 : 400;
    t.logFont.lfItalic = BYTE(i % 4 == 3);
    t.textBaseLP.y = int16_t(-80 * i - 160);
    t.textRectLP.left = int16_t(60 * (i % 5));
  }
  InvalidateRect(hWndMain, NULL, TRUE);
  UpdateWindow(hWndMain);
}

}  // namespace

static void BM_CanvasDragStep(benchmark::State& state) {
  platform::testing::Session& s = BenchSession();
  s.then([&] { s.key(VK_RETURN); });
  s.then([&] {
    FillWorstCard();
    // Hold the picture, then move it one pixel to and fro.
    ProcessMouseDown(hWndMain, POINT{150, 80});
    int16_t dx = 1;
    for (auto _ : state) {
      ProcessMouseMove(hWndMain, POINT{int16_t(150 + dx), 80});
      dx = dx == 1 ? 0 : 1;
    }
    ProcessMouseUp(hWndMain, POINT{150, 80});
    sys.cardChanged = 0;
    PostMessage(hWndMain, WM_CLOSE, 0, 0);
  });
  RunVellumat(s);
}
BENCHMARK(BM_CanvasDragStep)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly();

static void BM_CanvasFullPaintWorstCard(benchmark::State& state) {
  platform::testing::Session& s = BenchSession();
  s.then([&] { s.key(VK_RETURN); });
  s.then([&] {
    FillWorstCard();
    for (auto _ : state) {
      InvalidateRect(hWndMain, NULL, TRUE);
      UpdateWindow(hWndMain);
    }
    sys.cardChanged = 0;
    PostMessage(hWndMain, WM_CLOSE, 0, 0);
  });
  RunVellumat(s);
}
BENCHMARK(BM_CanvasFullPaintWorstCard)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly();
