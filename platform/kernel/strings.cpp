// strings.cpp - the kernel's string calls: lstrlen ... lstrcmpi, AnsiUpper, AnsiLower,
// AnsiNext, and wsprintf/wvsprintf.
//
// Texts are bytes of the Windows ANSI character set; upper and lower case follow its
// Latin-1 letters (so "é" and "É" are one letter in lstrcmpi and AnsiUpper).
// wsprintf formats as the 16-bit original: %d, %u, %x take a 16-bit value (an int
// argument is cut to its low word, as the original read one word from the stack),
// %ld, %lu, %lx a 32-bit LONG, and the output stops at 1024 bytes with its NUL.
#include <cstdint>
#include <cstring>

#include "win16.h"

namespace {

constexpr int kMaxOutput = 1024;  // bytes, with the terminating NUL

unsigned char toUpper(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 32);
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 32);
  return c;
}

unsigned char toLower(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 32);
  return c;
}

// A pointer whose high bits are zero carries a single character in its low byte.
bool isCharArgument(const void* p) {
  return (reinterpret_cast<uintptr_t>(p) >> 16) == 0;
}

struct Output {
  char* buf;
  int len = 0;
  void put(char c) {
    if (len < kMaxOutput - 1) buf[len++] = c;
  }
};

void putField(Output& o, const char* text, int n, int width, bool left, char pad, const char* prefix = "") {
  int pl = static_cast<int>(std::strlen(prefix));
  int fill = width > n + pl ? width - n - pl : 0;
  if (!left && pad == ' ')
    for (int i = 0; i < fill; ++i) o.put(' ');
  for (int i = 0; i < pl; ++i) o.put(prefix[i]);
  if (!left && pad == '0')
    for (int i = 0; i < fill; ++i) o.put('0');
  for (int i = 0; i < n; ++i) o.put(text[i]);
  if (left)
    for (int i = 0; i < fill; ++i) o.put(' ');
}

}  // namespace

int16_t FAR PASCAL lstrlen(LPCSTR s) {
  return s ? static_cast<int16_t>(std::strlen(s)) : 0;
}

LPSTR FAR PASCAL lstrcpy(LPSTR d, LPCSTR s) {
  return std::strcpy(d, s ? s : "");
}

LPSTR FAR PASCAL lstrcat(LPSTR d, LPCSTR s) {
  return std::strcat(d, s ? s : "");
}

int16_t FAR PASCAL lstrcmp(LPCSTR a, LPCSTR b) {
  int r = std::strcmp(a ? a : "", b ? b : "");
  return static_cast<int16_t>(r < 0 ? -1 : r > 0 ? 1 : 0);
}

int16_t FAR PASCAL lstrcmpi(LPCSTR a, LPCSTR b) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(a ? a : "");
  const unsigned char* q = reinterpret_cast<const unsigned char*>(b ? b : "");
  for (;; ++p, ++q) {
    unsigned char x = toLower(*p), y = toLower(*q);
    if (x != y) return static_cast<int16_t>(x < y ? -1 : 1);
    if (x == 0) return 0;
  }
}

LPSTR FAR PASCAL AnsiUpper(LPSTR s) {
  if (isCharArgument(s))
    return reinterpret_cast<LPSTR>(
        static_cast<uintptr_t>(toUpper(static_cast<unsigned char>(reinterpret_cast<uintptr_t>(s)))));
  for (char* p = s; *p; ++p) *p = static_cast<char>(toUpper(static_cast<unsigned char>(*p)));
  return s;
}

LPSTR FAR PASCAL AnsiLower(LPSTR s) {
  if (isCharArgument(s))
    return reinterpret_cast<LPSTR>(
        static_cast<uintptr_t>(toLower(static_cast<unsigned char>(reinterpret_cast<uintptr_t>(s)))));
  for (char* p = s; *p; ++p) *p = static_cast<char>(toLower(static_cast<unsigned char>(*p)));
  return s;
}

LPSTR FAR PASCAL AnsiNext(LPCSTR s) {
  // One byte is one character in this character set; the end stays where it is.
  return const_cast<LPSTR>(*s ? s + 1 : s);
}

int16_t FAR PASCAL wvsprintf(LPSTR lpOutput, LPCSTR lpFormat, va_list ap) {
  Output o{lpOutput};
  for (const char* f = lpFormat; *f; ++f) {
    if (*f != '%') {
      o.put(*f);
      continue;
    }
    const char* start = f++;
    bool left = false, alt = false;
    char pad = ' ';
    for (;; ++f) {
      if (*f == '-')
        left = true;
      else if (*f == '0')
        pad = '0';
      else if (*f == '#')
        alt = true;
      else
        break;
    }
    int width = 0;
    while (*f >= '0' && *f <= '9') width = width * 10 + (*f++ - '0');
    int precision = -1;
    if (*f == '.') {
      precision = 0;
      ++f;
      while (*f >= '0' && *f <= '9') precision = precision * 10 + (*f++ - '0');
    }
    bool isLong = false;
    if (*f == 'l' || *f == 'L') isLong = true, ++f;
    if (left) pad = ' ';

    char digits[40];
    int n = 0;
    switch (*f) {
      case 'd':
      case 'i':
      case 'u':
      case 'x':
      case 'X': {
        bool sign = *f == 'd' || *f == 'i';
        int64_t v;
        if (isLong)
          v = sign ? int64_t(va_arg(ap, LONG)) : int64_t(uint32_t(va_arg(ap, LONG)));
        else
          v = sign ? int64_t(int16_t(va_arg(ap, int))) : int64_t(uint16_t(va_arg(ap, int)));
        bool negative = v < 0;
        uint64_t u = negative ? uint64_t(-v) : uint64_t(v);
        unsigned base = (*f == 'x' || *f == 'X') ? 16 : 10;
        const char* set = *f == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
        char rev[32];
        int r = 0;
        do {
          rev[r++] = set[u % base];
          u /= base;
        } while (u);
        while (r < precision && r < 30) rev[r++] = '0';
        while (r) digits[n++] = rev[--r];
        const char* prefix = negative ? "-" : (alt && base == 16) ? (*f == 'X' ? "0X" : "0x") : "";
        putField(o, digits, n, width, left, pad, prefix);
        break;
      }
      case 'c': {
        char c = static_cast<char>(va_arg(ap, int));
        putField(o, &c, 1, width, left, pad);
        break;
      }
      case 's': {
        const char* s = va_arg(ap, const char*);
        if (s == nullptr) s = "(null)";
        int len = 0;
        while (s[len] && (precision < 0 || len < precision)) ++len;
        putField(o, s, len, width, left, pad);
        break;
      }
      case '\0':
        // A lone '%' at the end: write what was there and stop.
        for (const char* p = start; *p; ++p) o.put(*p);
        --f;
        break;
      default:
        // "%%" and any character that is no conversion: the character itself.
        o.put(*f);
        break;
    }
  }
  lpOutput[o.len] = '\0';
  return static_cast<int16_t>(o.len);
}

int16_t FAR CDECL wsprintf(LPSTR lpOutput, LPCSTR lpFormat, ...) {
  va_list ap;
  va_start(ap, lpFormat);
  int16_t n = wvsprintf(lpOutput, lpFormat, ap);
  va_end(ap);
  return n;
}
