// inject.h - input from the bottom of the layer, for the test harness.
//
// Each call hands Qt the input a real key or click would bring, at the entry a
// platform plugin uses, so Qt delivers it where it would deliver real input (the
// open popup menu, the widget with the keyboard focus, the widget under the
// pointer) and it takes the same road through the layer as real input.
#pragma once

#include <cstdint>

namespace platform::qt {

enum InjectModifier : unsigned { kShift = 1, kControl = 2, kAlt = 4 };

// A key press or release by virtual-key code; the character it types (if any) comes
// with it as Qt's event text, as from a real keyboard.
void injectKey(int vk, bool down, unsigned modifiers);
// A key press and release that types this character, as a keyboard layout makes
// it; the key has no place on a US keyboard.
void injectCharacter(char32_t c);

// Mouse input in the client coordinates of hwnd (which may lie outside it).
enum class MouseAction { Move, Down, Up };
void injectMouse(uint16_t hwnd, MouseAction action, int button /*1 left, 2 right*/, int x, int y,
                 unsigned modifiers);

// A click on the title at this position of a window's menu bar (0 is the first).
void injectMenuBarClick(uint16_t hwnd, int position);

// The close box of a top-level window.
void injectClose(uint16_t hwnd);

// The window manager moves a top-level window's frame so that its client area's
// top-left corner comes to (x, y); the move reaches the layer as the platform's
// report of the new geometry, as a real one does.
void injectFrameMove(uint16_t hwnd, int x, int y);

// Runs Qt's pending events without waiting.
void processPendingEvents();

}  // namespace platform::qt
