// enumfonts.cpp - EnumFonts on every kind of context.
//
// A printer lists the fonts its device offers (PrinterDevice::fonts); the screen,
// windows and memory bitmaps list the faces installed on the machine. Either way
// the device answers in pixels and EnumFonts hands each font to the callback in
// the context's logical units. Start reading at EnumFonts.
#include <cstdlib>
#include <cstring>

#include "gdi/printer.h"

namespace platform::gdi {

namespace {

// A face that scales is described at 12 points of the device.
constexpr int kNominalPoints = 12;

FontEntry describe(DC& dc, const backend::InstalledFace& face, int pixelHeight, int16_t type) {
  const std::string& family = face.family;
  FontEntry e;
  e.type = type;
  std::strncpy(e.lf.lfFaceName, family.c_str(), LF_FACESIZE - 1);
  e.lf.lfWeight = FW_NORMAL;
  e.lf.lfItalic = face.italicOnly ? 1 : 0;
  e.lf.lfCharSet = ANSI_CHARSET;
  e.lf.lfOutPrecision = OUT_CHARACTER_PRECIS;
  e.lf.lfClipPrecision = CLIP_CHARACTER_PRECIS;
  e.lf.lfQuality = DEFAULT_QUALITY;

  backend::FontRequest r;
  r.height = -pixelHeight;
  r.face = family;
  r.italic = face.italicOnly;
  backend::FontFacts f = backend::matchFont(r);
  e.lf.lfHeight = static_cast<int16_t>(f.ascent + f.descent);
  e.lf.lfWidth = static_cast<int16_t>(f.aveCharWidth);
  e.lf.lfPitchAndFamily =
      static_cast<BYTE>(f.fixedPitch ? FIXED_PITCH | FF_MODERN : VARIABLE_PITCH | FF_SWISS);
  TEXTMETRIC& tm = e.tm;
  tm.tmHeight = static_cast<int16_t>(f.ascent + f.descent);
  tm.tmAscent = static_cast<int16_t>(f.ascent);
  tm.tmDescent = static_cast<int16_t>(f.descent);
  tm.tmInternalLeading = static_cast<int16_t>(f.internalLeading);
  tm.tmExternalLeading = static_cast<int16_t>(f.externalLeading);
  tm.tmAveCharWidth = static_cast<int16_t>(f.aveCharWidth);
  tm.tmMaxCharWidth = static_cast<int16_t>(f.maxCharWidth);
  tm.tmWeight = FW_NORMAL;
  tm.tmItalic = e.lf.lfItalic;
  tm.tmFirstChar = 0x20;
  tm.tmLastChar = 0xFF;
  tm.tmDefaultChar = 0x80;
  tm.tmBreakChar = 0x20;
  tm.tmPitchAndFamily = e.lf.lfPitchAndFamily;
  tm.tmCharSet = ANSI_CHARSET;
  DeviceCaps c = dc.device->caps(dc);
  tm.tmDigitizedAspectX = static_cast<int16_t>(c.logPixelsX);
  tm.tmDigitizedAspectY = static_cast<int16_t>(c.logPixelsY);
  return e;
}

// Device pixels to the DC's logical units, for everything a callback reads.
void toLogical(const DcState& s, FontEntry& e) {
  // The records are packed: their fields are read and written by value.
  auto y = [&s](int16_t v) { return static_cast<int16_t>(logicalLengthY(s, v)); };
  auto x = [&s](int16_t v) { return static_cast<int16_t>(logicalLengthX(s, v)); };
  e.lf.lfHeight = y(e.lf.lfHeight);
  e.lf.lfWidth = x(e.lf.lfWidth);
  e.tm.tmHeight = y(e.tm.tmHeight);
  e.tm.tmAscent = y(e.tm.tmAscent);
  e.tm.tmDescent = y(e.tm.tmDescent);
  e.tm.tmInternalLeading = y(e.tm.tmInternalLeading);
  e.tm.tmExternalLeading = y(e.tm.tmExternalLeading);
  e.tm.tmAveCharWidth = x(e.tm.tmAveCharWidth);
  e.tm.tmMaxCharWidth = x(e.tm.tmMaxCharWidth);
  e.tm.tmOverhang = x(e.tm.tmOverhang);
}

}  // namespace

std::vector<FontEntry> installedFonts(DC& dc, const char* face) {
  std::vector<FontEntry> out;
  int nominal = mulDivRound(kNominalPoints, dc.device->caps(dc).logPixelsY, 72);
  auto add = [&](const backend::InstalledFace& f, bool allSizes) {
    if (f.pixelSizes.empty()) {
      out.push_back(describe(dc, f, nominal, 0));
    } else if (!allSizes) {
      out.push_back(describe(dc, f, f.pixelSizes.front(), RASTER_FONTTYPE));
    } else {
      for (int px : f.pixelSizes) out.push_back(describe(dc, f, px, RASTER_FONTTYPE));
    }
  };
  // One face is looked up alone: the whole list is made only when it is asked for.
  if (face != nullptr) {
    backend::InstalledFace f;
    if (backend::installedFace(face, f)) add(f, true);
    return out;
  }
  for (const backend::InstalledFace& f : backend::installedFaces()) add(f, false);
  return out;
}

}  // namespace platform::gdi

using namespace platform;
using namespace platform::gdi;

int16_t FAR PASCAL EnumFonts(HDC hDC, LPCSTR lpFacename, FARPROC lpFontFunc, LPARAM lpData) {
  DC* dc = findDC(hDC);
  if (dc == nullptr || lpFontFunc == nullptr) return 0;
  auto proc = reinterpret_cast<FONTENUMPROC>(reinterpret_cast<void (*)()>(lpFontFunc));
  PrinterDevice* printer = printerDevice(*dc);
  std::vector<FontEntry> fonts = printer ? printer->fonts(*dc, lpFacename) : installedFonts(*dc, lpFacename);
  DcState mapping = dc->st;  // the callback may change the DC; the fonts keep the units they were listed in
  int16_t last = 0;
  for (FontEntry& e : fonts) {
    toLogical(mapping, e);
    last = proc(&e.lf, &e.tm, e.type, lpData);
    if (last == 0) break;
  }
  return last;
}
