// file.cpp - files: OpenFile with its OFSTRUCT, and _lopen, _lcreat, _lread, _lwrite,
// _llseek, _lclose.
//
// A file handle is a POSIX file descriptor of this process, never below 5 (so it is
// never 0, and never one of the standard streams), and only the descriptors opened
// here count as handles: a stale or made-up handle cannot close or move a
// descriptor that the desktop or the C library holds. Names are the user's: relative to the
// current directory, '/' the only separator; "C:" at the start is part of a name,
// as ':' and '\' may be in any name on this system; a program spells names in its
// own characters, which kernel/filename.cpp turns into the file system's. Failures
// leave the classic error numbers in OFSTRUCT.nErrCode (2 file not found, 3 path not
// found, 4 too many open files, 5 access denied, 80 file exists). With OF_PROMPT a
// missing file is reported in a message box; OK tries once more, Cancel (with
// OF_CANCEL) gives up at once.
//
// Only regular files open. Every open is made without blocking and checked with
// fstat before the handle is used, so a FIFO, a device or a directory is refused at
// once (5, access denied) instead of freezing the program in open() or read().
//
// Creating (OF_CREATE, _lcreat) never writes over a file directly. The new bytes
// go to a temporary file beside the real one (a symlink is followed to the file it
// names), made exclusively under a random name that no planted link can redirect,
// with the mode and owner of the file it replaces. Closing the handle syncs it,
// renames it over the old file and syncs the directory; when a write on the handle
// failed, closing throws it away and the old file stays byte for byte, and the
// close answers HFILE_ERROR. A file without any write permission is read-only and
// is not replaced (5). Where a replacement cannot keep what the old file was (its
// owner, its other hard links, a directory the user cannot write in) the file is
// written in place, with a complete copy of it kept until the new bytes are synced
// and put back when anything fails (kernel/savecopy.cpp); opening a file puts back
// the copy that a killed save left. A temporary is locked while its save lives; one
// that a killed program left behind is never reused, matches no program's file
// pattern, and is removed by the next save into its folder.
// Start with OpenFile.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "kernel/file.h"
#include "kernel/filename.h"
#include "kernel/savecopy.h"
#include "kernel/session.h"
#include "win16.h"

namespace {

constexpr int kFirstHandle = 5;  // the first handle a program gets, as it always was
constexpr WORD kErrFileNotFound = 2;
constexpr WORD kErrPathNotFound = 3;
constexpr WORD kErrTooManyFiles = 4;
constexpr WORD kErrAccessDenied = 5;
constexpr WORD kErrFileExists = 80;
constexpr WORD kReadError = 0xFFFF;  // (WORD)-1 from _lread and _lwrite

constexpr int kLinkHops = 40;      // symlinks followed before a name counts as a loop
constexpr int kTempTries = 100;    // random temporary names tried before giving up
constexpr size_t kTempBase = 200;  // characters of the file's name kept in its temporary's

std::set<int> openHandles;

// A created file on its way: the handle writes into temp, which replaces target
// when the handle is closed. temp is empty for a file written in place, whose
// previous bytes are kept in copy until the new ones are synced.
struct Replacement {
  std::string target;
  std::string temp;
  bool failed = false;  // a write stored less than asked
  std::string copy;
  off_t end = 0;  // where the bytes written in place end
};
std::map<int, Replacement> replacements;

bool isHandle(int16_t h) {
  return h >= kFirstHandle && openHandles.count(h) != 0;
}

std::string directoryPart(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool directoryExists(const std::string& dir) {
  struct stat st;
  return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

WORD dosError(int err, const std::string& path) {
  switch (err) {
    case ENOENT:
      return directoryExists(directoryPart(path)) ? kErrFileNotFound : kErrPathNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kErrPathNotFound;
    case EMFILE:
    case ENFILE:
      return kErrTooManyFiles;
    case EEXIST:
      return kErrFileExists;
    default:
      return kErrAccessDenied;
  }
}

// The full path of a name in the program's characters: the current directory in
// front of a relative one, "." and ".." parts resolved as written (links are not
// followed).
std::string fullPath(const std::string& name) {
  std::string joined = name;
  if (name.empty() || name[0] != '/') {
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd) == nullptr) return name;
    joined = platform::programSpelling(cwd) + "/" + name;
  }
  std::string out;
  size_t i = 0;
  while (i <= joined.size()) {
    size_t next = joined.find('/', i);
    if (next == std::string::npos) next = joined.size();
    std::string part = joined.substr(i, next - i);
    if (part == "..") {
      size_t cut = out.rfind('/');
      out.erase(cut == std::string::npos ? 0 : cut);
    } else if (!part.empty() && part != ".") {
      out += "/" + part;
    }
    i = next + 1;
  }
  if (!name.empty() && name.back() == '/') out += '/';
  return out.empty() ? "/" : out;
}

void fillRecord(OFSTRUCT& ofs, const std::string& path, WORD err) {
  ofs.cBytes = sizeof(OFSTRUCT);
  ofs.fFixedDisk = 1;
  ofs.nErrCode = err;
  std::memset(ofs.reserved, 0, sizeof ofs.reserved);
  size_t n = std::min(path.size(), sizeof ofs.szPathName - 1);
  std::memcpy(ofs.szPathName, path.data(), n);
  ofs.szPathName[n] = '\0';
}

// Makes an open descriptor of a regular file a handle, or closes it. The open
// was made with O_NONBLOCK, which a regular file does not need any more.
int16_t adoptDescriptor(int fd, WORD& err) {
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    // A directory, a pipe or a device is not a file a program opens here.
    ::close(fd);
    err = kErrAccessDenied;
    return HFILE_ERROR;
  }
  int fl = fcntl(fd, F_GETFL);
  if (fl >= 0) fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
  if (fd < kFirstHandle || fd > INT16_MAX) {
    int moved = fcntl(fd, F_DUPFD_CLOEXEC, kFirstHandle);
    close(fd);
    if (moved < 0 || moved > INT16_MAX) {
      if (moved >= 0) close(moved);
      err = kErrTooManyFiles;
      return HFILE_ERROR;
    }
    fd = moved;
  }
  openHandles.insert(fd);
  return static_cast<int16_t>(fd);
}

// An existing regular file that a killed save left half written gets its previous
// bytes back before anything reads or replaces it.
void restoreIfUnfinished(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return;
  struct stat st;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) platform::restoreUnfinishedSave(fd);
  ::close(fd);
}

// Opens a file as a handle; on failure returns -1 with the error number in err.
// The open never waits: a FIFO without a writer or a device opens (or fails) at
// once and is then refused.
int16_t openHandle(const std::string& name, int flags, mode_t mode, WORD& err) {
  err = 0;
  int fd = open(name.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, mode);
  if (fd < 0) {
    err = errno == ENXIO ? kErrAccessDenied : dosError(errno, name);
    return HFILE_ERROR;
  }
  int16_t h = adoptDescriptor(fd, err);
  if (h != HFILE_ERROR) platform::restoreUnfinishedSave(h);
  return h;
}

// The file a name stands for once the symlinks at its end are followed: writing
// "through" a link updates the file it names.
std::string followLinks(const std::string& name) {
  std::string path = name;
  for (int hop = 0; hop < kLinkHops; ++hop) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::vector<char> buf(static_cast<size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
    ssize_t n = readlink(path.c_str(), buf.data(), buf.size() - 1);
    if (n < 0) return path;
    std::string link(buf.data(), static_cast<size_t>(n));
    if (link.empty() || link[0] != '/') {
      std::string dir = directoryPart(path);
      link = (dir == "/" ? "" : dir) + "/" + link;
    }
    path = link;
  }
  return path;
}

std::string randomSuffix() {
  static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  unsigned char bytes[8];
  if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
    std::random_device rd;
    for (unsigned char& b : bytes) b = static_cast<unsigned char>(rd());
  }
  std::string out;
  for (unsigned char b : bytes) out += kChars[b % (sizeof kChars - 1)];
  return out;
}

// A new file beside target, made exclusively, never through a link; -1 with errno.
int createTemp(const std::string& target, int access, mode_t mode, std::string& temp) {
  std::string dir = directoryPart(target);
  size_t slash = target.rfind('/');
  std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  if (base.size() > kTempBase) base.resize(kTempBase);
  for (int i = 0; i < kTempTries; ++i) {
    temp = (dir == "." ? "" : dir == "/" ? "/" : dir + "/") + "." + base + "." + randomSuffix() + ".tmp";
    int fd = open(temp.c_str(), access | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, mode);
    if (fd >= 0) flock(fd, LOCK_EX | LOCK_NB);  // alive: the next save leaves it alone
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// OF_CREATE and _lcreat: a handle whose bytes replace the file when it is closed.
int16_t createHandle(const std::string& name, int access, mode_t mode, WORD& err) {
  err = 0;
  timespec started;
  clock_gettime(CLOCK_REALTIME, &started);
  std::string target = followLinks(name);
  platform::removeLeftTemporaries(directoryPart(target), started);
  restoreIfUnfinished(target);
  struct stat st;
  bool exists = stat(target.c_str(), &st) == 0;
  if (exists) {
    if (!S_ISREG(st.st_mode) || (st.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0) {
      err = kErrAccessDenied;
      return HFILE_ERROR;
    }
  } else if (errno != ENOENT) {
    err = dosError(errno, target);
    return HFILE_ERROR;
  }

  bool inPlace = exists && st.st_nlink > 1;
  std::string temp;
  int fd = -1;
  if (!inPlace) {
    fd = createTemp(target, access, exists ? (st.st_mode & 07777) : mode, temp);
    if (fd < 0) {
      if (!exists || (errno != EACCES && errno != EPERM && errno != EROFS)) {
        err = dosError(errno, target);
        return HFILE_ERROR;
      }
      inPlace = true;
    }
  }
  if (fd >= 0 && exists) {
    struct stat made;
    bool kept = fchmod(fd, st.st_mode & 07777) == 0 && fstat(fd, &made) == 0;
    if (kept && (made.st_uid != st.st_uid || made.st_gid != st.st_gid))
      kept = fchown(fd, st.st_uid, st.st_gid) == 0;
    if (!kept) {
      ::close(fd);
      unlink(temp.c_str());
      fd = -1;
      inPlace = true;
    }
  }
  std::string copy;
  if (inPlace) {
    temp.clear();
    fd = open(target.c_str(), access | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
      err = dosError(errno, target);
      return HFILE_ERROR;
    }
    // Without a copy to fall back on, the file is not touched at all.
    if (!platform::keepCopyBeforeWrite(fd, copy)) {
      err = errno == ENOSPC || errno == EDQUOT ? kErrAccessDenied : dosError(errno, target);
      ::close(fd);
      return HFILE_ERROR;
    }
  }
  int16_t h = adoptDescriptor(fd, err);
  if (h == HFILE_ERROR) {
    if (!temp.empty()) unlink(temp.c_str());
    if (!copy.empty()) platform::dropCopy(copy);
    return HFILE_ERROR;
  }
  replacements[h] = Replacement{target, temp, false, copy, 0};
  return h;
}

bool syncDirectory(const std::string& path) {
  int dfd = open(directoryPart(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return false;
  bool ok = fsync(dfd) == 0 || errno == EINVAL;
  ::close(dfd);
  return ok;
}

// Closes a created file's handle: its bytes take the old file's place, or, after
// a failed write, go away. False when the new bytes are not in place.
bool finishReplacement(int fd, const Replacement& r) {
  if (!r.copy.empty()) {
    // In place: the new bytes end where the last write ended, and the copy goes
    // only once they are on disk; else the file gets its old bytes back.
    bool ok = !r.failed && ftruncate(fd, r.end) == 0 && fsync(fd) == 0;
    if (ok)
      platform::dropCopy(r.copy);
    else
      platform::restoreCopy(fd, r.copy);
    ok = ::close(fd) == 0 && ok;
    return ok;
  }
  bool ok = !r.failed && fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  if (r.temp.empty()) return ok;
  if (ok) ok = rename(r.temp.c_str(), r.target.c_str()) == 0;
  if (!ok) {
    unlink(r.temp.c_str());
    return false;
  }
  return syncDirectory(r.target);
}

int accessFlags(WORD style) {
  switch (style & 0x03) {
    case OF_WRITE:
      return O_WRONLY;
    case OF_READWRITE:
      return O_RDWR;
    default:
      return O_RDONLY;
  }
}

bool notFound(WORD err) {
  return err == kErrFileNotFound || err == kErrPathNotFound;
}

int16_t openByStyle(const std::string& name, WORD style, WORD& err) {
  if (style & OF_CREATE) {
    int access = (style & 0x03) == OF_WRITE ? O_WRONLY : O_RDWR;
    return createHandle(name, access, 0666, err);
  }
  return openHandle(name, (style & OF_EXIST) ? O_RDONLY : accessFlags(style), 0, err);
}

// The box a missing file brings up with OF_PROMPT. True when the user wants
// another try.
bool promptForFile(const std::string& name, WORD style) {
  std::string text = "Cannot find file " + name;
  WORD box = (style & OF_CANCEL) ? MB_OKCANCEL : MB_OK;
  return platform::askUser(text, box | MB_ICONEXCLAMATION) == IDOK;
}

}  // namespace

int16_t FAR PASCAL OpenFile(LPCSTR lpFileName, LPOFSTRUCT lpReOpenBuff, WORD wStyle) {
  OFSTRUCT scratch{};
  OFSTRUCT& ofs = lpReOpenBuff != nullptr ? *lpReOpenBuff : scratch;
  std::string name;
  if ((wStyle & OF_REOPEN) && lpReOpenBuff != nullptr)
    name.assign(ofs.szPathName, strnlen(ofs.szPathName, sizeof ofs.szPathName));
  else if (lpFileName != nullptr)
    name = lpFileName;
  // The record names the file in the program's characters as a listing shows it,
  // also when the name came spelt as the system spells it (from a command line).
  std::string onDisk = platform::systemPath(name);
  std::string listed = platform::programSpelling(onDisk);
  std::string path = fullPath(listed);
  fillRecord(ofs, path.size() < sizeof ofs.szPathName ? path : listed, 0);
  if (lpFileName == nullptr && !(wStyle & OF_REOPEN)) {
    ofs.nErrCode = kErrFileNotFound;
    return HFILE_ERROR;
  }
  if (wStyle & OF_PARSE) return 0;

  if (wStyle & OF_DELETE) {
    if (unlink(onDisk.c_str()) == 0) return 1;
    ofs.nErrCode = dosError(errno, onDisk);
    return HFILE_ERROR;
  }

  WORD err = 0;
  int16_t h = openByStyle(onDisk, wStyle, err);
  // Creating a file in a folder that is not there is no missing file to put back:
  // the prompt is for opening.
  if (h == HFILE_ERROR && notFound(err) && (wStyle & OF_PROMPT) && !(wStyle & OF_CREATE) &&
      promptForFile(name, wStyle))
    h = openByStyle(platform::systemPath(name), wStyle, err);
  if (h == HFILE_ERROR) {
    ofs.nErrCode = err;
    return HFILE_ERROR;
  }
  if (wStyle & OF_EXIST) {
    // Tested and closed again: the handle it had says the file is there.
    _lclose(h);
  }
  return h;
}

int16_t FAR PASCAL _lopen(LPCSTR lpPathName, int16_t iReadWrite) {
  if (lpPathName == nullptr) return HFILE_ERROR;
  WORD err;
  return openHandle(platform::systemPath(lpPathName), accessFlags(static_cast<WORD>(iReadWrite)), 0, err);
}

// Attribute 1 makes the new file read-only once it is closed; the handle can still write.
int16_t FAR PASCAL _lcreat(LPCSTR lpPathName, int16_t iAttribute) {
  if (lpPathName == nullptr) return HFILE_ERROR;
  WORD err;
  mode_t mode = (iAttribute & 1) ? 0444 : 0666;
  return createHandle(platform::systemPath(lpPathName), O_RDWR, mode, err);
}

WORD FAR PASCAL _lread(int16_t hFile, LPVOID lpBuffer, WORD wBytes) {
  if (!isHandle(hFile) || (lpBuffer == nullptr && wBytes != 0)) return kReadError;
  auto* p = static_cast<char*>(lpBuffer);
  size_t done = 0;
  while (done < wBytes) {
    ssize_t n = read(hFile, p + done, wBytes - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return kReadError;
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<WORD>(done);
}

// Writing no bytes cuts the file off at the current position, as it always did.
WORD FAR PASCAL _lwrite(int16_t hFile, const void FAR* lpBuffer, WORD wBytes) {
  if (!isHandle(hFile)) return kReadError;
  auto r = replacements.find(hFile);
  if (wBytes == 0) {
    off_t at = lseek(hFile, 0, SEEK_CUR);
    if (at >= 0 && r != replacements.end()) r->second.end = at;
    return at >= 0 && ftruncate(hFile, at) == 0 ? 0 : kReadError;
  }
  if (lpBuffer == nullptr) return kReadError;
  auto* p = static_cast<const char*>(lpBuffer);
  size_t done = 0;
  while (done < wBytes) {
    ssize_t n = write(hFile, p + done, wBytes - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  if (r != replacements.end()) {
    if (done < wBytes) r->second.failed = true;
    off_t at = lseek(hFile, 0, SEEK_CUR);
    if (at > r->second.end) r->second.end = at;
  }
  if (done == 0 && wBytes != 0) return kReadError;
  return static_cast<WORD>(done);
}

LONG FAR PASCAL _llseek(int16_t hFile, LONG lOffset, int16_t nOrigin) {
  if (!isHandle(hFile)) return HFILE_ERROR;
  int whence = nOrigin == 1 ? SEEK_CUR : nOrigin == 2 ? SEEK_END : SEEK_SET;
  if (nOrigin < 0 || nOrigin > 2) return HFILE_ERROR;
  off_t at = lseek(hFile, lOffset, whence);
  if (at < 0 || at > INT32_MAX) return HFILE_ERROR;
  return static_cast<LONG>(at);
}

int16_t FAR PASCAL _lclose(int16_t hFile) {
  if (!isHandle(hFile)) return HFILE_ERROR;
  openHandles.erase(hFile);
  auto r = replacements.find(hFile);
  if (r != replacements.end()) {
    Replacement pending = std::move(r->second);
    replacements.erase(r);
    return finishReplacement(hFile, pending) ? 0 : HFILE_ERROR;
  }
  return ::close(static_cast<int>(hFile)) == 0 ? 0 : HFILE_ERROR;
}

std::optional<std::string> platform::readRegularFile(const std::string& path, size_t maxBytes,
                                                     ReadRefusal* why) {
  ReadRefusal scratch;
  ReadRefusal& refusal = why != nullptr ? *why : scratch;
  refusal = ReadRefusal::None;
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    // A FIFO or a device that refuses the open (ENXIO) is still no file.
    refusal = errno == ENOENT                     ? ReadRefusal::Missing
              : errno == ENXIO || errno == ENODEV ? ReadRefusal::NotAFile
                                                  : ReadRefusal::Unreadable;
    return std::nullopt;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0)
    refusal = ReadRefusal::Unreadable;
  else if (!S_ISREG(st.st_mode))
    refusal = ReadRefusal::NotAFile;
  else if (static_cast<unsigned long long>(st.st_size) > maxBytes)
    refusal = ReadRefusal::TooLarge;
  if (refusal != ReadRefusal::None) {
    ::close(fd);
    return std::nullopt;
  }
  std::string all;
  char buf[16384];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || all.size() + static_cast<size_t>(n) > maxBytes) {
      ::close(fd);
      if (n == 0) return all;
      refusal = n < 0 ? ReadRefusal::Unreadable : ReadRefusal::TooLarge;
      return std::nullopt;
    }
    all.append(buf, static_cast<size_t>(n));
  }
}

bool platform::replaceFile(const std::string& path, const std::string& bytes) {
  WORD err = 0;
  int16_t h = createHandle(path, O_WRONLY, 0666, err);
  if (h == HFILE_ERROR) return false;
  bool ok = true;
  for (size_t at = 0; ok && at < bytes.size();) {
    WORD n = static_cast<WORD>(std::min<size_t>(bytes.size() - at, 0x8000));
    ok = _lwrite(h, bytes.data() + at, n) == n;  // one that stores less fails the close too
    at += n;
  }
  return _lclose(h) == 0 && ok;
}

// At the end of the program, as the system does at the end of a task.
void platform::closeProgramFiles() {
  while (!replacements.empty()) _lclose(static_cast<int16_t>(replacements.begin()->first));
}

int16_t FAR PASCAL close(int16_t hFile) {
  return _lclose(hFile);
}
