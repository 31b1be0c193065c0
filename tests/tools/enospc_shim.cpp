/* enospc_shim.cpp - an LD_PRELOAD library for the tests: the disk fills up.
 *
 * Once ENOSPC_AFTER bytes (default 16384) have been written to regular files,
 * every further write to a regular file stores only what is left of that room and
 * then fails with ENOSPC, as on a full disk. Writes to pipes, terminals and
 * sockets pass. A program run under it with a sanitizer needs
 * ASAN_OPTIONS=verify_asan_link_order=0. */
#include <dlfcn.h>
#include <errno.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

long long room = -1;

long long roomLeft() {
  if (room < 0) {
    const char* s = getenv("ENOSPC_AFTER");
    room = s != nullptr ? atoll(s) : 16384;
  }
  return room;
}

bool onDisk(int fd) {
  struct stat st;
  return fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

/* How much of n bytes fits; 0 sets ENOSPC. */
size_t fits(int fd, size_t n) {
  if (!onDisk(fd)) return n;
  long long left = roomLeft();
  if (left <= 0) {
    errno = ENOSPC;
    return 0;
  }
  return static_cast<long long>(n) > left ? static_cast<size_t>(left) : n;
}

}  // namespace

extern "C" {

ssize_t write(int fd, const void* buf, size_t n) {
  static ssize_t (*real)(int, const void*, size_t);
  if (real == nullptr)
    real = reinterpret_cast<ssize_t (*)(int, const void*, size_t)>(dlsym(RTLD_NEXT, "write"));
  size_t m = fits(fd, n);
  if (m == 0 && n != 0) return -1;
  ssize_t w = real(fd, buf, m);
  if (w > 0 && onDisk(fd)) room -= w;
  return w;
}

ssize_t pwrite64(int fd, const void* buf, size_t n, off_t at) {
  static ssize_t (*real)(int, const void*, size_t, off_t);
  if (real == nullptr)
    real = reinterpret_cast<ssize_t (*)(int, const void*, size_t, off_t)>(dlsym(RTLD_NEXT, "pwrite64"));
  size_t m = fits(fd, n);
  if (m == 0 && n != 0) return -1;
  ssize_t w = real(fd, buf, m, at);
  if (w > 0 && onDisk(fd)) room -= w;
  return w;
}

ssize_t writev(int fd, const struct iovec* iov, int count) {
  static ssize_t (*real)(int, const struct iovec*, int);
  if (real == nullptr)
    real = reinterpret_cast<ssize_t (*)(int, const struct iovec*, int)>(dlsym(RTLD_NEXT, "writev"));
  if (!onDisk(fd)) return real(fd, iov, count);
  /* Written one piece at a time, so the room runs out where it would. */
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
