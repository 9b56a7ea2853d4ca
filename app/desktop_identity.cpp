#include "app/desktop_identity.h"

#include <QEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QString>
#include <QTimer>
#include <QWidget>

namespace app {
namespace {

void ApplyIcon(QGuiApplication& application) {
  // Built in, so the window has its icon also when run from the build tree.
  application.setWindowIcon(
      QIcon(QStringLiteral(":/icons/") + QStringLiteral(RFTEST_APP_ID) + QStringLiteral(".svg")));
}

// Waits for the window's first paint, then lets the frame reach the display
// before the icon is drawn.
class FirstPaintWatch : public QObject {
 public:
  FirstPaintWatch(QGuiApplication& application, QWidget& window)
      : QObject(&window), application_(application) {
    window.installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      watched->removeEventFilter(this);
      QTimer::singleShot(0, this, [this] {
        ApplyIcon(application_);
        deleteLater();
      });
    }
    return false;
  }

 private:
  QGuiApplication& application_;
};

}  // namespace

void ApplyDesktopIdentity() {
  QGuiApplication::setDesktopFileName(QStringLiteral(RFTEST_APP_ID));
}

void ApplyIconAfterFirstPaint(QGuiApplication& application, QWidget& window) {
  new FirstPaintWatch(application, window);
}

}  // namespace app
