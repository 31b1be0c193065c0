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
#include "kernel/filename.h"

#include <dirent.h>
#include <sys/stat.h>

#include <string>

#include "backend/backend.h"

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

// One part of a path inside dir (system spelling, "" for the current directory).
// A part that is not there makes the rest of the path new names: found stays false.
std::string resolvePart(const std::string& dir, const std::string& part, bool& found) {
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

std::string programSpelling(const std::string& systemPath) {
  if (isAscii(systemPath)) return systemPath;
  return mapParts(systemPath,
                  [](const std::string&, const std::string& part) { return backend::programFileName(part); });
}

}  // namespace platform
