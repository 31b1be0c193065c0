// objects.cpp - the GDI object table: pens, brushes, fonts, bitmaps, regions, icons
// and cursors; stock objects; SelectObject, DeleteObject and GetObject. See dc.h for
// the records and objects.h for what the rest of the layer uses.
//
// Every object made for the program is counted in counters().gdiObjects until it
// is deleted; stock objects are made once, never counted and never deleted.
// DeleteObject refuses an object that a DC still has selected, and counts the
// attempt, so tests can prove that nothing selected is deleted.
#include "gdi/objects.h"

#include <cstring>
#include <map>

#include "gdi/dc.h"
#include "kernel/handles.h"
#include "kernel/session.h"

namespace platform::gdi {

namespace {

// Keeps every GDI object in one map from 16-bit handle to owned record, and the calls below
// create, look up, select, describe and delete through that handle. Creation goes through
// addObject, which takes a handle and counts the object unless its stock flag is set. Stock
// objects are built together by makeStock on first need, so a function that reads the stock tables
// calls it first. SelectObject only stores handles in a DC's state, which is why DeleteObject must
// ask whether a DC still holds one before it frees the record.
std::map<uint16_t, std::unique_ptr<Object>> objects;
int selectedDeletes = 0;

// SYSTEM_FIXED_FONT is the highest stock index, so the array is indexed directly by the stock
// constants. An index without a stock object keeps the value 0.
constexpr int kStockCount = SYSTEM_FIXED_FONT + 1;
uint16_t stock[kStockCount];
HBITMAP stockBitmap = 0;
// Filled one at a time by systemColorBrush; 0 means the brush for that colour has not been made
// yet.
uint16_t sysColorBrushes[COLOR_BTNTEXT + 1];

const COLORREF kSystemColors[COLOR_BTNTEXT + 1] = {
    RGB(192, 192, 192),  // COLOR_SCROLLBAR
    RGB(192, 192, 192),  // COLOR_BACKGROUND
    RGB(0, 0, 128),      // COLOR_ACTIVECAPTION
    RGB(255, 255, 255),  // COLOR_INACTIVECAPTION
    RGB(255, 255, 255),  // COLOR_MENU
    RGB(255, 255, 255),  // COLOR_WINDOW
    RGB(0, 0, 0),        // COLOR_WINDOWFRAME
    RGB(0, 0, 0),        // COLOR_MENUTEXT
    RGB(0, 0, 0),        // COLOR_WINDOWTEXT
    RGB(255, 255, 255),  // COLOR_CAPTIONTEXT
    RGB(192, 192, 192),  // COLOR_ACTIVEBORDER
    RGB(192, 192, 192),  // COLOR_INACTIVEBORDER
    RGB(192, 192, 192),  // COLOR_APPWORKSPACE
    RGB(0, 0, 128),      // COLOR_HIGHLIGHT
    RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
    RGB(192, 192, 192),  // COLOR_BTNFACE
    RGB(128, 128, 128),  // COLOR_BTNSHADOW
    RGB(128, 128, 128),  // COLOR_GRAYTEXT
    RGB(0, 0, 0),        // COLOR_BTNTEXT
};

uint16_t addStock(std::unique_ptr<Object> obj) {
  // The flag must be set before addObject runs, because addObject reads it to decide whether to
  // count the object.
  obj->stock = true;
  return addObject(std::move(obj));
}

std::unique_ptr<Object> makeBrush(WORD style, COLORREF color) {
  auto o = std::make_unique<Object>();
  o->kind = Kind::Brush;
  o->brushStyle = style;
  // Only the three colour bytes are kept; the top byte of a COLORREF is dropped, so 0x02FF0000 is
  // stored as 0xFF0000.
  o->color = color & 0xFFFFFF;
  return o;
}

std::unique_ptr<Object> makePen(WORD style, int width, COLORREF color) {
  auto o = std::make_unique<Object>();
  o->kind = Kind::Pen;
  o->penStyle = style;
  // A pen is at least one unit wide: widths 0 and -3 both become 1, and GetObject later reports
  // that stored 1.
  o->penWidth = width < 1 ? 1 : width;
  o->color = color & 0xFFFFFF;
  return o;
}

std::unique_ptr<Object> makeFont(const char* face, int pitchAndFamily, bool system) {
  auto o = std::make_unique<Object>();
  o->kind = Kind::Font;
  o->systemFont = system;
  o->font.lfWeight = FW_NORMAL;
  o->font.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
  // At most LF_FACESIZE - 1 characters are copied, so a long face name is cut and the last byte
  // stays free for the terminator.
  std::strncpy(o->font.lfFaceName, face, LF_FACESIZE - 1);
  if (system) {
    o->font.lfHeight = 16;
    o->font.lfWeight = FW_BOLD;
  }
  return o;
}

void makeStock() {
  // The first slot filled doubles as the "already made" mark, so later calls return at once and
  // the handles never change.
  if (stock[WHITE_BRUSH] != 0) return;
  stock[WHITE_BRUSH] = addStock(makeBrush(BS_SOLID, RGB(255, 255, 255)));
  stock[LTGRAY_BRUSH] = addStock(makeBrush(BS_SOLID, RGB(192, 192, 192)));
  stock[GRAY_BRUSH] = addStock(makeBrush(BS_SOLID, RGB(128, 128, 128)));
  stock[DKGRAY_BRUSH] = addStock(makeBrush(BS_SOLID, RGB(64, 64, 64)));
  stock[BLACK_BRUSH] = addStock(makeBrush(BS_SOLID, RGB(0, 0, 0)));
  stock[NULL_BRUSH] = addStock(makeBrush(BS_NULL, 0));
  stock[WHITE_PEN] = addStock(makePen(PS_SOLID, 1, RGB(255, 255, 255)));
  stock[BLACK_PEN] = addStock(makePen(PS_SOLID, 1, RGB(0, 0, 0)));
  stock[NULL_PEN] = addStock(makePen(PS_NULL, 1, 0));
  stock[OEM_FIXED_FONT] = addStock(makeFont("Terminal", FIXED_PITCH | FF_MODERN, false));
  stock[ANSI_FIXED_FONT] = addStock(makeFont("Courier", FIXED_PITCH | FF_MODERN, false));
  stock[ANSI_VAR_FONT] = addStock(makeFont("Helv", VARIABLE_PITCH | FF_SWISS, false));
  stock[SYSTEM_FONT] = addStock(makeFont("System", VARIABLE_PITCH | FF_SWISS, true));
  // Two indices share one handle here, so selecting either gives the same font object.
  stock[DEVICE_DEFAULT_FONT] = stock[SYSTEM_FONT];
  stock[SYSTEM_FIXED_FONT] = addStock(makeFont("Fixedsys", FIXED_PITCH | FF_MODERN, false));
  // The system font is left out because makeFont already gave it height 16; these four get 12
  // after creation, through the table, since addStock has taken ownership.
  for (uint16_t h :
       {stock[OEM_FIXED_FONT], stock[ANSI_FIXED_FONT], stock[ANSI_VAR_FONT], stock[SYSTEM_FIXED_FONT]})
    objects[h]->font.lfHeight = 12;
  auto pal = std::make_unique<Object>();
  pal->kind = Kind::Palette;
  stock[DEFAULT_PALETTE] = addStock(std::move(pal));
  auto bmp = std::make_unique<Object>();
  bmp->kind = Kind::Bitmap;
  // One monochrome pixel, the bitmap defaultBitmap() returns. Being stock, it may be selected in
  // several memory DCs at once, unlike a program's own bitmap.
  bmp->pixels.reset(1, 1, 1);
  stockBitmap = addStock(std::move(bmp));
}

// The brush FillRect and a window class use for the value COLOR_x + 1.
uint16_t systemColorBrush(int index) {
  // The index is not checked here; resolveBrush passes only 0 to COLOR_BTNTEXT. Brushes are made
  // on first use and then reused, so asking again adds no object.
  if (sysColorBrushes[index] == 0)
    sysColorBrushes[index] = addStock(makeBrush(BS_SOLID, kSystemColors[index]));
  return sysColorBrushes[index];
}

int16_t copyOut(const void* record, int size, int16_t nCount, LPVOID lpObject) {
  // A null buffer asks for the record's size and copies nothing, whatever nCount says.
  if (lpObject == nullptr) return static_cast<int16_t>(size);
  // The copy is cut to the smaller of the two sizes: nCount 4 gives the first 4 bytes of a longer
  // record and returns 4, while a zero or negative nCount gives 0.
  int n = nCount < size ? nCount : size;
  if (n <= 0) return 0;
  std::memcpy(lpObject, record, static_cast<size_t>(n));
  return static_cast<int16_t>(n);
}

}  // namespace

// The pointer is borrowed from the table and dangles once DeleteObject erases the entry, so
// callers should keep the handle rather than the pointer.
Object* findObject(uint16_t h) {
  auto it = objects.find(h);
  return it == objects.end() ? nullptr : it->second.get();
}

Object* findObject(uint16_t h, Kind kind) {
  Object* o = findObject(h);
  // A handle of another kind gives the same nullptr as an unknown one, so callers need only one
  // test.
  return (o != nullptr && o->kind == kind) ? o : nullptr;
}

uint16_t addObject(std::unique_ptr<Object> obj) {
  uint16_t h = allocHandle();
  // This increment pairs with the decrement in DeleteObject, which stock objects never reach. The
  // flag is read before the next line moves the object away.
  if (!obj->stock) ++counters().gdiObjects;
  objects[h] = std::move(obj);
  return h;
}

HBITMAP defaultBitmap() {
  makeStock();
  return stockBitmap;
}

HFONT systemFont() {
  makeStock();
  return stock[SYSTEM_FONT];
}

// Resolves a brush argument that may be a system colour index + 1.
HBRUSH resolveBrush(HBRUSH h) {
  makeStock();
  // A real brush handle wins over a colour index. Otherwise COLOR_WINDOW + 1, which is 6, becomes
  // index 5 and gives the white window brush; 0 and values above COLOR_BTNTEXT + 1 give 0.
  if (findObject(h, Kind::Brush) != nullptr) return h;
  if (h >= 1 && h <= COLOR_BTNTEXT + 1) return systemColorBrush(h - 1);
  return 0;
}

// --- objects.h --------------------------------------------------------------------

uint16_t createBitmapObject(PixelBuffer pixels) {
  auto o = std::make_unique<Object>();
  o->kind = Kind::Bitmap;
  o->pixels = std::move(pixels);
  return addObject(std::move(o));
}

PixelBuffer* bitmapPixels(uint16_t h) {
  Object* o = findObject(h, Kind::Bitmap);
  return o ? &o->pixels : nullptr;
}

// Icons come only from resources and live until the program ends (LoadIcon hands out
// the same one again), so, like cursors, they are not counted among the program's objects.
uint16_t createIconObject(PixelBuffer color, PixelBuffer mask) {
  auto o = std::make_unique<Object>();
  o->kind = Kind::Icon;
  // Besides keeping the icon out of the count, the flag makes DeleteObject report success and
  // leave the icon in place, so a shared handle stays valid for its other users.
  o->stock = true;
  o->pixels = std::move(color);
  o->mask = std::move(mask);
  return addObject(std::move(o));
}

const PixelBuffer* iconColor(uint16_t h) {
  Object* o = findObject(h, Kind::Icon);
  return o ? &o->pixels : nullptr;
}

const PixelBuffer* iconMask(uint16_t h) {
  Object* o = findObject(h, Kind::Icon);
  return o ? &o->mask : nullptr;
}

// Cursors are shapes shared by the whole session (LoadCursor hands out the same
// one again), so they are not counted among the program's objects.
uint16_t createCursorObject(int systemShape, PixelBuffer picture, PixelBuffer mask, int hotX, int hotY) {
  auto o = std::make_unique<Object>();
  o->kind = Kind::Cursor;
  o->stock = true;
  o->systemShape = systemShape;
  o->pixels = std::move(picture);
  o->mask = std::move(mask);
  o->hotX = hotX;
  o->hotY = hotY;
  return addObject(std::move(o));
}

int cursorSystemShape(uint16_t h) {
  Object* o = findObject(h, Kind::Cursor);
  return o ? o->systemShape : -1;
}

uint32_t systemColor(int index) {
  return (index >= 0 && index <= COLOR_BTNTEXT) ? kSystemColors[index] : 0;
}

int deleteSelectedAttempts() {
  return selectedDeletes;
}

}  // namespace platform::gdi

using namespace platform;
using namespace platform::gdi;

int16_t FAR PASCAL SelectClipRgn(HDC hDC, HRGN hRgn);

HGDIOBJ FAR PASCAL GetStockObject(int16_t nIndex) {
  makeStock();
  // Bounds are checked before the array is read; an index inside them that has no stock object
  // also gives 0.
  if (nIndex < 0 || nIndex >= kStockCount) return 0;
  return stock[nIndex];
}

HGDIOBJ FAR PASCAL SelectObject(HDC hDC, HGDIOBJ hObject) {
  DC* dc = findDC(hDC);
  Object* o = findObject(hObject);
  // The DC is unchanged on this and every other path that returns 0 before a handle is stored.
  if (dc == nullptr || o == nullptr) return 0;
  HGDIOBJ old = 0;
  switch (o->kind) {
    case Kind::Pen:
      old = dc->st.pen;
      dc->st.pen = hObject;
      break;
    case Kind::Brush:
      old = dc->st.brush;
      dc->st.brush = hObject;
      break;
    case Kind::Font:
      old = dc->st.font;
      dc->st.font = hObject;
      // Runs after the new handle is stored, since it is given only the DC and must find the
      // selection there.
      prepareSelectedFont(*dc);
      break;
    case Kind::Bitmap:
      // Only a memory DC draws into a bitmap of the program's choosing; other DCs refuse one.
      if (dc->kind != DcKind::Memory) return 0;
      // A bitmap is the drawing target of one memory DC at a time.
      if (!o->stock && hObject != dc->st.bitmap) {
        for (DC* other : allDCs())
          if (other != dc && other->st.bitmap == hObject) return 0;
      }
      old = dc->st.bitmap;
      dc->st.bitmap = hObject;
      break;
    case Kind::Region:
      // A region is not kept as a selection here: the result is SelectClipRgn's code for the clip
      // region, not the handle of a previous object, so it must not be selected back.
      return static_cast<HGDIOBJ>(SelectClipRgn(hDC, hObject));
    default:
      return 0;
  }
  return old;
}

BOOL FAR PASCAL DeleteObject(HGDIOBJ hObject) {
  Object* o = findObject(hObject);
  if (o == nullptr) return FALSE;
  // Reports success but keeps the object. This also covers icons, cursors and the printer fonts
  // from deviceFont, which all carry the stock flag.
  if (o->stock) return TRUE;
  // Freeing a selected object would leave a DC holding a handle with no record behind it, or one
  // later given to another object.
  if (objectSelected(hObject)) {
    ++selectedDeletes;
    trace("gdi: DeleteObject(%04x) refused: still selected", hObject);
    return FALSE;
  }
  // The record goes before the handle is released, so a reused handle can never meet the old
  // entry.
  objects.erase(hObject);
  freeHandle(hObject);
  --counters().gdiObjects;
  return TRUE;
}

int16_t FAR PASCAL GetObject(HGDIOBJ hObject, int16_t nCount, LPVOID lpObject) {
  Object* o = findObject(hObject);
  if (o == nullptr) return 0;
  switch (o->kind) {
    case Kind::Pen: {
      LOGPEN lp{};
      lp.lopnStyle = o->penStyle;
      // The caller gets the stored width, which makePen raised to at least 1, not necessarily the
      // one it asked for.
      lp.lopnWidth.x = static_cast<int16_t>(o->penWidth);
      lp.lopnColor = o->color;
      return copyOut(&lp, sizeof lp, nCount, lpObject);
    }
    case Kind::Brush: {
      LOGBRUSH lb{};
      lb.lbStyle = o->brushStyle;
      lb.lbColor = o->color;
      // For a hatched brush this is the hatch number, for a pattern brush the handle of the bitmap
      // it was made from.
      lb.lbHatch = o->hatch;
      return copyOut(&lb, sizeof lb, nCount, lpObject);
    }
    case Kind::Font:
      return copyOut(&o->font, sizeof o->font, nCount, lpObject);
    case Kind::Bitmap: {
      BITMAP bm{};
      bm.bmType = 0;
      const PixelBuffer& px = o->pixels;
      // Programs see device pixels, so a raster of 15 physical columns at scale 1.5 reports a
      // width of 10.
      bm.bmWidth = static_cast<int16_t>(px.deviceWidth);
      bm.bmHeight = static_cast<int16_t>(px.deviceHeight);
      // Colour rows are computed from the device width: 10 device pixels report 40 bytes, even
      // where the raster stores 15 physical pixels a row.
      bm.bmWidthBytes = static_cast<int16_t>(px.bitsPerPixel == 1 ? px.stride : px.deviceWidth * 4);
      bm.bmPlanes = 1;
      bm.bmBitsPixel = static_cast<BYTE>(o->pixels.bitsPerPixel);
      // The record gives no pointer to the pixels.
      bm.bmBits = 0;
      return copyOut(&bm, sizeof bm, nCount, lpObject);
    }
    default:
      return 0;
  }
}

HPEN FAR PASCAL CreatePen(int16_t nPenStyle, int16_t nWidth, COLORREF crColor) {
  // Styles outside PS_SOLID to PS_INSIDEFRAME create nothing, so no handle is used and the count
  // stays put.
  if (nPenStyle < PS_SOLID || nPenStyle > PS_INSIDEFRAME) return 0;
  return addObject(makePen(static_cast<WORD>(nPenStyle), nWidth, crColor));
}

HPEN FAR PASCAL CreatePenIndirect(const LOGPEN FAR* lpLogPen) {
  if (lpLogPen == nullptr) return 0;
  return CreatePen(static_cast<int16_t>(lpLogPen->lopnStyle), lpLogPen->lopnWidth.x, lpLogPen->lopnColor);
}

HBRUSH FAR PASCAL CreateSolidBrush(COLORREF crColor) {
  return addObject(makeBrush(BS_SOLID, crColor));
}

HBRUSH FAR PASCAL CreatePatternBrush(HBITMAP hBitmap) {
  Object* bm = findObject(hBitmap, Kind::Bitmap);
  // An empty raster has nothing to tile with, so it is refused like a handle that is no bitmap.
  if (bm == nullptr || bm->pixels.width == 0 || bm->pixels.height == 0) return 0;
  auto o = makeBrush(BS_PATTERN, 0);
  // The brush keeps its own copy, one pixel a device pixel.
  const PixelBuffer& from = bm->pixels;
  // Because this is a copy, the program may change or delete the bitmap afterwards without
  // altering the brush.
  o->pattern = from.scaled() ? devicePixels(from) : from;
  o->hatch = static_cast<int16_t>(hBitmap);
  return addObject(std::move(o));
}

HBRUSH FAR PASCAL CreateBrushIndirect(const LOGBRUSH FAR* lpLogBrush) {
  if (lpLogBrush == nullptr) return 0;
  switch (lpLogBrush->lbStyle) {
    case BS_SOLID:
      return CreateSolidBrush(lpLogBrush->lbColor);
    case BS_NULL:
      return addObject(makeBrush(BS_NULL, 0));
    case BS_HATCHED: {
      // The six hatch styles are numbered 0 to 5, from HS_HORIZONTAL to HS_DIAGCROSS.
      if (lpLogBrush->lbHatch < 0 || lpLogBrush->lbHatch > 5) return 0;
      auto o = makeBrush(BS_HATCHED, lpLogBrush->lbColor);
      o->hatch = lpLogBrush->lbHatch;
      return addObject(std::move(o));
    }
    case BS_PATTERN:
      // For this style lbHatch carries a bitmap handle, the same field GetObject fills, so a
      // record read from a pattern brush works here while its bitmap still exists.
      return CreatePatternBrush(static_cast<HBITMAP>(lpLogBrush->lbHatch));
    default:
      return 0;
  }
}
