// frames.h - what the Qt modules of the layer share: which window a widget shows,
// the menu bar of a frame, and the input filter. The backend includes it, and so do
// the printer drivers and the test harness, which are built with it.
//
// platform/qt: the backend, the one implementation of backend/backend.h, on Qt 6.
// It keeps its widgets in maps of its own and reaches into the core only through
// user/entry.h, gdi/objects.h and help/help.h.
#pragma once

#include <cstddef>
#include <string>

#include "gdi/pixels.h"
#include "win16.h"

class QFont;
class QImage;
class QMouseEvent;
class QObject;
class QPainter;
class QPalette;
class QPoint;
class QPixmap;
class QRect;
class QMenuBar;
class QWidget;
class QString;
class QStyle;

namespace platform::qt {

// Every widget that shows a window carries its handle under this property.
inline constexpr char kHwndProperty[] = "win16.hwnd";
// The frame that holds a combo box's edit field and list has this one set.
inline constexpr char kComboProperty[] = "win16.combo";

// The live window a widget (or one of its ancestors within its frame) shows, else 0.
HWND hwndOfWidget(const QObject* o);
QMenuBar* menuBarOf(HWND hwnd);

// accessible.cpp: the roles of the layer's frames for assistive technologies,
// installed once with the application.
void installAccessibility();

// input.cpp: the application-wide filter that turns Qt input into messages.
void installInputFilter();
// How far the device pixel that holds the screen pixel under the pointer of e lies
// from where Qt put the pointer, which on a scaled screen is rounded to Qt's own
// pixels; rule's deviceOfX and deviceOfY map a screen pixel, counted from the
// screen's first, to its device pixel. Nothing where the screen is not scaled or
// the X server's position of the event is not known (input the tests make).
QPoint pointerCorrection(const QMouseEvent* e, const PixelBuffer& rule);
// The Qt key of a virtual key, and the text that key types without modifiers.
int qtKeyForVk(int vk, QString* text);

// charset.cpp: the programs' character set (Windows-1252) to and from Qt's text.
QString fromProgramText(const char* s, size_t n);
QString fromProgramText(const std::string& s);
// The program's code of a Unicode character, or -1 when the set has none.
int programCharOf(char32_t u);
// Characters the set has no place for become '?', the replacement mark its
// substitute.
std::string toProgramText(const QString& s);

// application.cpp: the classic system colours, which the layer's windows keep
// whatever the desktop's theme.
QPalette classicPalette();

// controls.cpp: the font of every control and of the message boxes; the map of
// built-in controls to their widgets (guarded, so a widget Qt deleted reads as
// none), which attachControl enters with the control's font, also making the
// widget the window's client widget, and destroyControlWidget clears from both.
QFont systemFont();
// An icon of the GDI object table as a picture, clear where its mask is set; a
// null picture for no icon.
QPixmap iconPixmap(uint16_t hIcon);
void attachControl(HWND hwnd, QWidget* widget);
QWidget* controlWidget(HWND hwnd);

// frames.cpp: the widgets that show a window, which the Qt side keeps of its own:
// a top-level window's frame, and the widget that shows its client area (or is
// the control). Both nullptr until made; they go with the window.
QWidget*& frameOf(HWND hwnd);
QWidget*& clientWidgetOf(HWND hwnd);
// A built-in control shows itself through this widget, placed at the window's
// rectangle in its parent's client area and kept in step with its visibility and
// enabled state. Input for the widget is routed through the program's queue.
void attachControlWidget(HWND hwnd, QWidget* widget);

// window_hints.cpp: on an X desktop at a fractional scale, the window manager gives
// the frame the physical size Qt draws it at. Called after Qt moved, resized or
// showed the frame; nothing elsewhere.
void keepPhysicalSize(QWidget* frame);
// ... and every frame names the program's desktop entry, from when Qt makes its
// native window, before the desktop first sees it.
void nameDesktopEntry(QWidget* frame);

// frames.cpp: Qt's offscreen platform, the desktop of the tests and benchmarks,
// which cannot raise a window, move the pointer or grab input (and warns at
// each raise).
bool headlessDesktop();

// display.cpp: unless the user chose a Qt platform, the programs go to the X
// server DISPLAY names, also in a Wayland session. Called before Qt starts.
void chooseDisplayPlatform();
// The desktop is a Wayland session (the programs still run through its Xwayland).
bool waylandSession();

// portal.cpp: the whole desktop from the screenshot service of a Wayland
// session, at its physical pixels; false with why (see grabScreen) when there is none.
bool portalScreenshot(QImage& out, std::string& refusal);

// screen.cpp: the frozen screen's widget while it is shown, else nullptr.
QWidget* screenOverlayWidget();

// Puts the part r (device pixels) of a 32-bit surface on the widget p paints.
void drawPixels(QPainter& p, const PixelBuffer& s, const QRect& r);

// menus.cpp: Fusion, with menu items that show a bitmap at its own size.
QStyle* makeLayerStyle();
// menus.cpp: the help line shown beside the highlighted menu item, empty when none.
QString menuHelpLineShown();

}  // namespace platform::qt
