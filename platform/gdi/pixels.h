// pixels.h - a raster the layer draws on: a window's client surface, a bitmap, the
// frozen screen picture. GDI works on these pixels itself (raster operations, the
// colour and monochrome rules); the Qt side only shows or fills them.
//
// Two formats. 32 bits a pixel: one uint32 0xFFRRGGBB a pixel, rows of width*4
// bytes, which is QImage::Format_RGB32 so a surface can be shown without a copy.
// 1 bit a pixel: rows padded to 16 bits, most significant bit leftmost, a set bit
// white, exactly the layout of GetBitmapBits.
#pragma once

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

  PixelBuffer() = default;
  PixelBuffer(int w, int h, int bpp) { reset(w, h, bpp); }

  void reset(int w, int h, int bpp) {
    width = w < 0 ? 0 : w;
    height = h < 0 ? 0 : h;
    bitsPerPixel = bpp;
    stride = bpp == 1 ? ((width + 15) / 16) * 2 : width * 4;
    bits.assign(static_cast<size_t>(stride) * static_cast<size_t>(height), 0);
  }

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
};

}  // namespace platform
