// memory_test.cpp - local and global memory blocks and procedure instances: what a
// caller gets back, and the counters through which leaks show.
#include <gtest/gtest.h>

#include "kernel/session.h"
#include "win16.h"

namespace {
int FAR PASCAL someProc() {
  return 7;
}
int FAR PASCAL otherProc() {
  return 8;
}
}  // namespace

TEST(MemoryBlocks, AllocLockUnlockFreeAreCounted) {
  int before = platform::counters().memoryBlocks;
  HLOCAL hl = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, 0x42);
  HGLOBAL hg = GlobalAlloc(GHND, 100000);
  ASSERT_NE(hl, 0);
  ASSERT_NE(hg, 0);
  EXPECT_NE(hl, hg);
  EXPECT_EQ(platform::counters().memoryBlocks, before + 2);
  EXPECT_EQ(LocalSize(hl), 0x42);
  EXPECT_EQ(GlobalSize(hg), 100000u);

  char* p = LocalLock(hl);
  ASSERT_NE(p, nullptr);
  for (int i = 0; i < 0x42; ++i) ASSERT_EQ(p[i], 0) << "byte " << i;
  p[0x41] = 'z';
  EXPECT_EQ(LocalLock(hl), p);    // the block does not move
  EXPECT_TRUE(LocalUnlock(hl));   // still locked once
  EXPECT_FALSE(LocalUnlock(hl));  // now unlocked
  EXPECT_FALSE(LocalUnlock(hl));  // was not locked
  EXPECT_EQ(LocalLock(hl)[0x41], 'z');
  LocalUnlock(hl);

  char* g = GlobalLock(hg);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g[99999], 0);
  GlobalUnlock(hg);

  EXPECT_EQ(LocalFree(hl), 0);
  EXPECT_EQ(GlobalFree(hg), 0);
  EXPECT_EQ(platform::counters().memoryBlocks, before);
  // Freed handles are no blocks any more.
  EXPECT_EQ(LocalLock(hl), nullptr);
  EXPECT_EQ(LocalSize(hl), 0);
  EXPECT_EQ(LocalFree(hl), hl);
  EXPECT_EQ(GlobalFree(hg), hg);
  EXPECT_EQ(platform::counters().memoryBlocks, before);
}

TEST(MemoryBlocks, FixedBlocksAndKindsOfHandles) {
  HLOCAL fixed = LocalAlloc(LPTR, 16);
  char* p = LocalLock(fixed);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p[15], 0);
  EXPECT_FALSE(LocalUnlock(fixed));  // a fixed block is never counted as locked

  // A local handle is no global block, and the other way round.
  HGLOBAL g = GlobalAlloc(GMEM_FIXED, 8);
  EXPECT_EQ(GlobalLock(fixed), nullptr);
  EXPECT_EQ(GlobalSize(fixed), 0u);
  EXPECT_EQ(LocalLock(g), nullptr);
  EXPECT_EQ(GlobalFree(fixed), fixed);
  EXPECT_EQ(LocalFree(g), g);

  // A block of no bytes is still a block; an impossible size is refused.
  HGLOBAL empty = GlobalAlloc(GMEM_MOVEABLE, 0);
  EXPECT_NE(empty, 0);
  EXPECT_EQ(GlobalSize(empty), 0u);
  EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, 0xFFFFFFFFu), 0);

  EXPECT_EQ(LocalFree(fixed), 0);
  EXPECT_EQ(GlobalFree(g), 0);
  EXPECT_EQ(GlobalFree(empty), 0);
  EXPECT_EQ(platform::counters().memoryBlocks, 0);
}

TEST(ProcInstances, SameProcedureCountedUntilFreed) {
  FARPROC a = MakeProcInstance(someProc, 1);
  FARPROC b = MakeProcInstance(someProc, 1);
  EXPECT_EQ(a, someProc);
  EXPECT_EQ(a(), 7);
  EXPECT_EQ(platform::counters().procInstances, 2);
  FreeProcInstance(otherProc);  // never made: nothing happens
  EXPECT_EQ(platform::counters().procInstances, 2);
  FreeProcInstance(a);
  FreeProcInstance(b);
  EXPECT_EQ(platform::counters().procInstances, 0);
  FreeProcInstance(a);  // freed once too often: still nothing
  EXPECT_EQ(platform::counters().procInstances, 0);
}
