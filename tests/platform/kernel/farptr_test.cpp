// farptr_test.cpp - far-pointer tokens over a long run: the program's own functions
// and strings keep their tokens, buffers that come and go do not pile up, and an
// old buffer's token never reads back as another address.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "win16.h"

namespace {

const char kKeyword[] = "keys";

LRESULT FAR PASCAL SomeProc(HWND, UINT, WPARAM, LPARAM) {
  return 0;
}

TEST(FarPointer, ProgramDataLastsAndBuffersAreForgottenSafely) {
  LPARAM keyword = MAKEFARPTR(kKeyword);
  LPARAM proc = MAKEFARPTR(reinterpret_cast<const void*>(SomeProc));
  auto first = std::make_unique<char[]>(16);
  LPARAM firstToken = MAKEFARPTR(first.get());
  EXPECT_EQ(FARPTR(firstToken), first.get());
  EXPECT_EQ(MAKEFARPTR(first.get()), firstToken) << "the same buffer gives the same token";
  EXPECT_GE(static_cast<uint32_t>(firstToken) >> 16, 0x0100u);

  // A long run passes ever new buffers: one block holds far more of them than
  // the layer remembers.
  std::vector<char> block(200000);
  LPARAM last = 0;
  for (char& c : block) last = MAKEFARPTR(&c);
  EXPECT_EQ(FARPTR(last), &block.back());
  EXPECT_EQ(FARPTR(firstToken), nullptr) << "a forgotten buffer reads back as nothing, not as another";
  EXPECT_EQ(FARPTR(keyword), kKeyword);
  EXPECT_EQ(FARPTR(proc), reinterpret_cast<const void*>(SomeProc));
  EXPECT_EQ(MAKEFARPTR(kKeyword), keyword);
}

}  // namespace
