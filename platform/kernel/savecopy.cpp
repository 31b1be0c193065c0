// savecopy.cpp - a file with more than one name stays whole while it is written.
//
// A file that has other hard links (or whose owner or folder a replacement could
// not keep) cannot take new bytes by a rename: every name must go on naming the one
// file. It is written in place instead, and so that no failure leaves it half
// written, kernel/file.cpp keeps a complete copy of it first:
//
//   1. the copy is written, synced and renamed into place in the state folder
//      ${XDG_STATE_HOME:-~/.local/state}/vellumate/saves, named by the file's
//      device, inode and birth time, so that every name of the file finds it;
//   2. the new bytes are written over the old ones, the file is cut to their
//      length and synced;
//   3. the copy is removed. A write that failed puts the copy's bytes back first.
//
// A save killed (or a machine stopped) between 1 and 3 leaves the copy, and the
// next open of the file by any of its names puts the copy back before anything is
// read. So the file is always the old card or the new one, whole.
//
// The same module clears away the temporaries that killed saves left beside the
// files they were to replace: they are recognised by their name, their age and a
// lock that a living save holds on its own temporary.
#include "kernel/savecopy.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace platform {

namespace {

constexpr char kCopySuffix[] = ".part";  // a copy still being written
constexpr size_t kRandomLength = 8;      // the random part of a temporary's name
constexpr size_t kChunk = 65536;

bool privateDirectory(const std::string& dir) {
  struct stat st;
  return lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
         (st.st_mode & 077) == 0;
}

// The folder of the copies; "" when there is none (or, with make, none can be made).
std::string copyFolder(bool make) {
  const char* state = std::getenv("XDG_STATE_HOME");
  const char* home = std::getenv("HOME");
  std::string base;
  if (state != nullptr && state[0] == '/')
    base = state;
  else if (home != nullptr && home[0] == '/')
    base = std::string(home) + "/.local/state";
  else
    return "";
  std::string dir = base + "/" WIN16_SETTINGS_NAME "/saves";
  if (make) {
    if (home != nullptr && base == std::string(home) + "/.local/state")
      ::mkdir((std::string(home) + "/.local").c_str(), 0700);
    ::mkdir(base.c_str(), 0700);
    ::mkdir((base + "/" WIN16_SETTINGS_NAME).c_str(), 0700);
    ::mkdir(dir.c_str(), 0700);
  }
  return privateDirectory(dir) ? dir : "";
}

// The copy's name: one file has one, whatever name it was opened by, and a new file
// that gets the inode of a deleted one has another.
std::string copyName(int fd) {
  struct statx sx;
  if (statx(fd, "", AT_EMPTY_PATH, STATX_INO | STATX_BTIME, &sx) != 0) return "";
  char name[96];
  unsigned long long born =
      (sx.stx_mask & STATX_BTIME) ? static_cast<unsigned long long>(sx.stx_btime.tv_sec) : 0;
  unsigned bornNs = (sx.stx_mask & STATX_BTIME) ? sx.stx_btime.tv_nsec : 0;
  std::snprintf(name, sizeof name, "%x.%x-%llx-%llx.%x", sx.stx_dev_major, sx.stx_dev_minor,
                static_cast<unsigned long long>(sx.stx_ino), born, bornNs);
  return name;
}

bool syncFolder(const std::string& dir) {
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return false;
  bool ok = fsync(dfd) == 0 || errno == EINVAL;
  ::close(dfd);
  return ok;
}

std::string folderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// Copies every byte of from onto to from offset 0 on, then cuts to at the end.
bool copyBytes(int from, int to) {
  char buf[kChunk];
  off_t at = 0;
  for (;;) {
    ssize_t n = pread(from, buf, sizeof buf, at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    for (ssize_t done = 0; done < n;) {
      ssize_t w = pwrite(to, buf + done, static_cast<size_t>(n - done), at + done);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) {
        if (w == 0) errno = ENOSPC;
        return false;
      }
      done += w;
    }
    at += n;
  }
  return ftruncate(to, at) == 0;
}

// The file open as fd, opened once more with other flags (the same inode, whatever
// became of its names).
int reopen(int fd, int flags) {
  char self[64];
  std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
  return ::open(self, flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
}

bool isCopyPart(const std::string& name) {
  size_t n = sizeof kCopySuffix - 1;
  return name.size() > n + 6 && name.compare(name.size() - n - 6, n, kCopySuffix) == 0;
}

bool before(const timespec& a, const timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// Removes the entries of dir that match, are this user's regular files, last
// changed before `limit`, and that no process holds locked.
void removeUnlocked(const std::string& dir, const timespec& limit, bool (*matches)(const std::string&)) {
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return;
  int dfd = dirfd(d);
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (!matches(name)) continue;
    struct stat st;
    if (fstatat(dfd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
        st.st_uid != geteuid() || !before(st.st_mtim, limit))
      continue;
    int fd = openat(dfd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) continue;
    struct stat held;
    if (flock(fd, LOCK_EX | LOCK_NB) == 0 && fstat(fd, &held) == 0 && held.st_ino == st.st_ino &&
        held.st_dev == st.st_dev)
      unlinkat(dfd, name.c_str(), 0);
    ::close(fd);
  }
  closedir(d);
}

}  // namespace

bool isTemporaryName(const std::string& name) {
  const size_t n = name.size();
  if (n < 1 + 1 + 1 + kRandomLength + 4 || name[0] != '.' || name.compare(n - 4, 4, ".tmp") != 0)
    return false;
  if (name[n - 4 - kRandomLength - 1] != '.') return false;
  for (size_t i = n - 4 - kRandomLength; i < n - 4; ++i)
    if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
  return true;
}

void removeLeftTemporaries(const std::string& dir, const timespec& limit) {
  removeUnlocked(dir, limit, isTemporaryName);
}

bool keepCopyBeforeWrite(int fd, std::string& copy) {
  struct stat st;
  if (fstat(fd, &st) != 0) return false;
  if (!S_ISREG(st.st_mode)) {
    errno = EACCES;
    return false;
  }
  std::string dir = copyFolder(true);
  std::string name = copyName(fd);
  if (dir.empty() || name.empty()) {
    errno = EACCES;
    return false;
  }
  copy = dir + "/" + name;
  struct stat kept;
  if (lstat(copy.c_str(), &kept) == 0 && S_ISREG(kept.st_mode)) return true;  // the card before a killed save

  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  removeUnlocked(dir, now, isCopyPart);
  std::string part = copy + kCopySuffix + "XXXXXX";
  int out = mkostemp(part.data(), O_CLOEXEC);
  if (out < 0) return false;
  flock(out, LOCK_EX | LOCK_NB);
  int in = reopen(fd, O_RDONLY);
  bool ok = in >= 0 && copyBytes(in, out) && fsync(out) == 0;
  int err = errno;
  if (in >= 0) ::close(in);
  ok = ::close(out) == 0 && ok;
  if (ok) ok = rename(part.c_str(), copy.c_str()) == 0 && syncFolder(dir);
  if (!ok) {
    if (err == 0) err = errno;
    unlink(part.c_str());
    unlink(copy.c_str());
    errno = err != 0 ? err : EIO;
    return false;
  }
  return true;
}

void dropCopy(const std::string& copy) {
  if (unlink(copy.c_str()) == 0) syncFolder(folderOf(copy));
}

bool restoreCopy(int fd, const std::string& copy) {
  int in = ::open(copy.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (in < 0) return false;
  bool ok = copyBytes(in, fd) && fsync(fd) == 0;
  ::close(in);
  if (ok) dropCopy(copy);
  return ok;
}

void restoreUnfinishedSave(int fd) {
  std::string dir = copyFolder(false);
  if (dir.empty()) return;
  std::string name = copyName(fd);
  if (name.empty()) return;
  std::string copy = dir + "/" + name;
  struct stat st;
  if (lstat(copy.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  int out = reopen(fd, O_WRONLY);
  if (out < 0) return;
  restoreCopy(out, copy);
  ::close(out);
}

}  // namespace platform
