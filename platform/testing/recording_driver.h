// recording_driver.h - the recording printer driver for tests.
//
// installRecordingDriver() adds the driver "RECORD" (module "RECORD.drv" with an
// EXTDEVICEMODE entry and the built-in drivers' setup dialog). A test sets the
// faces it offers (raster, device or scalable, with their sizes), its resolution
// and the failures it should show; the driver records every context made, every
// escape and drawing call, and renders each page to an RGB picture that
// the test can read pixel by pixel.
//
//   auto& rec = platform::testing::installRecordingDriver();
//   rec.resolution = 1440;  // device pixels are twips
//   rec.faces = {{"Roman 10", RASTER_FONTTYPE, {229, 230, 240}}};
//   WriteProfileString("windows", "device", "Proof,RECORD,LPT1:");
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gdi/pixels.h"
#include "win16.h"

namespace platform::testing {

struct RecordingPrinter {
  // --- set by a test ---------------------------------------------------------------
  struct Face {
    std::string name;
    int16_t type = 0;  // RASTER_FONTTYPE, DEVICE_FONTTYPE, both or 0 (scalable)
    std::vector<int>
        heights;  // character heights (cell less internal leading), device pixels, in listing order
  };
  std::vector<Face> faces;
  int resolution = 300;                     // dots per inch
  int pageWidth = 2400, pageHeight = 3150;  // printable area, device pixels
  // The paper and the printable area's corner on it, device pixels; a paper width
  // of 0 is a printer that cannot tell (GETPHYSPAGESIZE is not supported).
  int paperWidth = 0, paperHeight = 0, offsetX = 0, offsetY = 0;
  bool refuseContexts = false;  // CreateDC and CreateIC give no context
  int startDocResult = 1;       // STARTDOC answers this when negative
  int failNewFrameAt = 0;       // the NEWFRAME of this page (from 1) answers SP_ERROR
  std::string failureText;      // what GETERRORTEXT says after a failure ("" nothing)
  std::string troubleText;      // what GETPRINTERTROUBLE says ("" nothing)

  // --- recorded -----------------------------------------------------------------------
  struct Context {
    std::string device, port;
    bool info = false;
    std::vector<uint8_t> initData;  // the device-mode block passed, empty for none
  };
  std::vector<Context> contexts;
  // One line a call: "STARTDOC Vellumate", "NEWFRAME", "ENDDOC", "ABORTDOC",
  // "TEXT x y text", "LINE x0 y0 x1 y1", "FRAME l t r b", "PATBLT l t r b rop",
  // "STRETCHBLT l t r b <- l t r b", in device pixels.
  std::vector<std::string> calls;
  // Every TEXT call once more, in its parts, for tests that look at what was
  // printed where rather than at the order of the calls.
  struct Text {
    size_t call = 0;   // its line in calls
    int page = 0;      // the page of its document it was drawn on, from 1
    int x = 0, y = 0;  // the text's top-left corner, device pixels
    std::string text;
  };
  std::vector<Text> texts;
  std::vector<std::string> pageTitles;  // every SETPAGETITLE, in order
  int abortProcCalls = 0;               // how often the abort procedure was called
  std::vector<PixelBuffer> pages;       // every page ended with NEWFRAME
  PixelBuffer current;                  // the page being drawn

  void clear();
};

// Installs the driver (once) and sets the recorder back to its defaults.
RecordingPrinter& installRecordingDriver();
RecordingPrinter& recordingPrinter();

}  // namespace platform::testing
