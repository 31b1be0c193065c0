// backend.h - everything the layer's core (kernel, USER, GDI, help) asks of the
// desktop, and the only thing it knows of it: windows and frames, menus, the
// pointer and the capture, waiting for events, the clipboard, the screen, fonts
// and glyphs, XPM pictures, the help viewer, the application itself. Plain types
// only: the core never sees the toolkit.
//
// The desktop is one object behind the interface Backend below, as a display
// driver is a table of entry points: the start of a session (boot/boot.cpp)
// installs the one backend there is, on Qt (qt/desktop.cpp), and the core calls it
// as backend::x(), which asks the installed object. So the core depends on this
// interface only, and the Qt side on the core, never the other way. The backend
// calls back into the core only through the entry points of user/entry.h (input,
// geometry and activation changes) and reads the core's records through the
// headers that file names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gdi/pixels.h"
#include "gdi/region.h"
#include "win16.h"

namespace platform {

// --- the types the core and the desktop share ---------------------------------

// The programs' characters stand in for a character of a file's name that they
// have no place for; it shows as the replacement mark and cannot be typed.
constexpr char kSubstituteChar = '\x81';

enum class ButtonLook { Push, Check, Radio, Group };

enum class TextAlign { Left, Center, Right };

// What a top-level window is to a screen reader: a program's window (the default),
// a dialog, or a message box.
enum class WindowRole { Frame, Dialog, Alert };

// The primary screen's pixels as the desktop shows them: Taken; Unreadable where
// the platform cannot read the screen (the headless platform); Refused where the
// desktop would not show it (in a Wayland session its screenshot service may be
// missing, fail or be declined), with why in `refusal`, words that complete
// "The screen cannot be read: ".
enum class ScreenGrab { Taken, Unreadable, Refused };

// The largest side of a picture the clipboard hands out: BITMAP records have
// 16-bit sizes.
constexpr int kMaxImageSide = 32767;

struct FontRequest {
  int height = 0;  // > 0 cell height, < 0 character height (em), 0 the default size
  int width = 0;   // average character width asked for, 0 for the face's own
  int weight = 400;
  bool italic = false, underline = false, strikeOut = false;
  int pitchAndFamily = 0;
  std::string face;  // "" for any face of the family
};

struct FontFacts {
  int ascent = 0, descent = 0, internalLeading = 0, externalLeading = 0;
  int aveCharWidth = 0, maxCharWidth = 0;
  int weight = 400;
  bool fixedPitch = false;
  std::string face;  // the family that matched
};

// A string rasterised as coverage, one byte a pixel (0 nothing, 255 full), in a box
// `width` wide from the pen position and the font's ascent + descent high; antialias
// off gives only 0 and 255. Only the spans of each row that hold covered pixels
// are kept (a span may bridge short blank gaps), so drawing touches nothing else:
// the spans of row r are spans[rowStart[r]] up to spans[rowStart[r + 1]], left to
// right, and the coverage of span s's pixels left to right starts at
// coverage[s.offset].
struct GlyphRun {
  int width = 0, height = 0;
  int ascent = 0;  // the baseline's row in the run
  struct Span {
    int left, right;  // [left, right) in the run's columns
    uint32_t offset;  // of its first pixel's coverage
  };
  std::vector<Span> spans;
  std::vector<uint32_t> rowStart;  // height + 1 entries
  std::vector<uint8_t> coverage;
};

// The faces installed on the machine: each family once by its own name, sorted as
// a printer lists them, with the pixel sizes of those that come only in fixed sizes
// (empty for a scalable face). A face with only an italic style draws every line
// in it italic.
struct InstalledFace {
  std::string family;
  std::vector<int> pixelSizes;
  bool italicOnly = false;
};

namespace backend {

// Only type names: the functions below are the interface's.
using platform::ButtonLook;
using platform::FontFacts;
using platform::FontRequest;
using platform::GlyphRun;
using platform::InstalledFace;
using platform::kMaxImageSide;
using platform::kSubstituteChar;
using platform::ScreenGrab;
using platform::TextAlign;
using platform::WindowRole;

class Backend {
 public:
  virtual ~Backend() = default;

  // --- the application (qt/application.cpp, qt/inifile_watch.cpp) ------------------

  // Starts the desktop side once, before the first window.
  virtual void startApplication(int* argc, char** argv) = 0;
  // Why no window could be shown, before anything is started: no X server named or
  // none answering (qt/display.cpp); "" when the desktop can be reached, and when
  // the user chose a platform other than X himself.
  virtual std::string missingDisplay() = 0;
  // Watches win.ini at this path from now on: when its bytes, as `read` gives them
  // (the kernel's bounded reader, nothing when the file cannot be read), change on
  // disk the backend reports it (profileChanged, user/entry.h). Safe to call more
  // than once.
  virtual void watchProfile(const std::string& path,
                            std::optional<std::string> (*read)(const std::string& path)) = 0;

  // --- file names (qt/charset.cpp) ------------------------------------------------

  // A name as the programs spell it (Windows-1252) as the file system spells it, in
  // the locale's encoding of file names.
  virtual std::string systemFileName(const std::string& programName) = 0;
  // A name as the file system spells it, in the programs' characters: what the name
  // shows when it is listed. Bytes that are not valid in the locale's encoding (an
  // old name in an 8-bit set) are the programs' characters as they are.
  virtual std::string programFileName(const std::string& systemName) = 0;

  // --- windows (qt/frames.cpp) ---------------------------------------------------

  // Makes the widgets of a new window: a frame with its client widget for a
  // top-level window, a client widget inside the parent's for a child of a program
  // class. Controls get theirs from the create...Widget calls below.
  virtual void createWindowWidgets(HWND hwnd) = 0;
  // Hides the widgets at once and deletes them once the desktop is back in its loop.
  virtual void destroyWindowWidgets(HWND hwnd) = 0;
  virtual void syncGeometry(HWND hwnd) = 0;  // after the record's rectangle changed
  virtual void syncVisible(HWND hwnd) = 0;   // visible / iconic
  virtual void syncEnabled(HWND hwnd) = 0;
  virtual void syncTitle(HWND hwnd) = 0;
  virtual void syncFocus(HWND hwnd) = 0;  // give the window's widget the desktop's keyboard focus
  virtual void activateFrame(HWND hwnd) = 0;

  // --- the loop (qt/frames.cpp) --------------------------------------------------

  // Runs the desktop's pending events without waiting.
  virtual void pumpEvents() = 0;
  // Waits until the desktop has an event, or at most timeoutMs (-1: no limit), and runs it.
  virtual void waitForEvents(int timeoutMs) = 0;

  // --- menus (qt/menus.cpp) ------------------------------------------------------

  virtual void menuBarChanged(HWND hwnd) = 0;  // the window's menu bar was set or its items changed
  virtual void menuChanged(HMENU hmenu) = 0;   // items of a menu changed (shown wherever it is used)
  virtual void menuDestroyed(HMENU hmenu) = 0;
  virtual bool menuOpen() = 0;   // one of the layer's menus is showing
  virtual HWND menuOwner() = 0;  // the window whose menu is showing, else 0
  // Opens the popup at position pos of the window's menu bar; with selectFirst its
  // first item is highlighted, as when the menu is opened from the keyboard.
  virtual bool openMenuBarPopup(HWND hwnd, int pos, bool selectFirst) = 0;
  // Hands a key (a WM_KEYDOWN wParam) to the open menu as if typed; false when none is open.
  virtual bool keyToOpenMenu(WPARAM vk) = 0;
  // Ends a menu session whose popups have all closed: notifies the owner and posts
  // the chosen command. Returns true when a session ended.
  virtual bool finishClosedMenu() = 0;

  // --- cursor and pointer (qt/input.cpp) --------------------------------------------

  virtual void setCursorShape(HCURSOR hcursor) = 0;  // 0 hides the cursor
  virtual void showCursor(bool show) = 0;
  virtual POINT cursorPos() = 0;
  virtual void setCursorPos(int x, int y) = 0;
  virtual void clipCursorTo(const RECT* rect) = 0;  // nullptr frees it
  virtual void grabPointer(HWND hwnd) = 0;          // the window holds the mouse capture
  virtual void releasePointer() = 0;
  virtual int screenWidth() = 0;
  virtual int screenHeight() = 0;
  // Physical pixels a device pixel on the screen (1 but on HiDPI screens).
  virtual double screenScale() = 0;

  // --- windows' pixels and controls' events (qt/frames.cpp, qt/input.cpp) -----------

  // New client pixels are in the surface: show them.
  virtual void surfaceChanged(HWND hwnd, const IRect& clientRect) = 0;

  // A key or mouse message taken from the queue for a control: hand the desktop event it
  // came from to the control's widget, or, for a message the program posted or sent,
  // an equivalent one. Returns false when there is no widget to give it to.
  virtual bool deliverToWidget(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) = 0;

  // The height of the menu bar row in pixels (SM_CYMENU).
  virtual int menuBarHeight() = 0;

  // --- built-in controls (qt/controls.cpp) --------------------------------------------

  // buttons ------------------------------------------------------------------

  virtual void createButtonWidget(HWND hwnd, ButtonLook look, const std::string& text) = 0;
  virtual void setButtonText(HWND hwnd, const std::string& text) = 0;
  virtual void setButtonChecked(HWND hwnd, bool checked) = 0;
  virtual void setButtonDefault(HWND hwnd, bool isDefault) = 0;
  virtual void setButtonPressed(HWND hwnd, bool pressed) = 0;

  // --- statics ------------------------------------------------------------------

  virtual void createStaticText(HWND hwnd, const std::string& text, TextAlign align, bool wrap,
                                bool prefix) = 0;
  virtual void setStaticText(HWND hwnd, const std::string& text) = 0;
  // An icon of the GDI object table (colour pixels and mask), shown at the top left.
  virtual void createStaticIcon(HWND hwnd, uint16_t hIcon) = 0;
  // One of the message box icons: MB_ICONHAND, MB_ICONQUESTION, MB_ICONEXCLAMATION,
  // MB_ICONASTERISK.
  virtual void createStaticSystemIcon(HWND hwnd, WORD mbIcon) = 0;

  // --- edits --------------------------------------------------------------------
  virtual void createEditWidget(HWND hwnd, const std::string& text, TextAlign align, bool password) = 0;
  virtual std::string editText(HWND hwnd) = 0;
  virtual void setEditText(HWND hwnd, const std::string& text) = 0;  // caret to the end, nothing selected
  virtual void editSelection(HWND hwnd, int& start, int& end) = 0;
  virtual void setEditSelection(HWND hwnd, int start, int end) = 0;
  virtual void setEditLimit(HWND hwnd, int maxChars) = 0;

  // --- all controls ----------------------------------------------------------------
  // The widget takes the desktop's keyboard focus, so keys typed go to this control.
  virtual void focusControlWidget(HWND hwnd) = 0;
  // The widget goes away with its window.
  virtual void destroyControlWidget(HWND hwnd) = 0;

  // --- message boxes ------------------------------------------------------------------
  // The size in pixels the text of a message box takes in the system font when its
  // lines are wrapped at maxWidth.
  virtual void measureText(const std::string& text, int maxWidth, int& width, int& height) = 0;
  // The screen's available size in pixels.
  virtual void screenSize(int& width, int& height) = 0;
  // The desktop's own beep.
  virtual void beep() = 0;

  // --- what assistive technologies are told (qt/accessible.cpp) ---------------------

  virtual void setWindowRole(HWND hwnd, WindowRole role) = 0;
  // The name a screen reader gives a control that shows no text of its own (an edit
  // field, a list: the text of its label), or a top-level window without a title.
  virtual void setAccessibleName(HWND hwnd, const std::string& name) = 0;

  // --- list and combo boxes (qt/listbox.cpp) -------------------------------------------

  // A list of text rows, with a border and a vertical scroll bar when asked.
  virtual void createListWidget(HWND hwnd, bool border, bool vscroll) = 0;
  virtual void listInsert(HWND hwnd, int index, const std::string& text) = 0;
  virtual void listRemove(HWND hwnd, int index) = 0;
  virtual void listClear(HWND hwnd) = 0;
  // Shows row as the selected one (-1: none) and scrolls it into view.
  virtual void listSetCurrent(HWND hwnd, int row) = 0;
  // The row under (x, y) of the control's client area: -1 below the last row, -2 on
  // something that is not a row (the scroll bar, the border).
  virtual int listRowAt(HWND hwnd, int x, int y) = 0;
  // The rectangle of a row in the control's client area; false for no such row.
  virtual bool listItemRect(HWND hwnd, int row, RECT& rect) = 0;
  // How many whole rows the list shows at once (at least 1).
  virtual int listVisibleRows(HWND hwnd) = 0;

  // The empty frame that holds a combo box's edit field and list.
  virtual void createComboWidget(HWND hwnd) = 0;
  // The widget of a list or combo box goes away with its window through
  // destroyControlWidget (qt/controls.cpp).

  // --- the frozen screen (qt/screen.cpp) -----------------------------------------------

  virtual ScreenGrab grabScreen(PixelBuffer& out, std::string& refusal) = 0;
  // Waits (a second at most) until the top-level window `top`, which the program has
  // just minimised or hidden, is off the screen, so a grab shows what lies behind it.
  // In a Wayland session the window is withdrawn for it until it is restored.
  virtual void waitUntilOffScreen(HWND top) = 0;
  // Covers the screen with a frameless window showing `picture` (screen pixels, kept
  // alive by the caller until hideScreenOverlay). Mouse input on it goes to the
  // window that holds the capture, in that window's client coordinates.
  virtual void showScreenOverlay(const PixelBuffer* picture) = 0;
  virtual void screenOverlayChanged(const IRect& r) = 0;
  virtual void hideScreenOverlay() = 0;
  // Calls fn once the desktop's loop runs again, that is when the program waits for input.
  virtual void whenIdle(void (*fn)()) = 0;

  // --- the clipboard (qt/clipboard.cpp, qt/clipboard_holder.cpp) -----------------------

  // Replaces the clipboard's content with this picture (1 or 32 bits a pixel).
  virtual void clipboardPutImage(const PixelBuffer& pixels) = 0;
  // Replaces the clipboard's content with nothing at all, also when another program
  // owned it.
  virtual void clipboardPutNothing() = 0;
  // The content is still what this process put there last.
  virtual bool clipboardOurs() = 0;
  // A number that changes whenever the content changes, whoever changed it.
  virtual uint32_t clipboardGeneration() = 0;
  virtual bool clipboardHasImage() = 0;
  virtual bool clipboardHasText() = 0;
  // How many owners of the clipboard (other programs) have not answered within a
  // second when asked for their content; while such an owner holds the clipboard it
  // counts as empty and is not asked again.
  virtual uint32_t clipboardSilences() = 0;
  // The clipboard's picture at 32 bits a pixel; false when it holds none, and when
  // its picture is too large to hold (a side over kMaxImageSide, or more than the desktop's
  // image allocation limit lets it decode), which is found before any pixel of it
  // is copied.
  virtual bool clipboardImage(PixelBuffer& out) = 0;

  // At the end of the program: a picture this process owns on the clipboard is
  // handed to a holder process that offers it on (qt/clipboard_holder.cpp).
  virtual void keepClipboardAfterExit() = 0;
  // This process was started as such a holder; runClipboardHolder() is all it does.
  virtual bool isClipboardHolder() = 0;
  virtual int runClipboardHolder() = 0;

  // --- fonts and glyphs (qt/text.cpp): everything in device pixels -----------------------

  // Starts making the font of a request that is likely to be drawn in soon, and
  // returns at once; what it makes is the answer the calls below give.
  virtual void prepareFont(const FontRequest& request) = 0;
  // The facts stay valid for the life of the process.
  virtual const FontFacts& matchFont(const FontRequest& request) = 0;
  virtual int textWidth(const FontRequest& request, const char* s, int n) = 0;
  // The font the controls of dialogs draw their texts in (qt/controls.cpp).
  virtual FontRequest dialogFont() = 0;

  // The run lives in the backend's cache and stays valid until the next call. With a
  // scale other than 1 the run is for a raster of that many physical pixels a device
  // pixel: its pixels are physical, its characters where the device-pixel run has them.
  virtual const GlyphRun& renderText(const FontRequest& request, const char* s, int n, bool antialias,
                                     double scale = 1.0) = 0;

  // --- installed fonts (qt/print_fonts.cpp) ------------------------------------------------

  virtual const std::vector<InstalledFace>& installedFaces() = 0;
  // The one face of that exact name, as installedFaces lists it, without describing
  // the others; false when the machine has no such face.
  virtual bool installedFace(const std::string& family, InstalledFace& face) = 0;
  // The family the machine's general sans-serif font really is.
  virtual std::string generalFontFamily() = 0;

  // --- the help viewer (qt/help_viewer.cpp) ---------------------------------------------

  // The viewer window (qt/help_viewer.cpp).
  // Shows shownTopic(), raised and active, with the icon of the window that asked;
  // false before the desktop is started.
  virtual bool showHelpViewer(HWND asking) = 0;
  virtual void hideHelpViewer() = 0;
  virtual std::string programDirectory() = 0;  // the folder of the running program, "" when unknown
};

// The start of a session installs the desktop before the core asks anything of it.
void install(Backend& desktop);
Backend& desktop();

// The core's calls, each asking the installed desktop.
inline void startApplication(int* argc, char** argv) {
  desktop().startApplication(argc, argv);
}
inline std::string missingDisplay() {
  return desktop().missingDisplay();
}
inline void watchProfile(const std::string& path,
                         std::optional<std::string> (*read)(const std::string& path)) {
  desktop().watchProfile(path, read);
}
inline std::string systemFileName(const std::string& programName) {
  return desktop().systemFileName(programName);
}
inline std::string programFileName(const std::string& systemName) {
  return desktop().programFileName(systemName);
}
inline void createWindowWidgets(HWND hwnd) {
  desktop().createWindowWidgets(hwnd);
}
inline void destroyWindowWidgets(HWND hwnd) {
  desktop().destroyWindowWidgets(hwnd);
}
inline void syncGeometry(HWND hwnd) {
  desktop().syncGeometry(hwnd);
}
inline void syncVisible(HWND hwnd) {
  desktop().syncVisible(hwnd);
}
inline void syncEnabled(HWND hwnd) {
  desktop().syncEnabled(hwnd);
}
inline void syncTitle(HWND hwnd) {
  desktop().syncTitle(hwnd);
}
inline void syncFocus(HWND hwnd) {
  desktop().syncFocus(hwnd);
}
inline void activateFrame(HWND hwnd) {
  desktop().activateFrame(hwnd);
}
inline void pumpEvents() {
  desktop().pumpEvents();
}
inline void waitForEvents(int timeoutMs) {
  desktop().waitForEvents(timeoutMs);
}
inline void menuBarChanged(HWND hwnd) {
  desktop().menuBarChanged(hwnd);
}
inline void menuChanged(HMENU hmenu) {
  desktop().menuChanged(hmenu);
}
inline void menuDestroyed(HMENU hmenu) {
  desktop().menuDestroyed(hmenu);
}
inline bool menuOpen() {
  return desktop().menuOpen();
}
inline HWND menuOwner() {
  return desktop().menuOwner();
}
inline bool openMenuBarPopup(HWND hwnd, int pos, bool selectFirst) {
  return desktop().openMenuBarPopup(hwnd, pos, selectFirst);
}
inline bool keyToOpenMenu(WPARAM vk) {
  return desktop().keyToOpenMenu(vk);
}
inline bool finishClosedMenu() {
  return desktop().finishClosedMenu();
}
inline void setCursorShape(HCURSOR hcursor) {
  desktop().setCursorShape(hcursor);
}
inline void showCursor(bool show) {
  desktop().showCursor(show);
}
inline POINT cursorPos() {
  return desktop().cursorPos();
}
inline void setCursorPos(int x, int y) {
  desktop().setCursorPos(x, y);
}
inline void clipCursorTo(const RECT* rect) {
  desktop().clipCursorTo(rect);
}
inline void grabPointer(HWND hwnd) {
  desktop().grabPointer(hwnd);
}
inline void releasePointer() {
  desktop().releasePointer();
}
inline int screenWidth() {
  return desktop().screenWidth();
}
inline int screenHeight() {
  return desktop().screenHeight();
}
inline double screenScale() {
  return desktop().screenScale();
}
inline void surfaceChanged(HWND hwnd, const IRect& clientRect) {
  desktop().surfaceChanged(hwnd, clientRect);
}
inline bool deliverToWidget(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return desktop().deliverToWidget(hwnd, message, wParam, lParam);
}
inline int menuBarHeight() {
  return desktop().menuBarHeight();
}
inline void createButtonWidget(HWND hwnd, ButtonLook look, const std::string& text) {
  desktop().createButtonWidget(hwnd, look, text);
}
inline void setButtonText(HWND hwnd, const std::string& text) {
  desktop().setButtonText(hwnd, text);
}
inline void setButtonChecked(HWND hwnd, bool checked) {
  desktop().setButtonChecked(hwnd, checked);
}
inline void setButtonDefault(HWND hwnd, bool isDefault) {
  desktop().setButtonDefault(hwnd, isDefault);
}
inline void setButtonPressed(HWND hwnd, bool pressed) {
  desktop().setButtonPressed(hwnd, pressed);
}
inline void createStaticText(HWND hwnd, const std::string& text, TextAlign align, bool wrap, bool prefix) {
  desktop().createStaticText(hwnd, text, align, wrap, prefix);
}
inline void setStaticText(HWND hwnd, const std::string& text) {
  desktop().setStaticText(hwnd, text);
}
inline void createStaticIcon(HWND hwnd, uint16_t hIcon) {
  desktop().createStaticIcon(hwnd, hIcon);
}
inline void createStaticSystemIcon(HWND hwnd, WORD mbIcon) {
  desktop().createStaticSystemIcon(hwnd, mbIcon);
}
inline void createEditWidget(HWND hwnd, const std::string& text, TextAlign align, bool password) {
  desktop().createEditWidget(hwnd, text, align, password);
}
inline std::string editText(HWND hwnd) {
  return desktop().editText(hwnd);
}
inline void setEditText(HWND hwnd, const std::string& text) {
  desktop().setEditText(hwnd, text);
}
inline void editSelection(HWND hwnd, int& start, int& end) {
  desktop().editSelection(hwnd, start, end);
}
inline void setEditSelection(HWND hwnd, int start, int end) {
  desktop().setEditSelection(hwnd, start, end);
}
inline void setEditLimit(HWND hwnd, int maxChars) {
  desktop().setEditLimit(hwnd, maxChars);
}
inline void focusControlWidget(HWND hwnd) {
  desktop().focusControlWidget(hwnd);
}
inline void destroyControlWidget(HWND hwnd) {
  desktop().destroyControlWidget(hwnd);
}
inline void measureText(const std::string& text, int maxWidth, int& width, int& height) {
  desktop().measureText(text, maxWidth, width, height);
}
inline void screenSize(int& width, int& height) {
  desktop().screenSize(width, height);
}
inline void beep() {
  desktop().beep();
}
inline void setWindowRole(HWND hwnd, WindowRole role) {
  desktop().setWindowRole(hwnd, role);
}
inline void setAccessibleName(HWND hwnd, const std::string& name) {
  desktop().setAccessibleName(hwnd, name);
}
inline void createListWidget(HWND hwnd, bool border, bool vscroll) {
  desktop().createListWidget(hwnd, border, vscroll);
}
inline void listInsert(HWND hwnd, int index, const std::string& text) {
  desktop().listInsert(hwnd, index, text);
}
inline void listRemove(HWND hwnd, int index) {
  desktop().listRemove(hwnd, index);
}
inline void listClear(HWND hwnd) {
  desktop().listClear(hwnd);
}
inline void listSetCurrent(HWND hwnd, int row) {
  desktop().listSetCurrent(hwnd, row);
}
inline int listRowAt(HWND hwnd, int x, int y) {
  return desktop().listRowAt(hwnd, x, y);
}
inline bool listItemRect(HWND hwnd, int row, RECT& rect) {
  return desktop().listItemRect(hwnd, row, rect);
}
inline int listVisibleRows(HWND hwnd) {
  return desktop().listVisibleRows(hwnd);
}
inline void createComboWidget(HWND hwnd) {
  desktop().createComboWidget(hwnd);
}
inline ScreenGrab grabScreen(PixelBuffer& out, std::string& refusal) {
  return desktop().grabScreen(out, refusal);
}
inline void waitUntilOffScreen(HWND top) {
  desktop().waitUntilOffScreen(top);
}
inline void showScreenOverlay(const PixelBuffer* picture) {
  desktop().showScreenOverlay(picture);
}
inline void screenOverlayChanged(const IRect& r) {
  desktop().screenOverlayChanged(r);
}
inline void hideScreenOverlay() {
  desktop().hideScreenOverlay();
}
inline void whenIdle(void (*fn)()) {
  desktop().whenIdle(fn);
}
inline void clipboardPutImage(const PixelBuffer& pixels) {
  desktop().clipboardPutImage(pixels);
}
inline void clipboardPutNothing() {
  desktop().clipboardPutNothing();
}
inline bool clipboardOurs() {
  return desktop().clipboardOurs();
}
inline uint32_t clipboardGeneration() {
  return desktop().clipboardGeneration();
}
inline bool clipboardHasImage() {
  return desktop().clipboardHasImage();
}
inline bool clipboardHasText() {
  return desktop().clipboardHasText();
}
inline uint32_t clipboardSilences() {
  return desktop().clipboardSilences();
}
inline bool clipboardImage(PixelBuffer& out) {
  return desktop().clipboardImage(out);
}
inline void keepClipboardAfterExit() {
  desktop().keepClipboardAfterExit();
}
inline bool isClipboardHolder() {
  return desktop().isClipboardHolder();
}
inline int runClipboardHolder() {
  return desktop().runClipboardHolder();
}
inline void prepareFont(const FontRequest& request) {
  desktop().prepareFont(request);
}
inline const FontFacts& matchFont(const FontRequest& request) {
  return desktop().matchFont(request);
}
inline int textWidth(const FontRequest& request, const char* s, int n) {
  return desktop().textWidth(request, s, n);
}
inline FontRequest dialogFont() {
  return desktop().dialogFont();
}
inline const GlyphRun& renderText(const FontRequest& request, const char* s, int n, bool antialias,
                                  double scale = 1.0) {
  return desktop().renderText(request, s, n, antialias, scale);
}
inline const std::vector<InstalledFace>& installedFaces() {
  return desktop().installedFaces();
}
inline bool installedFace(const std::string& family, InstalledFace& face) {
  return desktop().installedFace(family, face);
}
inline std::string generalFontFamily() {
  return desktop().generalFontFamily();
}
inline bool showHelpViewer(HWND asking) {
  return desktop().showHelpViewer(asking);
}
inline void hideHelpViewer() {
  desktop().hideHelpViewer();
}
inline std::string programDirectory() {
  return desktop().programDirectory();
}

}  // namespace backend
}  // namespace platform
