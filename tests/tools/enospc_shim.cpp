// enospc_shim.cpp - an LD_PRELOAD library for the tests: a disk that fills up.
//
// The disk is the folder ENOSPC_DIR (all regular files when it is not set), and it
// has ENOSPC_AFTER bytes of room (16384 when not set). Bytes that make a file there
// longer use up room; bytes written over what a file already holds do not, as on a
// disk that overwrites in place. A write that needs more room than is left stores
// what fits and the next one fails with ENOSPC. Writes elsewhere (other folders,
// pipes, terminals) pass. A program built with a sanitizer runs under it with
// ASAN_OPTIONS=verify_asan_link_order=0.
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

long long room = -1;

long long& roomLeft() {
  if (room < 0) {
    const char* s = getenv("ENOSPC_AFTER");
    room = s != nullptr ? atoll(s) : 16384;
  }
  return room;
}

// The size of fd's file when it is a regular file on the disk, else -1.
long long sizeOnDisk(int fd) {
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  const char* dir = getenv("ENOSPC_DIR");
  if (dir != nullptr && *dir != '\0') {
    char self[64], path[4096];
    snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
    ssize_t n = readlink(self, path, sizeof path - 1);
    if (n < 0) return -1;
    path[n] = '\0';
    size_t len = strlen(dir);
    if (strncmp(path, dir, len) != 0 || (path[len] != '/' && path[len] != '\0')) return -1;
  }
  return st.st_size;
}

// How many of n bytes written at `at` fit; 0 with errno ENOSPC when none does.
size_t fits(int fd, size_t n, long long at) {
  long long size = sizeOnDisk(fd);
  if (size < 0 || n == 0) return n;
  if (at < 0) at = (fcntl(fd, F_GETFL) & O_APPEND) ? size : lseek(fd, 0, SEEK_CUR);
  long long owned = size > at ? size - at : 0;  // bytes written over, for nothing
  long long most = owned + roomLeft();
  if (most <= 0) {
    errno = ENOSPC;
    return 0;
  }
  return static_cast<long long>(n) > most ? static_cast<size_t>(most) : n;
}

void useRoom(int fd, long long sizeBefore) {
  long long after = sizeOnDisk(fd);
  if (sizeBefore >= 0 && after > sizeBefore) roomLeft() -= after - sizeBefore;
}

}  // namespace

extern "C" {

ssize_t write(int fd, const void* buf, size_t n) {
  static ssize_t (*real)(int, const void*, size_t);
  if (real == nullptr)
    real = reinterpret_cast<ssize_t (*)(int, const void*, size_t)>(dlsym(RTLD_NEXT, "write"));
  long long before = sizeOnDisk(fd);
  size_t m = fits(fd, n, -1);
  if (m == 0 && n != 0) return -1;
  ssize_t w = real(fd, buf, m);
  useRoom(fd, before);
  return w;
}

ssize_t pwrite64(int fd, const void* buf, size_t n, off_t at) {
  static ssize_t (*real)(int, const void*, size_t, off_t);
  if (real == nullptr)
    real = reinterpret_cast<ssize_t (*)(int, const void*, size_t, off_t)>(dlsym(RTLD_NEXT, "pwrite64"));
  long long before = sizeOnDisk(fd);
  size_t m = fits(fd, n, at);
  if (m == 0 && n != 0) return -1;
  ssize_t w = real(fd, buf, m, at);
  useRoom(fd, before);
  return w;
}

ssize_t pwrite(int fd, const void* buf, size_t n, off_t at) {
  return pwrite64(fd, buf, n, at);
}

ssize_t writev(int fd, const struct iovec* iov, int count) {
  static ssize_t (*real)(int, const struct iovec*, int);
  if (real == nullptr)
    real = reinterpret_cast<ssize_t (*)(int, const struct iovec*, int)>(dlsym(RTLD_NEXT, "writev"));
  if (sizeOnDisk(fd) < 0) return real(fd, iov, count);
  // One piece at a time, so the room runs out where it would.
  ssize_t done = 0;
  for (int i = 0; i < count; i++) {
    ssize_t w = write(fd, iov[i].iov_base, iov[i].iov_len);
    if (w < 0) return done > 0 ? done : -1;
    done += w;
    if (static_cast<size_t>(w) < iov[i].iov_len) break;
  }
  return done;
}

}  // extern "C"
