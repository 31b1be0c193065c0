// print.h - Qt-side helpers the printer drivers use: the real QFont behind a GDI
// font request and the glyphs a string is drawn in (defined in qt/text.cpp beside
// the font matching they share), and the nearest installed family of a face name
// (qt/print_fonts.cpp).
#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QPointF>
#include <QRawFont>
#include <QString>

#include "qt/desktop.h"

namespace platform::qt {

// The QFont GDI measures and rasterises for this request, for drawing the same
// text on a paged device.
QFont fontFor(const FontRequest& request);
// The same font as a glyph source for drawing glyph runs on a paged device.
QRawFont rawFontFor(const FontRequest& request);

// A string as every device draws it: the glyph of each character from the face's
// own character map, one after another at its advance, with no ligature, no
// kerning and no other face standing in. Pages draw these glyphs and the screen
// rasterises and measures the same ones, so a line takes on the screen the room it
// takes on paper, and is drawn as wide as GetTextExtent says.
struct PlainGlyphs {
  QList<quint32> glyphs;
  QList<QPointF> positions;  // of each glyph's origin, from the string's
  qreal width = 0;           // the advances added up
};
PlainGlyphs plainGlyphs(const QRawFont& raw, const QString& text);
// Those glyphs as a run of raw's, underlined and struck out as font is.
QGlyphRun glyphRunOf(const QRawFont& raw, const PlainGlyphs& glyphs, const QFont& font);

// The installed family a face name stands for (qt/print_fonts.cpp): the name when
// a family of that name is installed, else the first installed family of
// fontconfig's substitutes for it (Helvetica gives Nimbus Sans where the URW fonts
// are), else the fallback.
QString nearestFamily(const QString& name, const QString& fallback);
// The family of a name Qt gives with its foundry: "C059 [urw]" is "C059".
QString familyOf(const QString& qtName);

}  // namespace platform::qt
