// x11.h - what the backend asks an X server itself, past Qt: the few requests the
// clipboard probe and the window hints need (qt/window_hints.cpp).
#pragma once

#include <xcb/xcb.h>

namespace platform::qt {

// The atom of this name on the server (one round trip); XCB_ATOM_NONE when the
// server does not answer.
xcb_atom_t atomNamed(xcb_connection_t* c, const char* name);

}  // namespace platform::qt
