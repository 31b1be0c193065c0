// bench_card.cpp - bench_card DIR: saves print_bench's business card as DIR/cards.vmd,
// with its auto-text file DIR/names.txt, for bench/peer_compare.sh to print with
// VELLUMAT's command line. The card is made as print_bench makes it, with the PDF
// printer current, and written by the program's own File > Save code. Exit status
// 0 when the card was saved. bench_card DIR --worst saves the worst card of
// worst_card.h as DIR/worst.vmd instead, for startup_bench to open.
#include <cstdio>
#include <string>

#include "bench_session.h"
#include "business_card.h"
#include "files/save.h"
#include "worst_card.h"

int main(int argc, char** argv) {
  bool worst = argc == 3 && std::string(argv[2]) == "--worst";
  if (argc != 2 && !worst) {
    std::fprintf(stderr, "usage: bench_card DIR [--worst]\n");
    return 2;
  }
  std::string dir = argv[1];
  std::string card = dir + (worst ? "/worst.vmd" : "/cards.vmd");
  int16_t result = FILE_ERR_WRITE;
  platform::testing::Session& s = BenchSession();
  WriteProfileString("windows", "device", ("Bench,PDF," + s.tempDir() + "/cards.pdf").c_str());
  s.then([&] { s.key(VK_RETURN); });  // the chooser: a business card
  s.then([&] {
    if (worst) {
      sys.textObjectCount = 0;
      FillWorstCard();
    } else {
      SetUpBenchCard(dir);
    }
    hFile = OpenFile(card.c_str(), &ofStruct, OF_CREATE);
    if (hFile != HFILE_ERROR) result = SaveCardData();
    sys.cardChanged = 0;
    PostMessage(hWndMain, WM_CLOSE, 0, 0);
  });
  RunVellumat(s);
  if (result != FILE_OK) {
    std::fprintf(stderr, "bench_card: %s could not be saved (%d)\n", card.c_str(), result);
    return 1;
  }
  return 0;
}
