// clipboard.h - the system clipboard as USER's clipboard (user/clipboard.cpp) sees it.
//
// Implemented on QClipboard in qt/clipboard.cpp. Pictures travel as PixelBuffers;
// the Qt side offers them to other programs in Qt's usual image formats
// (image/png among them) and reads whatever image another program offers.
#pragma once

#include <cstdint>

#include "gdi/pixels.h"

namespace platform::qt {

// The largest side of a picture the clipboard hands out: BITMAP records have
// 16-bit sizes.
constexpr int kMaxImageSide = 32767;

// Replaces the clipboard's content with this picture (1 or 32 bits a pixel).
void clipboardPutImage(const PixelBuffer& pixels);
// Replaces the clipboard's content with nothing at all, also when another program
// owned it.
void clipboardPutNothing();
// The content is still what this process put there last.
bool clipboardOurs();
// A number that changes whenever the content changes, whoever changed it.
uint32_t clipboardGeneration();
bool clipboardHasImage();
bool clipboardHasText();
// The clipboard's picture at 32 bits a pixel; false when it holds none, and when
// its picture is too large to hold (a side over kMaxImageSide, or more than Qt's
// image allocation limit lets it decode), which is found before any pixel of it
// is copied.
bool clipboardImage(PixelBuffer& out);

// At the end of the program: a picture this process owns on the clipboard is
// handed to a holder process that offers it on (qt/clipboard_holder.cpp).
void keepClipboardAfterExit();
// This process was started as such a holder; runClipboardHolder() is all it does.
bool isClipboardHolder();
int runClipboardHolder();

}  // namespace platform::qt
