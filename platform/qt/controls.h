// controls.h - the Qt widgets behind the built-in controls, as USER drives them.
//
// USER (user/button.cpp, user/static.cpp, user/edit.cpp) owns each control's state
// and window procedure; these calls make and update the widget that shows it
// (qt/controls.cpp). Every widget is attached with attachControlWidget, so its
// input comes through the program's queue. Texts are the program's 8-bit strings.
#pragma once

#include <cstdint>
#include <string>

#include "win16.h"

namespace platform::qt {

// --- buttons ------------------------------------------------------------------
enum class ButtonLook { Push, Check, Radio, Group };
void createButtonWidget(HWND hwnd, ButtonLook look, const std::string& text);
void setButtonText(HWND hwnd, const std::string& text);
void setButtonChecked(HWND hwnd, bool checked);
void setButtonDefault(HWND hwnd, bool isDefault);
void setButtonPressed(HWND hwnd, bool pressed);

// --- statics ------------------------------------------------------------------
enum class TextAlign { Left, Center, Right };
void createStaticText(HWND hwnd, const std::string& text, TextAlign align, bool wrap, bool prefix);
void setStaticText(HWND hwnd, const std::string& text);
// An icon of the GDI object table (colour pixels and mask), shown at the top left.
void createStaticIcon(HWND hwnd, uint16_t hIcon);
// One of the message box icons: MB_ICONHAND, MB_ICONQUESTION, MB_ICONEXCLAMATION,
// MB_ICONASTERISK.
void createStaticSystemIcon(HWND hwnd, WORD mbIcon);

// --- edits --------------------------------------------------------------------
void createEditWidget(HWND hwnd, const std::string& text, TextAlign align, bool password);
std::string editText(HWND hwnd);
void setEditText(HWND hwnd, const std::string& text);  // caret to the end, nothing selected
void editSelection(HWND hwnd, int& start, int& end);
void setEditSelection(HWND hwnd, int start, int end);
void setEditLimit(HWND hwnd, int maxChars);

// --- all controls ----------------------------------------------------------------
// The widget takes Qt's keyboard focus, so keys typed go to this control.
void focusControlWidget(HWND hwnd);
// The widget goes away with its window.
void destroyControlWidget(HWND hwnd);

// --- message boxes ------------------------------------------------------------------
// The size in pixels the text of a message box takes in the system font when its
// lines are wrapped at maxWidth.
void measureText(const std::string& text, int maxWidth, int& width, int& height);
// The screen's available size in pixels.
void screenSize(int& width, int& height);
// The desktop's own beep.
void beep();

}  // namespace platform::qt
