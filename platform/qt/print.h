// print.h - Qt-side helpers the printer drivers use: the real QFont behind a GDI
// font request (defined in qt/text.cpp beside the font matching it shares) and the
// nearest installed family of a face name (qt/print_fonts.cpp).
#pragma once

#include <QFont>
#include <QRawFont>
#include <QString>

#include "qt/desktop.h"

namespace platform::qt {

// The QFont GDI measures and rasterises for this request, for drawing the same
// text on a paged device.
QFont fontFor(const FontRequest& request);
// The same font as a glyph source for drawing glyph runs on a paged device.
QRawFont rawFontFor(const FontRequest& request);

// The installed family a face name stands for (qt/print_fonts.cpp): the name when
// a family of that name is installed, else the first installed family of
// fontconfig's substitutes for it (Helvetica gives Nimbus Sans where the URW fonts
// are), else the fallback.
QString nearestFamily(const QString& name, const QString& fallback);
// The family of a name Qt gives with its foundry: "C059 [urw]" is "C059".
QString familyOf(const QString& qtName);

}  // namespace platform::qt
