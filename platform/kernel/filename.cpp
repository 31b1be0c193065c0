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
// in the programs' characters). Such entries are told apart: the first keeps the
// name, the others get "~2", "~3"... before the extension ("?a~2.vmd"), so every
// row of a listing names its own file. The entry spelt exactly as the system
// spells the name (a UTF-8 Käse.vmd beside an old Latin-1 one) comes first, so a
// typed name opens what it always opened; the rest follow in byte order. A name
// once given stays with its entry for the run, also when a new look-alike comes,
// so a card opened under it is saved over itself and never over another file.
#include "kernel/filename.h"

#include <dirent.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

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

// Every entry of dir ("" for the current directory) but "." and "..".
bool readEntries(const std::string& dir, std::vector<std::string>& out) {
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return false;
  while (dirent* e = readdir(d)) {
    std::string entry = e->d_name;
    if (entry != "." && entry != "..") out.push_back(entry);
  }
  closedir(d);
  return true;
}

// The directory dir (system spelling, "" for the current one) as the system names
// it wherever the program is: its real path; dir itself when it has none.
std::string realDirectory(const std::string& dir) {
  char real[PATH_MAX];
  return realpath(dir.empty() ? "." : dir.c_str(), real) != nullptr ? std::string(real) : dir;
}

// The names given to entries of one directory that do not spell back to them.
struct GivenNames {
  std::map<std::string, std::string> entryOf;  // name given -> the entry's own name
  std::map<std::string, std::string> nameOf;   // the entry's own name -> name given
};

// By the directory's real path.
GivenNames& givenNames(const std::string& dir) {
  static std::map<std::string, GivenNames> given;
  return given[realDirectory(dir)];
}

// "?a.vmd" told apart as the nth of its look-alikes: "?a~2.vmd". The mark goes
// before the first dot, as everything after it gives way to the extension.
std::string toldApart(const std::string& name, int n) {
  size_t from = name.find_first_not_of('.');
  size_t dot = from == std::string::npos ? std::string::npos : name.find('.', from);
  std::string mark(1, '~');
  mark += std::to_string(n);
  return dot == std::string::npos ? name + mark : name.substr(0, dot) + mark + name.substr(dot);
}

// The name each entry of dir lists under, for all its entries (an entry of ASCII
// alone is its own name). Names given before keep their entries; entries gone
// give theirs back.
std::map<std::string, std::string> nameEntries(const std::string& dir,
                                               const std::vector<std::string>& entries, bool remember) {
  GivenNames& given = givenNames(dir);
  std::set<std::string> present(entries.begin(), entries.end());
  for (auto it = given.nameOf.begin(); it != given.nameOf.end();) {
    if (present.count(it->first) != 0) {
      ++it;
      continue;
    }
    given.entryOf.erase(it->second);
    it = given.nameOf.erase(it);
  }
  std::map<std::string, std::string> names;
  std::set<std::string> taken, bases;
  for (const auto& [entry, name] : given.nameOf) {
    names[entry] = name;
    taken.insert(name);
  }
  // Look-alikes by the name they share, the exact spelling first, then in byte order.
  std::map<std::string, std::vector<std::pair<bool, std::string>>> alike;
  for (const std::string& entry : entries) {
    if (isAscii(entry)) continue;
    std::string base = backend::programFileName(entry);
    bases.insert(base);
    if (names.count(entry) == 0) alike[base].push_back({backend::systemFileName(base) != entry, entry});
  }
  for (auto& [base, group] : alike) {
    std::sort(group.begin(), group.end());
    int n = 1;
    for (const auto& [notExact, entry] : group) {
      std::string name = base;
      // A mark must not make the name another entry's own.
      while (taken.count(name) != 0 || (n > 1 && bases.count(name) != 0)) name = toldApart(base, ++n);
      taken.insert(name);
      names[entry] = name;
      if (remember && backend::systemFileName(name) != entry) {
        given.entryOf[name] = entry;
        given.nameOf[entry] = name;
      }
    }
  }
  return names;
}

// One part of a path inside dir (system spelling, "" for the current directory).
// A part that is not there makes the rest of the path new names: found stays false.
std::string resolvePart(const std::string& dir, const std::string& part, bool& found) {
  GivenNames& given = givenNames(dir);
  std::string gone;  // the entry this name was given to, no longer there
  auto g = given.entryOf.find(part);
  if (g != given.entryOf.end()) {
    if (exists(dir, g->second)) return g->second;
    gone = g->second;
  }
  std::string spelt = backend::systemFileName(part);
  if (exists(dir, spelt)) return spelt;
  if (exists(dir, part)) return part;
  std::vector<std::string> entries;
  found = readEntries(dir, entries);
  if (found) {
    for (const auto& [entry, name] : nameEntries(dir, entries, true))
      if (name == part) return entry;
  }
  found = false;
  // A card whose file went is written again under the file's own name.
  return gone.empty() ? spelt : gone;
}

// One part of a path inside dir, both as the system spells them, as the programs'
// characters spell it.
std::string spellPart(const std::string& dir, const std::string& part, bool remember) {
  if (isAscii(part)) return part;
  GivenNames& given = givenNames(dir);
  auto g = given.nameOf.find(part);
  if (g != given.nameOf.end()) return g->second;
  std::string name = backend::programFileName(part);
  if (backend::systemFileName(name) == part) {
    auto other = given.entryOf.find(name);
    if (other == given.entryOf.end() || !exists(dir, other->second)) return name;
  }
  std::vector<std::string> entries;
  if (!readEntries(dir, entries) || std::find(entries.begin(), entries.end(), part) == entries.end())
    return name;
  return nameEntries(dir, entries, remember)[part];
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
    std::string name = spellPart(dir, part, remember);
    dir = dir.empty() && part.empty() ? "/" : (dir.empty() || dir == "/" ? dir + part : dir + "/" + part);
    return name;
  });
}

std::string programText(const std::string& systemText) {
  return isAscii(systemText) ? systemText : backend::programFileName(systemText);
}

std::string systemText(const std::string& programText) {
  return isAscii(programText) ? programText : backend::systemFileName(programText);
}

bool listDirectory(const std::string& dir, std::vector<std::pair<std::string, std::string>>& out) {
  std::vector<std::string> entries;
  if (!readEntries(dir, entries)) return false;
  std::map<std::string, std::string> names = nameEntries(dir, entries, true);
  for (const std::string& entry : entries) out.push_back({entry, isAscii(entry) ? entry : names[entry]});
  return true;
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

WORD FAR PASCAL GetSystemText(LPCSTR lpszProgramText, LPSTR lpszSystemText, WORD cb) {
  return lpszProgramText == nullptr ? 0 : copyOut(platform::systemText(lpszProgramText), lpszSystemText, cb);
}

WORD FAR PASCAL GetProgramText(LPCSTR lpszSystemText, LPSTR lpszProgramText, WORD cb) {
  return lpszSystemText == nullptr ? 0 : copyOut(platform::programText(lpszSystemText), lpszProgramText, cb);
}
