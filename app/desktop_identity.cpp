#include "app/desktop_identity.h"

#include <QGuiApplication>
#include <QIcon>
#include <QString>

namespace app {

void ApplyDesktopIdentity(QGuiApplication& application) {
  const QString id = QStringLiteral(RFTEST_APP_ID);
  QGuiApplication::setDesktopFileName(id);
  // Built in, so the window has its icon also when run from the build tree.
  application.setWindowIcon(QIcon(QStringLiteral(":/icons/") + id + QStringLiteral(".svg")));
}

}  // namespace app
