// print_bench.cpp - a final print of 100 sheets of business cards (1,000 cards) to
// the PDF driver, headless and in-process, with every paper prompt answered the
// moment it appears. The card has a picture, two plain lines, an auto number and
// an auto-text line fed from a 1,000-element file, all in DejaVu Sans 12 points.
// Timed from File > Print's job start to the closed PDF file; the program's
// start-up and the card set-up are not timed. With PRINT_BENCH_KEEP set, the last
// PDF is copied there, for bench/peer_compare.sh to check.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "bench_session.h"
#include "business_card.h"

namespace {

const int kSheets = 100;

}  // namespace

static void BM_PrintFinal100SheetsToPdf(benchmark::State& state) {
  platform::testing::Session& s = BenchSession();
  std::string pdf = s.tempDir() + "/cards.pdf";
  WriteProfileString("windows", "device", ("Bench,PDF," + pdf).c_str());
  for (auto _ : state) {
    double seconds = 0;
    s.then([&] { s.key(VK_RETURN); });
    s.then([&] {
      SetUpBenchCard(s.tempDir());
      Prreq.copyCount = kSheets;
      std::remove(pdf.c_str());
      auto start = std::chrono::steady_clock::now();
      PrintCard(hWndMain, PRINT_FINAL);
      seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      sys.cardChanged = 0;
      s.menuKeys("FX");
    });
    for (int i = 0; i < kSheets; i++) s.then([&] { s.key(VK_RETURN); });
    RunVellumat(s);
    state.SetIterationTime(seconds);
  }
  if (const char* keep = std::getenv("PRINT_BENCH_KEEP")) {
    std::ifstream in(pdf, std::ios::binary);
    std::ofstream out(keep, std::ios::binary);
    out << in.rdbuf();
  }
  std::FILE* f = std::fopen(pdf.c_str(), "rb");
  if (f != nullptr) {
    std::fseek(f, 0, SEEK_END);
    state.counters["pdf_bytes"] = static_cast<double>(std::ftell(f));
    std::fclose(f);
  }
}
BENCHMARK(BM_PrintFinal100SheetsToPdf)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);  // repetitions from --benchmark_repetitions (5 for a median by hand)
BENCHMARK_MAIN();
