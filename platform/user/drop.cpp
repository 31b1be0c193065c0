// drop.cpp - files dropped on a window: DragAcceptFiles, DragQueryFile,
// DragQueryPoint, DragFinish, and the entry points the backend calls while files
// are dragged over a frame and when they are dropped.
//
// A window takes part once it has called DragAcceptFiles (WS_EX_ACCEPTFILES).
// While files are dragged over it, filesOffered asks it with WM_QUERYDROPOBJECT
// whether it would take them; filesDropped posts it WM_DROPFILES. Either way the
// files travel as an HDROP: a handle of the layer's that holds the full paths in the
// programs' characters and the point of the drop, until DragFinish releases it (the
// one of the question is released by the layer itself). Start at filesDropped.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "kernel/filename.h"
#include "kernel/handles.h"
#include "kernel/session.h"
#include "user/entry.h"
#include "user/window.h"
#include "win16.h"

namespace platform {

namespace {

struct Drop {
  std::vector<std::string> files;  // full paths, the programs' characters
  POINT point{};                   // client coordinates of the window
};

std::map<HDROP, Drop> drops;

// The top-level window that holds hwnd, when it accepts files and takes input.
HWND acceptingWindow(HWND hwnd) {
  HWND top = topLevelOf(hwnd);
  Window* w = findWindow(top);
  if (!w || !(w->exStyle & WS_EX_ACCEPTFILES) || !acceptsInput(top)) return 0;
  return top;
}

HDROP makeDrop(const std::vector<std::string>& systemPaths, POINT pt) {
  HDROP h = allocHandle();
  Drop& d = drops[h];
  for (const std::string& p : systemPaths) d.files.push_back(programSpelling(p));
  d.point = pt;
  counters().memoryBlocks++;
  return h;
}

}  // namespace

bool filesOffered(HWND hwnd, const std::vector<std::string>& systemPaths) {
  HWND top = acceptingWindow(hwnd);
  if (!top || systemPaths.empty()) return false;
  HDROP h = makeDrop(systemPaths, POINT{0, 0});
  LONG answer = SendMessage(top, WM_QUERYDROPOBJECT, 0, MAKELONG(h, 0));
  DragFinish(h);
  return answer != 0;
}

bool filesDropped(HWND hwnd, const std::vector<std::string>& systemPaths, int x, int y) {
  HWND top = acceptingWindow(hwnd);
  if (!top || systemPaths.empty()) return false;
  HDROP h = makeDrop(systemPaths, POINT{int16_t(x), int16_t(y)});
  return PostMessage(top, WM_DROPFILES, h, 0) != FALSE;
}

}  // namespace platform

using platform::drops;

void FAR PASCAL DragAcceptFiles(HWND hWnd, BOOL fAccept) {
  platform::Window* w = platform::findWindow(hWnd);
  if (!w) return;
  if (fAccept)
    w->exStyle |= WS_EX_ACCEPTFILES;
  else
    w->exStyle &= ~WS_EX_ACCEPTFILES;
}

WORD FAR PASCAL DragQueryFile(HDROP hDrop, WORD iFile, LPSTR lpszFile, WORD cb) {
  auto it = drops.find(hDrop);
  if (it == drops.end()) return 0;
  const std::vector<std::string>& files = it->second.files;
  if (iFile == 0xFFFF) return static_cast<WORD>(files.size());
  if (iFile >= files.size()) return 0;
  const std::string& name = files[iFile];
  if (lpszFile && cb > 0) {
    size_t n = std::min<size_t>(name.size(), cb - 1u);
    name.copy(lpszFile, n);
    lpszFile[n] = '\0';
  }
  return static_cast<WORD>(std::min<size_t>(name.size(), 0xFFFE));
}

BOOL FAR PASCAL DragQueryPoint(HDROP hDrop, LPPOINT lppt) {
  auto it = drops.find(hDrop);
  if (it == drops.end() || !lppt) return FALSE;
  *lppt = it->second.point;
  return TRUE;
}

void FAR PASCAL DragFinish(HDROP hDrop) {
  if (drops.erase(hDrop) == 0) return;
  platform::freeHandle(hDrop);
  platform::counters().memoryBlocks--;
}
