// canvas.h - a memory DC with its own bitmap for drawing tests, and a way to read
// its pixels back as text: '#' black, '.' white, '?' any other colour.
#pragma once

#include <string>

#include "gdi/objects.h"
#include "win16.h"

struct Canvas {
  HDC dc = 0;
  HBITMAP bitmap = 0;
  HGDIOBJ oldBitmap = 0;

  Canvas(int w, int h, int bpp) {
    dc = CreateCompatibleDC(0);
    bitmap =
        CreateBitmap(static_cast<int16_t>(w), static_cast<int16_t>(h), 1, static_cast<BYTE>(bpp), nullptr);
    oldBitmap = SelectObject(dc, bitmap);
    PatBlt(dc, 0, 0, static_cast<int16_t>(w), static_cast<int16_t>(h), WHITENESS);
  }
  ~Canvas() {
    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  const platform::PixelBuffer& pixels() const { return *platform::gdi::bitmapPixels(bitmap); }
  uint32_t at(int x, int y) const { return pixels().get(x, y); }  // 0x00RRGGBB

  // The pixels of row y as text.
  std::string row(int y) const {
    std::string s;
    for (int x = 0; x < pixels().width; ++x) {
      uint32_t v = at(x, y);
      s += v == 0 ? '#' : v == 0xFFFFFF ? '.' : '?';
    }
    return s;
  }
  std::string picture() const {
    std::string s;
    for (int y = 0; y < pixels().height; ++y) s += row(y) + "\n";
    return s;
  }
};

// The card mapping: twips with y up, at the DC's logical resolution.
inline void TwipsYUp(HDC dc) {
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExt(dc, 1440, 1440);
  SetViewportExt(dc, GetDeviceCaps(dc, LOGPIXELSX), static_cast<int16_t>(-GetDeviceCaps(dc, LOGPIXELSY)));
}
