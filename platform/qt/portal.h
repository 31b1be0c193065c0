// portal.h - the answer of the desktop portal to one request (qt/portal.cpp).
#pragma once

#include <QEventLoop>
#include <QObject>
#include <QVariantMap>

namespace platform::qt {

// Hears the Response signal of the request object: the code and the results, and
// ends the loop that waits for them.
class PortalAnswer : public QObject {
  Q_OBJECT

 public:
  QEventLoop loop;
  bool answered = false;
  uint code = 2;
  QVariantMap results;

 public Q_SLOTS:
  void response(uint c, const QVariantMap& r) {
    answered = true;
    code = c;
    results = r;
    loop.quit();
  }
};

}  // namespace platform::qt
