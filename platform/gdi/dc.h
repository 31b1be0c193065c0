// dc.h - GDI's own records: objects, device contexts and the devices they draw on.
//
// platform/gdi: the layer's GDI, drawing on device surfaces: pixel buffers here,
// printer drivers through gdi/printer.h. Part of the core: no desktop, no window records
// (USER owns those and their painting); glyphs come from backend/backend.h.
//
// Start with DC: every HDC is one of these, holding the attributes a program sets
// (mapping, colours, modes, the selected pen, brush, font and bitmap, the clip
// region) and a Device that turns device-space drawing calls into output. The
// Device base class rasterises on a PixelBuffer (a window surface, a memory
// bitmap, the frozen screen picture); a printer driver derives from it and may
// override the drawing calls to produce its own output. The API functions of
// win16.h (dc.cpp, draw.cpp, text.cpp ...) map logical coordinates and hand the
// work to the device.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gdi/pixels.h"
#include "gdi/region.h"
#include "win16.h"

namespace platform::gdi {

// --- colours ----------------------------------------------------------------

// COLORREF is 0x00BBGGRR, pixels are 0x00RRGGBB; the swap goes both ways.
inline uint32_t swapRB(uint32_t c) {
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

// --- objects ------------------------------------------------------------------

enum class Kind { Pen, Brush, Font, Bitmap, Region, Icon, Cursor, Palette };

struct Object {
  Kind kind = Kind::Pen;
  bool stock = false;
  // pen
  WORD penStyle = PS_SOLID;
  int penWidth = 1;
  COLORREF color = 0;  // pen and brush colour
  // brush
  WORD brushStyle = BS_SOLID;
  int16_t hatch = 0;
  PixelBuffer pattern;  // BS_PATTERN: an 8x8 (or larger) tile
  // font
  LOGFONT font{};
  bool systemFont = false;  // the display's system font with its fixed metrics
  bool devicePixels =
      false;  // its height and width are device pixels whatever the mapping (a printer's own font)
  // bitmap, icon colour, cursor picture
  PixelBuffer pixels;
  PixelBuffer mask;  // icon and cursor masks, a set bit transparent
  int systemShape = 0;
  int hotX = 0, hotY = 0;
  // region
  Region region;
};

Object* findObject(uint16_t h);
Object* findObject(uint16_t h, Kind kind);
uint16_t addObject(std::unique_ptr<Object> obj);  // counted unless stock
HBITMAP defaultBitmap();                          // the 1x1 monochrome bitmap of new memory DCs
HBRUSH resolveBrush(HBRUSH h);  // a brush handle, or the brush of a COLOR_x + 1 value; 0 if neither

// --- device contexts ---------------------------------------------------------------

struct DcState {
  int16_t mapMode = MM_TEXT;
  int wox = 0, woy = 0, wex = 1, wey = 1;  // window origin and extent
  int vox = 0, voy = 0, vex = 1, vey = 1;  // viewport origin and extent
  COLORREF bkColor = RGB(255, 255, 255);
  COLORREF textColor = RGB(0, 0, 0);
  int16_t bkMode = OPAQUE;
  int16_t rop2 = R2_COPYPEN;
  int16_t stretchMode = BLACKONWHITE;
  WORD textAlign = TA_LEFT | TA_TOP;
  int curX = 0, curY = 0;  // current position, logical
  HPEN pen = 0;
  HBRUSH brush = 0;
  HFONT font = 0;
  HBITMAP bitmap = 0;    // memory DCs only
  bool hasClip = false;  // a clip region was selected
  Region clip;           // device coordinates
};

enum class DcKind { Window, Memory, Info, Display, Printer };

class Device;

struct DC {
  HDC hdc = 0;
  DcKind kind = DcKind::Memory;
  HWND hwnd = 0;         // window DCs
  bool paint = false;    // made by BeginPaint
  bool limited = false;  // drawing is limited to `visible` (BeginPaint's update region)
  Region visible;        // device coordinates
  std::shared_ptr<Device> device;
  DcState st;
  std::vector<DcState> saved;
};

DC* findDC(HDC h);
std::vector<DC*> allDCs();
HDC addDC(std::unique_ptr<DC> dc);  // counted
void removeDC(HDC h);               // uncounts

// Every object selected into a live DC (also in saved states) is in use.
bool objectSelected(uint16_t h);

// --- mapping -------------------------------------------------------------------------

// Logical to device and back with the rounding of the original: the product is
// formed in 32 bits and the quotient rounded to nearest, halves away from zero.
int mulDivRound(int a, int b, int c);
int toDeviceX(const DcState& s, int x);
int toDeviceY(const DcState& s, int y);
int toLogicalX(const DcState& s, int x);
int toLogicalY(const DcState& s, int y);
// A length along x or y in device pixels (absolute value), at least min.
int deviceLengthX(const DcState& s, int len);
int deviceLengthY(const DcState& s, int len);
int logicalLengthX(const DcState& s, int len);
int logicalLengthY(const DcState& s, int len);
// A logical rectangle in device pixels with left <= right and top <= bottom.
IRect toDeviceRect(const DcState& s, int x1, int y1, int x2, int y2);

// --- devices ---------------------------------------------------------------------------

// What a device answers for GetDeviceCaps.
struct DeviceCaps {
  int horzRes = 0, vertRes = 0;  // pixels
  int logPixelsX = 96, logPixelsY = 96;
  int bitsPixel = 32;
  int technology = DT_RASDISPLAY;
  int rasterCaps = RC_BITBLT | RC_STRETCHBLT;
};

// A source of pixels for a blit: the bitmap of a memory DC or the pixels of any
// other raster device, with the source DC's colours for the mono/colour rules.
struct BlitSource {
  const PixelBuffer* pixels = nullptr;
  COLORREF bkColor = RGB(255, 255, 255);
  COLORREF textColor = 0;
};

class Device {
 public:
  virtual ~Device() = default;

  // The pixels this device draws on, or nullptr when drawing does nothing (an
  // information context, a control without a surface).
  virtual PixelBuffer* raster(DC& dc) = 0;
  virtual DeviceCaps caps(DC& dc);
  // The font a new context of this device starts with; 0 for the system font.
  virtual HFONT defaultFont(DC&) { return 0; }
  // Pixels inside r (device coordinates) were drawn.
  virtual void drawn(DC& dc, const IRect& r);
  // The pixels a blit from this device reads, and where the device's (0, 0) lies
  // in them: raster(dc) at (0, 0), unless the device reads what is on the screen.
  virtual const PixelBuffer* source(DC& dc, int& originX, int& originY);

  // Device-space drawing. The defaults rasterise on raster(dc), cut to clip(dc).
  // Fills r with the DC's brush by the ternary raster operation rop.
  virtual void patBlt(DC& dc, const IRect& r, DWORD rop);
  // A line with the DC's pen and drawing mode, from (x0, y0) up to but not
  // including (x1, y1).
  virtual void line(DC& dc, int x0, int y0, int x1, int y1);
  // The outline of r (left..right-1, top..bottom-1) with the DC's pen.
  virtual void frame(DC& dc, const IRect& r);
  virtual void ellipse(DC& dc, const IRect& r);
  // Copies src's rectangle sr to dst's rectangle dr (both normalised), mirrored
  // as asked, scaling with the DC's stretch mode; brush for the pattern.
  virtual void stretchBlt(DC& dc, const IRect& dr, bool mirrorX, bool mirrorY, const BlitSource& src,
                          const IRect& sr, DWORD rop);
  virtual uint32_t setPixel(DC& dc, int x, int y, uint32_t rgb);  // returns the pixel drawn, or ~0u
  virtual uint32_t getPixel(DC& dc, int x, int y);                // ~0u outside the clip
  virtual void drawIcon(DC& dc, int x, int y, const PixelBuffer& color, const PixelBuffer& mask);
  // Text whose cell starts at (x, y) (top-left, device pixels); the DC's font,
  // colours and background mode.
  virtual void text(DC& dc, int x, int y, const char* s, int n);

  // The rectangle drawing can reach, device pixels: the raster's, else HORZRES by
  // VERTRES. A printer whose calibration moves and scales its pages answers the
  // part of the page that lands on its printable area.
  virtual IRect bounds(DC& dc);
  // The rectangles drawing may touch: the device's bounds, the visible region of
  // a paint and the selected clip region, intersected.
  std::vector<IRect> clip(DC& dc);
};

// The screen's frozen picture, which the DISPLAY context (and GetDC(0)) draws on
// while it is shown, in screen pixels; nullptr while there is none (then those
// contexts draw nothing). `changed` hears of every drawing on it, so the picture
// on the screen can be brought up to date.
void setScreenPicture(PixelBuffer* picture, std::function<void(const IRect&)> changed);
PixelBuffer* screenPicture();

// Printer drivers built into the layer register here; CreateDC and CreateIC look
// the driver name up (case-insensitive) and ask the factory for a device, with
// infoOnly for an information context. A null device refuses the context.
using DriverFactory = std::shared_ptr<Device> (*)(const char* device, const char* output,
                                                  const void* initData, bool infoOnly);
void registerDriver(const char* name, DriverFactory factory);

// Makes the device of a new DC of this kind.
std::shared_ptr<Device> makeMemoryDevice();
std::shared_ptr<Device> makeInfoDevice();
std::shared_ptr<Device> makeDisplayDevice();

// The physical pixels of a rectangle of device pixels of px, and the device pixels
// that a rectangle of physical ones touches (see PixelBuffer::scale).
IRect physical(const PixelBuffer& px, const IRect& r);
IRect deviceRect(const PixelBuffer& px, const IRect& r);
// The device pixels of a HiDPI bitmap, one pixel each (gdi/bitmaps.cpp).
PixelBuffer devicePixels(const PixelBuffer& p);

// --- raster operations ---------------------------------------------------------------------

// Binary raster operation (R2_ code) on pen P and destination D, all 24 bits.
uint32_t rop2(int code, uint32_t p, uint32_t d);
// Ternary raster operation: the high word's low byte is the truth table indexed by
// pattern (4), source (2) and destination (1).
uint32_t rop3(DWORD rop, uint32_t p, uint32_t s, uint32_t d);
bool ropUsesSource(DWORD rop);
bool ropUsesPattern(DWORD rop);
// PatBlt and the blits take row-wise fast paths for the common cases; with them
// off every pixel goes through the general per-pixel path, so the two can be
// compared.
void setRasterFastPaths(bool on);

// --- fonts (text.cpp) -----------------------------------------------------------------------

struct FontMetrics {  // device pixels
  int height = 0, ascent = 0, descent = 0, internalLeading = 0, externalLeading = 0;
  int aveCharWidth = 0, maxCharWidth = 0, weight = FW_NORMAL;
  bool italic = false, underline = false, strikeOut = false;
  BYTE pitchAndFamily = 0, charSet = ANSI_CHARSET;
};
HFONT systemFont();
FontMetrics deviceMetrics(DC& dc);
// Starts the backend making the DC's font, so that the text drawn in it later
// waits less (SelectObject).
void prepareSelectedFont(DC& dc);
int deviceTextWidth(DC& dc, const char* s, int n);

}  // namespace platform::gdi
