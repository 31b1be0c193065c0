// canvas_bench.cpp - the worst card (worst_card.h), headless and in a tight loop:
// one drag step (the move handler called, then the synchronous repaint of what it
// invalidated) and one full paint of the card. Warm caches and no event delivery
// or copy to a display: what a user feels is measured by drag_bench.
#include <benchmark/benchmark.h>

#include "bench_session.h"
#include "canvas/menu.h"
#include "canvas/paint.h"
#include "shell/state.h"
#include "shell/vellumat.h"
#include "text/text.h"
#include "worst_card.h"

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
