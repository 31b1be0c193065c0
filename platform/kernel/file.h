// file.h - what the rest of the layer uses of kernel/file.cpp: the reader and the
// writer of its own files (win.ini, help files) and the end of a program's files.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace platform {

// Why readRegularFile gave nothing.
enum class ReadRefusal {
  None,
  Missing,     // no file of that name
  NotAFile,    // a FIFO, a device, a socket or a folder (or a link to one)
  TooLarge,    // more than maxBytes
  Unreadable,  // no permission, or reading failed
};

// The bytes of a regular file of at most maxBytes; nothing for anything else (a
// FIFO or a device is refused at once, without waiting in open() or read()), for a
// larger file or when reading fails. Never holds more than maxBytes in memory;
// why says what kept the file from being read.
std::optional<std::string> readRegularFile(const std::string& path, size_t maxBytes,
                                           ReadRefusal* why = nullptr);

// Replaces the bytes of path as a program's created file does when it is closed:
// the new bytes take the old file's place whole or not at all, keeping its mode and
// owner and following a link to the file it names; a file that is new gets 0666
// less the umask. False when the new bytes are not in place (nothing changed then,
// but for a file with more than one name, which is written where it is).
bool replaceFile(const std::string& path, const std::string& bytes);

// Closes the files a program created and left open, so their bytes are in place.
void closeProgramFiles();

}  // namespace platform
