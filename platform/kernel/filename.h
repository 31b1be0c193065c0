// filename.h - names of files as the programs spell them and as the file system does
// (kernel/filename.cpp).
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace platform {

// The file a program's path (Windows-1252) names, as the file system spells it.
// A part of the path that is on disk under another spelling (a name listed with a
// substitute character, an old name in 8-bit bytes, a name already spelt as the
// system spells it) is that name on disk; a part that is not there yet is spelt in
// the locale's encoding.
std::string systemPath(const std::string& programPath);

// A path as the file system spells it, in the programs' characters, part by part;
// with remember, a part that spells back to another name leads systemPath to it.
// Entries of one directory that would spell alike are told apart ("?a~2.vmd").
std::string programSpelling(const std::string& systemPath, bool remember = true);

// A text that is no path (a printer's name, a message of a service) as the system
// spells it, in the programs' characters, and back; nothing is looked up.
std::string programText(const std::string& systemText);
std::string systemText(const std::string& programText);

// Every entry of the directory dir (system spelling, "" for the current one) but
// "." and "..", each with the name it lists under in the programs' characters,
// which leads systemPath back to it. False when dir cannot be read.
bool listDirectory(const std::string& dir, std::vector<std::pair<std::string, std::string>>& out);

}  // namespace platform
