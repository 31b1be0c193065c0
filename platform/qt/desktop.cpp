// desktop.cpp - the backend object: each entry of the interface the core calls
// (backend/backend.h) goes to the function of platform/qt that does it.
#include "qt/desktop.h"

namespace platform::qt {

namespace {

// Stateless forwarder: a call from the core enters through a virtual method and goes on, with the
// same arguments, to the free function of the same name in platform::qt. It has no data members,
// so what must last between calls, such as the table from HWND to control widget, lives beside
// those functions. The qt:: in each body is essential: a bare name would find the method itself
// first and recurse without end. A new entry needs both the override here and the free function.
class QtDesktop final : public backend::Backend {
 public:
  void startApplication(int* argc, char** argv) override { qt::startApplication(argc, argv); }
  std::string missingDisplay() override { return qt::missingDisplay(); }
  // The reader is a plain function pointer, so a lambda passed here can't capture anything.
  void watchProfile(const std::string& path,
                    std::optional<std::string> (*read)(const std::string& path)) override {
    qt::watchProfile(path, read);
  }
  std::string systemFileName(const std::string& programName) override {
    return qt::systemFileName(programName);
  }
  std::string programFileName(const std::string& systemName) override {
    return qt::programFileName(systemName);
  }
  void createWindowWidgets(HWND hwnd) override { qt::createWindowWidgets(hwnd); }
  void destroyWindowWidgets(HWND hwnd) override { qt::destroyWindowWidgets(hwnd); }
  void syncGeometry(HWND hwnd) override { qt::syncGeometry(hwnd); }
  void syncVisible(HWND hwnd) override { qt::syncVisible(hwnd); }
  void syncEnabled(HWND hwnd) override { qt::syncEnabled(hwnd); }
  void syncTitle(HWND hwnd) override { qt::syncTitle(hwnd); }
  void syncFocus(HWND hwnd) override { qt::syncFocus(hwnd); }
  void activateFrame(HWND hwnd) override { qt::activateFrame(hwnd); }
  void pumpEvents() override { qt::pumpEvents(); }
  void waitForEvents(int timeoutMs) override { qt::waitForEvents(timeoutMs); }
  void menuBarChanged(HWND hwnd) override { qt::menuBarChanged(hwnd); }
  void menuChanged(HMENU hmenu) override { qt::menuChanged(hmenu); }
  void menuDestroyed(HMENU hmenu) override { qt::menuDestroyed(hmenu); }
  bool menuOpen() override { return qt::menuOpen(); }
  HWND menuOwner() override { return qt::menuOwner(); }
  bool openMenuBarPopup(HWND hwnd, int pos, bool selectFirst) override {
    return qt::openMenuBarPopup(hwnd, pos, selectFirst);
  }
  bool keyToOpenMenu(WPARAM vk) override { return qt::keyToOpenMenu(vk); }
  bool finishClosedMenu() override { return qt::finishClosedMenu(); }
  void setCursorShape(HCURSOR hcursor) override { qt::setCursorShape(hcursor); }
  void showCursor(bool show) override { qt::showCursor(show); }
  POINT cursorPos() override { return qt::cursorPos(); }
  void setCursorPos(int x, int y) override { qt::setCursorPos(x, y); }
  void clipCursorTo(const RECT* rect) override { qt::clipCursorTo(rect); }
  void grabPointer(HWND hwnd) override { qt::grabPointer(hwnd); }
  void releasePointer() override { qt::releasePointer(); }
  int screenWidth() override { return qt::screenWidth(); }
  int screenHeight() override { return qt::screenHeight(); }
  double screenScale() override { return qt::screenScale(); }
  void surfaceChanged(HWND hwnd, const IRect& clientRect) override { qt::surfaceChanged(hwnd, clientRect); }
  bool deliverToWidget(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override {
    return qt::deliverToWidget(hwnd, message, wParam, lParam);
  }
  int menuBarHeight() override { return qt::menuBarHeight(); }
  // A window has at most one control widget: attaching this one first drops whatever widget the
  // HWND had. A group box is also lowered beneath its siblings, so it doesn't cover the controls
  // it frames.
  void createButtonWidget(HWND hwnd, ButtonLook look, const std::string& text) override {
    qt::createButtonWidget(hwnd, look, text);
  }
  void setButtonText(HWND hwnd, const std::string& text) override { qt::setButtonText(hwnd, text); }
  // Acts on check boxes and radio buttons; a push button ignores it. Checking one radio button
  // leaves the others as they are, so the caller must clear them itself.
  void setButtonChecked(HWND hwnd, bool checked) override { qt::setButtonChecked(hwnd, checked); }
  void setButtonDefault(HWND hwnd, bool isDefault) override { qt::setButtonDefault(hwnd, isDefault); }
  void setButtonPressed(HWND hwnd, bool pressed) override { qt::setButtonPressed(hwnd, pressed); }
  // The prefix choice is stored on the label, and setStaticText follows it later. With prefix,
  // "&Save" shows an underlined S and "&&" shows one "&"; without it, both appear as written.
  void createStaticText(HWND hwnd, const std::string& text, TextAlign align, bool wrap,
                        bool prefix) override {
    qt::createStaticText(hwnd, text, align, wrap, prefix);
  }
  void setStaticText(HWND hwnd, const std::string& text) override { qt::setStaticText(hwnd, text); }
  // The pixels are copied into a pixmap during the call, so later changes to the icon don't reach
  // the label. Pixels whose mask bit is set become transparent, and an icon without colour pixels
  // shows nothing.
  void createStaticIcon(HWND hwnd, uint16_t hIcon) override { qt::createStaticIcon(hwnd, hIcon); }
  // Only the bits in 0xF0 choose the picture, so whole message box flags may be passed: 0x31 gives
  // 0x30, the exclamation icon. A value that matches no other icon gets the information one.
  void createStaticSystemIcon(HWND hwnd, WORD mbIcon) override { qt::createStaticSystemIcon(hwnd, mbIcon); }
  // The first text is set before the change signal is connected, so creation reports no change to
  // USER. A later setEditText that alters the text does report one.
  void createEditWidget(HWND hwnd, const std::string& text, TextAlign align, bool password) override {
    qt::createEditWidget(hwnd, text, align, password);
  }
  std::string editText(HWND hwnd) override { return qt::editText(hwnd); }
  void setEditText(HWND hwnd, const std::string& text) override { qt::setEditText(hwnd, text); }
  // Without a selection both ends are the caret position; without an edit widget both are 0. With
  // "abc" selected from position 2, the result is 2 and 5, the end being exclusive.
  void editSelection(HWND hwnd, int& start, int& end) override { qt::editSelection(hwnd, start, end); }
  // Equal ends just move the caret. Otherwise Qt gets a start and a length, so 2 and 5 select
  // three characters.
  void setEditSelection(HWND hwnd, int start, int end) override { qt::setEditSelection(hwnd, start, end); }
  void setEditLimit(HWND hwnd, int maxChars) override { qt::setEditLimit(hwnd, maxChars); }
  void focusControlWidget(HWND hwnd) override { qt::focusControlWidget(hwnd); }
  // The HWND is forgotten at once, but the widget is only hidden and then deleted from the event
  // loop, as it may still be handling an event. A new widget can therefore take the same HWND
  // immediately.
  void destroyControlWidget(HWND hwnd) override { qt::destroyControlWidget(hwnd); }
  // The width is the wrapped text's plus 4 pixels, so it can exceed maxWidth. The height is at
  // least one line, even for an empty text.
  void measureText(const std::string& text, int maxWidth, int& width, int& height) override {
    qt::measureText(text, maxWidth, width, height);
  }
  // Gives 640 x 480 when Qt reports no primary screen.
  void screenSize(int& width, int& height) override { qt::screenSize(width, height); }
  void beep() override { qt::beep(); }
  void setWindowRole(HWND hwnd, WindowRole role) override { qt::setWindowRole(hwnd, role); }
  void setAccessibleName(HWND hwnd, const std::string& name) override { qt::setAccessibleName(hwnd, name); }
  void createListWidget(HWND hwnd, bool border, bool vscroll) override {
    qt::createListWidget(hwnd, border, vscroll);
  }
  void listInsert(HWND hwnd, int index, const std::string& text) override {
    qt::listInsert(hwnd, index, text);
  }
  void listRemove(HWND hwnd, int index) override { qt::listRemove(hwnd, index); }
  void listClear(HWND hwnd) override { qt::listClear(hwnd); }
  void listSetCurrent(HWND hwnd, int row) override { qt::listSetCurrent(hwnd, row); }
  int listRowAt(HWND hwnd, int x, int y) override { return qt::listRowAt(hwnd, x, y); }
  bool listItemRect(HWND hwnd, int row, RECT& rect) override { return qt::listItemRect(hwnd, row, rect); }
  int listVisibleRows(HWND hwnd) override { return qt::listVisibleRows(hwnd); }
  void createComboWidget(HWND hwnd) override { qt::createComboWidget(hwnd); }
  ScreenGrab grabScreen(PixelBuffer& out, std::string& refusal) override {
    return qt::grabScreen(out, refusal);
  }
  void waitUntilOffScreen(HWND top) override { qt::waitUntilOffScreen(top); }
  void showScreenOverlay(const PixelBuffer* picture) override { qt::showScreenOverlay(picture); }
  void screenOverlayChanged(const IRect& r) override { qt::screenOverlayChanged(r); }
  void hideScreenOverlay() override { qt::hideScreenOverlay(); }
  void whenIdle(void (*fn)()) override { qt::whenIdle(fn); }
  void clipboardPutImage(const PixelBuffer& pixels) override { qt::clipboardPutImage(pixels); }
  void clipboardPutNothing() override { qt::clipboardPutNothing(); }
  bool clipboardOurs() override { return qt::clipboardOurs(); }
  uint32_t clipboardGeneration() override { return qt::clipboardGeneration(); }
  bool clipboardHasImage() override { return qt::clipboardHasImage(); }
  bool clipboardHasText() override { return qt::clipboardHasText(); }
  uint32_t clipboardSilences() override { return qt::clipboardSilences(); }
  bool clipboardImage(PixelBuffer& out) override { return qt::clipboardImage(out); }
  // Needs the Qt application still alive, since it reads the picture through QClipboard. It does
  // nothing except on X11 with a picture of our own, and after sending the picture it waits at
  // most 3 seconds for the holder's answer; a holder that dies early ends the wait too.
  void keepClipboardAfterExit() override { qt::keepClipboardAfterExit(); }
  // Ask before runClipboardHolder, which removes the environment variable this tests.
  bool isClipboardHolder() override { return qt::isClipboardHolder(); }
  // Creates its own QGuiApplication, and Qt allows one per process, so no application object may
  // exist yet. It returns 1 when the PNG can't be read, otherwise the event loop's result.
  int runClipboardHolder() override { return qt::runClipboardHolder(); }
  void prepareFont(const FontRequest& request) override { qt::prepareFont(request); }
  const FontFacts& matchFont(const FontRequest& request) override { return qt::matchFont(request); }
  int textWidth(const FontRequest& request, const char* s, int n) override {
    return qt::textWidth(request, s, n);
  }
  // The height is minus the pixel size, -12 for the 12 pixel system font, which in GDI terms asks
  // for a character height and not a cell height.
  FontRequest dialogFont() override { return qt::dialogFont(); }
  const GlyphRun& renderText(const FontRequest& request, const char* s, int n, bool antialias,
                             double scale) override {
    return qt::renderText(request, s, n, antialias, scale);
  }
  const std::vector<InstalledFace>& installedFaces() override { return qt::installedFaces(); }
  bool installedFace(const std::string& family, InstalledFace& face) override {
    return qt::installedFace(family, face);
  }
  std::string generalFontFamily() override { return qt::generalFontFamily(); }
  bool showHelpViewer(HWND asking) override { return qt::showHelpViewer(asking); }
  void hideHelpViewer() override { qt::hideHelpViewer(); }
  std::string programDirectory() override { return qt::programDirectory(); }
};

}  // namespace

// The only way to the object from outside, as its class is local to this file; callers see just
// the Backend interface.
backend::Backend& desktop() {
  // Built at the first call and shared by all later ones, so it doesn't depend on the order in
  // which other files' globals are initialised.
  static QtDesktop theDesktop;
  return theDesktop;
}

}  // namespace platform::qt
