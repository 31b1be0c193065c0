// pixels.h - a raster the layer draws on: a window's client surface, a bitmap, the
// frozen screen picture. GDI works on these pixels itself (raster operations, the
// colour and monochrome rules); the backend only shows or fills them.
//
// Two formats. 32 bits a pixel: one uint32 0xFFRRGGBB a pixel, rows of width*4
// bytes, which is QImage::Format_RGB32 so a surface can be shown without a copy.
// 1 bit a pixel: rows padded to 16 bits, most significant bit leftmost, a set bit
// white, exactly the layout of GetBitmapBits.
//
// On a screen of more than one physical pixel per device pixel (a HiDPI screen) a
// window's surface, the frozen screen and bitmaps made for them hold the screen's
// own pixels: `scale` physical pixels a device pixel. The programs still see
// device pixels (deviceWidth x deviceHeight); the rasteriser draws the physical
// ones, so text and pictures are as sharp as the screen allows. Device pixel x
// covers the physical columns edgeX(x) up to edgeX(x + 1).
//
// At a scale that is not whole, device pixels cover one or two physical pixels in
// turn, so where a raster's grid starts matters. Every raster lies on the screen's
// grid, at a device pixel of it (origin): the screen, a window and a new bitmap at
// 0, a bitmap wholly filled with a copy of part of a raster at that part's place
// (regrid). A piece copied out of the screen so holds exactly the screen's
// physical pixels of the device pixels copied.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

struct PixelBuffer {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 32;  // 1 or 32
  int stride = 0;         // bytes per row
  std::vector<uint8_t> bits;
  double scale = 1.0;                     // physical pixels a device pixel
  int deviceWidth = 0, deviceHeight = 0;  // the size the programs see
  int originX = 0, originY = 0;           // the device pixel of the screen's grid it starts at

  PixelBuffer() = default;
  PixelBuffer(int w, int h, int bpp) { reset(w, h, bpp); }

  void reset(int w, int h, int bpp) { reset(w, h, bpp, 1.0); }
  // A raster of w x h device pixels at `factor` physical pixels each, every byte
  // `fill` (0: black, or the first colour of a 1-bit raster), at the grid's start.
  void reset(int w, int h, int bpp, double factor, uint8_t fill = 0) {
    scale = factor > 0 ? factor : 1.0;
    deviceWidth = w < 0 ? 0 : w;
    deviceHeight = h < 0 ? 0 : h;
    bitsPerPixel = bpp;
    originX = originY = 0;
    allocate(fill);
  }
  // The same device size moved to device pixel (x, y) of the grid, its physical
  // pixels black: for a raster about to be overwritten whole.
  void regrid(int x, int y) {
    originX = x;
    originY = y;
    allocate(0);
  }

  bool scaled() const { return scale != 1.0; }
  // The first physical column or row of device pixel v (v may lie outside).
  int edgeX(int v) const { return scale == 1.0 ? v : onGrid(v + originX) - onGrid(originX); }
  int edgeY(int v) const { return scale == 1.0 ? v : onGrid(v + originY) - onGrid(originY); }
  // The device column or row physical pixel p belongs to.
  int deviceOfX(int p) const { return scale == 1.0 ? p : gridOf(p + onGrid(originX)) - originX; }
  int deviceOfY(int p) const { return scale == 1.0 ? p : gridOf(p + onGrid(originY)) - originY; }
  bool containsDevice(int x, int y) const { return x >= 0 && y >= 0 && x < deviceWidth && y < deviceHeight; }
  // A device pixel reads as the first physical pixel it covers.
  uint32_t getDevice(int x, int y) const { return get(edgeX(x), edgeY(y)); }

  bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }

  // 0x00RRGGBB; a monochrome pixel reads 0x000000 or 0xFFFFFF.
  uint32_t get(int x, int y) const {
    if (bitsPerPixel == 1) {
      uint8_t b = bits[static_cast<size_t>(y) * stride + x / 8];
      return (b & (0x80 >> (x % 8))) ? 0xFFFFFFu : 0u;
    }
    const uint8_t* p = &bits[static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 4];
    uint32_t v;
    v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
    return v;
  }

  // rgb is 0x00RRGGBB; a monochrome pixel takes white when the luminance is at or
  // above mid-grey, black otherwise.
  void set(int x, int y, uint32_t rgb) {
    if (bitsPerPixel == 1) {
      uint8_t& b = bits[static_cast<size_t>(y) * stride + x / 8];
      if (isLight(rgb))
        b |= static_cast<uint8_t>(0x80 >> (x % 8));
      else
        b &= static_cast<uint8_t>(~(0x80 >> (x % 8)));
      return;
    }
    uint8_t* p = &bits[static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 4];
    p[0] = static_cast<uint8_t>(rgb);
    p[1] = static_cast<uint8_t>(rgb >> 8);
    p[2] = static_cast<uint8_t>(rgb >> 16);
    p[3] = 0xFF;
  }

  // Luminance threshold at mid-grey (ITU-R BT.601 weights, 0..255 scale).
  static bool isLight(uint32_t rgb) {
    unsigned r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    return (299 * r + 587 * g + 114 * b) >= 128 * 1000;
  }

 private:
  void allocate(uint8_t fill) {
    width = edgeX(deviceWidth);
    height = edgeY(deviceHeight);
    stride = bitsPerPixel == 1 ? ((width + 15) / 16) * 2 : width * 4;
    bits.assign(static_cast<size_t>(stride) * static_cast<size_t>(height), fill);
  }
  // The first physical pixel of the grid's device pixel v, and the grid's device
  // pixel physical pixel p belongs to.
  int onGrid(int v) const { return static_cast<int>(std::floor(v * scale + 0.5)); }
  int gridOf(int p) const {
    int v = static_cast<int>(std::floor((p + 0.5) / scale));
    while (onGrid(v + 1) <= p) ++v;
    while (onGrid(v) > p) --v;
    return v;
  }
};

}  // namespace platform
