// files_bench.cpp - saving and reading the fullest card: 32 lines and a picture of
// 64000 bytes of bits (512 x 1000 pixels, at the paste limit), to and from a file
// in the session's folder. Each iteration is one whole SaveCardData or ReadCardData.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <vector>

#include "bench_session.h"
#include "canvas/paint.h"
#include "files/save.h"
#include "shell/state.h"
#include "shell/vellumat.h"
#include "text/text.h"

static void FillFullCard(void) {
  FillPasteLimitPicture();
  for (int i = 0; i < MAX_TEXT_OBJECTS; i++) {
    tagCARDTEXT& t = cardText[i];
    t = tagCARDTEXT{};
    wsprintf(t.text, "Line %d", i);
    SetRect(&t.textRectLP, 0, -70 * i, 900, -70 * i - 200);
    t.textBaseLP = {0, static_cast<int16_t>(-70 * i - 160)};
    t.logFont.lfHeight = -200;
    t.logFont.lfWeight = 400;
    lstrcpy(t.logFont.lfFaceName, "DejaVu Sans");
  }
  sys.textObjectCount = MAX_TEXT_OBJECTS;
}

static void BM_CardFile(benchmark::State& state) {
  platform::testing::Session& s = BenchSession();
  const bool reading = state.range(0) == 1;
  if (chdir(s.tempDir().c_str()) != 0) state.SkipWithError("no folder");
  s.then([&] { s.key(VK_RETURN); });
  s.then([&] {
    FillFullCard();
    hFile = OpenFile("full.vmd", &ofStruct, OF_CREATE);
    SaveCardData();
    for (auto _ : state) {
      if (reading) {
        hFile = OpenFile("full.vmd", &ofStruct, OF_READ);
        if (ReadCardData(hWndMain) != FILE_OK) state.SkipWithError("read failed");
      } else {
        hFile = OpenFile("full.vmd", &ofStruct, OF_CREATE);
        if (SaveCardData() != FILE_OK) state.SkipWithError("save failed");
      }
    }
    sys.cardChanged = 0;
    PostMessage(hWndMain, WM_CLOSE, 0, 0);
  });
  RunVellumat(s);
}
// 0 saves, 1 reads.
BENCHMARK(BM_CardFile)
    ->DenseRange(0, 1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();
