// card_file_fuzz.cpp - ReadCardData on any bytes: it must never crash, never leave
// a file open or a block allocated, and leave a card the program can hold.
#include "files/save.h"
#include "fuzz/fuzz_card.h"
#include "text/text.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartVellumat();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::testing::Session& s = FuzzSession();
  WriteInput("input.vmd", data, size);
  int memoryBefore = s.counters().memoryBlocks;
  hFile = OpenFile("input.vmd", &ofStruct, OF_READ);
  if (hFile == HFILE_ERROR) abort();
  int16_t result = ReadCardData(hWndMain);
  if (result < FILE_OK || result > FILE_ERR_BITMAP) abort();
  if (hFile != 0) abort();
  if (s.counters().memoryBlocks != memoryBefore) abort();
  if (sys.textObjectCount < 0 || sys.textObjectCount > MAX_TEXT_OBJECTS) abort();
  if (sys.cardType < 0 || sys.cardType >= CARD_TYPE_COUNT) abort();
  if (result != FILE_OK && (sys.imagePresent != 0 || sys.textObjectCount != 0)) abort();
  sys.cardChanged = 0;
  return 0;
}
