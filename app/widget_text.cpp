#include "app/widget_text.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

namespace app {

QString WidgetText(const QWidget* control) {
  if (const auto* box = qobject_cast<const QComboBox*>(control)) return box->currentText();
  if (const auto* edit = qobject_cast<const QLineEdit*>(control)) return edit->text();
  if (const auto* button = qobject_cast<const QAbstractButton*>(control)) return button->text();
  return {};
}

bool SetWidgetText(QWidget* control, const QString& text) {
  if (WidgetText(control) == text) return false;
  if (auto* box = qobject_cast<QComboBox*>(control)) {
    box->setEditText(text);
  } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
    edit->setText(text);
  } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
    button->setText(text);
  } else {
    return false;
  }
  return true;
}

}  // namespace app
