// startup_bench.cpp - VELLUMAT from the call of WinMain to the start-up chooser
// shown and waiting for the user (its loop goes idle), headless and in-process.
// Qt itself is started once per process, before the first iteration.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench_session.h"

static void BM_StartupToChooser(benchmark::State& state) {
  platform::testing::Session& s = BenchSession();
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    double seconds = 0;
    s.then([&] {
      seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      s.key(VK_ESCAPE);
    });
    RunVellumat(s);
    state.SetIterationTime(seconds);
  }
}
BENCHMARK(BM_StartupToChooser)->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
