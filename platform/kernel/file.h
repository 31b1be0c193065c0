// file.h - what the layer's own readers of files (win.ini, help files) share with
// the file calls of kernel/file.cpp.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace platform {

// The bytes of a regular file of at most maxBytes; nothing for anything else (a
// FIFO or a device is refused at once, without waiting in open() or read()), for a
// larger file or when reading fails.
std::optional<std::string> readRegularFile(const std::string& path, size_t maxBytes);

}  // namespace platform
