#pragma once
// The text a control shows, for the kinds of control the logic reads or sets:
// editable drop-down lists, single-line fields and buttons.

#include <QString>

class QWidget;

namespace app {

QString WidgetText(const QWidget* control);

// Leaves a control that already shows `text` alone, so that no change event
// is raised; returns whether the text changed.
bool SetWidgetText(QWidget* control, const QString& text);

}  // namespace app
