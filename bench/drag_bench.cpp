// drag_bench.cpp - dragging on the worst card (worst_card.h) as a user feels it,
// on a real display (run it under X; bench/run.sh starts Xvfb and a window manager),
// side by side with a plain Qt Widgets program that repaints a window of the same
// size on every mouse move from a ready picture of the card. That program is the
// floor a Qt repaint costs, not the same drawing: what VELLUMAT pays above it is
// the layer and the card's own drawing, which the goals below bound.
//
// The benchmark starts itself three times more: once as VELLUMAT (its real WinMain,
// windows and loop on the xcb platform), once as the plain Qt program, and first
// as a program that holds the card's picture on the clipboard for VELLUMAT to
// paste, as FRAMELET would. Each
// mouse move enters at Qt's window-system entry, 2 ms after the previous move's
// pixels were out (as a mouse sends them, caches not kept warm by a tight loop);
// its clock stops when Qt has handed the repainted pixels to the window system.
// Batches of moves alternate between the two processes, so both see the same load.
// Inside VELLUMAT the window procedure's handling of each move (the synchronous
// repaint of the card included) is timed as well, and so is a full repaint of the
// card, and each side's CPU time over a batch of moves, a step. At the end each
// side checks that the X server shows what it painted.
//
// Under QT_SCALE_FACTOR=2 both windows have four times the pixels: VELLUMAT draws
// the card in them, the plain program copies a picture made in them.
//
//   drag_bench [--rounds R] [--moves N]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QClipboard>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>
#include <csignal>
#include <cstdlib>
#include <string>
#include <utility>

#include "boot/boot.h"
#include "files/save.h"
#include "kernel/session.h"
#include "print/print.h"
#include "probe.h"
#include "qt/frames.h"
#include "shell/state.h"
#include "user/window.h"
#include "worst_card.h"

namespace {

constexpr int kPressX = 150, kPressY = 80;  // client pixels, on the picture
constexpr int kGapMs = 2;                   // between a move's pixels and the next move
constexpr int kSettleMs = 20;               // after a press or a release
constexpr int kLostMs = 1000;               // a step without new pixels by then is lost
constexpr int kShowMs = 300;                // for a raised window to show, before its pixels are read
constexpr UINT WM_BENCH_FULL = WM_USER + 0x300;
constexpr UINT WM_BENCH_CYCLES = WM_USER + 0x301;
constexpr int kCycles = 30;  // paste, print and open, before memory is read

// --- the child's side of the conversation -------------------------------------------------
//
// Commands arrive on stdin, one a line: "moves N", "full N", "cycles N", "check",
// "quit". "cycles N" pastes a picture, prints a sample card and opens the card
// file N times over (VELLUMAT; the plain Qt program does nothing) and is answered
// "cycled RSS_KB". Each
// measurement goes back on stdout as "m INSIDE_US TOTAL_US DELIVER_US" (a move) or
// "f ..." (a full repaint): the handler's own time, input entry to pixels, input
// entry to the handler. A batch ends with "done"; "check" is answered
// "check MISMATCHED TOTAL RSS_KB".

// Microseconds of CPU the process (all its threads) has used, user and system.
double cpuUs() {
  rusage u;
  getrusage(RUSAGE_SELF, &u);
  return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e6 + u.ru_utime.tv_usec + u.ru_stime.tv_usec;
}

void reply(const char* fmt, double a = 0, double b = 0, double c = 0) {
  std::printf(fmt, a, b, c);
  std::fflush(stdout);
}

// What both children do: run batches of measurements when told to.
class Driver {
 public:
  virtual ~Driver() = default;
  QWidget* client = nullptr;  // the widget that shows the card

  void listen() {
    auto* n = new QSocketNotifier(0, QSocketNotifier::Read, qApp);
    QObject::connect(n, &QSocketNotifier::activated, [this] { readCommands(); });
    watch_.flushed = [this](QWidget* top, double us) {
      if (waiting_ && handled_ && client && top == client->window()) finishStep(us);
    };
  }

 protected:
  virtual void repaintAll() = 0;  // ask for a full repaint of the card
  virtual QImage expected() = 0;  // what the card should show now
  virtual void quit() = 0;
  virtual void cycles(int n) = 0;  // answers "cycled RSS_KB" when done

  void press(int x) {
    probe::mouse(client, {x, kPressY}, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
  }
  void release(int x) {
    probe::mouse(client, {x, kPressY}, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
  }
  void move(int x) { probe::mouse(client, {x, kPressY}, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton); }

  // The side reports how long its own handling of the step took.
  void handled(double fromUs, double toUs) {
    inside_ = toUs - fromUs;
    deliver_ = fromUs - start_;
    handled_ = true;
  }

 private:
  void readCommands() {
    char buf[256];
    ssize_t n = ::read(0, buf, sizeof buf);
    if (n <= 0) {
      quit();
      return;
    }
    pending_.append(buf, static_cast<size_t>(n));
    size_t nl;
    while ((nl = pending_.find('\n')) != std::string::npos) {
      std::string line = pending_.substr(0, nl);
      pending_.erase(0, nl + 1);
      command(line);
    }
  }

  void command(const std::string& line) {
    int count = 0;
    if (std::sscanf(line.c_str(), "moves %d", &count) == 1) {
      kind_ = 'm';
      left_ = count;
      steps_ = count;
      cpuStart_ = cpuUs();
      // Successive drags start 20 pixels apart, so no press makes a double click
      // with the one before. The real pointer rests there first, so the layer's
      // confinement of the cursor to the card moves nothing and brings no motion.
      pressX_ = kPressX + 20 * (drags_++ % 2);
      QCursor::setPos(client->mapToGlobal(QPoint(pressX_, kPressY)));
      QTimer::singleShot(kSettleMs, Qt::PreciseTimer, [this] {
        press(pressX_);
        QTimer::singleShot(kSettleMs, Qt::PreciseTimer, [this] { step(); });
      });
    } else if (std::sscanf(line.c_str(), "full %d", &count) == 1) {
      kind_ = 'f';
      left_ = count;
      steps_ = count;
      cpuStart_ = cpuUs();
      step();
    } else if (std::sscanf(line.c_str(), "cycles %d", &count) == 1) {
      cycles(count);
    } else if (line == "check") {
      check();
    } else if (line == "quit") {
      quit();
    }
  }

  void step() {
    waiting_ = true;
    handled_ = false;
    start_ = probe::nowUs();
    // A step whose pixels never come out is reported as lost, not waited for.
    int id = ++stepId_;
    QTimer::singleShot(kLostMs, [this, id] {
      if (waiting_ && stepId_ == id) {
        inside_ = -1;
        finishStep(start_ - 1000);
      }
    });
    if (kind_ == 'm') {
      dx_ = dx_ == 1 ? 0 : 1;
      move(pressX_ + dx_);
    } else {
      repaintAll();
    }
  }

  void finishStep(double us) {
    waiting_ = false;
    char line[64];
    std::snprintf(line, sizeof line, "%c %%.1f %%.1f %%.1f\n", kind_);
    reply(line, inside_, us - start_, deliver_);
    if (--left_ > 0) {
      QTimer::singleShot(kGapMs, Qt::PreciseTimer, [this] { step(); });
      return;
    }
    if (kind_ == 'm') {
      release(pressX_);
      QTimer::singleShot(kSettleMs, Qt::PreciseTimer,
                         [this] { reply("done %.1f %.0f\n", cpuUs() - cpuStart_, steps_); });
    } else {
      reply("done %.1f %.0f\n", cpuUs() - cpuStart_, steps_);
    }
  }

  // The X server's pixels of the card against what the side painted, both in the
  // screen's own pixels: at a scale of 2 the grab of the card's place is twice as
  // wide and as high as the card, and so is what each side painted. The window
  // comes to the top first (at a scale of 2 the two windows overlap) and is
  // grabbed once the desktop has had a moment to show it.
  void check() {
    client->window()->raise();
    QTimer::singleShot(kShowMs, [this] { compare(); });
  }

  void compare() {
    QImage want = expected().convertToFormat(QImage::Format_RGB32);
    QPoint at = client->mapToGlobal(QPoint(0, 0));
    QImage got = QGuiApplication::primaryScreen()
                     ->grabWindow(0, at.x(), at.y(), client->width(), client->height())
                     .toImage()
                     .convertToFormat(QImage::Format_RGB32);
    long bad = 0;
    for (int y = 0; y < want.height(); ++y)
      for (int x = 0; x < want.width(); ++x)
        if (x >= got.width() || y >= got.height() ||
            (got.pixel(x, y) & 0xFFFFFF) != (want.pixel(x, y) & 0xFFFFFF))
          ++bad;
    reply("check %.0f %.0f %.0f\n", double(bad), double(want.width()) * want.height(),
          double(probe::residentKb()));
  }

  probe::FlushWatch watch_;
  std::string pending_;
  char kind_ = 'm';
  int left_ = 0, dx_ = 0, stepId_ = 0, drags_ = 0, pressX_ = kPressX;
  bool waiting_ = false, handled_ = false;
  double start_ = 0, inside_ = 0, deliver_ = 0;
  double cpuStart_ = 0, steps_ = 0;  // the process's CPU time when the batch began, its steps
};

// --- VELLUMAT ---------------------------------------------------------------------------------

class VellumatDriver : public Driver {
 public:
  static VellumatDriver* self;
  WNDPROC programProc = nullptr;

  // Between the program's loop and its window procedure: the time each move and
  // each full repaint takes inside the program.
  static LONG FAR PASCAL timedProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_BENCH_CYCLES) {
      self->runCycles(hWnd, wParam);
      return 0;
    }
    if (msg == WM_BENCH_FULL) {
      double t = probe::nowUs();
      InvalidateRect(hWnd, NULL, TRUE);
      UpdateWindow(hWnd);
      self->handled(t, probe::nowUs());
      return 0;
    }
    if (msg != WM_MOUSEMOVE) return CallWindowProc(self->programProc, hWnd, msg, wParam, lParam);
    double t = probe::nowUs();
    LONG r = CallWindowProc(self->programProc, hWnd, msg, wParam, lParam);
    self->handled(t, probe::nowUs());
    return r;
  }

  void setUp() {
    FillWorstCard();
    LONG old = SetWindowLong(hWndMain, GWL_WNDPROC, MAKEFARPTR(reinterpret_cast<const void*>(&timedProc)));
    programProc = reinterpret_cast<WNDPROC>(FARPTR(old));
    client = platform::qt::clientWidgetOf(hWndMain);
    listen();
    reply("ready %.0f\n", double(probe::residentKb()));
  }

  bool cycling = false;  // the loops' prompts are answered while it is set
  int cycled = 0;        // cycles done, memory not read yet: 1 all went well, -1 not

  // The card holds the whole picture, which another program holds on the clipboard.
  static bool pastedFromElsewhere() {
    BITMAP bm;
    if (!sys.imagePresent || GetObject(hCardBits, sizeof bm, &bm) != sizeof bm) return false;
    return bm.bmWidth == kWorstPictureWidth && bm.bmHeight == kWorstPictureHeight && GetClipboardOwner() == 0;
  }

  // What a user does again and again in a long session: paste a picture, print a
  // sample card (its paper prompt answered), open the card file.
  void runCycles(HWND hWnd, int n) {
    static std::string card, pdf;
    if (card.empty()) {
      // In the run's private folder, which bench/run.sh removes at the end.
      const char* runtime = std::getenv("XDG_RUNTIME_DIR");
      std::string dir = std::string(runtime ? runtime : "/tmp") + "/vellumate-cycles-XXXXXX";
      if (!mkdtemp(dir.data())) return reply("cycled -1\n");
      card = dir + "/worst.vmd";
      pdf = dir + "/sample.pdf";
      hFile = OpenFile(card.c_str(), &ofStruct, OF_CREATE);
      if (SaveCardData() != FILE_OK) return reply("cycled -1\n");
      WriteProfileString("windows", "device", ("Bench,PDF," + pdf).c_str());
    }
    cycling = true;
    bool ok = true;
    for (int i = 0; i < n && ok; ++i) {
      PasteWorstPicture();
      ok = pastedFromElsewhere();
      ok = ok && PrintCard(hWnd, PRINT_SAMPLE) != 0;
      hFile = OpenFile(card.c_str(), &ofStruct, OF_READ);
      ok = ok && ReadCardData(hWnd) == FILE_OK;
    }
    cycling = false;
    sys.cardChanged = 0;
    InvalidateRect(hWnd, NULL, TRUE);
    UpdateWindow(hWnd);
    // Memory is read once the loop waits for input again, as the plain program's
    // is, when what the last cycle let go (its dialogs' windows) is gone.
    cycled = ok ? 1 : -1;
  }

 protected:
  void cycles(int n) override { PostMessage(hWndMain, WM_BENCH_CYCLES, static_cast<WPARAM>(n), 0); }
  void repaintAll() override { PostMessage(hWndMain, WM_BENCH_FULL, 0, 0); }
  QImage expected() override {
    const platform::PixelBuffer& s = platform::findWindow(hWndMain)->surface;
    return QImage(s.bits.data(), s.width, s.height, s.stride, QImage::Format_RGB32).copy();
  }
  void quit() override {
    sys.cardChanged = 0;
    PostMessage(hWndMain, WM_CLOSE, 0, 0);
  }
};
VellumatDriver* VellumatDriver::self = nullptr;

int runVellumat(int argc, char** argv) {
  HINSTANCE hInstance = platform::startSession(&argc, argv);
  static VellumatDriver driver;
  VellumatDriver::self = &driver;
  bool chose = false, ready = false;
  // The loops tell when they wait: the chooser gets Enter (a business card), the
  // main window's loop the card and the commands.
  platform::setIdleHandler([&](int what) {
    if (what == MSGF_DIALOGBOX && driver.cycling) {
      // A print's paper prompt: Enter, once it has the keyboard.
      if (!QGuiApplication::focusWindow()) {
        QTimer::singleShot(5, [] {});
        return false;
      }
      probe::keyStroke(Qt::Key_Return, QStringLiteral("\r"));
      return true;
    }
    if (what == MSGF_DIALOGBOX && !chose) {
      // The keys go to the focus window, which the desktop gives a moment after
      // the chooser shows: until then the loop is woken to look again.
      if (!QGuiApplication::focusWindow()) {
        QTimer::singleShot(5, [] {});
        return false;
      }
      chose = true;
      probe::keyStroke(Qt::Key_Return, QStringLiteral("\r"));
      return true;
    }
    if (what == -1 && driver.cycled != 0) {
      reply("cycled %.0f\n", driver.cycled > 0 ? double(probe::residentKb()) : -1.0);
      driver.cycled = 0;
      return false;
    }
    if (what == -1 && chose && !ready && hWndMain != 0) {
      ready = true;
      driver.setUp();
      return true;
    }
    return false;
  });
  static char cmdLine[] = "";
  return WinMain(hInstance, 0, cmdLine, SW_SHOWNORMAL) & 0xFF;
}

// --- the plain Qt program ------------------------------------------------------------------------
//
// A window of the same size as VELLUMAT's: a menu bar and a card-sized widget that
// shows a picture of the card, moved with the mouse and repainted whole on each move.

class PeerCanvas : public QWidget {
 public:
  QImage card;
  int dx = 0;      // how far the picture lies right of its place
  int pressX = 0;  // where the mouse held the picture
  std::function<void(double, double)> moved;
  std::function<void()> painted;  // told once, after the first paint

  explicit PeerCanvas(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
  }

 protected:
  void paintEvent(QPaintEvent* e) override {
    QPainter p(this);
    p.fillRect(e->rect(), Qt::white);
    p.drawImage(QPoint(dx, 0), card);
    if (painted) std::exchange(painted, nullptr)();
  }
  void mousePressEvent(QMouseEvent* e) override { pressX = static_cast<int>(e->position().x()) - dx; }
  void mouseMoveEvent(QMouseEvent* e) override {
    double t = probe::nowUs();
    if (e->buttons() & Qt::LeftButton) {
      dx = static_cast<int>(e->position().x()) - pressX;
      update();
    }
    if (moved) moved(t, probe::nowUs());
  }
};

class PeerDriver : public Driver {
 public:
  PeerCanvas* canvas = nullptr;

  void setUp(int width, int height) {
    auto* top = new QWidget;
    auto* bar = new QMenuBar(top);
    for (const char* title : {"&File", "&Edit", "O&ptions", "F&ont", "&Help"}) bar->addMenu(title);
    int barH = bar->sizeHint().height();
    bar->setGeometry(0, 0, width, barH);
    canvas = new PeerCanvas(top);
    canvas->setGeometry(0, barH, width, height);
    canvas->moved = [this](double from, double to) { handled(from, to); };
    top->setGeometry(20, 40, width, height + barH);
    top->show();
    // The picture in the screen's own pixels (twice as many each way at a scale of
    // 2), so each repaint copies it as it stands.
    double ratio = top->devicePixelRatio();
    canvas->card = QImage(QSize(width, height) * ratio, QImage::Format_RGB32);
    canvas->card.setDevicePixelRatio(ratio);
    canvas->card.fill(Qt::white);
    {
      QPainter p(&canvas->card);
      for (int x = 0; x < width; x += 20) p.fillRect(x, 0, 10, height, Qt::black);
      p.setPen(Qt::black);
      p.drawRect(0, 0, width - 1, height - 1);
    }
    client = canvas;
    listen();
    // Memory at the start is read once the window has painted, as VELLUMAT's is.
    canvas->painted = [] {
      QTimer::singleShot(0, [] { reply("ready %.0f\n", double(probe::residentKb())); });
    };
  }

 protected:
  void repaintAll() override {
    double t = probe::nowUs();
    canvas->update();
    handled(t, probe::nowUs());
  }
  QImage expected() override {
    QImage img(canvas->card.size(), QImage::Format_RGB32);
    img.setDevicePixelRatio(canvas->card.devicePixelRatio());
    img.fill(Qt::white);
    QPainter p(&img);
    p.drawImage(QPoint(canvas->dx, 0), canvas->card);
    return img;
  }
  void quit() override { QCoreApplication::quit(); }
  void cycles(int) override { reply("cycled %.0f\n", double(probe::residentKb())); }
};

int runPeer(int argc, char** argv, int width, int height) {
  QApplication app(argc, argv);
  app.setStyle("Fusion");
  PeerDriver driver;
  QTimer::singleShot(0, [&] { driver.setUp(width, height); });
  return app.exec();
}

// --- the program that holds the picture ----------------------------------------------------------
//
// A plain Qt program that puts the worst card's picture on the clipboard and holds
// it there, as FRAMELET holds a capture, until its input ends. VELLUMAT pastes it
// from another program, as a user does: the clipboard's copy of the picture and
// the work of handing it out are that program's, not VELLUMAT's.

int runPictureHolder(int argc, char** argv) {
  QApplication app(argc, argv);
  QImage picture(kWorstPictureWidth, kWorstPictureHeight, QImage::Format_RGB32);
  picture.fill(Qt::white);
  {
    QPainter p(&picture);
    for (int x = 0; x < kWorstPictureWidth; x += kWorstStripePitch)
      p.fillRect(x, 0, kWorstStripeWidth, kWorstPictureHeight, Qt::black);
  }
  QGuiApplication::clipboard()->setImage(picture);
  auto* n = new QSocketNotifier(0, QSocketNotifier::Read, &app);
  QObject::connect(n, &QSocketNotifier::activated, [] { QCoreApplication::quit(); });
  reply("ready\n");
  return app.exec();
}

// --- the parent ------------------------------------------------------------------------------------

struct Child {
  pid_t pid = -1;
  FILE* to = nullptr;
  FILE* from = nullptr;
  const char* name = "";

  bool start(const char* self, const char* role, const char* label) {
    name = label;
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return false;
    pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      close(in[1]);
      close(out[0]);
      execl(self, self, "--role", role, static_cast<char*>(nullptr));
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    to = fdopen(in[1], "w");
    from = fdopen(out[0], "r");
    return true;
  }
  void send(const char* line) {
    std::fprintf(to, "%s\n", line);
    std::fflush(to);
  }
  // The next line of the child; empty when it ended.
  std::string line() {
    char buf[256];
    if (!std::fgets(buf, sizeof buf, from)) return {};
    return buf;
  }
};

struct Samples {
  std::vector<double> inside, total;
  std::vector<double> deliver, after;  // input entry to handler; handler's return to pixels
  int lost = 0;                        // steps that painted nothing
  std::vector<double> cpu;             // CPU of the process a step, each batch's
};

bool batch(Child& c, const char* command, Samples& into) {
  c.send(command);
  for (;;) {
    std::string l = c.line();
    if (l.empty()) {
      std::fprintf(stderr, "%s ended during \"%s\"\n", c.name, command);
      return false;
    }
    double cpu, steps;
    if (std::sscanf(l.c_str(), "done %lf %lf", &cpu, &steps) == 2) {
      // The batch's CPU, its press and release with it, a step.
      if (steps > 0) into.cpu.push_back(cpu / steps / 1000);
      return true;
    }
    if (l.rfind("done", 0) == 0) return true;
    double inside, total, deliver;
    char kind;
    if (std::sscanf(l.c_str(), "%c %lf %lf %lf", &kind, &inside, &total, &deliver) == 4) {
      if (total < 0) {
        ++into.lost;
        continue;
      }
      into.inside.push_back(inside / 1000);
      into.total.push_back(total / 1000);
      into.deliver.push_back(deliver / 1000);
      into.after.push_back((total - deliver - inside) / 1000);
    }
  }
}

const char* verdict(bool met) {
  return met ? "met" : "MISSED";
}

int runParent(const char* self, int rounds, int moves) {
  if (!std::getenv("DISPLAY")) {
    std::fprintf(stderr, "drag_bench needs a display: run it under X or through bench/run.sh\n");
    return 2;
  }
  Child holder, ours, peer;
  if (!holder.start(self, "picture", "the picture's holder") || holder.line().rfind("ready", 0) != 0) {
    std::fprintf(stderr, "the program that holds the picture did not start\n");
    return 2;
  }
  double rssStart[2] = {0, 0};
  // One after the other, so each has the keyboard focus while it starts.
  for (Child* c : {&ours, &peer}) {
    if (!c->start(self, c == &ours ? "vellumat" : "peer", c == &ours ? "VELLUMAT" : "plain Qt")) return 2;
    std::string l = c->line();
    if (std::sscanf(l.c_str(), "ready %lf", &rssStart[c == &peer]) != 1) {
      std::fprintf(stderr, "%s did not start\n", c->name);
      return 2;
    }
  }
  char movesCmd[32], fullCmd[32];
  std::snprintf(movesCmd, sizeof movesCmd, "moves %d", moves);
  std::snprintf(fullCmd, sizeof fullCmd, "full %d", moves);
  Samples oursMoves, peerMoves, oursFull, peerFull;
  for (int r = 0; r < rounds; ++r) {
    // The side that goes first changes from round to round.
    bool oursFirst = r % 2 == 0;
    for (int k = 0; k < 2; ++k) {
      bool o = (k == 0) == oursFirst;
      Child& c = o ? ours : peer;
      if (!batch(c, movesCmd, o ? oursMoves : peerMoves) || !batch(c, fullCmd, o ? oursFull : peerFull))
        return 2;
    }
  }
  // Memory after the drags is read by the check; after a long session's paste,
  // print and open here.
  double cycled[2] = {-1, -1};
  char cyclesCmd[32];
  std::snprintf(cyclesCmd, sizeof cyclesCmd, "cycles %d", kCycles);
  for (Child* c : {&ours, &peer}) {
    c->send(cyclesCmd);
    std::string l = c->line();
    if (std::sscanf(l.c_str(), "cycled %lf", &cycled[c == &peer]) != 1 || cycled[c == &peer] < 0) {
      std::fprintf(stderr, "%s did not finish its cycles: %s\n", c->name, l.c_str());
      return 2;
    }
  }
  double bad[2], total[2], rss[2];
  for (Child* c : {&ours, &peer}) {
    int i = c == &peer;
    c->send("check");
    std::string l = c->line();
    if (std::sscanf(l.c_str(), "check %lf %lf %lf", &bad[i], &total[i], &rss[i]) != 3) {
      std::fprintf(stderr, "%s gave no check\n", c->name);
      return 2;
    }
    c->send("quit");
  }
  holder.send("quit");
  for (Child* c : {&ours, &peer, &holder}) {
    int status = 0;
    waitpid(c->pid, &status, 0);
  }

  double inside = probe::median(oursMoves.inside), oursTotal = probe::median(oursMoves.total),
         peerTotal = probe::median(peerMoves.total), fullInside = probe::median(oursFull.inside),
         fullTotal = probe::median(oursFull.total), peerFullTotal = probe::median(peerFull.total);
  double extraMb = (rss[0] - rss[1]) / 1024;
  const char* scale = std::getenv("QT_SCALE_FACTOR");
  std::printf("drag on the worst card%s%s: %d rounds of %d moves a side, medians\n",
              scale ? " at QT_SCALE_FACTOR=" : "", scale ? scale : "", rounds, moves);
  std::printf("  drag step inside VELLUMAT (move handled, card repainted)  %6.3f ms   goal <= 0.500 ms: %s\n",
              inside, verdict(inside <= 0.5));
  std::printf("  move to pixels handed to X, VELLUMAT                      %6.3f ms\n", oursTotal);
  std::printf("  move to pixels handed to X, plain Qt (a ready picture)     %6.3f ms\n", peerTotal);
  std::printf(
      "    VELLUMAT - plain Qt                                     %+6.3f ms   goal <= +0.300 ms: %s\n",
      oursTotal - peerTotal, verdict(oursTotal - peerTotal <= 0.3));
  std::printf("    VELLUMAT / plain Qt                                     %6.2f x\n", oursTotal / peerTotal);
  std::printf("    input entry to handler, VELLUMAT / plain Qt             %6.3f / %.3f ms\n",
              probe::median(oursMoves.deliver), probe::median(peerMoves.deliver));
  std::printf("    handler's return to pixels, VELLUMAT / plain Qt         %6.3f / %.3f ms\n",
              probe::median(oursMoves.after), probe::median(peerMoves.after));
  double cpuOurs = probe::median(oursMoves.cpu), cpuPeer = probe::median(peerMoves.cpu);
  std::printf(
      "  CPU of the process a drag step, VELLUMAT / plain Qt        %6.3f / %.3f ms = %.2f x   goal <= 1.20 "
      "x: %s\n",
      cpuOurs, cpuPeer, cpuOurs / cpuPeer, verdict(cpuOurs <= 1.2 * cpuPeer));
  std::printf("  full repaint of the worst card inside VELLUMAT            %6.3f ms   goal <= 1.000 ms: %s\n",
              fullInside, verdict(fullInside <= 1.0));
  std::printf("  full repaint to pixels handed to X, VELLUMAT / plain Qt   %6.3f / %.3f ms\n", fullTotal,
              peerFullTotal);
  std::printf(
      "  resident memory, VELLUMAT / plain Qt                      %6.1f / %.1f MB (at start %.1f / %.1f)\n",
      rss[0] / 1024, rss[1] / 1024, rssStart[0] / 1024, rssStart[1] / 1024);
  std::printf("    VELLUMAT - plain Qt                                     %+6.1f MB    goal <= +10 MB: %s\n",
              extraMb, verdict(extraMb <= 10));
  double cycledMb = (cycled[0] - cycled[1]) / 1024;
  std::printf(
      "  resident memory after %d pastes, sample prints and opens, VELLUMAT / plain Qt  %.1f / %.1f MB\n",
      kCycles, cycled[0] / 1024, cycled[1] / 1024);
  std::printf("    VELLUMAT - plain Qt                                     %+6.1f MB    goal <= +6 MB: %s\n",
              cycledMb, verdict(cycledMb <= 6));
  int lost = oursMoves.lost + oursFull.lost + peerMoves.lost + peerFull.lost;
  if (lost)
    std::printf(
        "  steps that showed no new pixels within %d ms: VELLUMAT %d moves, %d full; plain Qt %d, %d\n",
        kLostMs, oursMoves.lost, oursFull.lost, peerMoves.lost, peerFull.lost);
  bool shown = bad[0] == 0 && bad[1] == 0 && lost == 0;
  std::printf(
      "  the X server shows what was painted: VELLUMAT %.0f of %.0f pixels differ, plain Qt %.0f of %.0f\n",
      bad[0], total[0], bad[1], total[1]);
  return shown ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 20, moves = 50;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string a = argv[i];
    if (a == "--role") {
      std::string role = argv[i + 1];
      int qtArgc = 1;
      if (role == "vellumat") return runVellumat(qtArgc, argv);
      // The same client size as VELLUMAT's business card at 96 dpi.
      if (role == "peer") return runPeer(qtArgc, argv, 312, 168);
      if (role == "picture") return runPictureHolder(qtArgc, argv);
      return 2;
    }
    if (a == "--rounds") rounds = std::atoi(argv[i + 1]);
    if (a == "--moves") moves = std::atoi(argv[i + 1]);
  }
  signal(SIGPIPE, SIG_IGN);
  return runParent("/proc/self/exe", rounds, moves + moves % 2);
}
