// memory.cpp - local and global memory blocks: LocalAlloc ... GlobalSize.
//
// A block is a handle from the layer's one allocator and a buffer that never moves,
// so a pointer from LocalLock/GlobalLock stays valid until the block is freed.
// Movable blocks keep a lock count as the original does; fixed blocks can be locked
// but are never counted as locked. Local and global blocks are told apart: a local
// handle passed to a Global function (or the reverse) is refused. Every live block
// is counted in counters().memoryBlocks.
#include <cstring>
#include <memory>
#include <new>
#include <unordered_map>

#include "kernel/handles.h"
#include "kernel/session.h"
#include "win16.h"

namespace {

// The original could not give out more than 16 MB in one block; asking for more is
// an error the program must handle, not a reason to exhaust the machine.
constexpr DWORD kMaxGlobal = 16u * 1024u * 1024u;

struct Block {
  std::unique_ptr<char[]> data;
  DWORD size = 0;
  bool movable = false;
  bool global = false;
  int locks = 0;
};

std::unordered_map<HANDLE, Block>& blocks() {
  static std::unordered_map<HANDLE, Block> b;
  return b;
}

HANDLE allocate(bool global, WORD flags, DWORD bytes) {
  if (bytes > kMaxGlobal) return 0;
  Block b;
  // One byte more than asked, so that a block of size 0 still has an address.
  b.data.reset(new (std::nothrow) char[bytes + 1]);
  if (!b.data) return 0;
  if (flags & GMEM_ZEROINIT) std::memset(b.data.get(), 0, bytes + 1);
  b.size = bytes;
  b.movable = (flags & GMEM_MOVEABLE) != 0;
  b.global = global;
  HANDLE h = platform::allocHandle();
  blocks().emplace(h, std::move(b));
  ++platform::counters().memoryBlocks;
  return h;
}

Block* find(HANDLE h, bool global) {
  auto it = blocks().find(h);
  if (it == blocks().end() || it->second.global != global) return nullptr;
  return &it->second;
}

char* lock(HANDLE h, bool global) {
  Block* b = find(h, global);
  if (!b) return nullptr;
  if (b->movable) ++b->locks;
  return b->data.get();
}

// TRUE while the block stays locked, FALSE once it is unlocked (or was not locked).
BOOL unlock(HANDLE h, bool global) {
  Block* b = find(h, global);
  if (!b || !b->movable || b->locks == 0) return FALSE;
  return --b->locks > 0 ? TRUE : FALSE;
}

// 0 on success, the handle when it is no block of this kind.
HANDLE release(HANDLE h, bool global) {
  if (!find(h, global)) return h;
  blocks().erase(h);
  platform::freeHandle(h);
  --platform::counters().memoryBlocks;
  return 0;
}

}  // namespace

HLOCAL FAR PASCAL LocalAlloc(WORD wFlags, WORD wBytes) {
  // LMEM_ and GMEM_ share their values for the flags that matter here.
  return allocate(false, static_cast<WORD>(wFlags & (LMEM_MOVEABLE | LMEM_ZEROINIT)), wBytes);
}
char NEAR* FAR PASCAL LocalLock(HLOCAL hMem) {
  return lock(hMem, false);
}
BOOL FAR PASCAL LocalUnlock(HLOCAL hMem) {
  return unlock(hMem, false);
}
HLOCAL FAR PASCAL LocalFree(HLOCAL hMem) {
  return release(hMem, false);
}
WORD FAR PASCAL LocalSize(HLOCAL hMem) {
  Block* b = find(hMem, false);
  return b ? static_cast<WORD>(b->size) : 0;
}

HGLOBAL FAR PASCAL GlobalAlloc(WORD wFlags, DWORD dwBytes) {
  return allocate(true, wFlags, dwBytes);
}
char FAR* FAR PASCAL GlobalLock(HGLOBAL hMem) {
  return lock(hMem, true);
}
BOOL FAR PASCAL GlobalUnlock(HGLOBAL hMem) {
  return unlock(hMem, true);
}
HGLOBAL FAR PASCAL GlobalFree(HGLOBAL hMem) {
  return release(hMem, true);
}
DWORD FAR PASCAL GlobalSize(HGLOBAL hMem) {
  Block* b = find(hMem, true);
  return b ? b->size : 0;
}
