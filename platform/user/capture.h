// capture.h - the frozen screen that a mouse capture held outside its window gets.
//
// A program that takes the mouse and then minimises its window (to let the user
// drag a rectangle anywhere) needs every mouse message, wherever the pointer is,
// and needs to draw on the screen and read it. While the capture window is
// minimised or hidden the layer covers the screen with a frozen picture of it: the
// DISPLAY context draws on that picture, a window's context reads it, and clicks
// on it go to the capture window. See capture.cpp.
#pragma once

namespace platform {

// The capture moved, or the capture window was minimised, restored, hidden or
// destroyed: freeze or thaw the screen to match.
void captureStateChanged();

}  // namespace platform
