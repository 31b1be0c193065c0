// pictures.cpp - LoadIcon, LoadCursor and LoadBitmap: the XPM pictures of the
// program's resources made into GDI objects, and the system's own icons and cursors.
//
// A bitmap whose colours are only black and white becomes a monochrome bitmap (1 bit
// a pixel, as a card's picture is); any other becomes a 32-bit colour bitmap. Every
// LoadBitmap makes a new object the caller deletes. Icons and cursors are shared:
// loading the same one again gives the same handle. An icon's mask has a set bit
// where the XPM colour is None, and its colour pixels are black there. Start with
// LoadBitmap at the end; the built-in pictures are drawn by systemIcon().
#include <map>
#include <string_view>
#include <vector>

#include "gdi/objects.h"
#include "gdi/xpm.h"
#include "kernel/resource.h"
#include "kernel/session.h"
#include "win16.h"

namespace platform {

namespace {

constexpr int kSystemIconSize = 32;
constexpr uint32_t kTransparent = 0xFFFFFF;  // a set mask bit

std::map<const res::Entry*, HICON> programIcons;
std::map<int, HICON> systemIcons;
std::map<const res::Entry*, HCURSOR> programCursors;
std::map<int, HCURSOR> systemCursors;

const res::Picture& picture(const res::Entry& e) {
  return *static_cast<const res::Picture*>(e.data);
}

bool decode(const res::Entry& e, xpm::Picture& img) {
  const res::Picture& pic = picture(e);
  std::vector<std::string_view> strings(pic.xpm, pic.xpm + pic.lineCount);
  if (xpm::read(strings, img)) return true;
  // The resource compiler checked the picture, so this is a table built by hand.
  trace("resource picture %s cannot be read", e.name ? e.name : "(numbered)");
  return false;
}

// Colour pixels (black where transparent) and the mask (set where transparent).
void colorAndMask(const xpm::Picture& img, PixelBuffer& color, PixelBuffer& mask) {
  color.reset(img.width, img.height, 32);
  mask.reset(img.width, img.height, 1);
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      size_t i = static_cast<size_t>(y) * img.width + x;
      color.set(x, y, img.rgb[i]);
      mask.set(x, y, img.transparent[i] ? kTransparent : 0);
    }
}

// The hot spot an XPM header may give after its four numbers, else the centre.
void hotSpot(const xpm::Picture& img, int& hotX, int& hotY) {
  hotX = img.hotX >= 0 ? img.hotX : img.width / 2;
  hotY = img.hotY >= 0 ? img.hotY : img.height / 2;
}

// --- the system's icons -------------------------------------------------------------

// 5 x 7 glyphs for the symbols on the message-box icons; '#' is ink.
const char* const kQuestion[7] = {".###.", "#...#", "....#", "...#.", "..#..", ".....", "..#.."};
const char* const kExclamation[7] = {"..#..", "..#..", "..#..", "..#..", "..#..", ".....", "..#.."};
const char* const kInformation[7] = {"..#..", ".....", ".##..", "..#..", "..#..", "..#..", ".###."};

void glyph(PixelBuffer& color, const char* const rows[7], int x0, int y0, uint32_t ink) {
  for (int gy = 0; gy < 7; ++gy)
    for (int gx = 0; gx < 5; ++gx)
      if (rows[gy][gx] == '#')
        for (int dy = 0; dy < 3; ++dy)
          for (int dx = 0; dx < 3; ++dx) color.set(x0 + gx * 3 + dx, y0 + gy * 3 + dy, ink);
}

bool inDisc(int x, int y) {
  int dx = 2 * x + 1 - kSystemIconSize, dy = 2 * y + 1 - kSystemIconSize;
  return dx * dx + dy * dy <= (kSystemIconSize - 2) * (kSystemIconSize - 2);
}

bool inTriangle(int x, int y) {
  if (y < 2 || y > 29) return false;
  int half = (y - 2) / 2 + 1;  // grows from the apex at the top
  return x >= 16 - half && x < 16 + half;
}

// IDI_APPLICATION (a window), IDI_HAND (a red disc with a white cross),
// IDI_QUESTION, IDI_EXCLAMATION (a yellow triangle), IDI_ASTERISK (information).
HICON systemIcon(int id) {
  const int n = kSystemIconSize;
  PixelBuffer color(n, n, 32), mask(n, n, 1);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) mask.set(x, y, kTransparent);
  auto paint = [&](int x, int y, uint32_t rgb) {
    color.set(x, y, rgb);
    mask.set(x, y, 0);
  };
  switch (id) {
    case 32512:  // IDI_APPLICATION
      for (int y = 3; y < 29; ++y)
        for (int x = 2; x < 30; ++x) {
          bool frame = x == 2 || x == 29 || y == 3 || y == 28;
          paint(x, y, frame ? 0x000000 : y < 9 ? 0x000080 : 0xFFFFFF);
        }
      break;
    case 32513:  // IDI_HAND
      for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
          if (inDisc(x, y)) {
            int a = x - y, b = x + y - (n - 1);
            bool cross = x > 8 && x < 23 && y > 8 && y < 23 && ((a >= -1 && a <= 1) || (b >= -1 && b <= 1));
            paint(x, y, cross ? 0xFFFFFF : 0xFF0000);
          }
      break;
    case 32514:  // IDI_QUESTION
    case 32516:  // IDI_ASTERISK
      for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
          if (inDisc(x, y)) paint(x, y, id == 32514 ? 0x008000 : 0x0000FF);
      glyph(color, id == 32514 ? kQuestion : kInformation, 9, 5, 0xFFFFFF);
      break;
    case 32515:  // IDI_EXCLAMATION
      for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
          if (inTriangle(x, y)) paint(x, y, 0xFFFF00);
      glyph(color, kExclamation, 9, 8, 0x000000);
      break;
    default:
      return 0;
  }
  return gdi::createIconObject(std::move(color), std::move(mask));
}

bool isSystemCursor(int id) {
  return (id >= 32512 && id <= 32516) || (id >= 32640 && id <= 32645);
}

int resourceNumber(LPCSTR name) {
  return IS_INTRESOURCE(name) ? static_cast<int>(reinterpret_cast<uintptr_t>(name)) : -1;
}

}  // namespace

}  // namespace platform

using namespace platform;

HICON FAR PASCAL LoadIcon(HINSTANCE hInstance, LPCSTR lpIconName) {
  if (hInstance == 0) {
    int id = resourceNumber(lpIconName);
    if (id < 32512 || id > 32516) return 0;
    HICON& h = systemIcons[id];
    if (h == 0) h = systemIcon(id);
    return h;
  }
  const res::Entry* e = findResource(hInstance, res::Type::Icon, lpIconName);
  if (!e) return 0;
  HICON& h = programIcons[e];
  if (h == 0) {
    xpm::Picture img;
    if (!decode(*e, img)) return 0;
    PixelBuffer color, mask;
    colorAndMask(img, color, mask);
    h = gdi::createIconObject(std::move(color), std::move(mask));
  }
  return h;
}

HCURSOR FAR PASCAL LoadCursor(HINSTANCE hInstance, LPCSTR lpCursorName) {
  if (hInstance == 0) {
    int id = resourceNumber(lpCursorName);
    if (!isSystemCursor(id)) return 0;
    HCURSOR& h = systemCursors[id];
    if (h == 0) h = gdi::createCursorObject(id, PixelBuffer(), PixelBuffer(), 0, 0);
    return h;
  }
  const res::Entry* e = findResource(hInstance, res::Type::Cursor, lpCursorName);
  if (!e) return 0;
  HCURSOR& h = programCursors[e];
  if (h == 0) {
    xpm::Picture img;
    if (!decode(*e, img)) return 0;
    PixelBuffer pixels, mask;
    colorAndMask(img, pixels, mask);
    int hotX, hotY;
    hotSpot(img, hotX, hotY);
    h = gdi::createCursorObject(0, std::move(pixels), std::move(mask), hotX, hotY);
  }
  return h;
}

HBITMAP FAR PASCAL LoadBitmap(HINSTANCE hInstance, LPCSTR lpBitmapName) {
  // FIXME: the system's own bitmaps (OBM_ numbers with instance 0) are not offered;
  // no program of this layer asks for them.
  const res::Entry* e = findResource(hInstance, res::Type::Bitmap, lpBitmapName);
  if (!e) return 0;
  xpm::Picture img;
  if (!decode(*e, img)) return 0;
  // A transparent colour means nothing in a bitmap; it shows as white.
  PixelBuffer pixels(img.width, img.height, img.blackAndWhite ? 1 : 32);
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      size_t i = static_cast<size_t>(y) * img.width + x;
      pixels.set(x, y, img.transparent[i] ? 0xFFFFFF : img.rgb[i]);
    }
  return gdi::createBitmapObject(std::move(pixels));
}
