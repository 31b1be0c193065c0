// inifile_watch.cpp - win.ini watched on disk: when its content changes the backend
// tells USER (profileChanged), which sends every top-level window WM_WININICHANGE,
// so a printer chosen by editing the file reaches a running program.
//
// The watch starts the first time the profile is read (kernel/profile.cpp). Editors
// and the profile code itself replace the file rather than rewrite it, so the
// folder is watched too and the file is watched again whenever it reappears. A
// change is reported only when the bytes differ from those last seen. The bytes
// come from the kernel's reader, which never waits on a FIFO or a device and never
// reads more than win.ini may hold.
#include <QCoreApplication>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <memory>
#include <optional>
#include <string>

#include "qt/desktop.h"
#include "user/entry.h"
#include "win16.h"

namespace platform::qt {

namespace {

using Reader = std::optional<std::string> (*)(const std::string& path);

class ProfileWatch {
 public:
  ProfileWatch(std::string file, QString path, Reader read)
      : file_(std::move(file)), path_(std::move(path)), read_(read) {
    last_ = read_(file_);
    watcher_.addPath(QFileInfo(path_).absolutePath());
    if (QFileInfo::exists(path_)) watcher_.addPath(path_);
    QObject::connect(&watcher_, &QFileSystemWatcher::fileChanged, [this](const QString&) { check(); });
    QObject::connect(&watcher_, &QFileSystemWatcher::directoryChanged, [this](const QString&) { check(); });
  }

  const QString& path() const { return path_; }

 private:
  void check() {
    if (QFileInfo::exists(path_) && !watcher_.files().contains(path_)) watcher_.addPath(path_);
    std::optional<std::string> now = read_(file_);
    if (now == last_) return;
    last_ = now;
    profileChanged();
  }

  std::string file_;
  QString path_;
  Reader read_;
  std::optional<std::string> last_;
  QFileSystemWatcher watcher_;
};

std::unique_ptr<ProfileWatch>& theWatch() {
  static std::unique_ptr<ProfileWatch> watch;
  return watch;
}

}  // namespace

void watchProfile(const std::string& file, Reader read) {
  if (QCoreApplication::instance() == nullptr) return;
  QString path = QString::fromLocal8Bit(file.data(), static_cast<qsizetype>(file.size()));
  // A test session moves XDG_CONFIG_HOME: the watch follows the file in use.
  if (theWatch() && theWatch()->path() == path) return;
  theWatch() = std::make_unique<ProfileWatch>(file, path, read);
}

}  // namespace platform::qt
