// resource.h - looking up the compiled resources of a program.
//
// The tables come from platform_resource_table() (resource_data.h). Menus,
// accelerator tables and dialog templates are turned into live objects by USER
// (LoadMenu, LoadAccelerators, DialogBox); pictures by kernel/resource.cpp.
#pragma once

#include "kernel/resource_data.h"
#include "win16.h"

namespace platform {

// The entry of this type named `name`: a string compared without regard to case, a
// MAKEINTRESOURCE number, or "#123" for a number. nullptr when there is none.
const res::Entry* findResource(HINSTANCE instance, res::Type type, LPCSTR name);

}  // namespace platform
