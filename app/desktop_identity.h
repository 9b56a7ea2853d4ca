#pragma once
// How the desktop knows the window: its desktop file name (the launcher's
// id, which Wayland and the X11 hints carry) and its icon, the same picture
// the launcher shows. The window class is the application's name, which the
// desktop entry names as StartupWMClass.

class QGuiApplication;

namespace app {

void ApplyDesktopIdentity(QGuiApplication& application);

}  // namespace app
