// driver.h - what the printer drivers built into the layer share: their
// device-mode record, the EXTDEVICEMODE logic with its setup dialog, and the
// registration of a driver as a GDI driver and as a loadable module.
//
// platform/drivers: the printer drivers built into the layer. They implement
// GDI's driver interface (gdi/printer.h) on Qt's paged devices and show their
// setup dialogs through the dialog manager, as a driver of the platform does.
//
// The drivers: PDF (drivers/pdf.cpp) and CUPS (drivers/cups.cpp) draw through a
// QPainter (drivers/painter.h); the recording test driver lives in
// platform/testing. Start with DriverMode, then extDeviceMode in devmode.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "gdi/dc.h"
#include "win16.h"

namespace platform::drivers {

inline constexpr int16_t kPaperLetter = 1;  // 8.5 x 11 in
inline constexpr int16_t kPaperA4 = 9;      // 210 x 297 mm
inline constexpr int16_t kPortrait = 1;
inline constexpr int16_t kLandscape = 2;
inline constexpr WORD kModeVersion = 0x0200;
// A device name as long as the longest Device entry of win.ini a program reads
// (160 characters with its zero): the block keeps the whole name, so a program
// that compares it with the entry's device name finds its own settings again.
inline constexpr size_t kDeviceNameLen = 160;

// The device-mode block of every built-in driver. Programs treat it as opaque
// apart from its first field, the device name.
//
//   OFFSET SIZE DESCRIPTION
//        0  160 device name, zero-terminated
//      160    8 driver name ("PDF", "CUPS" ...), zero-terminated
//      168    2 version, kModeVersion
//      170    2 size of the record, 312
//      172    2 paper, kPaperLetter or kPaperA4
//      174    2 orientation, kPortrait or kLandscape
//      176    2 resolution, dots per inch
//      178    2 calibration: horizontal shift, 1/100 in, positive to the right
//      180    2 calibration: vertical shift, 1/100 in, positive downward
//      182    2 calibration: scale, per mille
//      184  128 output file (PDF), "" for the port's
#pragma pack(push, 1)
struct DriverMode {
  char deviceName[kDeviceNameLen];  // the device the block belongs to
  char driverName[8];               // the driver that wrote it
  WORD version;                     // kModeVersion
  WORD size;                        // sizeof(DriverMode)
  int16_t paper;                    // kPaperLetter, kPaperA4
  int16_t orientation;              // kPortrait, kLandscape
  int16_t resolution;               // dots per inch
  int16_t shiftX;                   // 1/100 in, to the right
  int16_t shiftY;                   // 1/100 in, downward
  int16_t scale;                    // per mille
  char output[128];                 // output file, "" for the port's
};
#pragma pack(pop)
static_assert(sizeof(DriverMode) == 312, "the device-mode block keeps its layout");
static_assert(offsetof(DriverMode, deviceName) == 0, "the block starts with the device name");
static_assert(offsetof(DriverMode, paper) == 172);
static_assert(offsetof(DriverMode, output) == 184);

// Limits the setup dialog enforces and a block from outside is held to.
inline constexpr int kMinResolution = 72, kMaxResolution = 1200;
inline constexpr int kMaxShift = 100;                    // one inch either way
inline constexpr int kMinScale = 500, kMaxScale = 2000;  // half to double

// What a driver tells the shared code about itself.
struct DriverInfo {
  const char* name;           // "PDF"
  int16_t defaultResolution;  // dots per inch
  bool resolutionChoice;      // the setup dialog offers the resolution
  bool outputChoice;          // the setup dialog offers the output file
  // Fills in the defaults of a device (a queue's own paper size); may be null.
  void (*deviceDefaults)(const char* device, DriverMode& m);
  // What the setup dialog says of the printable area; may be null.
  const char* areaNote;
};

// The defaults of a device for this driver: its own, then the paper, orientation,
// shift and scale last confirmed in its setup dialog, kept in win.ini in the
// section "DEVICE,PORT" (keys "paper", "orientation", "shift right", "shift down",
// "scale"). A stored value that is damaged or out of range is left at the default.
DriverMode defaultMode(const DriverInfo& info, const char* device, const char* port);
// The settings a context starts from: the block a program passed when it is one
// of this driver's for this device (values held to the limits), else the defaults.
DriverMode modeFor(const DriverInfo& info, const char* device, const char* port, const void* initData);
// Keeps the paper, orientation, shift and scale of m as the device's defaults in
// win.ini.
void storeSetup(const char* device, const char* port, const DriverMode& m);

// The EXTDEVICEMODE logic shared by the drivers (see win16.h, LPFNDEVMODE).
int16_t extDeviceMode(const DriverInfo& info, HWND hWnd, void* out, LPCSTR device, LPCSTR port,
                      const void* in, WORD mode);

// The driver's setup dialog, modal over owner, editing m; IDOK or IDCANCEL.
int16_t runSetupDialog(const DriverInfo& info, HWND owner, LPCSTR device, LPCSTR port, DriverMode& m);

// Asks for an output file name ("Print To File"), given back as the file system
// spells it; false when the user cancels.
bool askOutputFile(std::string& path);

// A driver built into the layer: a GDI driver and a module with these entries.
void registerBuiltin(const char* name, gdi::DriverFactory factory, LPFNDEVMODE extDeviceMode);
// Registers the drivers built into the layer (PDF, CUPS), once; the start of a
// session (boot/boot.cpp) does.
void registerBuiltinDrivers();

// The PDF and CUPS drivers (drivers/pdf.cpp, drivers/cups.cpp).
void registerPdfDriver();
void registerCupsDriver();

// The CUPS default destination, or "" when no CUPS server answers.
std::string cupsDefaultDestination();

}  // namespace platform::drivers
