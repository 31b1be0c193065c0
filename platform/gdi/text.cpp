// text.cpp - fonts and text: CreateFont(Indirect), GetTextMetrics, GetTextFace,
// GetTextExtent, TextOut, and the rasterising of text on pixel devices.
//
// A font's LOGFONT is in the logical units of the DC it is used in: its height is
// mapped to device pixels, the backend (qt/text.cpp, through backend/backend.h) finds
// and measures a real font of that pixel size, and the answers are mapped back to
// logical units. The display's system font has the fixed metrics that the layer's
// dialog base units come from: 7 pixels average width, 16 pixels height.
#include <algorithm>
#include <cstring>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "backend/backend.h"
#include "gdi/dc.h"
#include "gdi/objects.h"
#include "gdi/printer.h"

namespace platform::gdi {

namespace {

// The size a font of height 0 gets on any device: 13 pixels on a 96-dpi screen.
constexpr int kDefaultPoints = 10;

// The system font's cell; its glyphs are drawn from this request.
constexpr FontMetrics kSystemMetrics = [] {
  FontMetrics m;
  m.height = 16;
  m.ascent = 13;
  m.descent = 3;
  m.internalLeading = 3;
  m.externalLeading = 0;
  m.aveCharWidth = 7;
  m.maxCharWidth = 14;
  m.weight = FW_BOLD;
  m.pitchAndFamily = VARIABLE_PITCH | FF_SWISS;
  return m;
}();

const Object* selectedFont(DC& dc) {
  const Object* f = findObject(dc.st.font, Kind::Font);
  return f ? f : findObject(systemFont(), Kind::Font);
}

backend::FontRequest request(DC& dc, const Object& font) {
  backend::FontRequest r;
  if (font.systemFont) {
    r.height = -12;
    r.weight = FW_BOLD;
    r.pitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    r.face = "System";
    return r;
  }
  const LOGFONT& lf = font.font;
  int h = font.devicePixels ? std::abs(lf.lfHeight) : deviceLengthY(dc.st, std::abs(lf.lfHeight));
  if (lf.lfHeight != 0 && h == 0) h = 1;
  r.height = lf.lfHeight < 0 ? -h : h;
  // A height of 0 asks for the device's default size, the same on paper as on the
  // screen: kDefaultPoints at the device's resolution, not a count of its pixels.
  if (lf.lfHeight == 0)
    r.height = -std::max(1, mulDivRound(kDefaultPoints, dc.device->caps(dc).logPixelsY, 72));
  r.width = font.devicePixels ? std::abs(lf.lfWidth) : deviceLengthX(dc.st, std::abs(lf.lfWidth));
  r.weight = lf.lfWeight == 0 ? FW_NORMAL : lf.lfWeight;
  r.italic = lf.lfItalic != 0;
  r.underline = lf.lfUnderline != 0;
  r.strikeOut = lf.lfStrikeOut != 0;
  r.pitchAndFamily = lf.lfPitchAndFamily;
  r.face.assign(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
  return r;
}

int textLength(LPCSTR s, int n) {
  return (s == nullptr || n < 0) ? 0 : n;
}

// One pixel of text colour `text` (0x00RRGGBB) blended onto *p by its coverage cv.
// Each channel is text * c + destination * (255 - c), divided by 255 and rounded;
// with v that sum + 128, (v + (v >> 8)) >> 8 is that division, exact over the
// whole range, so coverage 255 gives the text colour and 0 leaves the pixel as it
// was. A covered pixel becomes opaque.
inline void blendPixel(uint8_t* p, unsigned cv, uint32_t text) {
  if (cv == 0) return;
  uint32_t d;
  std::memcpy(&d, p, 4);
  unsigned inv = 255 - cv;
  auto mix = [cv, inv](unsigned t, unsigned dv) {
    unsigned v = t * cv + dv * inv + 128;
    return (v + (v >> 8)) >> 8;
  };
  uint32_t out = 0xFF000000u | mix((text >> 16) & 0xFF, (d >> 16) & 0xFF) << 16 |
                 mix((text >> 8) & 0xFF, (d >> 8) & 0xFF) << 8 | mix(text & 0xFF, d & 0xFF);
  std::memcpy(p, &out, 4);
}

// The part g (physical pixels) of a glyph run whose top-left corner lies at
// (left, top), blended onto the 32-bit pixels at bits.
struct RunCut {
  const backend::GlyphRun* run;
  int left, top;
  IRect g;
  uint8_t* bits;
  size_t stride;
  uint32_t text;
};

// The spans of the run inside the cut, one after the other: next() gives each as
// its first pixel, its coverage and its length, and false after the last.
class SpanWalk {
 public:
  explicit SpanWalk(const RunCut& k) : k_(k), y_(k.g.top - 1) {}
  bool next(uint8_t*& dst, const uint8_t*& cov, int& n) {
    const backend::GlyphRun& run = *k_.run;
    for (;;) {
      while (span_ == end_) {
        if (++y_ >= k_.g.bottom) return false;
        span_ = run.spans.data() + run.rowStart[y_ - k_.top];
        end_ = run.spans.data() + run.rowStart[y_ - k_.top + 1];
      }
      const backend::GlyphRun::Span& s = *span_++;
      int from = std::max(k_.g.left, k_.left + s.left), to = std::min(k_.g.right, k_.left + s.right);
      if (from >= to) continue;
      dst = k_.bits + static_cast<size_t>(y_) * k_.stride + static_cast<size_t>(from) * 4;
      cov = run.coverage.data() + s.offset + (from - (k_.left + s.left));
      n = to - from;
      return true;
    }
  }

 private:
  const RunCut& k_;
  int y_;
  const backend::GlyphRun::Span* span_ = nullptr;
  const backend::GlyphRun::Span* end_ = nullptr;
};

#if defined(__x86_64__)
// Eight pixels at a time where the processor has AVX2; the same sums as blendPixel.
__attribute__((target("avx2"))) void blendRunAvx2(const RunCut& k) {
  const uint32_t text = k.text;
  const __m256i zero = _mm256_setzero_si256();
  const __m256i all = _mm256_set1_epi16(255), half = _mm256_set1_epi16(128);
  const __m256i textLanes = _mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int>(text)), zero);
  const __m256i opaque = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  const __m256i solid = _mm256_set1_epi32(static_cast<int>(0xFF000000u | text));
  // Each of eight coverage bytes into all four bytes of its pixel.
  const __m256i spread = _mm256_setr_epi8(0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3,  //
                                          4, 4, 4, 4, 5, 5, 5, 5, 6, 6, 6, 6, 7, 7, 7, 7);
  uint8_t* dst;
  const uint8_t* cov;
  int n;
  for (SpanWalk walk(k); walk.next(dst, cov, n);) {
    int i = 0;
    for (; i + 8 <= n; i += 8) {
      uint64_t eight;
      std::memcpy(&eight, cov + i, 8);
      if (eight == 0) continue;
      __m256i* at = reinterpret_cast<__m256i*>(dst + static_cast<size_t>(i) * 4);
      if (eight == ~uint64_t{0}) {
        _mm256_storeu_si256(at, solid);
        continue;
      }
      __m256i d = _mm256_loadu_si256(at);
      __m256i c8 = _mm256_shuffle_epi8(_mm256_set1_epi64x(static_cast<long long>(eight)), spread);
      __m256i covered = _mm256_andnot_si256(_mm256_cmpeq_epi32(c8, zero), opaque);
      __m256i cl = _mm256_unpacklo_epi8(c8, zero), ch = _mm256_unpackhi_epi8(c8, zero);
      __m256i dl = _mm256_unpacklo_epi8(d, zero), dh = _mm256_unpackhi_epi8(d, zero);
      __m256i vl = _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(textLanes, cl),
                                                     _mm256_mullo_epi16(dl, _mm256_sub_epi16(all, cl))),
                                    half);
      __m256i vh = _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(textLanes, ch),
                                                     _mm256_mullo_epi16(dh, _mm256_sub_epi16(all, ch))),
                                    half);
      vl = _mm256_srli_epi16(_mm256_add_epi16(vl, _mm256_srli_epi16(vl, 8)), 8);
      vh = _mm256_srli_epi16(_mm256_add_epi16(vh, _mm256_srli_epi16(vh, 8)), 8);
      _mm256_storeu_si256(at, _mm256_or_si256(_mm256_packus_epi16(vl, vh), covered));
    }
    for (; i < n; ++i) blendPixel(dst + static_cast<size_t>(i) * 4, cov[i], text);
  }
}
const bool haveAvx2 = __builtin_cpu_supports("avx2");
#endif

// Four pixels at a time in 16-bit lanes where there is SSE2 (the sums stay below
// 65536), one at a time elsewhere.
void blendRun(const RunCut& k) {
#if defined(__x86_64__)
  if (haveAvx2) return blendRunAvx2(k);
#endif
  const uint32_t text = k.text;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128(), all = _mm_set1_epi16(255), half = _mm_set1_epi16(128);
  const __m128i textLanes = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(text)), zero);
  const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  const __m128i solid = _mm_set1_epi32(static_cast<int>(0xFF000000u | text));
#endif
  uint8_t* dst;
  const uint8_t* cov;
  int n;
  for (SpanWalk walk(k); walk.next(dst, cov, n);) {
    int i = 0;
#if defined(__SSE2__)
    for (; i + 4 <= n; i += 4) {
      uint32_t four;
      std::memcpy(&four, cov + i, 4);
      if (four == 0) continue;
      if (four == 0xFFFFFFFFu) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + static_cast<size_t>(i) * 4), solid);
        continue;
      }
      __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + static_cast<size_t>(i) * 4));
      // Each pixel's coverage in all four of its channels' lanes.
      __m128i c8 = _mm_cvtsi32_si128(static_cast<int>(four));
      c8 = _mm_unpacklo_epi8(c8, c8);
      c8 = _mm_unpacklo_epi16(c8, c8);  // c0 c0 c0 c0 c1 ... as bytes
      __m128i covered = _mm_andnot_si128(_mm_cmpeq_epi32(c8, zero), opaque);
      __m128i out[2];
      for (int h = 0; h < 2; ++h) {
        __m128i c = h == 0 ? _mm_unpacklo_epi8(c8, zero) : _mm_unpackhi_epi8(c8, zero);
        __m128i dl = h == 0 ? _mm_unpacklo_epi8(d, zero) : _mm_unpackhi_epi8(d, zero);
        __m128i v = _mm_add_epi16(
            _mm_add_epi16(_mm_mullo_epi16(textLanes, c), _mm_mullo_epi16(dl, _mm_sub_epi16(all, c))), half);
        out[h] = _mm_srli_epi16(_mm_add_epi16(v, _mm_srli_epi16(v, 8)), 8);
      }
      __m128i r = _mm_or_si128(_mm_packus_epi16(out[0], out[1]), covered);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + static_cast<size_t>(i) * 4), r);
    }
#endif
    for (; i < n; ++i) blendPixel(dst + static_cast<size_t>(i) * 4, cov[i], text);
  }
}

}  // namespace

namespace {

// The metrics of font, whose request on the DC's device is r.
FontMetrics metricsOf(const Object* font, const backend::FontRequest& r) {
  if (font->systemFont) return kSystemMetrics;
  const backend::FontFacts& f = backend::matchFont(r);
  FontMetrics m;
  m.ascent = f.ascent;
  m.descent = f.descent;
  m.height = f.ascent + f.descent;
  m.internalLeading = f.internalLeading;
  m.externalLeading = f.externalLeading;
  m.aveCharWidth = f.aveCharWidth;
  m.maxCharWidth = f.maxCharWidth;
  m.weight = f.weight;
  m.italic = font->font.lfItalic != 0;
  m.underline = font->font.lfUnderline != 0;
  m.strikeOut = font->font.lfStrikeOut != 0;
  m.pitchAndFamily =
      static_cast<BYTE>((font->font.lfPitchAndFamily & 0xF0) | (f.fixedPitch ? FIXED_PITCH : VARIABLE_PITCH));
  m.charSet = font->font.lfCharSet;
  return m;
}

}  // namespace

FontMetrics deviceMetrics(DC& dc) {
  const Object* font = selectedFont(dc);
  return font->systemFont ? kSystemMetrics : metricsOf(font, request(dc, *font));
}

void prepareSelectedFont(DC& dc) {
  const Object* font = selectedFont(dc);
  if (!font->systemFont) backend::prepareFont(request(dc, *font));
}

backend::FontRequest selectedFontRequest(DC& dc) {
  return request(dc, *selectedFont(dc));
}

int deviceTextWidth(DC& dc, const char* s, int n) {
  if (n <= 0) return 0;
  return backend::textWidth(request(dc, *selectedFont(dc)), s, n);
}

// Text is drawn upright on the device whatever the mapping: the opaque background
// first (the text's cell), then the glyphs in the text colour. Glyph edges blend
// on colour pixels; a monochrome target takes each pixel whole or not at all.
void Device::text(DC& dc, int x, int y, const char* s, int n) {
  PixelBuffer* px = raster(dc);
  if (px == nullptr || n <= 0) return;
  bool monoDst = px->bitsPerPixel == 1;
  // The font's request is made once for its metrics, its width and its glyphs.
  const Object* font = selectedFont(dc);
  backend::FontRequest req = request(dc, *font);
  FontMetrics m = metricsOf(font, req);
  int width = backend::textWidth(req, s, n);
  IRect cell{x, y, x + width, y + m.height};
  std::vector<IRect> rects = clip(dc);
  // A line wholly outside the clip (most lines of a small repaint) is never
  // rasterised. The run starts at x on the cell's baseline and is about as wide as
  // the cell (a run without antialiasing may be hinted a little wider), so this box
  // holds every pixel it may touch.
  IRect reach{cell.left, cell.top - m.height, cell.right + width + m.maxCharWidth, cell.bottom + m.height};
  bool anyVisible = false;
  for (const IRect& c : rects)
    if (c.left < reach.right && reach.left < c.right && c.top < reach.bottom && reach.top < c.bottom)
      anyVisible = true;
  if (!anyVisible) return;
  // On a HiDPI raster the glyphs are rasterised for its physical pixels, laid out
  // as the device-pixel run is, so the text keeps its width and its place.
  const backend::GlyphRun& run = backend::renderText(req, s, n, !monoDst, px->scale);
  uint32_t text = swapRB(dc.st.textColor), bk = swapRB(dc.st.bkColor);
  IRect touched{};
  auto touch = [&touched](const IRect& r) {
    if (r.empty()) return;
    touched = touched.empty() ? r
                              : IRect{std::min(touched.left, r.left), std::min(touched.top, r.top),
                                      std::max(touched.right, r.right), std::max(touched.bottom, r.bottom)};
  };
  int left = px->edgeX(x);
  int top = px->edgeY(y + m.ascent) - run.ascent;  // the run's baseline on the cell's
  uint8_t* bits = px->bits.data();
  size_t stride = static_cast<size_t>(px->stride);
  IRect pcell = physical(*px, cell);
  for (const IRect& deviceClip : rects) {
    IRect c = physical(*px, deviceClip);
    IRect a{std::max(c.left, pcell.left), std::max(c.top, pcell.top), std::min(c.right, pcell.right),
            std::min(c.bottom, pcell.bottom)};
    if (dc.st.bkMode == OPAQUE && !a.empty()) {
      for (int yy = a.top; yy < a.bottom; ++yy)
        for (int xx = a.left; xx < a.right; ++xx) px->set(xx, yy, bk);
      touch(deviceRect(*px, a));
    }
    IRect g{std::max(c.left, left), std::max(c.top, top), std::min(c.right, left + run.width),
            std::min(c.bottom, top + run.height)};
    if (g.empty()) continue;
    // Only the spans of the run where it covers anything, cut to g.
    if (!monoDst) {
      blendRun({&run, left, top, g, bits, stride, text});
      touch(deviceRect(*px, g));
      continue;
    }
    for (int yy = g.top; yy < g.bottom; ++yy) {
      const backend::GlyphRun::Span* span = run.spans.data() + run.rowStart[yy - top];
      const backend::GlyphRun::Span* end = run.spans.data() + run.rowStart[yy - top + 1];
      for (; span != end; ++span) {
        int from = std::max(g.left, left + span->left), to = std::min(g.right, left + span->right);
        if (from >= to) continue;
        const uint8_t* cov = run.coverage.data() + span->offset + (from - (left + span->left));
        for (int xx = from; xx < to; ++xx)
          if (cov[xx - from] >= 128) px->set(xx, yy, text);
      }
    }
    touch(deviceRect(*px, g));
  }
  if (!touched.empty()) drawn(dc, touched);
}

}  // namespace platform::gdi

using namespace platform;
using namespace platform::gdi;

namespace {
bool refuseFonts = false;
}  // namespace

namespace platform::gdi {
void setFontsRefused(bool refused) {
  refuseFonts = refused;
}
}  // namespace platform::gdi

HFONT FAR PASCAL CreateFontIndirect(const LOGFONT FAR* lpLogFont) {
  if (lpLogFont == nullptr || refuseFonts) return 0;
  auto o = std::make_unique<Object>();
  o->kind = Kind::Font;
  o->font = *lpLogFont;
  o->font.lfFaceName[LF_FACESIZE - 1] = '\0';
  return addObject(std::move(o));
}

HFONT FAR PASCAL CreateFont(int16_t nHeight, int16_t nWidth, int16_t nEscapement, int16_t nOrientation,
                            int16_t nWeight, BYTE cItalic, BYTE cUnderline, BYTE cStrikeOut, BYTE nCharSet,
                            BYTE nOutPrecision, BYTE nClipPrecision, BYTE nQuality, BYTE nPitchAndFamily,
                            LPCSTR lpFacename) {
  LOGFONT lf{};
  lf.lfHeight = nHeight;
  lf.lfWidth = nWidth;
  lf.lfEscapement = nEscapement;
  lf.lfOrientation = nOrientation;
  lf.lfWeight = nWeight;
  lf.lfItalic = cItalic;
  lf.lfUnderline = cUnderline;
  lf.lfStrikeOut = cStrikeOut;
  lf.lfCharSet = nCharSet;
  lf.lfOutPrecision = nOutPrecision;
  lf.lfClipPrecision = nClipPrecision;
  lf.lfQuality = nQuality;
  lf.lfPitchAndFamily = nPitchAndFamily;
  if (lpFacename) std::strncpy(lf.lfFaceName, lpFacename, LF_FACESIZE - 1);
  return CreateFontIndirect(&lf);
}

BOOL FAR PASCAL GetTextMetrics(HDC hDC, LPTEXTMETRIC lpMetrics) {
  DC* dc = findDC(hDC);
  if (dc == nullptr || lpMetrics == nullptr) return FALSE;
  FontMetrics m = deviceMetrics(*dc);
  const DcState& s = dc->st;
  TEXTMETRIC tm{};
  tm.tmHeight = static_cast<int16_t>(logicalLengthY(s, m.height));
  tm.tmAscent = static_cast<int16_t>(logicalLengthY(s, m.ascent));
  tm.tmDescent = static_cast<int16_t>(logicalLengthY(s, m.descent));
  tm.tmInternalLeading = static_cast<int16_t>(logicalLengthY(s, m.internalLeading));
  tm.tmExternalLeading = static_cast<int16_t>(logicalLengthY(s, m.externalLeading));
  tm.tmAveCharWidth = static_cast<int16_t>(logicalLengthX(s, m.aveCharWidth));
  tm.tmMaxCharWidth = static_cast<int16_t>(logicalLengthX(s, m.maxCharWidth));
  tm.tmWeight = static_cast<int16_t>(m.weight);
  tm.tmItalic = m.italic;
  tm.tmUnderlined = m.underline;
  tm.tmStruckOut = m.strikeOut;
  tm.tmFirstChar = 0x20;
  tm.tmLastChar = 0xFF;
  tm.tmDefaultChar = 0x80;
  tm.tmBreakChar = 0x20;
  tm.tmPitchAndFamily = m.pitchAndFamily;
  tm.tmCharSet = m.charSet;
  tm.tmDigitizedAspectX = static_cast<int16_t>(dc->device->caps(*dc).logPixelsX);
  tm.tmDigitizedAspectY = static_cast<int16_t>(dc->device->caps(*dc).logPixelsY);
  *lpMetrics = tm;
  return TRUE;
}

int16_t FAR PASCAL GetTextFace(HDC hDC, int16_t nCount, LPSTR lpFacename) {
  DC* dc = findDC(hDC);
  if (dc == nullptr || lpFacename == nullptr || nCount <= 0) return 0;
  const Object* font = findObject(dc->st.font, Kind::Font);
  std::string face = (font == nullptr || font->systemFont) ? "System"
                     : font->devicePixels ? std::string(font->font.lfFaceName)  // a printer's own face
                                          : backend::matchFont(request(*dc, *font)).face;
  size_t n = std::min(face.size(), static_cast<size_t>(nCount - 1));
  std::memcpy(lpFacename, face.data(), n);
  lpFacename[n] = '\0';
  return static_cast<int16_t>(n);
}

DWORD FAR PASCAL GetTextExtent(HDC hDC, LPCSTR lpString, int16_t nCount) {
  DC* dc = findDC(hDC);
  if (dc == nullptr) return 0;
  int n = textLength(lpString, nCount);
  int w = logicalLengthX(dc->st, deviceTextWidth(*dc, lpString, n));
  int h = logicalLengthY(dc->st, deviceMetrics(*dc).height);
  return static_cast<DWORD>(MAKELONG(static_cast<int16_t>(w), static_cast<int16_t>(h)));
}

BOOL FAR PASCAL TextOut(HDC hDC, int16_t X, int16_t Y, LPCSTR lpString, int16_t nCount) {
  DC* dc = findDC(hDC);
  if (dc == nullptr) return FALSE;
  int n = textLength(lpString, nCount);
  WORD align = dc->st.textAlign;
  bool updateCP = (align & TA_UPDATECP) != 0;
  int lx = updateCP ? dc->st.curX : X, ly = updateCP ? dc->st.curY : Y;
  int x = toDeviceX(dc->st, lx), y = toDeviceY(dc->st, ly);
  FontMetrics m = deviceMetrics(*dc);
  // Only a line placed by its right edge or centre, or one that moves the current
  // position, needs its width first.
  bool needsWidth = updateCP || (align & TA_CENTER) == TA_RIGHT || (align & TA_CENTER) == TA_CENTER;
  int width = needsWidth ? deviceTextWidth(*dc, lpString, n) : 0;
  int left = x;
  switch (align & TA_CENTER) {
    case TA_RIGHT:
      left = x - width;
      break;
    case TA_CENTER:
      left = x - width / 2;
      break;
    default:
      break;
  }
  int top = y;
  switch (align & TA_BASELINE) {
    case TA_BOTTOM:
      top = y - m.height;
      break;
    case TA_BASELINE:
      top = y - m.ascent;
      break;
    default:
      break;
  }
  dc->device->text(*dc, left, top, lpString, n);
  if (updateCP) {
    int lw = logicalLengthX(dc->st, width) * (dc->st.vex < 0 ? -1 : 1) * (dc->st.wex < 0 ? -1 : 1);
    if ((align & TA_CENTER) == TA_LEFT) dc->st.curX = lx + lw;
    if ((align & TA_CENTER) == TA_RIGHT) dc->st.curX = lx - lw;
  }
  return TRUE;
}
