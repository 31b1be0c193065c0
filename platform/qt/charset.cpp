// charset.cpp - the programs' 8-bit character set and Qt's Unicode.
//
// The programs keep text in Windows-1252: ASCII, the Latin-1 letters and signs at
// 0xA0-0xFF, and in 0x80-0x9F the euro sign, typographic quotes, dashes and a few
// letters (Œ, š, Ÿ ...). Every text that crosses between the programs and Qt
// (typed characters, control texts, titles, menus, list rows, drawn and printed
// text) goes through these two functions, so a character reads back as itself.
// One code the set leaves unused stands in for a character it has not got: it
// shows as the replacement mark and reads back as itself.
//
// File names cross here too, between the programs' characters and the locale's
// encoding of names on disk (UTF-8 on every current system), as QFile spells them.
#include <QFile>
#include <QList>
#include <QString>
#include <QStringDecoder>
#include <string>

#include "qt/desktop.h"
#include "qt/frames.h"

namespace platform::qt {

namespace {

// Unicode of 0x80..0x9F; 0 where Windows-1252 leaves the code unused.
const char16_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

constexpr char16_t kReplacementMark = 0xFFFD;

bool isAscii(const std::string& s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

}  // namespace

QString fromProgramText(const char* s, size_t n) {
  QString out;
  out.reserve(static_cast<qsizetype>(n));
  for (size_t i = 0; i < n; ++i) {
    auto c = static_cast<unsigned char>(s[i]);
    char16_t u = (c >= 0x80 && c < 0xA0 && kHigh[c - 0x80] != 0) ? kHigh[c - 0x80] : char16_t(c);
    if (s[i] == kSubstituteChar) u = kReplacementMark;
    out.append(QChar(u));
  }
  return out;
}

QString fromProgramText(const std::string& s) {
  return fromProgramText(s.data(), s.size());
}

int programCharOf(char32_t u) {
  if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return static_cast<int>(u);
  for (int i = 0; i < 32; ++i)
    if (kHigh[i] != 0 && kHigh[i] == u) return 0x80 + i;
  return -1;
}

std::string toProgramText(const QString& s) {
  std::string out;
  for (char32_t u : s.toUcs4()) {
    int c = programCharOf(u);
    if (u == kReplacementMark)
      out += kSubstituteChar;
    else
      out += static_cast<char>(c < 0 ? '?' : c);
  }
  return out;
}

std::string systemFileName(const std::string& programName) {
  if (isAscii(programName)) return programName;
  return QFile::encodeName(fromProgramText(programName)).toStdString();
}

// A name is shown as composed characters, so a name written in decomposed form
// (a letter and its accent apart) still reads as its letters.
std::string programFileName(const std::string& systemName) {
  if (isAscii(systemName)) return systemName;
  QStringDecoder decode(QStringDecoder::System, QStringDecoder::Flag::Stateless);
  QString name = decode(QByteArrayView(systemName.data(), static_cast<qsizetype>(systemName.size())));
  if (decode.hasError()) return systemName;
  std::string out;
  for (char32_t u : name.normalized(QString::NormalizationForm_C).toUcs4()) {
    int c = programCharOf(u);
    out += c < 0 ? kSubstituteChar : static_cast<char>(c);
  }
  return out;
}

}  // namespace platform::qt
