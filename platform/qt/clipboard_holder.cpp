// clipboard_holder.cpp - a picture on the clipboard outlives the program that put
// it there.
//
// On X11 the clipboard's content lives in the program that owns it. When a
// program of this layer ends while it owns a picture, it starts a small holder:
// the same executable, in a session of its own, told by WIN16_CLIPBOARD_HOLDER to
// do nothing but take the picture (as PNG on its standard input) and offer it
// until another program takes the clipboard, as command-line clipboard tools do.
// A clipboard manager, where one runs, then copies it from the holder as it
// copies from any owner. The ending program waits (a little) until the holder
// owns the clipboard, so a paste right after the exit finds the picture.
//
// The holder keeps nothing of the program that started it: it works in "/" (so
// no file system it was started on stays busy), holds no descriptor but its X
// connection, and its standard streams are /dev/null, so a pipe the program wrote
// into ends with the program. It ends when another program takes the clipboard or
// the X server goes away.
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <unistd.h>
#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "qt/desktop.h"

extern char** environ;

namespace platform::qt {

namespace {

constexpr char kHolderVariable[] = "WIN16_CLIPBOARD_HOLDER";

bool writeAll(int fd, const char* data, size_t n) {
  while (n > 0) {
    ssize_t w = write(fd, data, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    data += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

// Lets go of the folder and of every descriptor the holder was started with; the
// standard streams but stdout, which still tells the program that the picture is
// offered, read and write /dev/null from now on.
void detachFromStarter() {
  (void)!chdir("/");
  close_range(3, ~0U, 0);
  int null = open("/dev/null", O_RDWR | O_CLOEXEC);
  if (null < 0) return;
  dup2(null, STDIN_FILENO);
  dup2(null, STDERR_FILENO);
  if (null > STDERR_FILENO) close(null);
}

void stdoutToNull() {
  int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (null < 0) return;
  dup2(null, STDOUT_FILENO);
  close(null);
}

}  // namespace

void keepClipboardAfterExit() {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
  QClipboard* c = QGuiApplication::clipboard();
  if (c == nullptr || !c->ownsClipboard()) return;
  const QMimeData* m = c->mimeData(QClipboard::Clipboard);
  if (m == nullptr || !m->hasImage()) return;
  QImage img = qvariant_cast<QImage>(m->imageData());
  QByteArray png;
  QBuffer buf(&png);
  buf.open(QIODevice::WriteOnly);
  if (img.isNull() || !img.save(&buf, "PNG")) return;

  int in[2], ready[2];
  if (pipe(in) != 0) return;
  if (pipe(ready) != 0) {
    close(in[0]);
    close(in[1]);
    return;
  }
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, in[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&fa, ready[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&fa, in[1]);
  posix_spawn_file_actions_addclose(&fa, ready[0]);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
  std::string flag = std::string(kHolderVariable) + "=1";
  std::vector<char*> env;
  env.push_back(flag.data());
  for (char** e = environ; *e; ++e) env.push_back(*e);
  env.push_back(nullptr);
  char self[] = "/proc/self/exe";
  char name[] = "win16-clipboard-holder";
  char* argv[] = {name, nullptr};
  pid_t pid = 0;
  int r = posix_spawn(&pid, self, &fa, &attr, argv, env.data());
  posix_spawn_file_actions_destroy(&fa);
  posix_spawnattr_destroy(&attr);
  close(in[0]);
  close(ready[1]);
  if (r == 0) {
    writeAll(in[1], png.constData(), static_cast<size_t>(png.size()));
    close(in[1]);
    pollfd p{ready[0], POLLIN, 0};
    char ok = 0;
    if (poll(&p, 1, 3000) > 0) (void)!read(ready[0], &ok, 1);
  } else {
    close(in[1]);
  }
  close(ready[0]);
}

bool isClipboardHolder() {
  return std::getenv(kHolderVariable) != nullptr;
}

int runClipboardHolder() {
  unsetenv(kHolderVariable);
  QByteArray png;
  char chunk[65536];
  for (;;) {
    ssize_t n = read(STDIN_FILENO, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    png.append(chunk, n);
  }
  detachFromStarter();
  int argc = 1;
  char name[] = "win16-clipboard-holder";
  char* argv[] = {name, nullptr};
  QGuiApplication app(argc, argv);
  QImage img;
  if (!img.loadFromData(png, "PNG")) return 1;
  png.clear();
  QClipboard* c = QGuiApplication::clipboard();
  c->setImage(img, QClipboard::Clipboard);
  QObject::connect(c, &QClipboard::changed, [c](QClipboard::Mode mode) {
    if (mode == QClipboard::Clipboard && !c->ownsClipboard()) QCoreApplication::quit();
  });
  // Tell the program that ended that the picture is offered again.
  (void)!write(STDOUT_FILENO, "1", 1);
  stdoutToNull();
  return QGuiApplication::exec();
}

}  // namespace platform::qt
