// dc.cpp - device contexts: the DC table, memory, information and DISPLAY contexts,
// SaveDC/RestoreDC, GetDeviceCaps, the attributes and the mapping modes. Window
// contexts (GetDC, BeginPaint) are USER's (user/paint.cpp); the drawing in draw.cpp and
// raster.cpp. See dc.h for the records.
#include "gdi/dc.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <map>

#include "backend/backend.h"
#include "gdi/objects.h"
#include "kernel/handles.h"
#include "kernel/session.h"

namespace platform::gdi {

namespace {

// The table owns every context. The DC* that findDC and allDCs give out points at the heap object,
// so it stays valid while other contexts come and go, and dies when removeDC erases its entry.
std::map<HDC, std::unique_ptr<DC>> dcs;
// Borrowed, not owned: whoever calls setScreenPicture keeps the picture alive until it is replaced
// or set to null. While it is null, DISPLAY contexts have no pixels to draw on.
PixelBuffer* theScreenPicture = nullptr;
std::function<void(const IRect&)> screenChanged;

struct Driver {
  std::string name;
  DriverFactory factory;
};
// The list lives inside the function so that it exists at the first registerDriver call, even one
// made while other files' globals are still being constructed.
std::vector<Driver>& drivers() {
  static std::vector<Driver> list;
  return list;
}

// A memory DC draws on the bitmap selected into it.
class MemoryDevice : public Device {
 public:
  // The bitmap is looked up by handle on every call and the device keeps no state of its own, so a
  // newly selected or restored bitmap is drawn on at once.
  PixelBuffer* raster(DC& dc) override { return bitmapPixels(dc.st.bitmap); }
  // Size and resolution stay those of the screen; only the colour depth follows the selected
  // bitmap. A context holding a 1-bit bitmap therefore answers 2 for NUMCOLORS.
  DeviceCaps caps(DC& dc) override {
    DeviceCaps c = Device::caps(dc);
    if (const PixelBuffer* p = bitmapPixels(dc.st.bitmap)) c.bitsPixel = p->bitsPerPixel;
    return c;
  }
};

// An information context answers questions and draws nothing.
class InfoDevice : public Device {
 public:
  PixelBuffer* raster(DC&) override { return nullptr; }
};

// The whole screen: the frozen screen picture while one is shown.
class DisplayDevice : public Device {
 public:
  PixelBuffer* raster(DC&) override { return theScreenPicture; }
  void drawn(DC&, const IRect& r) override {
    // Calling an empty std::function throws, so the test is needed while no callback is set.
    if (screenChanged) screenChanged(r);
  }
};

// Fields not set here keep the initial values that DcState gives them.
DcState defaultState() {
  DcState s;
  s.pen = static_cast<HPEN>(GetStockObject(BLACK_PEN));
  s.brush = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  s.font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
  return s;
}

bool sameName(const char* a, const char* b) {
  return a != nullptr && strcasecmp(a, b) == 0;
}

// The state and, for a memory context, its bitmap are filled in before defaultFont is asked,
// because the device is handed the DC and may look at it. The handle is assigned only in addDC, so
// it is not yet available to defaultFont. A zero font keeps the stock SYSTEM_FONT.
HDC newDC(DcKind kind, std::shared_ptr<Device> device) {
  auto dc = std::make_unique<DC>();
  dc->kind = kind;
  dc->device = std::move(device);
  dc->st = defaultState();
  if (kind == DcKind::Memory) dc->st.bitmap = defaultBitmap();
  if (HFONT f = dc->device->defaultFont(*dc)) dc->st.font = f;
  return addDC(std::move(dc));
}

// Drivers are tried in the order they were registered and the first one whose name matches,
// ignoring case, decides: if its factory gives no device the call fails with 0, without trying
// later entries.
HDC createContext(LPCSTR driver, LPCSTR device, LPCSTR output, const void* init, bool info) {
  if (driver == nullptr) return 0;
  if (sameName(driver, "DISPLAY"))
    return info ? newDC(DcKind::Info, makeInfoDevice()) : newDC(DcKind::Display, makeDisplayDevice());
  // A driver named with its file name ("PDF.drv") is the same driver.
  std::string name = driver;
  // The length must exceed 4, so a bare ".drv" is not cut down to an empty name. "PDF.drv" has 7
  // characters and becomes "PDF".
  if (name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".drv") == 0)
    name.resize(name.size() - 4);
  for (const Driver& d : drivers()) {
    if (!sameName(name.c_str(), d.name.c_str())) continue;
    std::shared_ptr<Device> dev = d.factory(device, output, init, info);
    if (!dev) return 0;
    return newDC(info ? DcKind::Info : DcKind::Printer, std::move(dev));
  }
  return 0;
}

// Zero counts as positive, so multiplying by the result never wipes out a magnitude.
int sign(int v) {
  return v < 0 ? -1 : 1;
}

// In MM_ISOTROPIC one logical unit is as long in x as in y: the viewport extent
// gives way on the axis whose scale is larger.
void fixIsotropic(DcState& s) {
  // The two scales are compared by cross-multiplying in 64 bits, which avoids both division and
  // overflow. With window extents 100, 100 and viewport extents 300, -200, sx is 30000 and sy
  // 20000, so vex shrinks to 100 * 200 / 100 = 200 and vey stays -200. The sign of the changed
  // extent is kept, so an axis never flips direction.
  if (s.mapMode != MM_ISOTROPIC) return;
  long long sx = static_cast<long long>(std::abs(s.vex)) * std::abs(s.wey);  // scale x * |wex||wey|
  long long sy = static_cast<long long>(std::abs(s.vey)) * std::abs(s.wex);
  if (sx < sy)
    s.vey = sign(s.vey) * mulDivRound(std::abs(s.wey), std::abs(s.vex), std::abs(s.wex));
  else if (sy < sx)
    s.vex = sign(s.vex) * mulDivRound(std::abs(s.wex), std::abs(s.vey), std::abs(s.wey));
}

// x goes into the low word and y into the high word. Each is cut to 16 bits, so a viewport extent
// or origin beyond that range does not survive the trip.
DWORD pack(int x, int y) {
  return static_cast<DWORD>(MAKELONG(static_cast<int16_t>(x), static_cast<int16_t>(y)));
}

}  // namespace

// --- the DC table ------------------------------------------------------------------

DC* findDC(HDC h) {
  auto it = dcs.find(h);
  return it == dcs.end() ? nullptr : it->second.get();
}

// The list is a snapshot, so contexts may be added or removed while the caller walks it, but the
// pointer of a removed one must not be used again.
std::vector<DC*> allDCs() {
  std::vector<DC*> out;
  for (auto& [h, dc] : dcs) out.push_back(dc.get());
  return out;
}

// Takes ownership and makes the context findable. The count raised here is lowered in removeDC, so
// contexts must enter and leave the table through this pair.
HDC addDC(std::unique_ptr<DC> dc) {
  HDC h = allocHandle();
  dc->hdc = h;
  dcs[h] = std::move(dc);
  ++counters().dcs;
  return h;
}

void removeDC(HDC h) {
  // An unknown handle ends here, before the handle is freed and the count lowered, so removing a
  // context twice does neither a second time.
  if (dcs.erase(h) == 0) return;
  freeHandle(h);
  --counters().dcs;
}

// Saved states count as well as the current one: an object that is selected only at a saved level
// would come back into use with RestoreDC.
bool objectSelected(uint16_t h) {
  auto uses = [h](const DcState& s) { return s.pen == h || s.brush == h || s.font == h || s.bitmap == h; };
  for (auto& [hdc, dc] : dcs) {
    if (uses(dc->st)) return true;
    for (const DcState& s : dc->saved)
      if (uses(s)) return true;
  }
  return false;
}

void registerDriver(const char* name, DriverFactory factory) {
  drivers().push_back({name, factory});
}

// Picture and callback are replaced together; passing null and an empty function takes the screen
// picture away again.
void setScreenPicture(PixelBuffer* picture, std::function<void(const IRect&)> changed) {
  theScreenPicture = picture;
  screenChanged = std::move(changed);
}
PixelBuffer* screenPicture() {
  return theScreenPicture;
}

std::shared_ptr<Device> makeMemoryDevice() {
  return std::make_shared<MemoryDevice>();
}
std::shared_ptr<Device> makeInfoDevice() {
  return std::make_shared<InfoDevice>();
}
std::shared_ptr<Device> makeDisplayDevice() {
  return std::make_shared<DisplayDevice>();
}

// The base answer describes the whole screen; the remaining fields keep the defaults of
// DeviceCaps. MemoryDevice starts from this and changes only the depth.
DeviceCaps Device::caps(DC&) {
  DeviceCaps c;
  c.horzRes = static_cast<int16_t>(backend::screenWidth());
  c.vertRes = static_cast<int16_t>(backend::screenHeight());
  return c;
}

void Device::drawn(DC&, const IRect&) {}

// By default a copy reads the same pixels that drawing writes, with no offset. The result is null
// for a device without a raster, so callers must test it.
const PixelBuffer* Device::source(DC& dc, int& originX, int& originY) {
  originX = originY = 0;
  return raster(dc);
}

// --- mapping ----------------------------------------------------------------------------

int mulDivRound(int a, int b, int c) {
  // Rounds to nearest with halves away from zero. The sign is taken off first because integer
  // division truncates towards zero: for -5 * 1 / 2 the magnitudes give (5 + 1) / 2 = 3, so the
  // answer is -3, mirroring +3. A zero divisor answers 0 instead of trapping.
  if (c == 0) return 0;
  long long p = static_cast<long long>(a) * b;
  bool negative = (p < 0) != (c < 0);
  long long ap = p < 0 ? -p : p;
  long long ac = c < 0 ? -static_cast<long long>(c) : c;
  long long q = (ap + ac / 2) / ac;
  return static_cast<int>(negative ? -q : q);
}

// The window origin is subtracted before scaling and the viewport origin added after it, so wox is
// in logical units and vox in device pixels.
int toDeviceX(const DcState& s, int x) {
  return mulDivRound(x - s.wox, s.vex, s.wex) + s.vox;
}
int toDeviceY(const DcState& s, int y) {
  return mulDivRound(y - s.woy, s.vey, s.wey) + s.voy;
}
// The inverse swaps the roles of window and viewport. Since both directions round, a round trip
// need not return its start: with 2540 units to 96 pixels, logical 10 becomes pixel 0 and comes
// back as 0.
int toLogicalX(const DcState& s, int x) {
  return mulDivRound(x - s.vox, s.wex, s.vex) + s.wox;
}
int toLogicalY(const DcState& s, int y) {
  return mulDivRound(y - s.voy, s.wey, s.vey) + s.woy;
}
// Lengths ignore the origins and lose their sign, so they are usable as sizes even where an axis
// runs backwards.
int deviceLengthX(const DcState& s, int len) {
  return std::abs(mulDivRound(len, s.vex, s.wex));
}
int deviceLengthY(const DcState& s, int len) {
  return std::abs(mulDivRound(len, s.vey, s.wey));
}
int logicalLengthX(const DcState& s, int len) {
  return std::abs(mulDivRound(len, s.wex, s.vex));
}
int logicalLengthY(const DcState& s, int len) {
  return std::abs(mulDivRound(len, s.wey, s.vey));
}

IRect toDeviceRect(const DcState& s, int x1, int y1, int x2, int y2) {
  // A negative extent reverses an axis, so the corners are sorted after mapping and the result has
  // left <= right and top <= bottom.
  int a = toDeviceX(s, x1), b = toDeviceX(s, x2);
  int c = toDeviceY(s, y1), d = toDeviceY(s, y2);
  return {std::min(a, b), std::min(c, d), std::max(a, b), std::max(c, d)};
}

}  // namespace platform::gdi

using namespace platform;
using namespace platform::gdi;

// --- contexts -----------------------------------------------------------------------------

HDC FAR PASCAL CreateDC(LPCSTR lpDriverName, LPCSTR lpDeviceName, LPCSTR lpOutput,
                        const void FAR* lpInitData) {
  return createContext(lpDriverName, lpDeviceName, lpOutput, lpInitData, false);
}

HDC FAR PASCAL CreateIC(LPCSTR lpDriverName, LPCSTR lpDeviceName, LPCSTR lpOutput,
                        const void FAR* lpInitData) {
  return createContext(lpDriverName, lpDeviceName, lpOutput, lpInitData, true);
}

// FIXME: a memory DC compatible with a printer context draws like any memory DC;
// a driver that keeps its own bitmaps would want its own memory device.
HDC FAR PASCAL CreateCompatibleDC(HDC hDC) {
  // The given context is only checked to exist and nothing is copied from it; zero is accepted as
  // well. The new context starts with the default bitmap.
  if (hDC != 0 && findDC(hDC) == nullptr) return 0;
  return newDC(DcKind::Memory, makeMemoryDevice());
}

BOOL FAR PASCAL DeleteDC(HDC hDC) {
  DC* dc = findDC(hDC);
  if (dc == nullptr || dc->kind == DcKind::Window) return FALSE;  // window DCs are released
  removeDC(hDC);
  return TRUE;
}

int16_t FAR PASCAL SaveDC(HDC hDC) {
  DC* dc = findDC(hDC);
  if (dc == nullptr) return 0;
  // The whole state is copied, selected objects and mapping included. The answer is the depth
  // after the push, so the first save answers 1, and 0 means failure.
  dc->saved.push_back(dc->st);
  return static_cast<int16_t>(dc->saved.size());
}

BOOL FAR PASCAL RestoreDC(HDC hDC, int16_t nSavedDC) {
  DC* dc = findDC(hDC);
  if (dc == nullptr) return FALSE;
  // A negative number counts back from the newest save: with 3 levels saved, -1 gives 3 + 1 - 1 =
  // 3 and -3 gives 1. Zero falls outside the range and is refused below.
  int level = nSavedDC < 0 ? static_cast<int>(dc->saved.size()) + 1 + nSavedDC : nSavedDC;
  if (level < 1 || level > static_cast<int>(dc->saved.size())) return FALSE;
  // Copied out before the resize destroys it. The restored level goes together with those above
  // it, so it cannot be restored a second time.
  dc->st = dc->saved[static_cast<size_t>(level - 1)];
  dc->saved.resize(static_cast<size_t>(level - 1));
  return TRUE;
}

int16_t FAR PASCAL GetDeviceCaps(HDC hDC, int16_t nIndex) {
  DC* dc = findDC(hDC);
  if (dc == nullptr) return 0;
  DeviceCaps c = dc->device->caps(*dc);
  switch (nIndex) {
    case DRIVERVERSION:
      return 0x0300;
    case TECHNOLOGY:
      return static_cast<int16_t>(c.technology);
    case HORZSIZE:
      // An inch is 25.4 mm, kept in integers as 254 over 10: 640 pixels at 96 per inch give 640 *
      // 254 / 960, rounded to 169 mm.
      return static_cast<int16_t>(mulDivRound(c.horzRes, 254, c.logPixelsX * 10));
    case VERTSIZE:
      return static_cast<int16_t>(mulDivRound(c.vertRes, 254, c.logPixelsY * 10));
    case HORZRES:
      return static_cast<int16_t>(c.horzRes);
    case VERTRES:
      return static_cast<int16_t>(c.vertRes);
    case BITSPIXEL:
      return static_cast<int16_t>(c.bitsPixel);
    case PLANES:
      return 1;
    case NUMBRUSHES:
      return -1;
    case NUMPENS:
      return -1;
    case NUMFONTS:
      return 0;
    case NUMCOLORS:
      return c.bitsPixel == 1 ? 2 : -1;
    case RASTERCAPS:
      return static_cast<int16_t>(c.rasterCaps);
    case ASPECTX:
      return 36;
    case ASPECTY:
      return 36;
    case ASPECTXY:
      // The diagonal of the 36 by 36 aspect above: the square root of 2592 is about 50.9.
      return 51;
    case LOGPIXELSX:
      return static_cast<int16_t>(c.logPixelsX);
    case LOGPIXELSY:
      return static_cast<int16_t>(c.logPixelsY);
    default:
      return 0;
  }
}

// --- mapping ---------------------------------------------------------------------------------

int16_t FAR PASCAL SetMapMode(HDC hDC, int16_t nMapMode) {
  DC* dc = findDC(hDC);
  if (dc == nullptr || nMapMode < MM_TEXT || nMapMode > MM_ANISOTROPIC) return 0;
  DcState& s = dc->st;
  int16_t old = s.mapMode;
  // Must be set before the switch, because fixIsotropic looks at the mode and does nothing in any
  // other than MM_ISOTROPIC.
  s.mapMode = nMapMode;
  DeviceCaps c = dc->device->caps(*dc);
  // One inch of logical units maps onto one inch of device pixels. The negative vey makes logical
  // y grow upwards: in MM_LOENGLISH at 96 pixels per inch, y = 100 lands at -96 from the viewport
  // origin. Origins are left alone in every mode.
  auto fixed = [&](int unitsPerInch) {
    s.wex = s.wey = unitsPerInch;
    s.vex = c.logPixelsX;
    s.vey = -c.logPixelsY;
  };
  switch (nMapMode) {
    case MM_TEXT:
      s.wex = s.wey = s.vex = s.vey = 1;
      break;
    case MM_LOMETRIC:
      fixed(254);
      break;
    case MM_HIMETRIC:
      fixed(2540);
      break;
    case MM_LOENGLISH:
      fixed(100);
      break;
    case MM_HIENGLISH:
      fixed(1000);
      break;
    case MM_TWIPS:
      fixed(1440);
      break;
    case MM_ISOTROPIC:
      fixIsotropic(s);
      break;
    default:
      break;  // MM_ANISOTROPIC keeps the extents it finds
  }
  return old;
}

int16_t FAR PASCAL GetMapMode(HDC hDC) {
  DC* dc = findDC(hDC);
  return dc ? dc->st.mapMode : 0;
}

namespace {

// The mapping's origins and extents are pairs of fields of a DC's state; each call
// below sets or reads one pair and answers the pair in force before, packed.
using Field = int DcState::*;

DWORD getPair(HDC hDC, Field fx, Field fy) {
  DC* dc = findDC(hDC);
  return dc ? pack(dc->st.*fx, dc->st.*fy) : 0;
}

DWORD setOrigin(HDC hDC, Field fx, Field fy, int16_t X, int16_t Y) {
  DC* dc = findDC(hDC);
  if (dc == nullptr) return 0;
  // Origins can be set in every mapping mode, unlike extents. An unknown context answers 0, which
  // is also the packed pair (0, 0).
  DWORD old = pack(dc->st.*fx, dc->st.*fy);
  dc->st.*fx = X;
  dc->st.*fy = Y;
  return old;
}

// Extents change only in the two scalable modes; elsewhere the call answers the
// extents in force and changes nothing.
DWORD setExtent(HDC hDC, Field fx, Field fy, int16_t X, int16_t Y) {
  DC* dc = findDC(hDC);
  if (dc == nullptr) return 0;
  DWORD old = pack(dc->st.*fx, dc->st.*fy);
  if (dc->st.mapMode != MM_ISOTROPIC && dc->st.mapMode != MM_ANISOTROPIC) return old;
  // A zero extent would end up as a divisor in the conversions. The mode test comes first, so in
  // the fixed modes even zero arguments answer the extents in force.
  if (X == 0 || Y == 0) return 0;
  dc->st.*fx = X;
  dc->st.*fy = Y;
  // Setting the window extent can thus change the viewport extent too, and the order of calls
  // matters in MM_ISOTROPIC. Starting from all ones, window (100, 50) then viewport (300, 200)
  // ends with viewport 300 by 150; the other order first shrinks the viewport to 200 by 200 and
  // ends with 200 by 100.
  fixIsotropic(dc->st);
  return old;
}

}  // namespace

DWORD FAR PASCAL SetWindowOrg(HDC hDC, int16_t X, int16_t Y) {
  return setOrigin(hDC, &DcState::wox, &DcState::woy, X, Y);
}
DWORD FAR PASCAL GetWindowOrg(HDC hDC) {
  return getPair(hDC, &DcState::wox, &DcState::woy);
}
DWORD FAR PASCAL SetViewportOrg(HDC hDC, int16_t X, int16_t Y) {
  return setOrigin(hDC, &DcState::vox, &DcState::voy, X, Y);
}
DWORD FAR PASCAL GetViewportOrg(HDC hDC) {
  return getPair(hDC, &DcState::vox, &DcState::voy);
}
DWORD FAR PASCAL SetWindowExt(HDC hDC, int16_t X, int16_t Y) {
  return setExtent(hDC, &DcState::wex, &DcState::wey, X, Y);
}
DWORD FAR PASCAL GetWindowExt(HDC hDC) {
  return getPair(hDC, &DcState::wex, &DcState::wey);
}
DWORD FAR PASCAL SetViewportExt(HDC hDC, int16_t X, int16_t Y) {
  return setExtent(hDC, &DcState::vex, &DcState::vey, X, Y);
}
DWORD FAR PASCAL GetViewportExt(HDC hDC) {
  return getPair(hDC, &DcState::vex, &DcState::vey);
}

BOOL FAR PASCAL LPtoDP(HDC hDC, LPPOINT lpPoints, int16_t nCount) {
  DC* dc = findDC(hDC);
  if (dc == nullptr || lpPoints == nullptr) return FALSE;
  // Points are converted in place and cut to 16 bits. A count of zero or less changes nothing and
  // still answers TRUE.
  for (int i = 0; i < nCount; ++i) {
    lpPoints[i].x = static_cast<int16_t>(toDeviceX(dc->st, lpPoints[i].x));
    lpPoints[i].y = static_cast<int16_t>(toDeviceY(dc->st, lpPoints[i].y));
  }
  return TRUE;
}

BOOL FAR PASCAL DPtoLP(HDC hDC, LPPOINT lpPoints, int16_t nCount) {
  DC* dc = findDC(hDC);
  if (dc == nullptr || lpPoints == nullptr) return FALSE;
  for (int i = 0; i < nCount; ++i) {
    lpPoints[i].x = static_cast<int16_t>(toLogicalX(dc->st, lpPoints[i].x));
    lpPoints[i].y = static_cast<int16_t>(toLogicalY(dc->st, lpPoints[i].y));
  }
  return TRUE;
}

// --- attributes ---------------------------------------------------------------------------------

int16_t FAR PASCAL SetBkMode(HDC hDC, int16_t nBkMode) {
  DC* dc = findDC(hDC);
  if (dc == nullptr || (nBkMode != TRANSPARENT && nBkMode != OPAQUE)) return 0;
  // After the swap the parameter holds the previous mode, which is what the call answers; the
  // other setters built on std::swap work the same way.
  std::swap(dc->st.bkMode, nBkMode);
  return nBkMode;
}

int16_t FAR PASCAL GetBkMode(HDC hDC) {
  DC* dc = findDC(hDC);
  return dc ? dc->st.bkMode : 0;
}

COLORREF FAR PASCAL SetBkColor(HDC hDC, COLORREF crColor) {
  DC* dc = findDC(hDC);
  // Stored colours are masked to 24 bits, so this value cannot be mistaken for a previous colour.
  if (dc == nullptr) return 0x80000000u;
  COLORREF old = dc->st.bkColor;
  dc->st.bkColor = crColor & 0xFFFFFF;
  return old;
}

COLORREF FAR PASCAL GetBkColor(HDC hDC) {
  DC* dc = findDC(hDC);
  return dc ? dc->st.bkColor : 0;
}

COLORREF FAR PASCAL SetTextColor(HDC hDC, COLORREF crColor) {
  DC* dc = findDC(hDC);
  if (dc == nullptr) return 0x80000000u;
  COLORREF old = dc->st.textColor;
  dc->st.textColor = crColor & 0xFFFFFF;
  return old;
}

COLORREF FAR PASCAL GetTextColor(HDC hDC) {
  DC* dc = findDC(hDC);
  return dc ? dc->st.textColor : 0;
}

int16_t FAR PASCAL SetROP2(HDC hDC, int16_t nDrawMode) {
  DC* dc = findDC(hDC);
  // Valid modes start at R2_BLACK, which is 1, so an answer of 0 always means the call was
  // refused.
  if (dc == nullptr || nDrawMode < R2_BLACK || nDrawMode > R2_WHITE) return 0;
  std::swap(dc->st.rop2, nDrawMode);
  return nDrawMode;
}

int16_t FAR PASCAL GetROP2(HDC hDC) {
  DC* dc = findDC(hDC);
  return dc ? dc->st.rop2 : 0;
}

int16_t FAR PASCAL SetStretchBltMode(HDC hDC, int16_t nStretchMode) {
  DC* dc = findDC(hDC);
  if (dc == nullptr || nStretchMode < BLACKONWHITE || nStretchMode > COLORONCOLOR) return 0;
  std::swap(dc->st.stretchMode, nStretchMode);
  return nStretchMode;
}

int16_t FAR PASCAL GetStretchBltMode(HDC hDC) {
  DC* dc = findDC(hDC);
  return dc ? dc->st.stretchMode : 0;
}

WORD FAR PASCAL SetTextAlign(HDC hDC, WORD wFlags) {
  DC* dc = findDC(hDC);
  if (dc == nullptr) return 0;
  // The flags are stored unchecked. An answer of 0 can mean an unknown context or the previous
  // alignment TA_LEFT with TA_TOP, which is 0 as well.
  std::swap(dc->st.textAlign, wFlags);
  return wFlags;
}

WORD FAR PASCAL GetTextAlign(HDC hDC) {
  DC* dc = findDC(hDC);
  return dc ? dc->st.textAlign : 0;
}
