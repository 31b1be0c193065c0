// resource_test.cpp - looking up resources by name and number, and LoadString.
#include "kernel/resource.h"

#include <gtest/gtest.h>

#include <cstring>

#include "win16.h"

using platform::res::Type;

namespace {
// Handle passed wherever a lookup should reach the program's own resources; the last check of the
// first test passes 0 instead and must not find "About".
constexpr HINSTANCE kProgram = 1;
}

// Names and numbers travel through the same LPCSTR parameter, so the rows mix real strings with
// MAKEINTRESOURCE values. A name must match in full but in either case, and "#9" has to be read as
// the number 9.
TEST(FindResource, ByNameNumberAndHashNumber) {
  struct Case {
    const char* name;
    Type type;
    LPCSTR lookup;
    bool found;
  } cases[] = {
      {"exact case", Type::Dialog, "About", true},
      {"other case", Type::Dialog, "aBOUT", true},
      {"longer name", Type::Dialog, "AboutX", false},
      {"shorter name", Type::Dialog, "Abou", false},
      {"wrong type", Type::Menu, "About", false},
      {"number", Type::Dialog, MAKEINTRESOURCE(9), true},
      {"#number", Type::Dialog, "#9", true},
      {"other number", Type::Dialog, MAKEINTRESOURCE(8), false},
      {"# and no digits", Type::Dialog, "#", false},
      {"numbered bitmap", Type::Bitmap, "#7", true},
      {"number of a named one", Type::Bitmap, "#0", false},
  };
  for (const Case& c : cases) {
    const platform::res::Entry* e = platform::findResource(kProgram, c.type, c.lookup);
    EXPECT_EQ(e != nullptr, c.found) << "case " << c.name;
    // A failed lookup gives null, so the type can be compared only when an entry came back.
    if (e) {
      EXPECT_EQ(e->type, c.type) << "case " << c.name;
    }
  }
  // Comparing pointers shows that both spellings reach the very same entry, not just two that look
  // alike.
  EXPECT_EQ(platform::findResource(kProgram, Type::Dialog, "#9"),
            platform::findResource(kProgram, Type::Dialog, MAKEINTRESOURCE(9)));
  // Instance 0 is the system, which has none of the program's resources.
  EXPECT_EQ(platform::findResource(0, Type::Dialog, "About"), nullptr);
}

// The size counts the terminating NUL, the result does not. The first text has 30 characters: size
// 31 holds it whole, while size 30 keeps 29 of them and returns 29.
TEST(LoadString, CopiesAndTruncatesToTheBuffer) {
  struct Case {
    const char* name;
    WORD id;
    int16_t size;
    const char* text;
    int16_t result;
  } cases[] = {
      {"fits", 1, 128, "Error registering window class", 30},
      {"exactly fits", 1, 31, "Error registering window class", 30},
      {"one short", 1, 30, "Error registering window clas", 29},
      {"room for the NUL only", 1, 1, "", 0},
      {"escape kept", 3, 20, "Tab\there", 8},
      {"empty string", 0x10, 20, "", 0},
      {"missing id", 999, 20, "", 0},
  };
  for (const Case& c : cases) {
    char buf[200];
    // With every byte set to 'x', a write at buf[c.size], the first byte outside the allowed size,
    // becomes visible.
    std::memset(buf, 'x', sizeof buf);
    EXPECT_EQ(LoadString(kProgram, c.id, buf, c.size), c.result) << "case " << c.name;
    EXPECT_STREQ(buf, c.text) << "case " << c.name;
    EXPECT_EQ(buf[c.size], 'x') << "case " << c.name << ": wrote past the buffer";
  }
  // Size 0 leaves no room even for a NUL, so the old text has to survive.
  char buf[4] = "abc";
  EXPECT_EQ(LoadString(kProgram, 1, buf, 0), 0);
  EXPECT_STREQ(buf, "abc");
}
