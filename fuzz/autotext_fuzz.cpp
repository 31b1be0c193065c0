// autotext_fuzz.cpp - GetAutoText on any file: every element lies inside the
// 256-byte token buffer, and a rewind gives the same elements again.
#include <cstring>
#include <string>
#include <vector>

#include "files/save.h"
#include "fuzz/fuzz_card.h"
#include "shell/state.h"
#include "text/autotext.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::testing::Session& s = FuzzSession();
  if (chdir(s.tempDir().c_str()) != 0) abort();
  return 0;
}

// Every answer until the file is used up, and two more that must be none: each
// call that is not at the end consumes at least one byte.
static std::vector<std::string> ReadAll(size_t size) {
  std::vector<std::string> out;
  size_t after = 0;
  for (size_t i = 0; i < size + 2 && after < 2; i++) {
    if (_llseek(hFile, 0, 1) == static_cast<LONG>(size) && *autoTokenPtr == '\0') after++;
    LPSTR p = GetAutoText();
    if (p == NULL) {
      out.push_back("<none>");
      continue;
    }
    if (after != 0) abort();  // an element after the end
    if (p < ptokenBuff || p >= ptokenBuff + TOKEN_BUFF_SIZE) abort();
    size_t n = strnlen(p, TOKEN_BUFF_SIZE);
    if (p + n >= ptokenBuff + TOKEN_BUFF_SIZE) abort();
    out.push_back(std::string(p, n));
  }
  return out;
}

static void Rewind() {
  _llseek(hFile, 0, 0);
  ptokenBuff[0] = '\0';
  autoTokenPtr = ptokenBuff;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  WriteInput("input.txt", data, size);
  OFSTRUCT of;
  hFile = OpenFile("input.txt", &of, OF_READ);
  if (hFile == HFILE_ERROR) abort();
  hBuff = LocalAlloc(LMEM_MOVEABLE, TOKEN_BUFF_SIZE);
  ptokenBuff = LocalLock(hBuff);
  Rewind();
  std::vector<std::string> first = ReadAll(size);
  if (first.back() != "<none>") abort();
  // The print job counts a few elements, rewinds and reads them all.
  Rewind();
  for (size_t i = 0; i < size % 7; i++) GetAutoText();
  Rewind();
  if (ReadAll(size) != first) abort();
  LocalUnlock(hBuff);
  LocalFree(hBuff);
  hBuff = 0;
  ptokenBuff = autoTokenPtr = NULL;
  _lclose(hFile);
  hFile = 0;
  return 0;
}
