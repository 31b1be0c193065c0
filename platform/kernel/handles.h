// handles.h - the layer's handle values.
//
// Every handle the layer gives out (windows, menus, GDI objects, DCs, memory blocks,
// instances, accelerator tables) comes from one allocator, so no two live objects of
// any kind share a value. Values start at 0x2000: a popup's handle never equals a
// command id in WM_MENUSELECT, and no handle is below 32, which LoadLibrary and
// friends use for errors.
#pragma once

#include <cstdint>

namespace platform {

uint16_t allocHandle();
void freeHandle(uint16_t h);

}  // namespace platform
