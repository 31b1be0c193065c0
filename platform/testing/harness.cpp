// harness.cpp - the headless session of harness.h.
#include "testing/harness.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QTextDocumentFragment>

#include "boot/boot.h"
#include "kernel/session.h"
#include "qt/frames.h"
#include "qt/inject.h"
#include "user/window.h"

namespace platform::testing {

namespace {

// mkdtemp() overwrites the XXXXXX in place, so the template has to be a writable local array. The
// pointer it gives back points into that array, and the std::string return value copies it before
// the array goes. Without a directory no session can be set up, hence the abort.
std::string makeTempDir() {
  char tmpl[] = "/tmp/vellumate-test-XXXXXX";
  char* dir = mkdtemp(tmpl);
  if (dir == nullptr) {
    std::perror("mkdtemp");
    std::abort();
  }
  return dir;
}

// Only the DejaVu fonts, so text measures the same on every machine.
void pinFonts(const std::string& dir) {
  std::string conf = dir + "/fonts.conf";
  std::ofstream f(conf);
  f << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
    << "  <dir>/usr/share/fonts/truetype/dejavu</dir>\n"
    << "  <cachedir>" << dir << "/fontcache</cachedir>\n"
    << "</fontconfig>\n";
  // Fontconfig reads this variable when it first loads its configuration, so it must be set before
  // any font is used. The stream f is flushed only when the function returns, so nothing may load
  // fonts in here either.
  setenv("FONTCONFIG_FILE", conf.c_str(), 1);
}

// The headless desktop has no window manager: it puts every window exactly where
// it is asked to be (Qt's offscreen platform otherwise nudges a window whose
// pretend frame would stick out above the screen).
std::string headlessDesktop(const std::string& dir) {
  std::string conf = dir + "/offscreen.json";
  // The stream is a temporary that closes at the end of this statement, so the file is complete
  // before its path is handed out.
  std::ofstream(conf)
      << "{\"windowFrameMargins\": false, \"screens\": [{\"name\": \"offscreen\", \"x\": 0, \"y\": 0,"
         " \"width\": 800, \"height\": 600, \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}\n";
  return "offscreen:configfile=" + conf;
}

}  // namespace

// The order matters: the whole environment is in place before startSession(), because Qt and
// fontconfig read these variables once as they initialise and ignore later changes. The recorder
// and the idle handler come after it and refer to this object, so the destructor has to detach
// them.
Session::Session() {
  tempDir_ = makeTempDir();
  std::string runtime = tempDir_ + "/runtime";
  std::string config = tempDir_ + "/config";
  // Mode 0700 because a runtime directory must belong to its user alone; Qt complains about one
  // with wider permissions.
  mkdir(runtime.c_str(), 0700);
  mkdir(config.c_str(), 0700);
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  if (std::getenv("VELLUMATE_TEST_PLATFORM") == nullptr)
    setenv("QT_QPA_PLATFORM", headlessDesktop(tempDir_).c_str(), 1);
  else
    setenv("QT_QPA_PLATFORM", std::getenv("VELLUMATE_TEST_PLATFORM"), 1);
  pinFonts(tempDir_);
  // No CUPS server answers unless a test brings its own, so the default printer of
  // a new win.ini is the same on every machine.
  setenv("CUPS_SERVER", (tempDir_ + "/no-cups-server").c_str(), 0);
  instance_ = startSession(nullptr, nullptr);
  installRecorder(&records_);
  removeMessageFilterHooks();  // nor the hooks of a run of it that ended abnormally
  useManualClock(true);
  setIdleHandler([this](int what) { return onIdle(what); });
}

Session::~Session() {
  // The handler captured this and the recorder holds the address of records_, so both are unhooked
  // before the members are destroyed. The error_code form of remove_all() reports failure without
  // throwing, which a destructor must not do.
  setIdleHandler(nullptr);
  installRecorder(nullptr);
  std::error_code ec;
  std::filesystem::remove_all(tempDir_, ec);
}

void Session::then(std::function<void()> step) {
  steps_.push_back(std::move(step));
}

// Runs one queued step each time a message loop has nothing to do, so the program handles the
// effects of a step before the next one starts. With the queue empty it ends the loop instead of
// letting the test hang.
bool Session::onIdle(int what) {
  if (!steps_.empty()) {
    // The step leaves the queue before it runs. It may open a modal loop that goes idle and comes
    // back in here, and that inner call must find the following step, not this one again.
    auto step = std::move(steps_.front());
    steps_.pop_front();
    step();
    qt::processPendingEvents();
    return true;
  }
  // A loop waits for input that no step will bring.
  if (++idleWithoutSteps_ == 1) {
    std::fprintf(
        stderr, "harness: a loop (MSGF %d) went idle with no step left to run; the test would hang.\n", what);
    ADD_FAILURE() << "a loop went idle with no step left";
    PostQuitMessage(99);
    return true;
  }
  // The first stray idle call records the failure, calls 2 to 100 only post the quit message
  // again, and call 101 gives up on a program that ignores it. _Exit() skips destructors and
  // stream flushing, so stdout is flushed by hand.
  if (idleWithoutSteps_ > 100) {
    std::fflush(stdout);
    std::_Exit(1);
  }
  PostQuitMessage(99);
  return true;
}

// Steps have to be queued with then() beforehand, since they run from the loops inside winMain.
// Any left over mean the program ended before its script did, which fails the test.
int Session::runProgram(WinMainFn winMain, HINSTANCE prevInstance) {
  static char cmdLine[] = "";
  int code = winMain(instance_, prevInstance, cmdLine, SW_SHOWNORMAL);
  EXPECT_TRUE(steps_.empty()) << steps_.size() << " scripted steps never ran";
  // The exit code is cut to a signed 16-bit value, so 65535 comes back as -1.
  return static_cast<int16_t>(code);
}

// Queues a marker behind the waiting steps and loops until it has run. Steps run in order, so by
// then all the earlier ones have started; a step added by one of them lands behind the marker.
void Session::runSteps() {
  bool done = false;
  then([&] { done = true; });
  runModalLoop(0, -1, 0, [&] { return done; });
}

void Session::keyDown(int vk, unsigned mods) {
  qt::injectKey(vk, true, mods);
}
void Session::keyUp(int vk, unsigned mods) {
  qt::injectKey(vk, false, mods);
}

void Session::key(int vk, unsigned mods) {
  keyDown(vk, mods);
  keyUp(vk, mods);
}

// Letters and digits have virtual key codes equal to their uppercase ASCII codes: 'a' is sent as
// 0x41 plain, 'A' as 0x41 with Shift. The five arithmetic characters go as numeric keypad keys,
// and the rest as characters without a key code.
void Session::type(const char* text) {
  for (const char* p = text; *p; ++p) {
    char c = *p;
    unsigned mods = None;
    int vk = 0;
    if (c >= 'a' && c <= 'z') {
      vk = c - 'a' + 'A';
    } else if (c >= 'A' && c <= 'Z') {
      vk = c;
      mods = Shift;
    } else if (c >= '0' && c <= '9') {
      vk = c;
    } else if (c == ' ') {
      vk = VK_SPACE;
    } else if (c == '-') {
      vk = VK_SUBTRACT;
    } else if (c == '+') {
      vk = VK_ADD;
    } else if (c == '.') {
      vk = VK_DECIMAL;
    } else if (c == '/') {
      vk = VK_DIVIDE;
    } else if (c == '*') {
      vk = VK_MULTIPLY;
    } else {
      typeCharacter(static_cast<char32_t>(qt::fromProgramText(&c, 1)[0].unicode()));
      continue;
    }
    key(vk, mods);
  }
}

// argb holds the rows from the top, without padding, and needs at least w * h values: with w = 4,
// pixel (1, 2) is argb[9].
void Session::offerPicture(int w, int h, const std::vector<uint32_t>& argb) {
  QImage img(w, h, QImage::Format_ARGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.setPixel(x, y, argb[size_t(y) * size_t(w) + size_t(x)]);
  QGuiApplication::clipboard()->setImage(img);
  qt::processPendingEvents();
}

std::string Session::menuHelpLine() {
  return qt::toProgramText(qt::menuHelpLineShown());
}

void Session::typeCharacter(char32_t c) {
  qt::injectCharacter(c);
}

void Session::mouseDown(HWND hwnd, int x, int y, unsigned mods) {
  qt::injectMouse(hwnd, qt::MouseAction::Down, 1, x, y, mods);
}
void Session::mouseMove(HWND hwnd, int x, int y, unsigned mods) {
  qt::injectMouse(hwnd, qt::MouseAction::Move, 0, x, y, mods);
}
void Session::mouseUp(HWND hwnd, int x, int y, unsigned mods) {
  qt::injectMouse(hwnd, qt::MouseAction::Up, 1, x, y, mods);
}
void Session::click(HWND hwnd, int x, int y) {
  mouseDown(hwnd, x, y);
  mouseUp(hwnd, x, y);
}
void Session::closeBox(HWND hwnd) {
  qt::injectClose(hwnd);
}
void Session::moveByDesktop(HWND hwnd, int x, int y) {
  qt::injectFrameMove(hwnd, x, y);
}
void Session::clickMenuBar(HWND hwnd, int position) {
  qt::injectMenuBarClick(hwnd, position);
}

// Pressing and releasing Alt alone activates the menu bar, and the keys that follow choose from
// it. Characters other than lowercase letters are used as virtual key codes unchanged, so "\r" is
// VK_RETURN, but '.' would be VK_DELETE.
void Session::menuKeys(const char* keys) {
  keyDown(VK_MENU, Alt);
  keyUp(VK_MENU, None);
  for (const char* p = keys; *p; ++p) {
    char c = *p;
    key(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  }
}

uint32_t Session::pixel(HWND hwnd, int x, int y) {
  Window* w = findWindow(hwnd);
  if (w == nullptr || !windowSurface(*w).containsDevice(x, y)) {
    ADD_FAILURE() << "pixel(" << x << ", " << y << ") outside the surface of window " << hwnd;
    // A failed lookup marks the test as failed but still returns, so the caller continues with
    // this recognisable value.
    return 0xDEADBEEF;
  }
  return w->surface.getDevice(x, y);
}

// Estimates the room each child's text needs in its own font and lists those whose widget is
// smaller in either direction. A button text 60 pixels wide needs 68 with its margin, so a button
// 64 wide is listed.
std::vector<std::string> Session::clippedTexts(HWND dialog) {
  std::vector<std::string> out;
  for (HWND c : childWindows(dialog)) {
    Window* w = findWindow(c);
    if (w == nullptr || platform::qt::clientWidgetOf(w->hwnd) == nullptr) continue;
    QWidget* wd = platform::qt::clientWidgetOf(w->hwnd);
    QFontMetrics fm(wd->font());
    QSize need;
    if (auto* label = qobject_cast<QLabel*>(wd)) {
      if (label->text().isEmpty()) continue;
      QTextDocumentFragment plain = QTextDocumentFragment::fromHtml(label->text());
      QString text = label->textFormat() == Qt::RichText ? plain.toPlainText() : label->text();
      int flags = Qt::AlignLeft | Qt::AlignTop | (label->wordWrap() ? Qt::TextWordWrap : 0);
      // The rectangle is as wide as the label but practically unlimited in height, so wrapped text
      // shows how tall it really gets.
      need = fm.boundingRect(QRect(0, 0, wd->width(), 100000), flags, text).size();
    } else if (qobject_cast<QCheckBox*>(wd) || qobject_cast<QRadioButton*>(wd)) {
      // The size hint includes the box or circle beside the text. Its height also includes the
      // style's spacing, so only the font's height is asked for.
      need = wd->sizeHint();
      need.setHeight(fm.height());
    } else if (auto* button = qobject_cast<QPushButton*>(wd)) {
      // The & marks the mnemonic and takes no width on screen.
      QString text = button->text().remove(QLatin1Char('&'));
      need = QSize(fm.horizontalAdvance(text) + 8, fm.height());
    } else if (auto* group = qobject_cast<QGroupBox*>(wd)) {
      need = QSize(fm.horizontalAdvance(group->title()) + 16, fm.height());
    } else {
      continue;
    }
    if (need.width() <= wd->width() && need.height() <= wd->height()) continue;
    out.push_back(windowText(c) + " (needs " + std::to_string(need.width()) + " x " +
                  std::to_string(need.height()) + ", has " + std::to_string(wd->width()) + " x " +
                  std::to_string(wd->height()) + ")");
  }
  return out;
}

namespace {

double luminance(QColor c) {
  auto lin = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * lin(c.redF()) + 0.7152 * lin(c.greenF()) + 0.0722 * lin(c.blueF());
}

// The WCAG contrast ratio, the same in either argument order: 1 for equal colours, and (1 + 0.05)
// / (0 + 0.05) = 21 for white and black.
double contrast(QColor a, QColor b) {
  double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace

std::vector<std::string> Session::faintTexts(HWND dialog) {
  std::vector<std::string> out;
  Window* dlg = findWindow(dialog);
  if (dlg == nullptr) return out;
  for (HWND c : childWindows(dialog)) {
    Window* w = findWindow(c);
    if (w == nullptr || platform::qt::clientWidgetOf(w->hwnd) == nullptr || windowText(c).empty()) continue;
    QWidget* wd = platform::qt::clientWidgetOf(w->hwnd);
    if (auto* label = qobject_cast<QLabel*>(wd); label && !label->pixmap().isNull()) continue;  // an icon
    QColor text = wd->palette().color(wd->foregroundRole());
    QColor behind;
    if (qobject_cast<QPushButton*>(wd)) {
      behind = wd->palette().color(QPalette::Button);
    } else if (qobject_cast<QLineEdit*>(wd)) {
      behind = wd->palette().color(QPalette::Base);
    } else {
      // A label, check box or radio button shows the dialog's own surface behind it.
      QPoint at = wd->geometry().center();
      // geometry() is relative to the parent widget, so the centre is used directly as a point on
      // the dialog's surface. Outside it there is no background to compare with.
      if (!dlg->surface.containsDevice(at.x(), at.y())) continue;
      behind = QColor(QRgb(dlg->surface.getDevice(at.x(), at.y())));
    }
    double k = contrast(text, behind);
    // 4.5 is the WCAG AA minimum for text of normal size.
    if (k < 4.5) out.push_back(windowText(c) + " (contrast " + std::to_string(k) + ")");
  }
  return out;
}

void Session::darkDesktop() {
  QPalette dark;
  // A widget takes its colours from the group matching its state, so all three are set; otherwise
  // disabled or inactive controls would keep colours of the old palette.
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    dark.setColor(g, QPalette::Window, QColor(0x2b, 0x2b, 0x2b));
    dark.setColor(g, QPalette::WindowText, QColor(0xee, 0xee, 0xee));
    dark.setColor(g, QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    dark.setColor(g, QPalette::Text, QColor(0xee, 0xee, 0xee));
    dark.setColor(g, QPalette::Button, QColor(0x3c, 0x3c, 0x3c));
    dark.setColor(g, QPalette::ButtonText, QColor(0xee, 0xee, 0xee));
  }
  QApplication::setPalette(dark);
  qt::processPendingEvents();
}

std::string Session::windowText(HWND hwnd) {
  // Text beyond 255 characters is cut to fit the buffer with its terminator.
  char buf[256] = {0};
  GetWindowText(hwnd, buf, sizeof buf);
  return buf;
}

void Session::advance(uint32_t ms) {
  advanceClock(ms);
}

// A 64-bit FNV-1a hash over the pixels row by row. Masked pixels count as opaque black, so what is
// drawn there cannot change the result. The dimensions are not hashed, so compare them separately
// where they matter.
uint64_t pixelDigest(const PixelBuffer& pixels, const PixelBuffer* mask) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (int y = 0; y < pixels.height; ++y)
    for (int x = 0; x < pixels.width; ++x) {
      uint32_t v = mask && mask->get(x, y) ? 0xFF000000u : pixels.get(x, y);
      for (int i = 0; i < 4; ++i) {
        // Bytes are taken by shifting, lowest first, so the digest does not depend on the
        // machine's byte order.
        h ^= (v >> (8 * i)) & 0xFF;
        h *= 0x100000001b3ull;
      }
    }
  return h;
}

}  // namespace platform::testing
