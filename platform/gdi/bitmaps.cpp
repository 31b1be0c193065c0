// bitmaps.cpp - bitmap objects: CreateBitmap, CreateBitmapIndirect,
// CreateCompatibleBitmap and the bits in their device-dependent layout.
//
// A bitmap is monochrome (1 plane, 1 bit a pixel: rows padded to 16 bits, the most
// significant bit leftmost, a set bit white) or colour, which this layer keeps at 32
// bits a pixel (0xFFRRGGBB). GetBitmapBits and SetBitmapBits move those bytes as
// they are. A colour bitmap made for a HiDPI window or screen holds the screen's
// physical pixels (see PixelBuffer::scale); the programs see, read and write it in
// device pixels all the same.
#include <cmath>
#include <cstring>

#include "gdi/dc.h"
#include "gdi/objects.h"

using namespace platform;
using namespace platform::gdi;

namespace {

// Beyond this a bitmap is refused, as a device would run out of memory.
constexpr long long kMaxBytes = 256LL * 1024 * 1024;
long long byteLimit = kMaxBytes;

HBITMAP newBitmap(int w, int h, int bpp, double scale = 1.0) {
  if (w <= 0 || h <= 0) return 0;
  long long stride = bpp == 1 ? ((w + 15) / 16) * 2LL : w * 4LL;
  if (stride * h * static_cast<long long>(std::ceil(scale * scale)) > byteLimit) return 0;
  PixelBuffer px;
  px.reset(w, h, bpp, bpp == 1 ? 1.0 : scale);
  return createBitmapObject(std::move(px));
}

}  // namespace

namespace platform::gdi {

PixelBuffer devicePixels(const PixelBuffer& p) {
  PixelBuffer out(p.deviceWidth, p.deviceHeight, p.bitsPerPixel);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) out.set(x, y, p.getDevice(x, y));
  return out;
}

void setBitmapByteLimit(long long bytes) {
  byteLimit = bytes < 0 ? kMaxBytes : bytes;
}

}  // namespace platform::gdi

HBITMAP FAR PASCAL CreateBitmap(int16_t nWidth, int16_t nHeight, BYTE nPlanes, BYTE nBitCount,
                                const void FAR* lpBits) {
  bool monochrome = nPlanes == 1 && nBitCount == 1;
  HBITMAP h = newBitmap(nWidth, nHeight, monochrome ? 1 : 32);
  // FIXME: initial bits of colour formats other than 32 bits a pixel are ignored.
  if (h != 0 && lpBits != nullptr && (monochrome || (nPlanes == 1 && nBitCount == 32))) {
    PixelBuffer* p = bitmapPixels(h);
    SetBitmapBits(h, static_cast<DWORD>(p->bits.size()), lpBits);
  }
  return h;
}

// The record's bmWidthBytes and bmBits are not used: rows have this layer's width
// and the bits start undefined (black).
HBITMAP FAR PASCAL CreateBitmapIndirect(const BITMAP FAR* lpBitmap) {
  if (lpBitmap == nullptr) return 0;
  return CreateBitmap(lpBitmap->bmWidth, lpBitmap->bmHeight, lpBitmap->bmPlanes, lpBitmap->bmBitsPixel,
                      nullptr);
}

// A bitmap in the DC's own format: a memory DC's is that of the bitmap selected
// into it (so monochrome while it holds its default bitmap), every other DC's is
// colour.
HBITMAP FAR PASCAL CreateCompatibleBitmap(HDC hDC, int16_t nWidth, int16_t nHeight) {
  DC* dc = findDC(hDC);
  if (dc == nullptr) return 0;
  int bpp = 32;
  double scale = 1.0;
  if (dc->kind == DcKind::Memory) {
    if (const PixelBuffer* p = bitmapPixels(dc->st.bitmap)) {
      bpp = p->bitsPerPixel;
      scale = p->scale;
    }
  } else {
    // At the scale of the pixels a copy from the context reads: the window's
    // surface, or the frozen screen while a window's context reads the screen
    // (which in a Wayland session may hold more pixels than the window's surface).
    int x = 0, y = 0;
    if (const PixelBuffer* p = dc->device->source(*dc, x, y)) scale = p->scale;
  }
  return newBitmap(nWidth, nHeight, bpp, scale);
}

LONG FAR PASCAL GetBitmapBits(HBITMAP hBitmap, LONG dwCount, LPVOID lpBits) {
  PixelBuffer* p = bitmapPixels(hBitmap);
  if (p == nullptr || lpBits == nullptr || dwCount <= 0) return 0;
  PixelBuffer device;
  if (p->scaled()) {
    device = devicePixels(*p);
    p = &device;
  }
  size_t n = std::min(static_cast<size_t>(dwCount), p->bits.size());
  std::memcpy(lpBits, p->bits.data(), n);
  return static_cast<LONG>(n);
}

LONG FAR PASCAL SetBitmapBits(HBITMAP hBitmap, DWORD dwCount, const void FAR* lpBits) {
  PixelBuffer* p = bitmapPixels(hBitmap);
  if (p == nullptr || lpBits == nullptr) return 0;
  PixelBuffer* target = p;
  PixelBuffer device;
  if (p->scaled()) {
    device = devicePixels(*p);
    target = &device;
  }
  size_t n = std::min(static_cast<size_t>(dwCount), target->bits.size());
  std::memcpy(target->bits.data(), lpBits, n);
  if (target->bitsPerPixel == 32)
    for (size_t i = 3; i < n; i += 4) target->bits[i] = 0xFF;
  if (target != p)
    for (int y = 0; y < p->height; ++y)
      for (int x = 0; x < p->width; ++x) p->set(x, y, device.get(p->deviceOfX(x), p->deviceOfY(y)));
  return static_cast<LONG>(n);
}
