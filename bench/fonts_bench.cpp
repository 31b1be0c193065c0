// fonts_bench.cpp - what the printer's fonts cost VELLUMAT at start-up: InitFonts
// (the printer's information context, its default font, the current font) and one
// EnumFonts pass over every installed face, on the PDF printer, headless.
//
// Unlike the tests it sees every face fontconfig offers on this machine, not only
// the pinned DejaVu set: the face count is reported beside the times.
#include <benchmark/benchmark.h>
#include <fontconfig/fontconfig.h>

#include <chrono>
#include <cstdlib>

#include "fonts/fonts.h"
#include "print/print.h"
#include "shell/state.h"
#include "shell/vellumat.h"
#include "testing/harness.h"

namespace {

double firstInitFontsMs = 0;  // the first InitFonts of the process: font database and caches cold

platform::testing::Session& FontSession() {
  static platform::testing::Session* session = [] {
    auto* s = new platform::testing::Session;
    // The harness pins the fonts; Qt's font database is not made yet, so the
    // machine's own configuration still decides what it holds once fontconfig,
    // which read the pinned one when the session started, reads it.
    unsetenv("FONTCONFIG_FILE");
    FcInitReinitialize();
    hInst = s->instance();
    WriteProfileString("windows", "device", "PDF Printer,PDF,FILE:");
    auto start = std::chrono::steady_clock::now();
    InitFonts();
    firstInitFontsMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return s;
  }();
  return *session;
}

int16_t FAR PASCAL CountFace(const LOGFONT FAR*, const TEXTMETRIC FAR*, int16_t, LPARAM data) {
  ++*static_cast<int*>(FARPTR(data));
  return 1;
}

void BM_InitFonts(benchmark::State& state) {
  FontSession();
  for (auto _ : state) {
    ChangePrinter();  // drops the old information context, then InitFonts
    benchmark::DoNotOptimize(hCurFont);
  }
  if (hCurFont == 0) state.SkipWithError("no current font was built");
  state.counters["first_ms"] = firstInitFontsMs;
}
BENCHMARK(BM_InitFonts)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

void BM_EnumFontsEveryFace(benchmark::State& state) {
  FontSession();
  HDC ic = CreateIC("PDF", "PDF Printer", "FILE:", nullptr);
  int faces = 0;
  for (auto _ : state) {
    faces = 0;
    EnumFonts(ic, NULL, reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(CountFace)),
              MAKEFARPTR(&faces));
  }
  state.counters["faces"] = faces;
  DeleteDC(ic);
}
BENCHMARK(BM_EnumFontsEveryFace)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

}  // namespace

BENCHMARK_MAIN();
