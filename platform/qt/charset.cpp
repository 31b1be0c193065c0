// charset.cpp - the programs' 8-bit character set and Qt's Unicode.
//
// The programs keep text in Windows-1252: ASCII, the Latin-1 letters and signs at
// 0xA0-0xFF, and in 0x80-0x9F the euro sign, typographic quotes, dashes and a few
// letters (Œ, š, Ÿ ...). Every text that crosses between the programs and Qt
// (typed characters, control texts, titles, menus, list rows, drawn and printed
// text) goes through these two functions, so a character reads back as itself.
#include <QList>
#include <QString>
#include <string>

#include "qt/frames.h"

namespace platform::qt {

namespace {

// Unicode of 0x80..0x9F; 0 where Windows-1252 leaves the code unused.
const char16_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

}  // namespace

QString fromProgramText(const char* s, size_t n) {
  QString out;
  out.reserve(static_cast<qsizetype>(n));
  for (size_t i = 0; i < n; ++i) {
    auto c = static_cast<unsigned char>(s[i]);
    char16_t u = (c >= 0x80 && c < 0xA0 && kHigh[c - 0x80] != 0) ? kHigh[c - 0x80] : char16_t(c);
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
    out += static_cast<char>(c < 0 ? '?' : c);
  }
  return out;
}

}  // namespace platform::qt
