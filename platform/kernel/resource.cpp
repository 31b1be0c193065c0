// resource.cpp - finding the program's compiled resources and its string table; see
// resource.h. Pictures (LoadIcon, LoadCursor, LoadBitmap) are GDI's, in gdi/pictures.cpp.
#include "kernel/resource.h"

#include <cctype>
#include <cstring>

namespace platform {

namespace {

// Case is folded one byte at a time, so only the lengths are left to settle after the loop: "Card"
// against "CARDS" stops at the first terminator, and '\0' against 'S' gives false.
bool sameName(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (std::toupper(static_cast<unsigned char>(*a)) != std::toupper(static_cast<unsigned char>(*b)))
      return false;
  return *a == *b;
}

// "#123" names the numbered resource 123.
bool numberInName(const char* name, uint16_t& number) {
  if (name[0] != '#' || name[1] == '\0') return false;
  unsigned long v = 0;
  for (const char* p = name + 1; *p; ++p) {
    if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
    v = v * 10 + static_cast<unsigned long>(*p - '0');
    // Checked after each digit, so v cannot overflow however long the name is. "#65535" is
    // accepted; "#65536" is refused, and findResource then compares it as an ordinary name.
    if (v > 0xFFFF) return false;
  }
  number = static_cast<uint16_t>(v);
  return true;
}

}  // namespace

const res::Entry* findResource(HINSTANCE instance, res::Type type, LPCSTR name) {
  // Instance 0 asks for the system's own resources, which are not in the table.
  if (instance == 0 || name == nullptr) return nullptr;
  const res::Table& table = platform_resource_table();
  bool byNumber = IS_INTRESOURCE(name);
  uint16_t number = byNumber ? static_cast<uint16_t>(reinterpret_cast<uintptr_t>(name)) : 0;
  if (!byNumber) byNumber = numberInName(name, number);
  for (size_t i = 0; i < table.count; ++i) {
    const res::Entry& e = table.entries[i];
    if (e.type != type) continue;
    // A null name marks a numbered entry, so the number of a named entry is ignored and sameName
    // never gets a null pointer. The first match in table order wins.
    if (byNumber ? (e.name == nullptr && e.number == number) : (e.name != nullptr && sameName(e.name, name)))
      return &e;
  }
  return nullptr;
}

}  // namespace platform

int16_t FAR PASCAL LoadString(HINSTANCE hInstance, WORD wID, LPSTR lpBuffer, int16_t nBufferMax) {
  if (lpBuffer == nullptr || nBufferMax <= 0) return 0;
  // Emptied before the instance and the id are checked, so a failed lookup leaves an empty string,
  // not old bytes.
  lpBuffer[0] = '\0';
  if (hInstance == 0) return 0;
  const platform::res::Table& table = platform_resource_table();
  for (size_t i = 0; i < table.stringCount; ++i) {
    if (table.strings[i].id != wID) continue;
    size_t n = std::strlen(table.strings[i].text);
    // One byte is kept for the terminator: with nBufferMax 5, "Printer" is stored as "Prin" and 4
    // is returned.
    if (n > static_cast<size_t>(nBufferMax - 1)) n = static_cast<size_t>(nBufferMax - 1);
    std::memcpy(lpBuffer, table.strings[i].text, n);
    lpBuffer[n] = '\0';
    return static_cast<int16_t>(n);
  }
  return 0;
}
