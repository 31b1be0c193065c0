// printer.h - printer devices as GDI sees them: the escapes of a print job, the
// fonts a printer offers, and the printer's default font.
//
// A printer driver (platform/drivers, platform/testing) derives its device from
// PrinterDevice and registers a factory with registerDriver (dc.h). The Escape
// call (gdi/printer.cpp) runs the job on the device: startDoc, endPage for every
// NEWFRAME (the abort procedure is called while the page goes out, and the DC's
// attributes go back to their defaults for the next page), endDoc or abortDoc.
// EnumFonts (gdi/enumfonts.cpp) lists the device's fonts. Start with PrinterDevice.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "backend/backend.h"
#include "gdi/dc.h"

namespace platform::gdi {

// One font a device offers, in device pixels.
struct FontEntry {
  LOGFONT lf{};
  TEXTMETRIC tm{};
  int16_t type = 0;  // RASTER_FONTTYPE, DEVICE_FONTTYPE, both or neither
};

class PrinterDevice : public Device {
 public:
  // The job. Each answers 0 or a positive value on success, or an SP_ code.
  virtual int startDoc(DC& dc, const std::string& docName) = 0;
  // Outputs the page drawn so far and starts an empty one. `stillWanted` is the
  // abort procedure; a device calls it at least once while the page goes out and
  // stops (answering SP_APPABORT) when it says no.
  virtual int endPage(DC& dc, const std::function<bool()>& stillWanted) = 0;
  virtual int endDoc(DC& dc) = 0;
  virtual void abortDoc(DC& dc) = 0;

  // The paper and the printable area's offset on it, device pixels; false for a
  // device that cannot say.
  virtual bool paper(DC&, int& width, int& height, int& offsetX, int& offsetY) {
    (void)width, (void)height, (void)offsetX, (void)offsetY;
    return false;
  }

  // SETPAGETITLE: the name of the page about to be drawn; false for a device that
  // does not name its pages.
  virtual bool setPageTitle(const std::string&) { return false; }
  // GETERRORTEXT: what made the last STARTDOC, NEWFRAME or ENDDOC fail, in words a
  // user can act on; "" when the device has nothing to say.
  virtual std::string errorText() const { return {}; }
  // GETPRINTERTROUBLE: what keeps the printer from printing a document now, in
  // words a user can act on; "" when nothing does or the device cannot tell.
  virtual std::string trouble() { return {}; }
  // GETCALIBRATION: the shift (device pixels, right and down) and the scale (per
  // mille) the device applies to every page; false for a device that applies none.
  virtual bool calibration(DC&, int& shiftX, int& shiftY, int& scale) {
    (void)shiftX, (void)shiftY, (void)scale;
    return false;
  }

  // The device's fonts: every face once (face null) or every font of one face.
  // The default lists the faces installed on the machine, all scalable.
  virtual std::vector<FontEntry> fonts(DC& dc, const char* face);

  ~PrinterDevice() override { setInDoc(false); }

  bool inDoc() const { return inDoc_; }
  // While any device is inside a document the heap keeps the memory it gets back
  // (keepFreedMemory); a device that goes away mid-job counts as out of it.
  void setInDoc(bool on);
  ABORTPROC abortProc = nullptr;  // registered with SETABORTPROC

 private:
  bool inDoc_ = false;
};

PrinterDevice* printerDevice(DC& dc);  // nullptr for a DC that is no printer's

// A font object whose height is in device pixels of whatever DC it is selected
// into, as a printer's own default font is: made once per description and kept
// for the run, never counted and never deleted.
HFONT deviceFont(const LOGFONT& lf);
// The printer default font for a device of this resolution: the machine's general
// sans-serif face at 12 points.
HFONT defaultPrinterFont(int logPixelsY);

// The font request for the font selected in dc (gdi/text.cpp), for drivers that
// draw text with a real font of their own.
backend::FontRequest selectedFontRequest(DC& dc);

// The installed faces as FontEntry records at a nominal size for dc.
std::vector<FontEntry> installedFonts(DC& dc, const char* face);

}  // namespace platform::gdi
