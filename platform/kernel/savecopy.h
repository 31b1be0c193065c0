// savecopy.h - what kernel/file.cpp uses of kernel/savecopy.cpp: the copy that
// keeps a file whole while it is written in place, and the clean-up of what killed
// saves left behind.
#pragma once

#include <time.h>

#include <string>

namespace platform {

// Before the file open as fd is written in place: a complete copy of its bytes,
// synced, in the layer's state folder. A copy that an unfinished save left there
// is kept instead (the file may be half written). False, with errno, when no copy
// can be had; the file must not be written then. copy names it.
bool keepCopyBeforeWrite(int fd, std::string& copy);
// The write in place went well and is synced: the copy goes.
void dropCopy(const std::string& copy);
// The write in place failed: the file open as fd gets the copy's bytes back and
// the copy goes. False when that failed too; the copy stays for the next open.
bool restoreCopy(int fd, const std::string& copy);
// At an open of the regular file fd: the copy an unfinished save left of it is put
// back, so every name of the file shows the card as it was before that save.
void restoreUnfinishedSave(int fd);

// The temporaries of saves into dir that were killed: named as file.cpp names its
// temporaries, last changed before `before`, and open in no process (none holds
// their lock). They are removed.
void removeLeftTemporaries(const std::string& dir, const timespec& before);
// A temporary's name: "." + base + "." + the random part + ".tmp"; true for a name
// of that shape.
bool isTemporaryName(const std::string& name);

}  // namespace platform
