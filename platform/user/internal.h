// internal.h - what the USER modules share among themselves and nobody else.
//
// window.cpp keeps windows and classes, queue.cpp the queue, input state, hooks and
// timers, menu.cpp menus and accelerators. What the backend calls is in
// user/entry.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "user/window.h"
#include "win16.h"

namespace platform {

// --- layer metrics (window.cpp) -------------------------------------------------

constexpr int kFrameWidth = 4;      // SM_CXFRAME, SM_CYFRAME, SM_CXDLGFRAME, SM_CYDLGFRAME
constexpr int kCaptionHeight = 20;  // SM_CYCAPTION
constexpr int kBorderWidth = 1;     // SM_CXBORDER, SM_CYBORDER

std::vector<HWND> ownedWindows(HWND owner);
// Mark the whole client area of a window for painting, with erase.
void invalidateAll(Window& w);

// --- input (queue.cpp) ------------------------------------------------------------

// Messages and timers of a window that is going away.
void forgetWindowMessages(HWND hwnd);
// A mouse button press for hwnd at client (x, y) at time t: turns it into a double
// click when the class asks for them and it closely follows the previous press.
UINT classifyButtonDown(HWND hwnd, UINT downMessage, int x, int y, uint32_t t);

// --- menus (menu.cpp) ---------------------------------------------------------------

void destroyMenuTree(HMENU h);

// The menu bar of a top-level window came or went: its client area changes size.
void menuBarSizeChanged(HWND hwnd);
}  // namespace platform
