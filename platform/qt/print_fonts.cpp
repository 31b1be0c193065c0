// print_fonts.cpp - the Qt side of font enumeration (backend/backend.h): the faces
// installed on the machine as fontconfig reports them through QFontDatabase, and
// the machine's general sans-serif family that printers use as their default font.
//
// Qt names a family that more than one foundry ships once for each foundry
// ("C059 [urw]", "C059 [UKWN]"). A face is the family: listed once by its own name,
// with the styles of all its foundries, so a card names a family that any machine
// with that family can give it. Start reading at installedFaces.
#include <fontconfig/fontconfig.h>

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>
#include <algorithm>
#include <map>

#include "backend/backend.h"
#include "qt/print.h"

namespace platform::qt {

QString familyOf(const QString& qtName) {
  if (!qtName.endsWith(']')) return qtName;
  qsizetype open = qtName.lastIndexOf(" [");
  return open > 0 ? qtName.left(open) : qtName;
}

namespace {

// What the families Qt lists under one name offer.
struct Family {
  QStringList qtNames;  // the name with each foundry, or the name alone
  bool upright = false;
  bool fixedSizes = false;
};

}  // namespace

const std::vector<InstalledFace>& installedFaces() {
  // The database is read once; fonts installed while a program runs appear at its
  // next start, as they did on the original system.
  static const std::vector<InstalledFace> faces = [] {
    std::map<QString, Family> byName;
    std::vector<QString> order;
    for (const QString& qtName : QFontDatabase::families()) {
      if (QFontDatabase::isPrivateFamily(qtName)) continue;
      QString name = familyOf(qtName);
      auto [it, added] = byName.try_emplace(name);
      if (added) order.push_back(name);
      Family& f = it->second;
      f.qtNames << qtName;
      for (const QString& style : QFontDatabase::styles(qtName))
        if (!QFontDatabase::italic(qtName, style)) f.upright = true;
      if (!QFontDatabase::isSmoothlyScalable(qtName) && !QFontDatabase::isBitmapScalable(qtName))
        f.fixedSizes = true;
    }
    std::vector<InstalledFace> out;
    for (const QString& name : order) {
      const Family& f = byName[name];
      QByteArray latin = name.toLatin1();
      if (latin.size() >= LF_FACESIZE) continue;  // a name that does not fit a LOGFONT cannot be asked for
      // A family without an upright style would print a plain line in italic.
      if (!f.upright) continue;
      // Names that only stand for another family ("Sans Serif", "Monospace") are
      // left out: asked for, they give that family, which is listed itself.
      if (familyOf(QFontInfo(QFont(name)).family()) != name) continue;
      InstalledFace face;
      face.family = latin.toStdString();
      if (f.fixedSizes) {
        for (int points : QFontDatabase::pointSizes(f.qtNames.front())) face.pixelSizes.push_back(points);
      }
      out.push_back(std::move(face));
    }
    // The order a printer lists them in: by name, as fontconfig's own listing.
    std::stable_sort(out.begin(), out.end(), [](const InstalledFace& a, const InstalledFace& b) {
      return QString::compare(QString::fromLatin1(a.family.c_str()), QString::fromLatin1(b.family.c_str()),
                              Qt::CaseInsensitive) < 0;
    });
    return out;
  }();
  return faces;
}

// The family the general font really is, not the alias it may be named by, so that
// the printer's default font is one of the faces it lists.
std::string generalFontFamily() {
  static const std::string family =
      familyOf(QFontInfo(QFontDatabase::systemFont(QFontDatabase::GeneralFont)).family()).toStdString();
  return family;
}

QString nearestFamily(const QString& name, const QString& fallback) {
  static std::map<QString, QString> found;
  auto it = found.find(name);
  if (it != found.end()) return it->second.isEmpty() ? fallback : it->second;
  QString answer;
  if (QFontDatabase::hasFamily(name)) {
    answer = name;
  } else {
    // fontconfig's own substitution rules (aliases, metric-compatible families,
    // the generic family of a known name), in their order of preference.
    FcPattern* pattern = FcPatternCreate();
    QByteArray utf8 = name.toUtf8();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(utf8.constData()));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcChar8* family = nullptr;
    for (int i = 0; FcPatternGetString(pattern, FC_FAMILY, i, &family) == FcResultMatch; i++) {
      QString candidate = QString::fromUtf8(reinterpret_cast<const char*>(family));
      if (candidate != name && QFontDatabase::hasFamily(candidate)) {
        answer = candidate;
        break;
      }
    }
    FcPatternDestroy(pattern);
  }
  found[name] = answer;
  return answer.isEmpty() ? fallback : answer;
}

}  // namespace platform::qt
