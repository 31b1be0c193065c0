// filename.cpp - where the programs' names of files meet the file system's.
//
// The programs spell names in Windows-1252; the file system holds them in the
// locale's encoding (UTF-8). Names on the way out of the layer (a listing, the
// current directory) become the programs' characters with backend::programFileName,
// which puts a substitute character where the set has none (a Polish letter, say)
// and keeps bytes that are not valid in the locale's encoding (an old Latin-1 name)
// as they are. Such a name does not spell back to its bytes, so on the way in
// (OpenFile, the _l calls, DlgDirList) each part of a path that is not on disk as
// spelt is looked up: under the bytes exactly as given, then among the entries of
// its directory that list under that name. A name found nowhere is a new name and
// is spelt in the locale's encoding. Names of ASCII alone are the same on both
// sides and are never looked up. Start with systemPath.
//
// Two entries of one directory may list alike (Ła.vmd and Śa.vmd are both "?a.vmd"
// in the programs' characters). A name that programSpelling gave out for an entry
// leads back to that very entry, so a card opened by its system spelling (from a
// command line, a drop) is saved over itself and never over its look-alike.
#include "kernel/filename.h"

#include <dirent.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstring>
#include <map>
#include <string>
#include <utility>

#include "backend/backend.h"
#include "win16.h"

namespace platform {

namespace {

bool isAscii(const std::string& s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

bool exists(const std::string& dir, const std::string& name) {
  std::string path = dir.empty() ? name : (dir == "/" ? "/" + name : dir + "/" + name);
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// The entry of dir that lists as name; of several, the first in byte order, so
// the same one is always taken. Empty when there is none.
std::string listedAs(const std::string& dir, const std::string& name, bool& dirOpened) {
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  dirOpened = d != nullptr;
  if (d == nullptr) return "";
  std::string found;
  while (dirent* e = readdir(d)) {
    std::string entry = e->d_name;
    if (isAscii(entry) || backend::programFileName(entry) != name) continue;
    if (found.empty() || entry < found) found = entry;
  }
  closedir(d);
  return found;
}

// The directory dir (system spelling, "" for the current one) as the system names
// it wherever the program is: its real path; dir itself when it has none.
std::string realDirectory(const std::string& dir) {
  char real[PATH_MAX];
  return realpath(dir.empty() ? "." : dir.c_str(), real) != nullptr ? std::string(real) : dir;
}

// The entries whose program spelling spells back to some other name, by their
// directory's real path and the name the program was given: the entry's own name.
std::map<std::pair<std::string, std::string>, std::string>& namesGiven() {
  static std::map<std::pair<std::string, std::string>, std::string> given;
  return given;
}

// One part of a path inside dir (system spelling, "" for the current directory).
// A part that is not there makes the rest of the path new names: found stays false.
std::string resolvePart(const std::string& dir, const std::string& part, bool& found) {
  auto given = namesGiven().find({realDirectory(dir), part});
  if (given != namesGiven().end() && exists(dir, given->second)) return given->second;
  std::string spelt = backend::systemFileName(part);
  if (exists(dir, spelt)) return spelt;
  if (exists(dir, part)) return part;
  bool opened = false;
  std::string listed = listedAs(dir, part, opened);
  found = opened && !listed.empty();
  return found ? listed : spelt;
}

// Splits at '/', keeping empty parts, so the parts joined with '/' are the path.
template <class Fn>
std::string mapParts(const std::string& path, Fn fn) {
  std::string out;
  size_t from = 0;
  for (;;) {
    size_t slash = path.find('/', from);
    std::string part = path.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
    out += fn(out, part);
    if (slash == std::string::npos) return out;
    out += '/';
    from = slash + 1;
  }
}

}  // namespace

std::string systemPath(const std::string& programPath) {
  if (isAscii(programPath)) return programPath;
  bool found = true;
  return mapParts(programPath, [&found](const std::string& done, const std::string& part) {
    if (isAscii(part)) return part;
    if (!found) return backend::systemFileName(part);
    // done ends with the '/' before this part, or is empty for the first one.
    std::string dir = done.empty() ? "" : (done == "/" ? "/" : done.substr(0, done.size() - 1));
    return resolvePart(dir, part, found);
  });
}

std::string programSpelling(const std::string& systemPath, bool remember) {
  if (isAscii(systemPath)) return systemPath;
  std::string dir;  // the system spelling of the parts before this one
  return mapParts(systemPath, [&dir, remember](const std::string&, const std::string& part) {
    std::string name = backend::programFileName(part);
    if (remember && !isAscii(part) && backend::systemFileName(name) != part)
      namesGiven()[{realDirectory(dir), name}] = part;
    dir = dir.empty() && part.empty() ? "/" : (dir.empty() || dir == "/" ? dir + part : dir + "/" + part);
    return name;
  });
}

}  // namespace platform

namespace {

WORD copyOut(const std::string& s, LPSTR lpszOut, WORD cb) {
  if (lpszOut == nullptr || s.size() + 1 > cb) return 0;
  std::memcpy(lpszOut, s.c_str(), s.size() + 1);
  return static_cast<WORD>(s.size());
}

}  // namespace

WORD FAR PASCAL GetSystemFileName(LPCSTR lpszProgramPath, LPSTR lpszSystemPath, WORD cb) {
  return lpszProgramPath == nullptr ? 0 : copyOut(platform::systemPath(lpszProgramPath), lpszSystemPath, cb);
}

WORD FAR PASCAL GetProgramFileName(LPCSTR lpszSystemPath, LPSTR lpszProgramPath, WORD cb, BOOL bRemember) {
  if (lpszSystemPath == nullptr) return 0;
  return copyOut(platform::programSpelling(lpszSystemPath, bRemember != 0), lpszProgramPath, cb);
}
