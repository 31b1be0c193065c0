// file.cpp - files: OpenFile with its OFSTRUCT, and _lopen, _lcreat, _lread, _lwrite,
// _llseek, _lclose.
//
// A file handle is a POSIX file descriptor of this process, never below 5 (so it is
// never 0, and never one of the standard streams), and only the descriptors opened
// here count as handles: a stale or made-up handle cannot close or move a
// descriptor that Qt or the C library holds. Names are the user's: relative to the
// current directory, '/' the only separator; "C:" at the start is part of a name,
// as ':' and '\' may be in any name on this system. Failures leave the classic error
// numbers in OFSTRUCT.nErrCode (2 file not found, 3 path not found, 4 too many open
// files, 5 access denied, 80 file exists). With OF_PROMPT a missing file is reported
// in a message box; OK tries once more, Cancel (with OF_CANCEL) gives up at once.
// Start with OpenFile.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <set>
#include <string>

#include "win16.h"

namespace {

constexpr int kFirstHandle = 5;  // the first handle a program gets, as it always was
constexpr WORD kErrFileNotFound = 2;
constexpr WORD kErrPathNotFound = 3;
constexpr WORD kErrTooManyFiles = 4;
constexpr WORD kErrAccessDenied = 5;
constexpr WORD kErrFileExists = 80;
constexpr WORD kReadError = 0xFFFF;  // (WORD)-1 from _lread and _lwrite

std::set<int> openHandles;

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

// The full path of a name: the current directory in front of a relative one, "."
// and ".." parts resolved as written (links are not followed).
std::string fullPath(const std::string& name) {
  std::string joined = name;
  if (name.empty() || name[0] != '/') {
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd) == nullptr) return name;
    joined = std::string(cwd) + "/" + name;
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

// Opens a file as a handle; on failure returns -1 with the error number in err.
int16_t openHandle(const std::string& name, int flags, mode_t mode, WORD& err) {
  err = 0;
  int fd = open(name.c_str(), flags | O_CLOEXEC | O_NOCTTY, mode);
  if (fd < 0) {
    err = dosError(errno, name);
    return HFILE_ERROR;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    // A directory, a pipe or a device is not a file a program opens here.
    close(fd);
    err = kErrAccessDenied;
    return HFILE_ERROR;
  }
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
    return openHandle(name, access | O_CREAT | O_TRUNC, 0666, err);
  }
  return openHandle(name, (style & OF_EXIST) ? O_RDONLY : accessFlags(style), 0, err);
}

// The box a missing file brings up with OF_PROMPT. True when the user wants
// another try.
bool promptForFile(const std::string& name, WORD style) {
  std::string text = "Cannot find file " + name;
  WORD box = (style & OF_CANCEL) ? MB_OKCANCEL : MB_OK;
  int16_t answer = MessageBox(GetActiveWindow(), text.c_str(), nullptr, box | MB_ICONEXCLAMATION);
  return answer == IDOK;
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
  std::string path = fullPath(name);
  fillRecord(ofs, path.size() < sizeof ofs.szPathName ? path : name, 0);
  if (lpFileName == nullptr && !(wStyle & OF_REOPEN)) {
    ofs.nErrCode = kErrFileNotFound;
    return HFILE_ERROR;
  }
  if (wStyle & OF_PARSE) return 0;

  if (wStyle & OF_DELETE) {
    if (unlink(name.c_str()) == 0) return 1;
    ofs.nErrCode = dosError(errno, name);
    return HFILE_ERROR;
  }

  WORD err = 0;
  int16_t h = openByStyle(name, wStyle, err);
  if (h == HFILE_ERROR && notFound(err) && (wStyle & OF_PROMPT) && promptForFile(name, wStyle))
    h = openByStyle(name, wStyle, err);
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
  return openHandle(lpPathName, accessFlags(static_cast<WORD>(iReadWrite)), 0, err);
}

// Attribute 1 makes the new file read-only once it is closed; the handle can still write.
int16_t FAR PASCAL _lcreat(LPCSTR lpPathName, int16_t iAttribute) {
  if (lpPathName == nullptr) return HFILE_ERROR;
  WORD err;
  mode_t mode = (iAttribute & 1) ? 0444 : 0666;
  return openHandle(lpPathName, O_RDWR | O_CREAT | O_TRUNC, mode, err);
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
  if (wBytes == 0) {
    off_t at = lseek(hFile, 0, SEEK_CUR);
    return at >= 0 && ftruncate(hFile, at) == 0 ? 0 : kReadError;
  }
  if (lpBuffer == nullptr) return kReadError;
  auto* p = static_cast<const char*>(lpBuffer);
  size_t done = 0;
  while (done < wBytes) {
    ssize_t n = write(hFile, p + done, wBytes - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return done > 0 ? static_cast<WORD>(done) : kReadError;
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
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
  return ::close(static_cast<int>(hFile)) == 0 ? 0 : HFILE_ERROR;
}

int16_t FAR PASCAL close(int16_t hFile) {
  return _lclose(hFile);
}
