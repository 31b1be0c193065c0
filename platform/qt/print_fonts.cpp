// print_fonts.cpp - the Qt side of font enumeration (backend/backend.h): the faces
// installed on the machine as fontconfig reports them through QFontDatabase, and
// the machine's general sans-serif family that printers use as their default font.
//
// Qt names a family that more than one foundry ships once for each foundry
// ("C059 [urw]", "C059 [UKWN]"). A face is the family: listed once by its own name,
// with the styles of all its foundries, so a card names a family that any machine
// with that family can give it. Listing the faces reads fontconfig's cache, never a
// font file: a program starts without loading the faces its card does not use.
// Start reading at installedFaces.
#include <fontconfig/fontconfig.h>

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>
#include <algorithm>
#include <map>
#include <set>

#include "qt/desktop.h"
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
  QString name;         // the family alone
  QStringList qtNames;  // the name with each foundry, or the name alone
  bool upright = false;
  bool fixedSizes = false;
};

// The names fontconfig gives its fonts, every name of each: a name Qt lists that
// no font carries only stands for another family ("Sans Serif", "Monospace").
// Read from fontconfig's cache; no font file is opened.
const std::set<QString>& namesOfFonts() {
  static const std::set<QString> names = [] {
    std::set<QString> out;
    FcPattern* all = FcPatternCreate();
    FcObjectSet* what = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* set = FcFontList(nullptr, all, what);
    for (int i = 0; set != nullptr && i < set->nfont; i++) {
      FcChar8* family = nullptr;
      for (int k = 0; FcPatternGetString(set->fonts[i], FC_FAMILY, k, &family) == FcResultMatch; k++)
        out.insert(QString::fromUtf8(reinterpret_cast<const char*>(family)));
    }
    if (set != nullptr) FcFontSetDestroy(set);
    FcObjectSetDestroy(what);
    FcPatternDestroy(all);
    return out;
  }();
  return names;
}

// Every family of the font database once, foundries together, in the database's
// order. The database is read once; fonts installed while a program runs appear
// at its next start, as they did on the original system.
const std::vector<Family>& families() {
  static const std::vector<Family> all = [] {
    std::vector<Family> out;
    std::map<QString, size_t> at;
    for (const QString& qtName : QFontDatabase::families()) {
      if (QFontDatabase::isPrivateFamily(qtName)) continue;
      QString name = familyOf(qtName);
      auto [it, added] = at.try_emplace(name, out.size());
      if (added) out.push_back(Family{name, {}, false, false});
      Family& f = out[it->second];
      f.qtNames << qtName;
      for (const QString& style : QFontDatabase::styles(qtName))
        if (!QFontDatabase::italic(qtName, style)) f.upright = true;
      if (!QFontDatabase::isSmoothlyScalable(qtName) && !QFontDatabase::isBitmapScalable(qtName))
        f.fixedSizes = true;
    }
    return out;
  }();
  return all;
}

// The printer's face a family makes, or false when it can make none. A family
// with only an italic style (a script face) is a face too: every line in it
// prints in that style.
bool faceOf(const Family& f, InstalledFace& face) {
  QByteArray latin = f.name.toLatin1();
  if (latin.size() >= LF_FACESIZE) return false;  // a name that does not fit a LOGFONT cannot be asked for
  if (namesOfFonts().count(f.name) == 0) return false;
  face.family = latin.toStdString();
  face.pixelSizes.clear();
  face.italicOnly = !f.upright;
  if (f.fixedSizes) {
    for (int points : QFontDatabase::pointSizes(f.qtNames.front())) face.pixelSizes.push_back(points);
  }
  return true;
}

}  // namespace

const std::vector<InstalledFace>& installedFaces() {
  static const std::vector<InstalledFace> faces = [] {
    std::vector<InstalledFace> out;
    InstalledFace face;
    for (const Family& f : families())
      if (faceOf(f, face)) out.push_back(face);
    // The order a printer lists them in: by name, as fontconfig's own listing.
    std::stable_sort(out.begin(), out.end(), [](const InstalledFace& a, const InstalledFace& b) {
      return QString::compare(QString::fromLatin1(a.family.c_str()), QString::fromLatin1(b.family.c_str()),
                              Qt::CaseInsensitive) < 0;
    });
    return out;
  }();
  return faces;
}

// One face by its exact name, without describing all the others: what start-up
// and a card's lines ask for.
bool installedFace(const std::string& family, InstalledFace& face) {
  QString name = QString::fromLatin1(family.c_str());
  for (const Family& f : families())
    if (f.name == name) return faceOf(f, face);
  return false;
}

// The family the general font really is, not the alias it may be named by, so that
// the printer's default font is one of the faces it lists.
std::string generalFontFamily() {
  static const std::string family =
      familyOf(QFontInfo(QFontDatabase::systemFont(QFontDatabase::GeneralFont)).family()).toStdString();
  return family;
}

QString nearestFamily(const QString& name, const QString& fallback) {
  static auto& found = *new std::map<QString, QString>;  // never destroyed, as text.cpp's tables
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
