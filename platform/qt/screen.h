// screen.h - the Qt side of the frozen screen (user/capture.cpp): grabbing the
// screen and the overlay that shows the frozen picture over the whole screen.
#pragma once

#include "gdi/pixels.h"
#include "gdi/region.h"
#include "win16.h"

class QWidget;

namespace platform::qt {

// The primary screen's pixels as the desktop shows them; false where the platform
// cannot read the screen (the headless platform).
bool grabScreen(PixelBuffer& out);
// Waits (a second at most) until the top-level window `top`, which the program has
// just minimised or hidden, is off the screen, so a grab shows what lies behind it.
void waitUntilOffScreen(HWND top);
// Covers the screen with a frameless window showing `picture` (screen pixels, kept
// alive by the caller until hideScreenOverlay). Mouse input on it goes to the
// window that holds the capture, in that window's client coordinates.
void showScreenOverlay(const PixelBuffer* picture);
void screenOverlayChanged(const IRect& r);
void hideScreenOverlay();
// The overlay's widget while it is shown, else nullptr.
QWidget* screenOverlayWidget();
// Calls fn once Qt's loop runs again, that is when the program waits for input.
void whenIdle(void (*fn)());

}  // namespace platform::qt
