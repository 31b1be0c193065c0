// module.h - the modules a program can load: the drivers built into the layer.
//
// LoadLibrary, GetModuleHandle and GetProcAddress (kernel/module.cpp) work only on
// the modules registered here; no code is ever loaded from a file, whatever path a
// program or a settings file names.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "win16.h"

namespace platform {

// Registers a built-in module under its name ("PDF"; "PDF.drv" finds it too) with
// its exported entries. Registering a name again replaces its entries.
void registerModule(const char* name, std::vector<std::pair<std::string, FARPROC>> entries);

}  // namespace platform
