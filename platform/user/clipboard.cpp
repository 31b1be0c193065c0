// clipboard.cpp - the clipboard: OpenClipboard, CloseClipboard, EmptyClipboard,
// SetClipboardData, GetClipboardData, IsClipboardFormatAvailable and
// GetClipboardOwner, on the system clipboard.
//
// The content lives on the system clipboard (backend/backend.h), so a picture one
// program puts there can be pasted by any other, and one that any other program
// offers reads here as a CF_BITMAP. Opening is exclusive: within the process one
// window at a time, and between the programs of this layer through a lock held on
// a file for as long as the clipboard is open. The lock file lives in a directory
// only this user can write in: $XDG_RUNTIME_DIR, else ~/.cache/vellumate (made 0700),
// each used only when it is a real directory of this user's that nobody else may
// write in, so no other user can take the lock first. A picture too large to hold
// as a bitmap (a side over 32767 pixels, or more than the desktop will decode) is on the
// clipboard but cannot be had: GetClipboardData answers 0 while
// IsClipboardFormatAvailable says there is a bitmap. A program that holds the
// clipboard but does not answer within a second leaves it empty, and the user is
// told so once for that program.
//
// Bitmaps: a bitmap handed over with SetClipboardData belongs to the clipboard,
// which deletes it when the clipboard is emptied or its content replaced, also by
// another program. A picture that came from elsewhere is turned into one bitmap,
// owned by the clipboard too, and handed out again until the content changes, as
// long as a window shows it: one read while its window paints is kept for the next
// paint. Read for anything else (a paste), it goes when the clipboard closes, so
// no copy of another program's picture is left behind.
// Start reading at OpenClipboard.
#include "backend/backend.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "gdi/dc.h"
#include "gdi/objects.h"
#include "kernel/session.h"
#include "user/window.h"
#include "win16.h"

namespace platform {

namespace {

struct ClipboardState {
  HWND openedBy = 0;  // the window that has the clipboard open (0: none, or no window)
  bool open = false;
  int lockFd = -1;    // the lock file, locked while open
  HWND owner = 0;     // the window that emptied the clipboard last
  HBITMAP given = 0;  // the bitmap handed over with SetClipboardData
  HBITMAP read = 0;   // the bitmap made from another program's picture
  uint32_t readGeneration = 0;
  std::vector<HBITMAP> doomed;  // bitmaps to delete once no DC has them selected
};

ClipboardState clip;

// A directory for the lock: this user's own, and writable by nobody else.
bool privateDirectory(const std::string& dir) {
  struct stat st;
  return lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
         (st.st_mode & 077) == 0;
}

// Empty when there is no private place for the lock.
std::string lockPath() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime == '/' && privateDirectory(runtime))
    return std::string(runtime) + "/" WIN16_SETTINGS_NAME "-clipboard.lock";
  const char* cache = std::getenv("XDG_CACHE_HOME");
  const char* home = std::getenv("HOME");
  std::string base;
  if (cache && *cache == '/')
    base = cache;
  else if (home && *home == '/')
    base = std::string(home) + "/.cache";
  else
    return "";
  ::mkdir(base.c_str(), 0700);
  std::string dir = base + "/" WIN16_SETTINGS_NAME;
  ::mkdir(dir.c_str(), 0700);
  if (!privateDirectory(dir)) return "";
  return dir + "/clipboard.lock";
}

// Another program of this layer holds the lock while it has the clipboard open.
// Without a private place for it, the clipboard is exclusive within this program
// only.
bool takeLock() {
  std::string path = lockPath();
  if (path.empty()) {
    trace("clipboard: no private directory for the lock; exclusive within this program only");
    return true;
  }
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return false;
  }
  clip.lockFd = fd;
  return true;
}

void dropLock() {
  if (clip.lockFd < 0) return;
  ::flock(clip.lockFd, LOCK_UN);
  ::close(clip.lockFd);
  clip.lockFd = -1;
}

// A bitmap still selected into a DC (a paint that has it in a memory context)
// cannot go yet; it goes at the next chance.
void deleteBitmap(HBITMAP h) {
  if (h == 0) return;
  if (!gdi::objectSelected(h)) {
    DeleteObject(h);
    return;
  }
  clip.doomed.push_back(h);
}

void deleteDoomed() {
  std::vector<HBITMAP> keep;
  for (HBITMAP h : clip.doomed) {
    if (gdi::objectSelected(h))
      keep.push_back(h);
    else
      DeleteObject(h);
  }
  clip.doomed.swap(keep);
}

void forgetBitmaps() {
  deleteBitmap(clip.given);
  deleteBitmap(clip.read);
  clip.given = 0;
  clip.read = 0;
}

// Another program put something on the clipboard since this one's bitmap went
// there: that bitmap is no longer the clipboard's content.
void followOtherPrograms() {
  deleteDoomed();
  if (clip.given != 0 && !backend::clipboardOurs()) {
    deleteBitmap(clip.given);
    clip.given = 0;
  }
  if (!backend::clipboardOurs()) clip.owner = 0;
}

// An owner that did not answer is told of once, when the program is idle again.
void tellOfSilence() {
  static uint32_t told = 0;
  uint32_t now = backend::clipboardSilences();
  if (now == told) return;
  told = now;
  tellUser(
      "The clipboard did not answer: the program that holds it did not hand over its content within a "
      "second.");
}

// The window is between BeginPaint and EndPaint.
bool painting(HWND hWnd) {
  if (hWnd == 0) return false;
  for (const gdi::DC* dc : gdi::allDCs())
    if (dc->paint && dc->hwnd == hWnd) return true;
  return false;
}

HBITMAP bitmapFromSystem() {
  uint32_t generation = backend::clipboardGeneration();
  if (clip.read != 0 && clip.readGeneration == generation) return clip.read;
  deleteBitmap(clip.read);
  clip.read = 0;
  PixelBuffer pixels;
  if (!backend::clipboardImage(pixels)) return 0;
  clip.read = gdi::createBitmapObject(std::move(pixels));
  clip.readGeneration = generation;
  return clip.read;
}

}  // namespace

}  // namespace platform

using namespace platform;

BOOL FAR PASCAL OpenClipboard(HWND hWnd) {
  if (clip.open) return clip.openedBy == hWnd && hWnd != 0 ? TRUE : FALSE;
  if (hWnd != 0 && findWindow(hWnd) == nullptr) return FALSE;
  if (!takeLock()) {
    trace("clipboard: OpenClipboard refused, another program has it open");
    return FALSE;
  }
  clip.open = true;
  clip.openedBy = hWnd;
  followOtherPrograms();
  return TRUE;
}

BOOL FAR PASCAL CloseClipboard(void) {
  if (!clip.open) return FALSE;
  if (!painting(clip.openedBy)) {
    deleteBitmap(clip.read);
    clip.read = 0;
  }
  clip.open = false;
  clip.openedBy = 0;
  dropLock();
  return TRUE;
}

// Takes everything off the system clipboard, whoever put it there, and makes the
// window that opened the clipboard its owner.
BOOL FAR PASCAL EmptyClipboard(void) {
  if (!clip.open) return FALSE;
  HWND previous = clip.owner;
  if (previous != 0 && previous != clip.openedBy && IsWindow(previous))
    SendMessage(previous, WM_DESTROYCLIPBOARD, 0, 0);
  forgetBitmaps();
  backend::clipboardPutNothing();
  clip.owner = clip.openedBy;
  return TRUE;
}

HANDLE FAR PASCAL SetClipboardData(WORD wFormat, HANDLE hMem) {
  if (!clip.open) return 0;
  // FIXME: only pictures go to the system clipboard; other formats are refused.
  if (wFormat != CF_BITMAP) return 0;
  PixelBuffer* pixels = gdi::bitmapPixels(hMem);
  if (pixels == nullptr) return 0;
  if (clip.given != hMem) deleteBitmap(clip.given);
  if (clip.read == hMem) clip.read = 0;
  clip.given = hMem;
  backend::clipboardPutImage(*pixels);
  return hMem;
}

HANDLE FAR PASCAL GetClipboardData(WORD wFormat) {
  if (!clip.open || wFormat != CF_BITMAP) return 0;
  followOtherPrograms();
  if (clip.given != 0) return clip.given;
  HBITMAP h = bitmapFromSystem();
  if (h == 0) tellOfSilence();
  return h;
}

BOOL FAR PASCAL IsClipboardFormatAvailable(WORD wFormat) {
  followOtherPrograms();
  switch (wFormat) {
    case CF_BITMAP:
      if (clip.given != 0 || backend::clipboardHasImage()) return TRUE;
      break;
    case CF_TEXT:
    case CF_OEMTEXT:
      if (backend::clipboardHasText()) return TRUE;
      break;
    default:
      return FALSE;
  }
  tellOfSilence();
  return FALSE;
}

HWND FAR PASCAL GetClipboardOwner(void) {
  followOtherPrograms();
  return IsWindow(clip.owner) ? clip.owner : 0;
}
