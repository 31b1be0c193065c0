// clipboard.cpp - the clipboard: OpenClipboard, CloseClipboard, EmptyClipboard,
// SetClipboardData, GetClipboardData, IsClipboardFormatAvailable and
// GetClipboardOwner, on the system clipboard.
//
// The content lives on the system clipboard (qt/clipboard.h), so a picture one
// program puts there can be pasted by any other, and one that any other program
// offers reads here as a CF_BITMAP. Opening is exclusive: within the process one
// window at a time, and between the programs of this layer through a lock held on
// a file in $XDG_RUNTIME_DIR for as long as the clipboard is open.
//
// Bitmaps: a bitmap handed over with SetClipboardData belongs to the clipboard,
// which deletes it when the clipboard is emptied or its content replaced, also by
// another program. A picture that came from elsewhere is turned into one bitmap,
// owned by the clipboard too, and handed out again until the content changes.
// Start reading at OpenClipboard.
#include "qt/clipboard.h"

#include <fcntl.h>
#include <sys/file.h>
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

std::string lockPath() {
  const char* dir = std::getenv("XDG_RUNTIME_DIR");
  std::string d = dir && *dir ? dir : "/tmp";
  return d + "/win16-clipboard.lock";
}

// Another program of this layer holds the lock while it has the clipboard open.
bool takeLock() {
  int fd = ::open(lockPath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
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
  if (clip.given != 0 && !qt::clipboardOurs()) {
    deleteBitmap(clip.given);
    clip.given = 0;
  }
  if (!qt::clipboardOurs()) clip.owner = 0;
}

// BITMAP records have 16-bit sizes.
constexpr int kMaxSide = 32767;

HBITMAP bitmapFromSystem() {
  uint32_t generation = qt::clipboardGeneration();
  if (clip.read != 0 && clip.readGeneration == generation) return clip.read;
  deleteBitmap(clip.read);
  clip.read = 0;
  PixelBuffer pixels;
  if (!qt::clipboardImage(pixels) || pixels.width > kMaxSide || pixels.height > kMaxSide) return 0;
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
  qt::clipboardPutNothing();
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
  qt::clipboardPutImage(*pixels);
  return hMem;
}

HANDLE FAR PASCAL GetClipboardData(WORD wFormat) {
  if (!clip.open || wFormat != CF_BITMAP) return 0;
  followOtherPrograms();
  if (clip.given != 0) return clip.given;
  return bitmapFromSystem();
}

BOOL FAR PASCAL IsClipboardFormatAvailable(WORD wFormat) {
  followOtherPrograms();
  switch (wFormat) {
    case CF_BITMAP:
      return clip.given != 0 || qt::clipboardHasImage();
    case CF_TEXT:
    case CF_OEMTEXT:
      return qt::clipboardHasText();
    default:
      return FALSE;
  }
}

HWND FAR PASCAL GetClipboardOwner(void) {
  followOtherPrograms();
  return IsWindow(clip.owner) ? clip.owner : 0;
}
