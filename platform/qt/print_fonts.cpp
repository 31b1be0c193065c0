// print_fonts.cpp - the Qt side of font enumeration (gdi/printer.h): the faces
// installed on the machine as fontconfig reports them through QFontDatabase, and
// the machine's general sans-serif family that printers use as their default font.
#include <QFontDatabase>
#include <QStringList>

#include "gdi/printer.h"

namespace platform::gdi {

const std::vector<InstalledFace>& installedFaces() {
  // The database is read once; fonts installed while a program runs appear at its
  // next start, as they did on the original system.
  static const std::vector<InstalledFace> faces = [] {
    std::vector<InstalledFace> out;
    for (const QString& family : QFontDatabase::families()) {
      if (QFontDatabase::isPrivateFamily(family)) continue;
      QByteArray latin = family.toLatin1();
      if (latin.size() >= LF_FACESIZE) continue;  // a name that does not fit a LOGFONT cannot be asked for
      InstalledFace f;
      f.family = latin.toStdString();
      if (!QFontDatabase::isSmoothlyScalable(family) && !QFontDatabase::isBitmapScalable(family)) {
        for (int points : QFontDatabase::pointSizes(family)) f.pixelSizes.push_back(points);
      }
      out.push_back(std::move(f));
    }
    return out;
  }();
  return faces;
}

std::string generalFontFamily() {
  return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family().toStdString();
}

}  // namespace platform::gdi
