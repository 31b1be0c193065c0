// paint_bench.cpp - a full paint of the card window: the whole client area
// invalidated with erasing and painted at once, for each card type (0 business
// card, 1 index card with its notch guides, 2 invitation).
#include <benchmark/benchmark.h>

#include "bench_session.h"
#include "shell/state.h"
#include "shell/vellumat.h"

static void BM_FullCardPaint(benchmark::State& state) {
  platform::testing::Session& s = BenchSession();
  static const char* const chooserKeys[] = {"B", "N", "I"};
  s.then([&] { s.key(chooserKeys[state.range(0)][0], platform::testing::Session::Alt); });
  s.then([&] {
    for (auto _ : state) {
      InvalidateRect(hWndMain, NULL, TRUE);
      UpdateWindow(hWndMain);
    }
    PostMessage(hWndMain, WM_CLOSE, 0, 0);
  });
  RunVellumat(s);
}
BENCHMARK(BM_FullCardPaint)
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

BENCHMARK_MAIN();
