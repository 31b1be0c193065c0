// desktop.h - the desktop on Qt: the functions of platform/qt that implement the
// backend interface (backend/backend.h), one each, and the object that hands them
// to the core (qt/desktop.cpp). The comments of backend.h say what each does.
#pragma once

#include "backend/backend.h"

namespace platform::qt {

// The backend object, installed by the start of a session.
backend::Backend& desktop();

// --- the application (qt/application.cpp, qt/inifile_watch.cpp) ------------------

// Starts the desktop side once, before the first window.
void startApplication(int* argc, char** argv);
// Why no window could be shown, before anything is started: no X server named or
// none answering (qt/display.cpp); "" when the desktop can be reached, and when
// the user chose a platform other than X himself.
std::string missingDisplay();
// Watches win.ini at this path from now on: when its bytes, as `read` gives them
// (the kernel's bounded reader, nothing when the file cannot be read), change on
// disk the backend reports it (profileChanged, user/entry.h). Safe to call more
// than once.
void watchProfile(const std::string& path, std::optional<std::string> (*read)(const std::string& path));

// --- file names (qt/charset.cpp) ------------------------------------------------

// A name as the programs spell it (Windows-1252) as the file system spells it, in
// the locale's encoding of file names.
std::string systemFileName(const std::string& programName);
// A name as the file system spells it, in the programs' characters: what the name
// shows when it is listed. Bytes that are not valid in the locale's encoding (an
// old name in an 8-bit set) are the programs' characters as they are.
std::string programFileName(const std::string& systemName);

// --- windows (qt/frames.cpp) ---------------------------------------------------

// Makes the widgets of a new window: a frame with its client widget for a
// top-level window, a client widget inside the parent's for a child of a program
// class. Controls get theirs from the create...Widget calls below.
void createWindowWidgets(HWND hwnd);
// Hides the widgets at once and deletes them once the desktop is back in its loop.
void destroyWindowWidgets(HWND hwnd);
void syncGeometry(HWND hwnd);  // after the record's rectangle changed
void syncVisible(HWND hwnd);   // visible / iconic
void syncEnabled(HWND hwnd);
void syncTitle(HWND hwnd);
void syncFocus(HWND hwnd);  // give the window's widget the desktop's keyboard focus
void activateFrame(HWND hwnd);

// --- the loop (qt/frames.cpp) --------------------------------------------------

// Runs the desktop's pending events without waiting.
void pumpEvents();
// Waits until the desktop has an event, or at most timeoutMs (-1: no limit), and runs it.
void waitForEvents(int timeoutMs);

// --- menus (qt/menus.cpp) ------------------------------------------------------

void menuBarChanged(HWND hwnd);  // the window's menu bar was set or its items changed
void menuChanged(HMENU hmenu);   // items of a menu changed (shown wherever it is used)
void menuDestroyed(HMENU hmenu);
bool menuOpen();   // one of the layer's menus is showing
HWND menuOwner();  // the window whose menu is showing, else 0
// Opens the popup at position pos of the window's menu bar; with selectFirst its
// first item is highlighted, as when the menu is opened from the keyboard.
bool openMenuBarPopup(HWND hwnd, int pos, bool selectFirst);
// Hands a key (a WM_KEYDOWN wParam) to the open menu as if typed; false when none is open.
bool keyToOpenMenu(WPARAM vk);
// Ends a menu session whose popups have all closed: notifies the owner and posts
// the chosen command. Returns true when a session ended.
bool finishClosedMenu();

// --- cursor and pointer (qt/input.cpp) --------------------------------------------

void setCursorShape(HCURSOR hcursor);  // 0 hides the cursor
void showCursor(bool show);
POINT cursorPos();
void setCursorPos(int x, int y);
void clipCursorTo(const RECT* rect);  // nullptr frees it
void grabPointer(HWND hwnd);          // the window holds the mouse capture
void releasePointer();
int screenWidth();
int screenHeight();
// Physical pixels a device pixel on the screen (1 but on HiDPI screens).
double screenScale();

// --- windows' pixels and controls' events (qt/frames.cpp, qt/input.cpp) -----------

// New client pixels are in the surface: show them.
void surfaceChanged(HWND hwnd, const IRect& clientRect);

// A key or mouse message taken from the queue for a control: hand the desktop event it
// came from to the control's widget, or, for a message the program posted or sent,
// an equivalent one. Returns false when there is no widget to give it to.
bool deliverToWidget(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The height of the menu bar row in pixels (SM_CYMENU).
int menuBarHeight();

// --- built-in controls (qt/controls.cpp) --------------------------------------------

void createButtonWidget(HWND hwnd, ButtonLook look, const std::string& text);
void setButtonText(HWND hwnd, const std::string& text);
void setButtonChecked(HWND hwnd, bool checked);
void setButtonDefault(HWND hwnd, bool isDefault);
void setButtonPressed(HWND hwnd, bool pressed);

void createStaticText(HWND hwnd, const std::string& text, TextAlign align, bool wrap, bool prefix);
void setStaticText(HWND hwnd, const std::string& text);
// An icon of the GDI object table (colour pixels and mask), shown at the top left.
void createStaticIcon(HWND hwnd, uint16_t hIcon);
// One of the message box icons: MB_ICONHAND, MB_ICONQUESTION, MB_ICONEXCLAMATION,
// MB_ICONASTERISK.
void createStaticSystemIcon(HWND hwnd, WORD mbIcon);

// --- edits --------------------------------------------------------------------
void createEditWidget(HWND hwnd, const std::string& text, TextAlign align, bool password);
std::string editText(HWND hwnd);
void setEditText(HWND hwnd, const std::string& text);  // caret to the end, nothing selected
void editSelection(HWND hwnd, int& start, int& end);
void setEditSelection(HWND hwnd, int start, int end);
void setEditLimit(HWND hwnd, int maxChars);

// --- all controls ----------------------------------------------------------------
// The widget takes the desktop's keyboard focus, so keys typed go to this control.
void focusControlWidget(HWND hwnd);
// The widget goes away with its window.
void destroyControlWidget(HWND hwnd);

// --- message boxes ------------------------------------------------------------------
// The size in pixels the text of a message box takes in the system font when its
// lines are wrapped at maxWidth.
void measureText(const std::string& text, int maxWidth, int& width, int& height);
// The screen's available size in pixels.
void screenSize(int& width, int& height);
// The desktop's own beep.
void beep();

// --- what assistive technologies are told (qt/accessible.cpp) ---------------------

void setWindowRole(HWND hwnd, WindowRole role);
// The name a screen reader gives a control that shows no text of its own (an edit
// field, a list: the text of its label), or a top-level window without a title.
void setAccessibleName(HWND hwnd, const std::string& name);

// --- list and combo boxes (qt/listbox.cpp) -------------------------------------------

// A list of text rows, with a border and a vertical scroll bar when asked.
void createListWidget(HWND hwnd, bool border, bool vscroll);
void listInsert(HWND hwnd, int index, const std::string& text);
void listRemove(HWND hwnd, int index);
void listClear(HWND hwnd);
// Shows row as the selected one (-1: none) and scrolls it into view.
void listSetCurrent(HWND hwnd, int row);
// The row under (x, y) of the control's client area: -1 below the last row, -2 on
// something that is not a row (the scroll bar, the border).
int listRowAt(HWND hwnd, int x, int y);
// The rectangle of a row in the control's client area; false for no such row.
bool listItemRect(HWND hwnd, int row, RECT& rect);
// How many whole rows the list shows at once (at least 1).
int listVisibleRows(HWND hwnd);

// The empty frame that holds a combo box's edit field and list.
void createComboWidget(HWND hwnd);
// The widget of a list or combo box goes away with its window through
// destroyControlWidget (qt/controls.cpp).

// --- the frozen screen (qt/screen.cpp) -----------------------------------------------

ScreenGrab grabScreen(PixelBuffer& out, std::string& refusal);
// Waits (a second at most) until the top-level window `top`, which the program has
// just minimised or hidden, is off the screen, so a grab shows what lies behind it.
// In a Wayland session the window is withdrawn for it until it is restored.
void waitUntilOffScreen(HWND top);
// Covers the screen with a frameless window showing `picture` (screen pixels, kept
// alive by the caller until hideScreenOverlay). Mouse input on it goes to the
// window that holds the capture, in that window's client coordinates.
void showScreenOverlay(const PixelBuffer* picture);
void screenOverlayChanged(const IRect& r);
void hideScreenOverlay();
// Calls fn once the desktop's loop runs again, that is when the program waits for input.
void whenIdle(void (*fn)());

// --- the clipboard (qt/clipboard.cpp, qt/clipboard_holder.cpp) -----------------------

// Replaces the clipboard's content with this picture (1 or 32 bits a pixel).
void clipboardPutImage(const PixelBuffer& pixels);
// Replaces the clipboard's content with nothing at all, also when another program
// owned it.
void clipboardPutNothing();
// The content is still what this process put there last.
bool clipboardOurs();
// A number that changes whenever the content changes, whoever changed it.
uint32_t clipboardGeneration();
bool clipboardHasImage();
bool clipboardHasText();
// How many owners of the clipboard (other programs) have not answered within a
// second when asked for their content; while such an owner holds the clipboard it
// counts as empty and is not asked again.
uint32_t clipboardSilences();
// The clipboard's picture at 32 bits a pixel; false when it holds none, and when
// its picture is too large to hold (a side over kMaxImageSide, or more than the desktop's
// image allocation limit lets it decode), which is found before any pixel of it
// is copied.
bool clipboardImage(PixelBuffer& out);

// At the end of the program: a picture this process owns on the clipboard is
// handed to a holder process that offers it on (qt/clipboard_holder.cpp).
void keepClipboardAfterExit();
// This process was started as such a holder; runClipboardHolder() is all it does.
bool isClipboardHolder();
int runClipboardHolder();

// --- fonts and glyphs (qt/text.cpp): everything in device pixels -----------------------

// The facts stay valid for the life of the process.
void prepareFont(const FontRequest& request);
const FontFacts& matchFont(const FontRequest& request);
int textWidth(const FontRequest& request, const char* s, int n);
// The font the controls of dialogs draw their texts in (qt/controls.cpp).
FontRequest dialogFont();

// The run lives in the backend's cache and stays valid until the next call. With a
// scale other than 1 the run is for a raster of that many physical pixels a device
// pixel: its pixels are physical, its characters where the device-pixel run has them.
const GlyphRun& renderText(const FontRequest& request, const char* s, int n, bool antialias,
                           double scale = 1.0);

// --- installed fonts (qt/print_fonts.cpp) ------------------------------------------------

const std::vector<InstalledFace>& installedFaces();
// The one face of that exact name, as installedFaces lists it, without describing
// the others; false when the machine has no such face.
bool installedFace(const std::string& family, InstalledFace& face);
// The family the machine's general sans-serif font really is.
std::string generalFontFamily();

// --- the help viewer (qt/help_viewer.cpp) ---------------------------------------------

// The viewer window (qt/help_viewer.cpp).
// Shows shownTopic(), raised and active, with the icon of the window that asked;
// false before the desktop is started.
bool showHelpViewer(HWND asking);
void hideHelpViewer();
std::string programDirectory();  // the folder of the running program, "" when unknown

}  // namespace platform::qt
