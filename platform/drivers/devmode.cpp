// devmode.cpp - the device-mode block of the built-in drivers, their EXTDEVICEMODE
// logic and their setup dialog, the settings they keep in win.ini, and the
// registration of the built-in drivers.
//
// The setup dialog is built in memory and run by the layer's own dialog manager,
// as message boxes are. What the user confirms there (paper, orientation, shift
// and scale) becomes the device's default in win.ini, in the section
// "DEVICE,PORT", as a printer driver keeps its settings. Start reading at
// extDeviceMode.
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "drivers/driver.h"
#include "kernel/filename.h"
#include "kernel/module.h"
#include "kernel/session.h"
#include "user/dialog.h"

namespace platform::drivers {

namespace {

// Control ids of the setup dialog.
enum : int16_t {
  kLetter = 101,
  kA4 = 102,
  kPortraitId = 111,
  kLandscapeId = 112,
  kResolution = 121,
  kOutput = 131,
  kShiftX = 141,
  kShiftY = 142,
  kScale = 143,
  // The one id here that belongs to the output file prompt (askOutputFile and FileDlgProc), not to
  // the setup dialog.
  kFileName = 151,
};

// Clears the whole buffer before copying, so the fixed-size name fields of a block hold no stray
// bytes, and copies at most size - 1 characters, so the text always ends in a null. A longer name
// is cut; a null source gives an empty name.
void copyName(char* dst, size_t size, const char* src) {
  std::memset(dst, 0, size);
  if (src != nullptr) std::strncpy(dst, src, size - 1);
}

int16_t clampTo(int v, int lo, int hi) {
  return static_cast<int16_t>(std::clamp(v, lo, hi));
}

// --- the settings kept in win.ini ----------------------------------------------------

std::string setupSection(const char* device, const char* port) {
  // A null device counts as an empty name, and the comma appears only with a port: "Laser" and
  // "LPT1:" give "Laser,LPT1:", "Laser" alone gives "Laser", and a nameless device on "CUPS:"
  // gives ",CUPS:". Reading and storing both build the section name here, so they must go on
  // sharing it.
  std::string section = device != nullptr ? device : "";
  if (port != nullptr && *port) section += std::string(",") + port;
  return section;
}

// A stored whole number within [lo, hi]: an optional sign and digits, nothing else.
bool storedNumber(const std::string& section, const char* key, int lo, int hi, int16_t& out) {
  char buf[16] = {};
  // A missing key and an empty value look the same here: the default is "", so both return 0 and
  // leave out as it was.
  if (GetProfileString(section.c_str(), key, "", buf, sizeof buf) == 0) return false;
  const char* p = buf;
  bool negative = *p == '-';
  if (*p == '-' || *p == '+') p++;
  // A sign alone is refused. Five digits at most keep v at 99999 or less, so the sum below cannot
  // overflow and the range check gets the true value. The length counts leading zeros too:
  // "001000" is refused, "01000" is read as 1000.
  if (*p == '\0' || std::strlen(p) > 5) return false;
  int v = 0;
  for (; *p; p++) {
    if (*p < '0' || *p > '9') return false;
    v = v * 10 + (*p - '0');
  }
  if (negative) v = -v;
  if (v < lo || v > hi) return false;
  // Written only after every check has passed, so a damaged entry leaves the caller's earlier
  // value in force.
  out = static_cast<int16_t>(v);
  return true;
}

// Lays the stored settings over what m already holds. A key that is missing or not understood
// changes nothing, so m must carry its defaults before the call. Resolution and output file are
// not among the stored keys; they stay as they came.
void readSetup(const char* device, const char* port, DriverMode& m) {
  std::string section = setupSection(device, port);
  char paper[16] = {};
  GetProfileString(section.c_str(), "paper", "", paper, sizeof paper);
  if (strcasecmp(paper, "A4") == 0) m.paper = kPaperA4;
  if (strcasecmp(paper, "Letter") == 0) m.paper = kPaperLetter;
  char orientation[16] = {};
  GetProfileString(section.c_str(), "orientation", "", orientation, sizeof orientation);
  if (strcasecmp(orientation, "Portrait") == 0) m.orientation = kPortrait;
  if (strcasecmp(orientation, "Landscape") == 0) m.orientation = kLandscape;
  storedNumber(section, "shift right", -kMaxShift, kMaxShift, m.shiftX);
  storedNumber(section, "shift down", -kMaxShift, kMaxShift, m.shiftY);
  storedNumber(section, "scale", kMinScale, kMaxScale, m.scale);
}

// --- the setup dialog -----------------------------------------------------------

struct SetupState {
  // Both pointers borrow the caller's objects, which outlive the dialog because runSetupDialog
  // returns only after it has ended.
  const DriverInfo* info;
  DriverMode* mode;
};
SetupState* setup = nullptr;  // the dialog is modal: one at a time

// Takes position and size in dialog units and stores them in pixels. The order of the calls
// matters: it is the order of the controls, which tabbing, WS_GROUP and label mnemonics go by.
void addItem(DialogSpec& tmpl, const char* cls, const std::string& text, int16_t id, int x, int y, int cx,
             int cy, DWORD style) {
  DialogItemSpec it;
  it.className = cls;
  it.text = text;
  it.id = id;
  it.x = dialogUnitsToPixelsX(x);
  it.y = dialogUnitsToPixelsY(y);
  it.cx = dialogUnitsToPixelsX(cx);
  it.cy = dialogUnitsToPixelsY(cy);
  it.style = WS_CHILD | WS_VISIBLE | style;
  tmpl.items.push_back(it);
}

DialogSpec setupTemplate(const DriverInfo& info, const std::string& caption, HWND owner) {
  DialogSpec tmpl;
  tmpl.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_ABSALIGN;
  tmpl.caption = caption;
  // The mnemonic of a static text takes the focus to the control after it, so each label is added
  // directly before its edit field. WS_GROUP on a label also ends the group before it, which keeps
  // the arrow keys within a pair of radio buttons.
  const DWORD label = SS_LEFT;
  const DWORD edit = ES_LEFT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
  addItem(tmpl, "BUTTON", "Paper", -1, 6, 4, 96, 40, BS_GROUPBOX);
  // BS_RADIOBUTTON does not move the mark by itself, unlike the automatic kind; SetupDlgProc does
  // that for each pair.
  addItem(tmpl, "BUTTON", "&Letter", kLetter, 12, 16, 80, 10, BS_RADIOBUTTON | WS_TABSTOP | WS_GROUP);
  addItem(tmpl, "BUTTON", "A&4", kA4, 12, 28, 80, 10, BS_RADIOBUTTON);
  addItem(tmpl, "BUTTON", "Orientation", -1, 108, 4, 96, 40, BS_GROUPBOX);
  addItem(tmpl, "BUTTON", "&Portrait", kPortraitId, 114, 16, 80, 10, BS_RADIOBUTTON | WS_TABSTOP | WS_GROUP);
  addItem(tmpl, "BUTTON", "La&ndscape", kLandscapeId, 114, 28, 80, 10, BS_RADIOBUTTON);
  // From here y runs down the dialog and each optional row pushes the rest lower. With one
  // optional row and a note, Calibration starts at 66, the note at 128, the buttons at 142, and
  // the dialog is 162 units high; with none of them the buttons are at 112 and the height is 132.
  int y = 50;
  if (info.resolutionChoice) {
    addItem(tmpl, "STATIC", "&Resolution (dpi):", -1, 6, y + 2, 90, 8, label | WS_GROUP);
    addItem(tmpl, "EDIT", "", kResolution, 108, y, 40, 12, edit);
    y += 16;
  }
  if (info.outputChoice) {
    addItem(tmpl, "STATIC", "&Output file:", -1, 6, y + 2, 90, 8, label | WS_GROUP);
    addItem(tmpl, "EDIT", "", kOutput, 108, y, 96, 12, edit);
    y += 16;
  }
  addItem(tmpl, "BUTTON", "Calibration", -1, 6, y, 198, 56, BS_GROUPBOX);
  addItem(tmpl, "STATIC", "Shift r&ight (1/100 in):", -1, 12, y + 14, 96, 8, label | WS_GROUP);
  addItem(tmpl, "EDIT", "", kShiftX, 150, y + 12, 40, 12, edit);
  addItem(tmpl, "STATIC", "Shift &down (1/100 in):", -1, 12, y + 28, 96, 8, label | WS_GROUP);
  addItem(tmpl, "EDIT", "", kShiftY, 150, y + 26, 40, 12, edit);
  addItem(tmpl, "STATIC", "&Scale (per mille):", -1, 12, y + 42, 96, 8, label | WS_GROUP);
  addItem(tmpl, "EDIT", "", kScale, 150, y + 40, 40, 12, edit);
  y += 62;
  if (info.areaNote != nullptr) {
    addItem(tmpl, "STATIC", info.areaNote, -1, 6, y, 198, 8, label | WS_GROUP);
    y += 14;
  }
  addItem(tmpl, "BUTTON", "OK", IDOK, 48, y, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP);
  addItem(tmpl, "BUTTON", "Cancel", IDCANCEL, 112, y, 50, 14, BS_PUSHBUTTON | WS_TABSTOP);
  tmpl.cx = dialogUnitsToPixelsX(210);
  tmpl.cy = dialogUnitsToPixelsY(y + 20);
  // Centring depends on the size, so this follows the setting of cx and cy.
  centreOverOwner(tmpl, owner);
  return tmpl;
}

void fillSetup(HWND hDlg, const DriverInfo& info, const DriverMode& m) {
  CheckDlgButton(hDlg, kLetter, m.paper == kPaperLetter);
  CheckDlgButton(hDlg, kA4, m.paper == kPaperA4);
  CheckDlgButton(hDlg, kPortraitId, m.orientation == kPortrait);
  CheckDlgButton(hDlg, kLandscapeId, m.orientation == kLandscape);
  if (info.resolutionChoice) SetDlgItemInt(hDlg, kResolution, static_cast<WORD>(m.resolution), FALSE);
  if (info.outputChoice) SetDlgItemText(hDlg, kOutput, m.output);
  // The shifts may be negative: -25 travels as the WORD 65511, and TRUE makes it appear as "-25"
  // again. Resolution and scale are shown unsigned.
  SetDlgItemInt(hDlg, kShiftX, static_cast<WORD>(m.shiftX), TRUE);
  SetDlgItemInt(hDlg, kShiftY, static_cast<WORD>(m.shiftY), TRUE);
  SetDlgItemInt(hDlg, kScale, static_cast<WORD>(m.scale), FALSE);
}

// Reads a number field within limits. A bad one is refused with a box that names
// the field and its range, and then gets the focus with its text selected.
bool readField(HWND hDlg, int16_t id, const char* what, int lo, int hi, int16_t& out) {
  BOOL ok = FALSE;
  // The cast to 16 bits restores the sign of a negative entry: 65511 becomes -25. ok turns FALSE
  // when the text is not a number.
  int v = static_cast<int16_t>(GetDlgItemInt(hDlg, id, &ok, TRUE));
  if (!ok || v < lo || v > hi) {
    // The box borrows the dialog's own title, so it names the same printer.
    char caption[kDeviceNameLen + 64] = {};
    GetWindowText(hDlg, caption, sizeof caption);
    std::string text = std::string(what) + " must be a whole number from " + std::to_string(lo) + " to " +
                       std::to_string(hi) + ".";
    MessageBox(hDlg, text.c_str(), caption, MB_OK | MB_ICONEXCLAMATION);
    HWND field = GetDlgItem(hDlg, id);
    setDialogFocus(hDlg, field);
    // The 16-bit form of EM_SETSEL packs both ends into lParam: start 0 and end -1 select the
    // whole text.
    SendMessage(field, EM_SETSEL, 0, MAKELONG(0, -1));
    return false;
  }
  out = static_cast<int16_t>(v);
  return true;
}

bool takeSetup(HWND hDlg, const DriverInfo& info, DriverMode& m) {
  // Fields are read into a copy that replaces m only when all of them are good, so a refused field
  // leaves the caller's mode untouched. The first bad field ends the reading, so one press of OK
  // brings up one box at most.
  DriverMode n = m;
  if (info.resolutionChoice &&
      !readField(hDlg, kResolution, "Resolution", kMinResolution, kMaxResolution, n.resolution))
    return false;
  if (!readField(hDlg, kShiftX, "Shift right", -kMaxShift, kMaxShift, n.shiftX)) return false;
  if (!readField(hDlg, kShiftY, "Shift down", -kMaxShift, kMaxShift, n.shiftY)) return false;
  if (!readField(hDlg, kScale, "Scale", kMinScale, kMaxScale, n.scale)) return false;
  n.paper = IsDlgButtonChecked(hDlg, kA4) ? kPaperA4 : kPaperLetter;
  n.orientation = IsDlgButtonChecked(hDlg, kLandscapeId) ? kLandscape : kPortrait;
  if (info.outputChoice) GetDlgItemText(hDlg, kOutput, n.output, sizeof n.output);
  m = n;
  return true;
}

// Works on the mode that setup points to, which must therefore be set before the dialog is
// created. The caller's mode changes only through takeSetup on OK; Cancel leaves it alone.
BOOL FAR PASCAL SetupDlgProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG:
      fillSetup(hDlg, *setup->info, *setup->mode);
      // TRUE leaves it to the dialog manager to place the first focus.
      return TRUE;
    case WM_COMMAND:
      switch (static_cast<int16_t>(wParam)) {
        case kLetter:
        case kA4:
          // One message sets one button and clears the other: a click on A4 gives Letter 0 and A4
          // 1.
          CheckDlgButton(hDlg, kLetter, wParam == kLetter);
          CheckDlgButton(hDlg, kA4, wParam == kA4);
          return TRUE;
        case kPortraitId:
        case kLandscapeId:
          CheckDlgButton(hDlg, kPortraitId, wParam == kPortraitId);
          CheckDlgButton(hDlg, kLandscapeId, wParam == kLandscapeId);
          return TRUE;
        case IDOK:
          // When a field is refused the dialog stays open, with the focus already on that field.
          if (takeSetup(hDlg, *setup->info, *setup->mode)) EndDialog(hDlg, IDOK);
          return TRUE;
        case IDCANCEL:
          EndDialog(hDlg, IDCANCEL);
          return TRUE;
        default:
          return FALSE;
      }
    default:
      return FALSE;
  }
}

// --- the output file prompt --------------------------------------------------------

std::string* askedPath = nullptr;

// Puts the name into the string askedPath points to, and only when OK is accepted. An empty name
// or a declined replacement keeps the dialog open.
BOOL FAR PASCAL FileDlgProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG:
      // 127 characters and the closing null just fill the 128-byte buffer read on OK.
      SendDlgItemMessage(hDlg, kFileName, EM_LIMITTEXT, 127, 0);
      SetDlgItemText(hDlg, kFileName, askedPath->c_str());
      return TRUE;
    case WM_COMMAND:
      if (wParam == IDOK) {
        char buf[128] = {};
        GetDlgItemText(hDlg, kFileName, buf, sizeof buf);
        if (buf[0] == '\0') {
          MessageBeep(0);
          return TRUE;
        }
        // An existing file is replaced only when the user says so, as Save As asks;
        // No goes back to the name.
        struct stat st;
        // The typed name is converted as askOutputFile converts it for its caller, so the question
        // is about the file that will be written. A name for which stat finds nothing is accepted
        // without asking.
        if (::stat(systemPath(buf).c_str(), &st) == 0) {
          std::string text = S_ISREG(st.st_mode) ? std::string("Replace existing ") + buf + "?"
                                                 : std::string("Cannot write to ") + buf + ".";
          UINT style = S_ISREG(st.st_mode) ? MB_YESNO | MB_ICONQUESTION : MB_OK | MB_ICONEXCLAMATION;
          // A box with only an OK button cannot answer IDYES, so a folder or other non-regular
          // file always leads back to the name; only Yes to replacing a regular file goes on.
          if (MessageBox(hDlg, text.c_str(), "Print To File", style) != IDYES) {
            HWND field = GetDlgItem(hDlg, kFileName);
            setDialogFocus(hDlg, field);
            SendMessage(field, EM_SETSEL, 0, MAKELONG(0, -1));
            return TRUE;
          }
        }
        *askedPath = buf;
        EndDialog(hDlg, IDOK);
        return TRUE;
      }
      if (wParam == IDCANCEL) {
        EndDialog(hDlg, IDCANCEL);
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

// The counterpart of readSetup: keys, words and number format must match what that function
// accepts, or a setting is silently ignored at the next read. With neither device nor port there
// is no section to write to, and nothing is stored.
void storeSetup(const char* device, const char* port, const DriverMode& m) {
  std::string section = setupSection(device, port);
  if (section.empty()) return;
  WriteProfileString(section.c_str(), "paper", m.paper == kPaperA4 ? "A4" : "Letter");
  WriteProfileString(section.c_str(), "orientation", m.orientation == kLandscape ? "Landscape" : "Portrait");
  WriteProfileString(section.c_str(), "shift right", std::to_string(m.shiftX).c_str());
  WriteProfileString(section.c_str(), "shift down", std::to_string(m.shiftY).c_str());
  WriteProfileString(section.c_str(), "scale", std::to_string(m.scale).c_str());
}

// Builds the mode in layers, each overriding the one before: fixed values, then what the driver
// learns about the device, then the user's settings in win.ini. The zeroed block supplies shifts
// of 0 and an empty output name.
DriverMode defaultMode(const DriverInfo& info, const char* device, const char* port) {
  DriverMode m{};
  copyName(m.deviceName, sizeof m.deviceName, device);
  copyName(m.driverName, sizeof m.driverName, info.name);
  m.version = kModeVersion;
  m.size = sizeof(DriverMode);
  m.paper = kPaperLetter;
  m.orientation = kPortrait;
  m.resolution = info.defaultResolution;
  // Per mille, so 1000 is natural size.
  m.scale = 1000;
  // Must come before readSetup: for a CUPS queue this sets the paper the queue reports, and a
  // paper the user has stored has to win over it.
  if (info.deviceDefaults != nullptr) info.deviceDefaults(device, m);
  readSetup(device, port, m);
  return m;
}

// Starts from the defaults and takes over the settings of initData only if the block carries this
// driver's and device's marks; otherwise the defaults come back unchanged. The identifying fields
// of the result are always those of defaultMode.
DriverMode modeFor(const DriverInfo& info, const char* device, const char* port, const void* initData) {
  DriverMode m = defaultMode(info, device, port);
  if (initData == nullptr) return m;
  DriverMode in;
  // Copied out instead of read in place, since an untyped pointer promises no alignment.
  std::memcpy(&in, initData, sizeof in);
  // A block of another driver, another version or another device is not ours to read.
  if (in.version != kModeVersion || in.size != sizeof(DriverMode) ||
      strncasecmp(in.driverName, info.name, sizeof in.driverName) != 0 ||
      std::strncmp(in.deviceName, m.deviceName, sizeof in.deviceName) != 0)
    return m;
  // Matching marks do not vouch for the values, so each is forced into range: a paper other than
  // A4 becomes Letter, and numbers beyond a limit are set to that limit.
  m.paper = in.paper == kPaperA4 ? kPaperA4 : kPaperLetter;
  m.orientation = in.orientation == kLandscape ? kLandscape : kPortrait;
  m.resolution = clampTo(in.resolution, kMinResolution, kMaxResolution);
  m.shiftX = clampTo(in.shiftX, -kMaxShift, kMaxShift);
  m.shiftY = clampTo(in.shiftY, -kMaxShift, kMaxShift);
  m.scale = clampTo(in.scale, kMinScale, kMaxScale);
  std::memcpy(m.output, in.output, sizeof m.output);
  // The copied output name may fill its field without a null, so the last byte is forced to be
  // one.
  m.output[sizeof m.output - 1] = '\0';
  return m;
}

// Settings the user confirms in the dialog are kept as the device's defaults, as
// with DM_UPDATE: calibrating a printer is done once, not once a run.
int16_t extDeviceMode(const DriverInfo& info, HWND hWnd, void* out, LPCSTR device, LPCSTR port,
                      const void* in, WORD mode) {
  // Mode 0 asks only for the size of the block, so that a program can allocate it before the real
  // call.
  if (mode == 0) return sizeof(DriverMode);
  // The caller's block counts only with DM_MODIFY; without it the dialog or the copy starts from
  // the device's defaults.
  DriverMode m = modeFor(info, device, port, (mode & DM_MODIFY) ? in : nullptr);
  if (mode & DM_PROMPT) {
    // Cancel leaves before the steps below, so neither win.ini nor the out block is touched.
    if (runSetupDialog(info, hWnd, device, port, m) != IDOK) return IDCANCEL;
  }
  if (mode & (DM_PROMPT | DM_UPDATE)) storeSetup(device, port, m);
  if ((mode & DM_COPY) && out != nullptr) std::memcpy(out, &m, sizeof m);
  return IDOK;
}

int16_t runSetupDialog(const DriverInfo& info, HWND owner, LPCSTR device, LPCSTR port, DriverMode& m) {
  // A device without a name is the driver's default printer (the CUPS default queue).
  // The names are the system's, as win.ini holds them.
  std::string caption = device != nullptr && *device ? programText(device) : "Default printer";
  if (port != nullptr && *port) caption += " on " + programText(port);
  // An owner that is null or no longer a window is dropped, and the dialog runs without one.
  HWND top = (owner != 0 && IsWindow(owner)) ? owner : 0;
  SetupState state{&info, &m};
  // The former pointer is put back at the end, so a run started inside another leaves the outer
  // one its state.
  SetupState* outer = setup;
  // Set before the window is created, because SetupDlgProc reads it as early as WM_INITDIALOG.
  setup = &state;
  HWND hDlg = createDialogWindow(programInstance(), setupTemplate(info, caption, top), top, SetupDlgProc, 0,
                                 true, true);
  // A dialog that could not be created counts as cancelled, so the caller stores nothing.
  int16_t r = hDlg != 0 ? runModalDialog(hDlg, top, MSGF_DIALOGBOX) : IDCANCEL;
  setup = outer;
  return r == IDOK ? IDOK : IDCANCEL;
}

// On entry path is the name to suggest; on success it becomes the chosen file as a system path.
// After Cancel, or when no dialog could be made, it keeps its value and the result is false.
bool askOutputFile(std::string& path) {
  DialogSpec tmpl;
  tmpl.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_ABSALIGN;
  tmpl.caption = "Print To File";
  addItem(tmpl, "STATIC", "Output &file name:", -1, 6, 8, 70, 8, SS_LEFT);
  addItem(tmpl, "EDIT", "", kFileName, 78, 6, 120, 12, ES_LEFT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP);
  addItem(tmpl, "BUTTON", "OK", IDOK, 44, 26, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP);
  addItem(tmpl, "BUTTON", "Cancel", IDCANCEL, 110, 26, 50, 14, BS_PUSHBUTTON | WS_TABSTOP);
  tmpl.cx = dialogUnitsToPixelsX(204);
  tmpl.cy = dialogUnitsToPixelsY(46);
  HWND owner = GetActiveWindow();
  centreOverOwner(tmpl, owner);
  // The dialog works on a copy, still in the program's spelling; conversion waits until OK is
  // certain.
  std::string answer = path;
  std::string* outer = askedPath;
  askedPath = &answer;
  HWND hDlg = createDialogWindow(programInstance(), tmpl, owner, FileDlgProc, 0, true, true);
  int16_t r = hDlg != 0 ? runModalDialog(hDlg, owner, MSGF_DIALOGBOX) : IDCANCEL;
  askedPath = outer;
  if (r != IDOK) return false;
  path = systemPath(answer);
  return true;
}

// Enters the driver in two places under one name: GDI gets the factory that makes its device
// contexts, and KERNEL gets a module whose EXTDEVICEMODE entry programs can look up.
void registerBuiltin(const char* name, gdi::DriverFactory factory, LPFNDEVMODE entry) {
  gdi::registerDriver(name, factory);
  // The cast passes through void (*)(), the usual neutral function type for converting between
  // unlike signatures. A caller must cast back to the LPFNDEVMODE type before calling.
  registerModule(name, {{"EXTDEVICEMODE", reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(entry))}});
}

void registerBuiltinDrivers() {
  static bool done = false;
  if (done) return;
  // Later calls return at once, so starting a session again does not register the drivers twice.
  done = true;
  registerPdfDriver();
  registerCupsDriver();
}

}  // namespace platform::drivers
