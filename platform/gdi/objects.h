// objects.h - the GDI object table as the rest of the layer sees it.
//
// Bitmaps, icons and cursors made from resources (kernel/resource.cpp), the icons
// that STATIC controls and minimised windows show, and the clipboard's bitmaps all
// go through these calls, so every object is counted in one place.
#pragma once

#include <cstdint>

#include "gdi/pixels.h"

namespace platform::gdi {

// A new bitmap object holding these pixels (1 or 32 bits a pixel); counted as a
// GDI object until DeleteObject.
uint16_t createBitmapObject(PixelBuffer pixels);
// The pixels of a bitmap, or nullptr when h is not a bitmap.
PixelBuffer* bitmapPixels(uint16_t h);

// An icon: 32-bit colour pixels and a 1-bit mask of the same size (a set bit is
// transparent). Icons from resources live until the program ends.
uint16_t createIconObject(PixelBuffer color, PixelBuffer mask);
const PixelBuffer* iconColor(uint16_t h);
const PixelBuffer* iconMask(uint16_t h);

// A cursor: either one of the system shapes (the IDC_ number, 32512 ...) or a
// picture with its hot spot.
uint16_t createCursorObject(int systemShape, PixelBuffer picture, PixelBuffer mask, int hotX, int hotY);
int cursorSystemShape(uint16_t h);  // 0 for a cursor of the program's own, -1 when h is no cursor

// The layer's system colours (COLOR_SCROLLBAR 0 ... COLOR_BTNTEXT 18) as COLORREF
// values; 0 for an index outside the table.
uint32_t systemColor(int index);

// How often DeleteObject was asked to delete an object that a DC still had
// selected; such calls fail and delete nothing.
int deleteSelectedAttempts();

// The most bytes a bitmap made by CreateBitmap, CreateBitmapIndirect or
// CreateCompatibleBitmap may take; larger ones are refused as by a device out of
// memory. Tests lower it to see what a program does then; a negative value puts the
// layer's own limit back.
void setBitmapByteLimit(long long bytes);

// While set, CreateFont and CreateFontIndirect make no font, as a device out of
// resources would; tests use it to see what a program does then.
void setFontsRefused(bool refused);

}  // namespace platform::gdi
