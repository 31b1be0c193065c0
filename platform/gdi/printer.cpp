// printer.cpp - printer contexts: Escape (SETABORTPROC, STARTDOC, NEWFRAME, ENDDOC,
// ABORTDOC, QUERYESCSUPPORT, GETPHYSPAGESIZE, GETPRINTINGOFFSET, and the layer's
// SETPAGETITLE, GETERRORTEXT, GETPRINTERTROUBLE and GETCALIBRATION) and the
// printer's default font.
//
// The contexts themselves are made by CreateDC and CreateIC (dc.cpp) from the
// factory a driver registered; the device is a PrinterDevice (printer.h). Start
// reading at Escape.
#include "gdi/printer.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "gdi/objects.h"
#include "kernel/session.h"

namespace platform::gdi {

namespace {

// What a new page starts with: the attributes of a fresh context.
void resetForNewPage(DC& dc) {
  // The whole state is replaced, not only the three handles, so a program must select its own
  // objects again after each NEWFRAME.
  DcState s;
  s.pen = static_cast<HPEN>(GetStockObject(BLACK_PEN));
  s.brush = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  HFONT f = dc.device->defaultFont(dc);
  // A device that offers no font of its own leaves 0, and the system font stands in so that the DC
  // always has one.
  s.font = f ? f : static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
  dc.st = s;
}

bool supported(DC& dc, PrinterDevice& dev, int16_t escape) {
  int w, h, x, y;
  switch (escape) {
    case GETPHYSPAGESIZE:
    case GETPRINTINGOFFSET:
      // The answer depends on the device: the escape counts as supported only if the paper query
      // works for this DC, the same query Escape makes. The numbers are thrown away.
      return dev.paper(dc, w, h, x, y);
    case GETCALIBRATION:
      return dev.calibration(dc, w, h, x);
    case NEWFRAME:
    case ABORTDOC:
    case QUERYESCSUPPORT:
    case SETPAGETITLE:
    case GETERRORTEXT:
    case GETPRINTERTROUBLE:
    case SETABORTPROC:
    case STARTDOC:
    case ENDDOC:
      return true;
    default:
      return false;
  }
}

// A driver's words into the caller's nCount bytes, cut short to fit with the zero;
// the length copied, 0 for no words.
int16_t copyText(const std::string& text, int16_t nCount, LPVOID lpOutData) {
  // With no text or no room the caller's buffer is left untouched, without even a terminator.
  if (lpOutData == nullptr || nCount <= 0 || text.empty()) return 0;
  // One byte is kept for the zero: nCount 5 with "Paper jam" copies "Pape" and returns 4; nCount 1
  // writes only the zero and returns 0.
  size_t n = std::min(text.size(), static_cast<size_t>(nCount - 1));
  std::memcpy(lpOutData, text.data(), n);
  static_cast<char*>(lpOutData)[n] = '\0';
  return static_cast<int16_t>(n);
}

}  // namespace

namespace {
// Counts documents open across all printer devices, since keepFreedMemory is switched once for the
// whole process.
int devicesInDoc = 0;
}  // namespace

void PrinterDevice::setInDoc(bool on) {
  // Repeating the current state must not move the shared count; ABORTDOC relies on this when no
  // document is open.
  if (on == inDoc_) return;
  inDoc_ = on;
  devicesInDoc += on ? 1 : -1;
  // True only at the edges: the first document takes the count from 0 to 1 and switches it on, the
  // last takes it from 1 to 0 and switches it off. A second document, 1 to 2, changes nothing.
  if (devicesInDoc == (on ? 1 : 0)) keepFreedMemory(on);
}

PrinterDevice* printerDevice(DC& dc) {
  // Information contexts pass here too; Escape is stricter and asks only for DcKind::Printer.
  if (dc.kind != DcKind::Printer && dc.kind != DcKind::Info) return nullptr;
  return dynamic_cast<PrinterDevice*>(dc.device.get());
}

std::vector<FontEntry> PrinterDevice::fonts(DC& dc, const char* face) {
  return installedFonts(dc, face);
}

HFONT deviceFont(const LOGFONT& lf) {
  static std::map<std::string, HFONT> made;
  // The key is the raw bytes of the record, including those after the face name's terminator.
  // Callers should zero the record first, or equal fonts get separate entries.
  std::string key(reinterpret_cast<const char*>(&lf), sizeof lf);
  auto it = made.find(key);
  // The remembered handle is used only while the table still has a font under it; otherwise a new
  // one is made and replaces it.
  if (it != made.end() && findObject(it->second, Kind::Font) != nullptr) return it->second;
  auto o = std::make_unique<Object>();
  o->kind = Kind::Font;
  // Shared by every caller asking for the same record, so it is uncounted and DeleteObject leaves
  // it alone.
  o->stock = true;
  o->devicePixels = true;
  o->font = lf;
  o->font.lfFaceName[LF_FACESIZE - 1] = '\0';
  HFONT h = addObject(std::move(o));
  made[key] = h;
  return h;
}

HFONT defaultPrinterFont(int logPixelsY) {
  LOGFONT lf{};
  // Twelve points in device pixels: at 300 dots an inch, 12 * 300 / 72 = 50, stored as -50. A
  // negative lfHeight asks for character height rather than cell height.
  lf.lfHeight = static_cast<int16_t>(-mulDivRound(12, logPixelsY, 72));
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = ANSI_CHARSET;
  lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
  std::string family = backend::generalFontFamily();
  // The record was zeroed above, so a name cut at LF_FACESIZE - 1 characters is still terminated.
  std::strncpy(lf.lfFaceName, family.c_str(), LF_FACESIZE - 1);
  return deviceFont(lf);
}

}  // namespace platform::gdi

using namespace platform;
using namespace platform::gdi;

int16_t FAR PASCAL Escape(HDC hDC, int16_t nEscape, int16_t nCount, LPCSTR lpInData, LPVOID lpOutData) {
  DC* dc = findDC(hDC);
  if (dc == nullptr) return SP_ERROR;
  PrinterDevice* dev = dc->kind == DcKind::Printer ? printerDevice(*dc) : nullptr;
  if (dev == nullptr) return 0;  // no escape on other contexts
  switch (nEscape) {
    case QUERYESCSUPPORT: {
      // The escape number is passed as two bytes of input; memcpy reads it without assuming the
      // pointer is aligned.
      if (lpInData == nullptr || nCount < 2) return 0;
      int16_t asked;
      std::memcpy(&asked, lpInData, sizeof asked);
      return supported(*dc, *dev, asked) ? 1 : 0;
    }
    case GETPHYSPAGESIZE:
    case GETPRINTINGOFFSET: {
      int w = 0, h = 0, x = 0, y = 0;
      if (lpOutData == nullptr || !dev->paper(*dc, w, h, x, y)) return 0;
      POINT pt;
      // Clamped to 16 bits because a plain cast would wrap: a width of 40000 is reported as 32767,
      // not -25536.
      pt.x = static_cast<int16_t>(std::clamp(nEscape == GETPHYSPAGESIZE ? w : x, -32768, 32767));
      pt.y = static_cast<int16_t>(std::clamp(nEscape == GETPHYSPAGESIZE ? h : y, -32768, 32767));
      std::memcpy(lpOutData, &pt, sizeof pt);
      return 1;
    }
    case SETPAGETITLE: {
      std::string title;
      if (lpInData != nullptr && nCount > 0)
        title.assign(lpInData, strnlen(lpInData, static_cast<size_t>(nCount)));
      return dev->setPageTitle(title) ? 1 : 0;
    }
    case GETERRORTEXT:
      return copyText(dev->errorText(), nCount, lpOutData);
    case GETPRINTERTROUBLE:
      return copyText(dev->trouble(), nCount, lpOutData);
    case GETCALIBRATION: {
      int x = 0, y = 0, scale = 1000;
      if (lpOutData == nullptr || !dev->calibration(*dc, x, y, scale)) return 0;
      CALIBRATION c;
      c.xShift = static_cast<int16_t>(std::clamp(x, -32768, 32767));
      c.yShift = static_cast<int16_t>(std::clamp(y, -32768, 32767));
      // The scale is held to at least 1, so a caller may divide by it; the shifts may be negative.
      c.scale = static_cast<int16_t>(std::clamp(scale, 1, 32767));
      std::memcpy(lpOutData, &c, sizeof c);
      return 1;
    }
    case SETABORTPROC:
      // The input pointer is itself the procedure, not text. It is stored on the device, and null
      // removes it.
      dev->abortProc = reinterpret_cast<ABORTPROC>(const_cast<char*>(lpInData));
      return 1;
    case STARTDOC: {
      if (dev->inDoc()) return SP_ERROR;
      std::string name;
      if (lpInData != nullptr && nCount > 0)
        name.assign(lpInData, strnlen(lpInData, static_cast<size_t>(nCount)));
      int r = dev->startDoc(*dc, name);
      // The device's negative code goes to the program unchanged, and the device stays out of a
      // document, so STARTDOC can be tried again.
      if (r < 0) return static_cast<int16_t>(r);
      dev->setInDoc(true);
      return 1;
    }
    case NEWFRAME: {
      if (!dev->inDoc()) return SP_ERROR;
      std::shared_ptr<Device> keep = dc->device;  // the abort procedure may delete the DC
      // Copied before the page ends, so the whole page asks the same procedure even if that
      // procedure installs another.
      ABORTPROC proc = dev->abortProc;
      // With no procedure the page always continues; otherwise a result of 0 tells the device to
      // stop.
      auto stillWanted = [hDC, proc] { return proc == nullptr || proc(hDC, 0) != 0; };
      int r = dev->endPage(*dc, stillWanted);
      // The abort procedure may have run anything; the DC must still be there.
      dc = findDC(hDC);
      if (dc == nullptr) return SP_ERROR;
      // Done for a failed page as well, before the result is looked at.
      resetForNewPage(*dc);
      if (r < 0) {
        // A failed page ends the whole document, so a further NEWFRAME or ENDDOC gets SP_ERROR
        // until a new STARTDOC.
        dev->abortDoc(*dc);
        dev->setInDoc(false);
        return static_cast<int16_t>(r);
      }
      return 1;
    }
    case ENDDOC: {
      if (!dev->inDoc()) return SP_ERROR;
      int r = dev->endDoc(*dc);
      // The document is over even when endDoc fails, so the state is cleared before the result is
      // judged.
      dev->setInDoc(false);
      return static_cast<int16_t>(r < 0 ? r : 1);
    }
    case ABORTDOC:
      // Without an open document there is nothing to cancel, and the call still returns 1.
      if (dev->inDoc()) dev->abortDoc(*dc);
      dev->setInDoc(false);
      return 1;
    default:
      return 0;
  }
}
