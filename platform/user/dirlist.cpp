// dirlist.cpp - directory lists for the file dialogs: DlgDirList, DlgDirSelect and
// the listing behind LB_DIR.
//
// A path and pattern is a directory part and a file pattern, split at the last '/' (the only
// separator on this system; '\' and ':' are ordinary characters of a name, and there
// are no drive letters). DlgDirList makes the directory part current and lists what
// matches the pattern: files by name, subdirectories as "[name]", the parent as
// "[..]". With no drives to offer, DDL_DRIVES adds one entry, "[-/-]", that leads to
// the root of the file system. DlgDirSelect turns the selected entry back into a name:
// "name/" for a directory ("/" for the root entry), the bare name for a file.
//
// Only regular files are listed (a pipe or a device is never offered for opening),
// names starting with '.' only with DDL_HIDDEN, and names too long for an OFSTRUCT
// not at all. Names are listed in the programs' characters, look-alikes told apart
// (kernel/filename.cpp), and the pattern, '*' and '?' its only wildcards, matches
// them as listed, without regard to case; "*.*" matches every name as it always
// has. Start with DlgDirList.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "backend/backend.h"
#include "kernel/filename.h"
#include "user/listbox.h"
#include "user/window.h"

namespace platform {

namespace {

struct PathSpec {
  std::string dir;      // "" for the current directory
  std::string pattern;  // never empty
};

bool hasWildcard(const std::string& s) {
  return s.find_first_of("*?") != std::string::npos;
}

bool isDirectory(const std::string& path) {
  struct stat st;
  return stat(systemPath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The letters of Windows-1252 in lower case: ASCII and the Latin-1 capitals.
unsigned char foldCase(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 32);
  return c;
}

// A name matches a pattern of '*' (any run of characters) and '?' (any one).
bool matches(const std::string& pattern, const std::string& name) {
  size_t p = 0, n = 0, star = std::string::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (p < pattern.size() &&
               (pattern[p] == '?' || foldCase(static_cast<unsigned char>(pattern[p])) ==
                                         foldCase(static_cast<unsigned char>(name[n])))) {
      ++p;
      ++n;
    } else if (star != std::string::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

// "a/b/*.txt" is the directory "a/b" and the pattern "*.txt"; a last part without
// wildcards that names a directory is that directory, with every file in it.
PathSpec splitSpec(const std::string& pathSpec) {
  PathSpec p;
  size_t slash = pathSpec.rfind('/');
  if (slash == std::string::npos) {
    p.pattern = pathSpec;
  } else {
    p.dir = slash == 0 ? "/" : pathSpec.substr(0, slash);
    p.pattern = pathSpec.substr(slash + 1);
  }
  if (!p.pattern.empty() && !hasWildcard(p.pattern)) {
    std::string whole =
        p.dir.empty() ? p.pattern : (p.dir == "/" ? "/" + p.pattern : p.dir + "/" + p.pattern);
    if (isDirectory(whole)) {
      p.dir = whole;
      p.pattern.clear();
    }
  }
  if (p.pattern.empty() || p.pattern == "*.*") p.pattern.assign(1, '*');  // g++ 12 warns wrongly on = "*"
  return p;
}

int compareNoCase(const std::string& a, const std::string& b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    int ca = std::tolower(static_cast<unsigned char>(a[i]));
    int cb = std::tolower(static_cast<unsigned char>(b[i]));
    if (ca != cb) return ca - cb;
  }
  return static_cast<int>(a.size()) - static_cast<int>(b.size());
}

bool isRoot(const std::string& dir) {
  char buf[PATH_MAX];
  if (realpath(dir.c_str(), buf) == nullptr) return false;
  return std::strcmp(buf, "/") == 0;
}

// The entries of a listing in the order a sorted list box shows them.
bool listEntries(const PathSpec& pathSpec, WORD fileType, std::vector<std::string>& out) {
  std::string dir = pathSpec.dir.empty() ? "." : systemPath(pathSpec.dir);
  std::vector<std::pair<std::string, std::string>> entries;
  if (!listDirectory(dir, entries)) return false;
  bool wantFiles = !(fileType & DDL_EXCLUSIVE) || (fileType & DDL_READONLY);
  bool onlyReadOnly = (fileType & DDL_EXCLUSIVE) && (fileType & DDL_READONLY);
  bool wantDirs = (fileType & DDL_DIRECTORY) != 0;
  bool wantHidden = (fileType & DDL_HIDDEN) != 0;
  for (const auto& [onDisk, name] : entries) {
    if (onDisk[0] == '.' && !wantHidden) continue;
    if (name.size() > kMaxListedName) continue;
    std::string path = dir + "/" + onDisk;
    struct stat st;
    if (stat(path.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      if (wantDirs) out.push_back("[" + name + "]");
    } else if (S_ISREG(st.st_mode) && wantFiles) {
      if (!matches(pathSpec.pattern, name)) continue;
      if (onlyReadOnly && access(path.c_str(), W_OK) == 0) continue;
      out.push_back(name);
    }
  }
  if (wantDirs && !isRoot(dir)) out.push_back("[..]");
  if (fileType & DDL_DRIVES) out.push_back("[-/-]");
  std::sort(out.begin(), out.end(),
            [](const std::string& a, const std::string& b) { return compareNoCase(a, b) < 0; });
  return true;
}

LONG addRows(HWND list, const std::vector<std::string>& rows) {
  LONG last = LB_ERR;
  for (const std::string& r : rows) last = SendMessage(list, LB_ADDSTRING, 0, MAKEFARPTR(r.c_str()));
  return last;
}

std::string currentDirectory() {
  char buf[PATH_MAX];
  return getcwd(buf, sizeof buf) != nullptr ? programSpelling(buf) : std::string();
}

// A path too wide for the control loses its leading directories to ".../".
std::string fitPath(HWND ctl, const std::string& path) {
  RECT r;
  GetClientRect(ctl, &r);
  int room = r.right - r.left;
  auto width = [](const std::string& s) {
    int w = 0, h = 0;
    backend::measureText(s, 100000, w, h);
    return w;
  };
  if (room <= 0 || width(path) <= room) return path;
  size_t from = path.find('/', 1);
  while (from != std::string::npos) {
    std::string shorter = "..." + path.substr(from);
    size_t next = path.find('/', from + 1);
    if (width(shorter) <= room || next == std::string::npos) return shorter;
    from = next;
  }
  return path;
}

}  // namespace

LONG addDirectoryRows(HWND list, WORD fileType, const std::string& pathSpec) {
  std::vector<std::string> rows;
  if (!listEntries(splitSpec(pathSpec), fileType, rows)) return LB_ERR;
  return addRows(list, rows);
}

}  // namespace platform

using namespace platform;

int16_t FAR PASCAL DlgDirList(HWND hDlg, LPSTR lpPathSpec, int16_t nIDListBox, int16_t nIDStaticPath,
                              WORD wFiletype) {
  std::string given = lpPathSpec != nullptr ? lpPathSpec : "";
  PathSpec pathSpec = splitSpec(given);
  HWND list = nIDListBox != 0 ? GetDlgItem(hDlg, nIDListBox) : 0;
  if (nIDListBox != 0 && list == 0) return FALSE;
  if (!pathSpec.dir.empty() && chdir(systemPath(pathSpec.dir).c_str()) != 0) return FALSE;
  PathSpec here{"", pathSpec.pattern};
  if (list != 0) {
    std::vector<std::string> rows;
    if (!listEntries(here, wFiletype, rows)) return FALSE;
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    addRows(list, rows);
  }
  // The caller's buffer keeps only the pattern, which is never longer than what it held.
  if (lpPathSpec != nullptr && !given.empty() && pathSpec.pattern.size() <= given.size())
    std::memcpy(lpPathSpec, pathSpec.pattern.c_str(), pathSpec.pattern.size() + 1);
  if (nIDStaticPath != 0) {
    if (HWND ctl = GetDlgItem(hDlg, nIDStaticPath)) {
      std::string path = fitPath(ctl, currentDirectory());
      SetWindowText(ctl, path.c_str());
    }
  }
  return TRUE;
}

BOOL FAR PASCAL DlgDirSelect(HWND hDlg, LPSTR lpString, int16_t nIDListBox) {
  if (lpString == nullptr) return FALSE;
  lpString[0] = '\0';
  HWND list = GetDlgItem(hDlg, nIDListBox);
  LONG row = list != 0 ? SendMessage(list, LB_GETCURSEL, 0, 0) : LB_ERR;
  if (row == LB_ERR) return FALSE;
  LONG len = SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(row), 0);
  if (len < 0) return FALSE;
  std::string text(static_cast<size_t>(len), '\0');
  SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(row), MAKEFARPTR(text.data()));
  bool directory = text.size() >= 2 && text.front() == '[' && text.back() == ']';
  std::string out;
  if (directory) {
    std::string name = text.substr(1, text.size() - 2);
    out = name == "-/-" ? "/" : name + "/";
  } else {
    out = text;
  }
  // The caller's buffer is an OFSTRUCT-sized path: never more than that.
  if (out.size() > OFS_MAXPATHNAME - 1) out.resize(OFS_MAXPATHNAME - 1);
  std::memcpy(lpString, out.c_str(), out.size() + 1);
  return directory ? TRUE : FALSE;
}
