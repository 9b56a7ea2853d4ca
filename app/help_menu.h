#pragma once
// The Help menu: the first steps at the bench, and the About box with the
// version, the licence, the Qt version and the project's address.

class QMenu;
class QString;
class QWidget;

namespace app {

// The first steps, as the README gives them, in the window's language.
QString FirstStepsText();
// "ble-rf-test 1.9", the licence, Qt's version (built with and running) and the address.
QString AboutText();

// A menu of "First steps" and "About", each showing its text in a box over `window`.
QMenu* NewHelpMenu(QWidget* window);

}  // namespace app
