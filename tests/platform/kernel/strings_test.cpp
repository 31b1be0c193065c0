// strings_test.cpp - wsprintf and the kernel's string calls.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "win16.h"

// Checks the text formatting, copying, comparing and case-changing calls against fixed expected
// results. In this first test every row formats into the one shared buf, and the comma expression
// then hands buf to got, which copies it before the next row overwrites it. That works because a
// braced list is evaluated from left to right. The comparison loop therefore runs on saved copies,
// after all the formatting is done. The later tests work on local buffers and look at return
// values and untouched bytes as well as at the text.
TEST(Wsprintf, FormatsTheClassicConversions) {
  char buf[1100];
  // Plain %d and %u use 16 bits: 40000 becomes 40000 - 65536 = -25536, and -1 prints as 65535. The
  // l forms take 32 bits, hence the LONG and DWORD casts; the mixed row shows that a long in the
  // middle does not shift the arguments after it.
  struct Case {
    const char* name;
    std::string got;
    const char* want;
  } cases[] = {
      {"int", (wsprintf(buf, "%d", -42), buf), "-42"},
      {"i", (wsprintf(buf, "%i|%5d|%-5d|", 7, 42, 42), buf), "7|   42|42   |"},
      {"zero pad", (wsprintf(buf, "%05d %03u", -42, 7), buf), "-0042 007"},
      {"minus beats zero", (wsprintf(buf, "%-05d|", 3), buf), "3    |"},
      {"16-bit int", (wsprintf(buf, "%d %u", 40000, -1), buf), "-25536 65535"},
      {"short promotes", (wsprintf(buf, "%d", static_cast<int16_t>(-5)), buf), "-5"},
      {"hex", (wsprintf(buf, "%x %X %04x", 0xBEEF, 0xBEEF, 0xA), buf), "beef BEEF 000a"},
      {"alternate hex", (wsprintf(buf, "%#x", 255), buf), "0xff"},
      {"long", (wsprintf(buf, "%ld %li", static_cast<LONG>(-100000), static_cast<LONG>(70000)), buf),
       "-100000 70000"},
      {"long unsigned",
       (wsprintf(buf, "%lu %lx %lX", static_cast<DWORD>(4000000000u), static_cast<DWORD>(0x12345678),
                 static_cast<DWORD>(0xABCDEF)),
        buf),
       "4000000000 12345678 ABCDEF"},
      {"char", (wsprintf(buf, "[%c%3c]", 'A', 'b'), buf), "[A  b]"},
      {"string", (wsprintf(buf, "%s|%8s|%-8s|", "abc", "abc", "abc"), buf), "abc|     abc|abc     |"},
      {"precision", (wsprintf(buf, "%.2s|%5.1s|", "abc", "xyz"), buf), "ab|    x|"},
      {"null string", (wsprintf(buf, "%s", static_cast<const char*>(nullptr)), buf), "(null)"},
      {"percent", (wsprintf(buf, "100%% %q"), buf), "100% q"},
      {"trailing percent", (wsprintf(buf, "x%"), buf), "x%"},
      {"mixed widths", (wsprintf(buf, "%s %d %ld %d", "a", 1, static_cast<LONG>(2), 3), buf), "a 1 2 3"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << "case " << c.name;
}

// The limit of 1024 bytes includes the NUL. From 2000 characters 1023 are kept, the NUL lands at
// index 1023, and index 1024 must still hold the filler.
TEST(Wsprintf, ReturnsTheLengthAndStopsAt1024Bytes) {
  char buf[1100];
  EXPECT_EQ(wsprintf(buf, "%s.drv", "PDF"), 7);
  EXPECT_STREQ(buf, "PDF.drv");

  std::string big(2000, 'z');
  std::memset(buf, 'x', sizeof buf);
  EXPECT_EQ(wsprintf(buf, "%s", big.c_str()), 1023);
  EXPECT_EQ(std::strlen(buf), 1023u);
  EXPECT_EQ(buf[1024], 'x');
}

TEST(KernelStrings, CopyConcatenateCompare) {
  char buf[32];
  EXPECT_EQ(lstrcpy(buf, "Card"), buf);
  // Appends to what lstrcpy left in buf, so these calls depend on their order: "Card" plus " file"
  // gives the 9 characters measured below.
  EXPECT_EQ(lstrcat(buf, " file"), buf);
  EXPECT_STREQ(buf, "Card file");
  EXPECT_EQ(lstrlen(buf), 9);
  EXPECT_EQ(lstrlen(nullptr), 0);

  EXPECT_EQ(lstrcmp("PDF", "PDF"), 0);
  // Only the sign of the result is promised here, not its size. Capitals come first when case
  // counts: 'P' is 0x50 and 'p' is 0x70.
  EXPECT_LT(lstrcmp("PDF", "pdf"), 0);
  EXPECT_GT(lstrcmp("abd", "abc"), 0);
  EXPECT_LT(lstrcmp("ab", "abc"), 0);
  EXPECT_EQ(lstrcmpi("PDF Printer", "pdf printer"), 0);
  EXPECT_EQ(lstrcmpi("\xC9t\xE9", "\xE9T\xC9"), 0);  // É and é are one letter
  // Compared as raw bytes, 'a' (0x61) would come after 'B' (0x42); the order is right only if case
  // is folded first.
  EXPECT_LT(lstrcmpi("apple", "Banana"), 0);
}

TEST(KernelStrings, AnsiCaseAndNext) {
  // An array rather than a pointer to a literal, because both calls change the text in place.
  char s[] = "Vellumat \xE9t\xE9 1.vmd";
  EXPECT_EQ(AnsiUpper(s), s);
  EXPECT_STREQ(s, "VELLUMAT \xC9T\xC9 1.VMD");
  AnsiLower(s);
  EXPECT_STREQ(s, "vellumat \xE9t\xE9 1.vmd");
  // A "pointer" with a zero high word is one character.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(AnsiUpper(reinterpret_cast<LPSTR>(uintptr_t('q')))), uintptr_t('Q'));
  EXPECT_EQ(reinterpret_cast<uintptr_t>(AnsiLower(reinterpret_cast<LPSTR>(uintptr_t('Q')))), uintptr_t('q'));

  const char* t = "ab";
  EXPECT_EQ(AnsiNext(t), t + 1);
  EXPECT_EQ(AnsiNext(t + 2), t + 2);  // stays on the end
}
