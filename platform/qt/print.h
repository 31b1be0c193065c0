// print.h - Qt-side helpers the printer drivers use: the real QFont behind a GDI
// font request (defined in qt/text.cpp beside the font matching it shares), and
// the watch on win.ini (qt/inifile_watch.cpp).
#pragma once

#include <QFont>

#include "gdi/glyphs.h"

namespace platform::qt {

// The QFont GDI measures and rasterises for this request, for drawing the same
// text on a paged device.
QFont fontFor(const FontRequest& request);

// Watches win.ini from now on: when the file changes on disk every top-level
// window gets WM_WININICHANGE. Safe to call more than once.
void watchProfile();

}  // namespace platform::qt
