// hostile_bench.cpp - what the worst files cost a user, headless and in-process:
// opening, painting and printing the costliest card the program itself can make
// (32 lines of 80 characters at 127 points, a picture at the paste limit), a
// 188-byte card file with a 32767-twip font turned by 45 degrees (refused at
// once), and a print whose auto-text file is 2 GB of NUL bytes before its one
// element. This is the program's own work, offscreen: the open is ReadCardData as
// File > Open calls it once its dialog is done, without the dialog. Printing goes
// to the PDF driver with its paper prompt answered; each iteration is timed from
// the open or the print to its end and fails unless it did what the program must
// (open and print, or refuse); each benchmark's peak memory is peak_rss_mb.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "bench_session.h"
#include "canvas/paint.h"
#include "files/internal.h"
#include "files/save.h"
#include "print/print.h"
#include "shell/state.h"
#include "shell/vellumat.h"
#include "text/autotext.h"
#include "text/text.h"

namespace {

// Each benchmark's own peak memory: the kernel's high-water mark of the process is
// reset as the benchmark starts and read as it ends.
void ResetPeak() {
  std::ofstream("/proc/self/clear_refs") << "5";
}

double PeakMegabytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0;
}

void WriteCostliestCard(const std::string& path) {
  FillPasteLimitPicture();
  for (int i = 0; i < MAX_TEXT_OBJECTS; i++) {
    tagCARDTEXT& t = cardText[i];
    t = tagCARDTEXT{};
    std::memset(t.text, 'W', TEXT_LEN);
    SetRect(&t.textRectLP, 0, -70 * i, 4680, -70 * i - 2549);
    t.textBaseLP = {0, static_cast<int16_t>(-70 * i - 2000)};
    t.logFont.lfHeight = -2549;
    t.logFont.lfWeight = FW_BOLD;
    lstrcpy(t.logFont.lfFaceName, "DejaVu Sans");
    t.fontSize = 2549;
  }
  sys.textObjectCount = MAX_TEXT_OBJECTS;
  hFile = OpenFile(path.c_str(), &ofStruct, OF_CREATE);
  if (hFile == HFILE_ERROR || SaveCardData() != FILE_OK) abort();
}

void WriteHostileCard(const std::string& path) {
  tFILEHEADER header = fileHeader;
  header.textObjectCount = 1;
  tagCARDTEXT t{};
  lstrcpy(t.text, "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
  t.logFont.lfHeight = 32767;
  t.logFont.lfWidth = 32767;
  t.logFont.lfEscapement = t.logFont.lfOrientation = 450;
  lstrcpy(t.logFont.lfFaceName, "DejaVu Sans");
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (write(fd, &header, sizeof header) != sizeof header || write(fd, &t, sizeof t) != sizeof t) abort();
  close(fd);
}

struct Outcome {
  double seconds = 0;
  bool read = false, printed = false;
};

// Opens the card as File > Open does after its dialog, paints the window and prints
// one final sheet when the card was read.
Outcome OpenPaintPrint(platform::testing::Session& s, const std::string& card) {
  Outcome o;
  s.then([&] { s.key(VK_RETURN); });
  s.then([&] {
    auto start = std::chrono::steady_clock::now();
    hFile = OpenFile(card.c_str(), &ofStruct, OF_READ);
    o.read = ReadCardData(hWndMain) == FILE_OK;
    if (o.read) {
      InvalidateRect(hWndMain, NULL, TRUE);
      UpdateWindow(hWndMain);
      Prreq.copyCount = 1;
      s.then([&] { s.key(VK_RETURN); });  // the paper prompt
      o.printed = PrintCard(hWndMain, PRINT_FINAL) == 1;
    }
    o.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    sys.cardChanged = 0;
    s.menuKeys("FX");
  });
  RunVellumat(s);
  return o;
}

}  // namespace

// 0: the costliest card the program makes; 1: the hostile 188-byte card.
static void BM_OpenPaintPrintCard(benchmark::State& state) {
  platform::testing::Session& s = BenchSession();
  ResetPeak();
  std::string card = s.tempDir() + (state.range(0) == 0 ? "/costliest.vmd" : "/hostile.vmd");
  std::string pdf = s.tempDir() + "/cards.pdf";
  WriteProfileString("windows", "device", ("Bench,PDF," + pdf).c_str());
  if (state.range(0) == 0) {
    s.then([&] { s.key(VK_RETURN); });
    s.then([&] {
      WriteCostliestCard(card);
      NewCard(hWndMain);
      sys.cardChanged = 0;
      s.menuKeys("FX");
    });
    RunVellumat(s);
  } else {
    WriteHostileCard(card);
  }
  for (auto _ : state) {
    Outcome o = OpenPaintPrint(s, card);
    // The costliest card opens and prints; the hostile one is refused.
    bool costliest = state.range(0) == 0;
    if (o.read != costliest || o.printed != costliest) {
      state.SkipWithError(costliest ? "the costliest card was not opened and printed"
                                    : "the hostile card was not refused");
      break;
    }
    state.SetIterationTime(o.seconds);
  }
  state.counters["peak_rss_mb"] = PeakMegabytes();
}
BENCHMARK(BM_OpenPaintPrintCard)
    ->DenseRange(0, 1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly();

// A sample print of a card with one auto-text line from a file of 2 GB of NUL bytes
// (a sparse file, so it costs no disk) and then its one element.
static void BM_PrintWith2GBAutoTextFile(benchmark::State& state) {
  platform::testing::Session& s = BenchSession();
  ResetPeak();
  std::string pdf = s.tempDir() + "/cards.pdf", text = s.tempDir() + "/nuls.txt";
  WriteProfileString("windows", "device", ("Bench,PDF," + pdf).c_str());
  int fd = open(text.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const off_t nuls = 0x7FFFFFF0;
  if (ftruncate(fd, nuls) != 0 || pwrite(fd, "Ann", 3, nuls) != 3) abort();
  close(fd);
  for (auto _ : state) {
    double seconds = 0;
    int16_t printed = 0;
    s.then([&] { s.key(VK_RETURN); });
    s.then([&] {
      NewCard(hWndMain);
      EditTextObject(hWndMain, -1, "AUTO TEXT Line #1", 1, 0);
      cardText[0].type = TEXT_AUTO_TEXT;
      lstrcpy(textFilename, text.c_str());
      auto start = std::chrono::steady_clock::now();
      printed = PrintCard(hWndMain, PRINT_SAMPLE);
      seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      sys.cardChanged = 0;
      s.menuKeys("FX");
    });
    s.then([&] { s.key(VK_RETURN); });  // the paper prompt
    RunVellumat(s);
    if (printed != 1) {
      state.SkipWithError("the sample with the 2 GB auto-text file was not printed");
      break;
    }
    state.SetIterationTime(seconds);
  }
  state.counters["peak_rss_mb"] = PeakMegabytes();
}
BENCHMARK(BM_PrintWith2GBAutoTextFile)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly();

BENCHMARK_MAIN();
