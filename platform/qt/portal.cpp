// portal.cpp - the screen of a Wayland session, from the desktop's screenshot
// service.
//
// A Wayland compositor shows no X client the screen: through Xwayland an X grab
// sees only black where native windows are. The one way a program may read the
// screen there is the desktop portal's Screenshot call on the session bus. It
// answers at once with a request object, and later, on that object, with a
// Response signal that carries a code (0 taken, 1 declined by the user, 2 any
// other failure) and the picture's file. The request's path follows from the
// token passed with the call, so the answer is listened for before the call is
// made and cannot slip past.
#include <unistd.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QImage>
#include <QTimer>
#include <QUrl>

#include "qt/frames.h"
#include "qt/portal.h"

namespace platform::qt {

namespace {

const QString kPortal = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kRequest = QStringLiteral("org.freedesktop.portal.Request");
// Long enough for a user to read and answer the desktop's permission dialog.
constexpr int kAnswerMs = 60000;
constexpr int kCallMs = 10000;

bool listen(QDBusConnection& bus, const QString& path, PortalAnswer* answer) {
  return bus.connect(kPortal, path, kRequest, QStringLiteral("Response"), answer,
                     SLOT(response(uint, QVariantMap)));
}

void stopListening(QDBusConnection& bus, const QString& path, PortalAnswer* answer) {
  bus.disconnect(kPortal, path, kRequest, QStringLiteral("Response"), answer,
                 SLOT(response(uint, QVariantMap)));
}

}  // namespace

bool portalScreenshot(QImage& out, std::string& refusal) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    refusal = "there is no D-Bus session to reach the desktop's screenshot service.";
    return false;
  }
  static int requests = 0;
  QString token = QStringLiteral("win16_%1_%2").arg(getpid()).arg(++requests);
  QString sender = bus.baseService().mid(1).replace(QLatin1Char('.'), QLatin1Char('_'));
  QString path = kPortalPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
  PortalAnswer answer;
  listen(bus, path, &answer);

  QDBusMessage call = QDBusMessage::createMethodCall(kPortal, kPortalPath,
                                                     QStringLiteral("org.freedesktop.portal.Screenshot"),
                                                     QStringLiteral("Screenshot"));
  QVariantMap options{{QStringLiteral("handle_token"), token},
                      {QStringLiteral("modal"), true},
                      {QStringLiteral("interactive"), false}};
  call << QString() << options;
  QDBusMessage reply = bus.call(call, QDBus::Block, kCallMs);
  if (reply.type() != QDBusMessage::ReplyMessage) {
    stopListening(bus, path, &answer);
    refusal = "the desktop offers no screenshot service (" + toProgramText(reply.errorMessage()) + ").";
    return false;
  }
  // A portal older than the handle token names a request of its own.
  QString handle = reply.arguments().value(0).value<QDBusObjectPath>().path();
  if (!handle.isEmpty() && handle != path) {
    stopListening(bus, path, &answer);
    path = handle;
    listen(bus, path, &answer);
  }
  if (!answer.answered) {
    QTimer::singleShot(kAnswerMs, &answer.loop, &QEventLoop::quit);
    answer.loop.exec(QEventLoop::ExcludeUserInputEvents);
  }
  stopListening(bus, path, &answer);
  if (!answer.answered) {
    refusal = "the desktop's screenshot service did not answer.";
    return false;
  }
  if (answer.code == 1) {
    refusal = "taking a screenshot was not allowed.";
    return false;
  }
  if (answer.code != 0) {
    refusal = "the desktop's screenshot service failed.";
    return false;
  }
  QUrl uri(answer.results.value(QStringLiteral("uri")).toString());
  if (!uri.isLocalFile() || !out.load(uri.toLocalFile())) {
    refusal = "the screenshot service's picture could not be read.";
    return false;
  }
  return true;
}

}  // namespace platform::qt
