#pragma once
// How the desktop knows the window: its desktop file name (the launcher's
// id, which Wayland and the X11 hints carry) and its icon, the same picture
// the launcher shows. The window class is the application's name, which the
// desktop entry names as StartupWMClass.

class QGuiApplication;
class QWidget;

namespace app {

void ApplyDesktopIdentity();

// Gives the application its icon once `window` has been drawn the first time.
// The icon is an SVG: loading its plugin and drawing it in every size the task
// bar takes was 6 ms of a 110 ms start, ahead of the window's first frame. Desktops
// that follow the desktop file name show the launcher's icon from the start anyway.
void ApplyIconAfterFirstPaint(QGuiApplication& application, QWidget& window);

}  // namespace app
