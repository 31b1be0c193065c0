// recording_driver.cpp - the recording printer driver of recording_driver.h: a
// printer device that draws with GDI's own rasteriser on a page picture and
// writes down every call. Start reading at RecordingDevice.
#include "testing/recording_driver.h"

#include <cstring>
#include <memory>
#include <sstream>

#include "drivers/driver.h"
#include "gdi/printer.h"

namespace platform::testing {

namespace {

// Every device works on one static recorder: a test fills in its settings, makeRecorder hands out
// devices holding a reference to it, and their methods read those settings and append to its
// lists. The drawing overrides log a call first and then let the base Device carry it out, with
// raster() supplying the page picture. A job runs startDoc, drawing, endPage for each page, then
// endDoc; startDoc blanks the picture and endPage files a copy before blanking it again. Devices
// share that picture, and only the page number belongs to each device.
const drivers::DriverInfo kRecord = {"RECORD", 300, true, false, nullptr, nullptr};

RecordingPrinter theRecorder;

std::string join(std::initializer_list<int> v) {
  std::ostringstream s;
  bool first = true;
  for (int x : v) {
    if (!first) s << ' ';
    s << x;
    first = false;
  }
  return s.str();
}

// Builds metrics from a character height that excludes internal leading; the cell adds a fifth. A
// height of 240 gives leading 48, cell 288, width 120, ascent 230 and descent 58.
gdi::FontEntry entryFor(const RecordingPrinter::Face& f, int height) {
  gdi::FontEntry e;
  e.type = f.type;
  std::strncpy(e.lf.lfFaceName, f.name.c_str(), LF_FACESIZE - 1);
  int leading = height / 5;
  e.lf.lfHeight = static_cast<int16_t>(height + leading);
  e.lf.lfWidth = static_cast<int16_t>(height / 2);
  e.lf.lfWeight = FW_NORMAL;
  e.lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
  e.lf.lfOutPrecision = OUT_CHARACTER_PRECIS;
  TEXTMETRIC& tm = e.tm;
  tm.tmHeight = static_cast<int16_t>(height + leading);
  tm.tmInternalLeading = static_cast<int16_t>(leading);
  tm.tmAscent = static_cast<int16_t>((height + leading) * 4 / 5);
  // Taken by subtraction, so ascent and descent add up to the cell height whatever the division
  // above rounded off.
  tm.tmDescent = static_cast<int16_t>(tm.tmHeight - tm.tmAscent);
  tm.tmAveCharWidth = tm.tmMaxCharWidth = static_cast<int16_t>(height / 2);
  tm.tmWeight = FW_NORMAL;
  tm.tmFirstChar = 0x20;
  tm.tmLastChar = 0xFF;
  tm.tmPitchAndFamily = e.lf.lfPitchAndFamily;
  return e;
}

class RecordingDevice : public gdi::PrinterDevice {
 public:
  explicit RecordingDevice(RecordingPrinter& r) : r_(r) {}

  PixelBuffer* raster(gdi::DC&) override {
    // The page size may be set or changed after the device was made, so it is checked on each
    // request. A new size starts a blank page and drops what was drawn on the old one.
    if (r_.current.width != r_.pageWidth || r_.current.height != r_.pageHeight) newPage();
    return &r_.current;
  }
  gdi::DeviceCaps caps(gdi::DC&) override {
    gdi::DeviceCaps c;
    c.horzRes = r_.pageWidth;
    c.vertRes = r_.pageHeight;
    c.logPixelsX = c.logPixelsY = r_.resolution;
    c.technology = DT_RASPRINTER;
    return c;
  }
  bool paper(gdi::DC&, int& width, int& height, int& offsetX, int& offsetY) override {
    // The output arguments stay untouched when the paper is unknown.
    if (r_.paperWidth <= 0) return false;
    width = r_.paperWidth;
    height = r_.paperHeight;
    offsetX = r_.offsetX;
    offsetY = r_.offsetY;
    return true;
  }
  HFONT defaultFont(gdi::DC&) override {
    // The first device face at its first size, else the machine's face at 12 points.
    for (const auto& f : r_.faces)
      if ((f.type & DEVICE_FONTTYPE) && !f.heights.empty()) {
        // Zeroed first, because the copy below stops one byte short of the array and relies on
        // that last byte being the terminator.
        LOGFONT lf{};
        // A negative lfHeight asks for a character height without internal leading, which is how
        // the heights of a face are given.
        lf.lfHeight = static_cast<int16_t>(-f.heights.front());
        lf.lfWeight = FW_NORMAL;
        std::strncpy(lf.lfFaceName, f.name.c_str(), LF_FACESIZE - 1);
        return gdi::deviceFont(lf);
      }
    return gdi::defaultPrinterFont(r_.resolution);
  }

  // With no face named, lists each face once at its first height; with a name, lists every height
  // of the faces that match it exactly.
  std::vector<gdi::FontEntry> fonts(gdi::DC&, const char* face) override {
    std::vector<gdi::FontEntry> out;
    for (const auto& f : r_.faces) {
      if (face != nullptr && f.name != face) continue;
      // A face without heights gets a sixth of an inch, which is 12 points: 50 pixels at 300 dots
      // per inch. The list therefore has at least one entry when it is cut to one below.
      std::vector<int> heights = f.heights.empty() ? std::vector<int>{r_.resolution / 6} : f.heights;
      if (face == nullptr) heights.resize(1);
      for (int h : heights) out.push_back(entryFor(f, h));
    }
    return out;
  }

  void patBlt(gdi::DC& dc, const IRect& r, DWORD rop) override {
    r_.calls.push_back("PATBLT " + join({r.left, r.top, r.right, r.bottom}) + " " + std::to_string(rop));
    Device::patBlt(dc, r, rop);
  }
  void line(gdi::DC& dc, int x0, int y0, int x1, int y1) override {
    r_.calls.push_back("LINE " + join({x0, y0, x1, y1}));
    Device::line(dc, x0, y0, x1, y1);
  }
  void frame(gdi::DC& dc, const IRect& r) override {
    r_.calls.push_back("FRAME " + join({r.left, r.top, r.right, r.bottom}));
    Device::frame(dc, r);
  }
  void stretchBlt(gdi::DC& dc, const IRect& dr, bool mx, bool my, const gdi::BlitSource& src, const IRect& sr,
                  DWORD rop) override {
    // The mirror flags and the raster operation are not part of the logged line; their effect
    // shows only in the page picture.
    r_.calls.push_back("STRETCHBLT " + join({dr.left, dr.top, dr.right, dr.bottom}) + " <- " +
                       join({sr.left, sr.top, sr.right, sr.bottom}));
    Device::stretchBlt(dc, dr, mx, my, src, sr, rop);
  }
  void text(gdi::DC& dc, int x, int y, const char* s, int n) override {
    // The text is counted, not null-terminated; a zero or negative count is logged as an empty
    // string.
    std::string text(s, static_cast<size_t>(n > 0 ? n : 0));
    // Must come before the push into calls: the size at this moment is the index the TEXT line is
    // about to get.
    r_.texts.push_back({r_.calls.size(), pageNo_, x, y, text});
    r_.calls.push_back("TEXT " + join({x, y}) + " " + text);
    Device::text(dc, x, y, s, n);
  }

  int startDoc(gdi::DC&, const std::string& name) override {
    r_.calls.push_back("STARTDOC " + name);
    // Only a negative setting refuses the job, after the attempt is logged; the page number and
    // picture then stay as they were.
    if (r_.startDocResult < 0) return r_.startDocResult;
    pageNo_ = 1;
    newPage();
    return 1;
  }
  int endPage(gdi::DC&, const std::function<bool()>& stillWanted) override {
    r_.calls.push_back("NEWFRAME");
    ++r_.abortProcCalls;
    bool go = stillWanted();
    // The page number moves on whichever way the call ends, and a planned failure wins over an
    // abort. With failNewFrameAt 2, the first page is stored and the second answers SP_ERROR and
    // is not. The default 0 never matches, as pages count from 1.
    if (r_.failNewFrameAt == pageNo_++) return SP_ERROR;
    if (!go) return SP_APPABORT;
    r_.pages.push_back(r_.current);
    newPage();
    return 1;
  }
  int endDoc(gdi::DC&) override {
    r_.calls.push_back("ENDDOC");
    return 1;
  }
  void abortDoc(gdi::DC&) override { r_.calls.push_back("ABORTDOC"); }
  bool setPageTitle(const std::string& title) override {
    r_.pageTitles.push_back(title);
    return false;  // its pages go out as one document
  }
  std::string errorText() const override { return r_.failureText; }
  std::string trouble() override { return r_.troubleText; }

 private:
  void newPage() {
    r_.current.reset(r_.pageWidth, r_.pageHeight, 32);
    // Sets all four bytes of each pixel to 0xFF, so a page starts out white.
    std::fill(r_.current.bits.begin(), r_.current.bits.end(), 0xFF);
  }

  RecordingPrinter& r_;
  int pageNo_ = 1;
};

std::shared_ptr<gdi::Device> makeRecorder(const char* device, const char* output, const void* initData,
                                          bool info) {
  RecordingPrinter& r = theRecorder;
  RecordingPrinter::Context c;
  c.device = device != nullptr ? device : "";
  c.port = output != nullptr ? output : "";
  c.info = info;
  if (initData != nullptr) {
    auto p = static_cast<const uint8_t*>(initData);
    // The block carries no length here, so the caller must pass at least a whole DriverMode.
    c.initData.assign(p, p + sizeof(drivers::DriverMode));
  }
  // Recorded before the refusal below, so a test also sees the contexts that were turned down.
  r.contexts.push_back(c);
  if (r.refuseContexts || device == nullptr) return nullptr;
  return std::make_shared<RecordingDevice>(r);
}

int16_t FAR PASCAL RecordExtDeviceMode(HWND hWnd, HMODULE, void FAR* out, LPSTR device, LPSTR port,
                                       void FAR* in, LPSTR, WORD mode) {
  return drivers::extDeviceMode(kRecord, hWnd, out, device, port, in, mode);
}

}  // namespace

// Empties the recorded lists and the abort count but keeps the test's settings and the picture
// being drawn.
void RecordingPrinter::clear() {
  contexts.clear();
  calls.clear();
  texts.clear();
  pageTitles.clear();
  pages.clear();
  abortProcCalls = 0;
}

RecordingPrinter& installRecordingDriver() {
  // Assigns over the same object, so references handed out earlier stay valid but see default
  // settings and empty lists. Registration below happens only once per process.
  theRecorder = RecordingPrinter{};
  static bool done = false;
  if (!done) {
    done = true;
    drivers::registerBuiltin("RECORD", makeRecorder, RecordExtDeviceMode);
  }
  return theRecorder;
}

RecordingPrinter& recordingPrinter() {
  return theRecorder;
}

}  // namespace platform::testing
