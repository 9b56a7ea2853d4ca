#pragma once
// Reading and driving the settings form by what the operator sees: the text of the
// checked choice, the choice with a given text.

#include <QAbstractButton>
#include <QButtonGroup>
#include <QString>

namespace app::test {

inline QString CheckedText(const QButtonGroup* group) {
  const QAbstractButton* checked = group->checkedButton();
  return checked != nullptr ? checked->text() : QString();
}

// Clicks the choice labelled `text`; false when there is none.
inline bool ClickChoice(QButtonGroup* group, const QString& text) {
  for (QAbstractButton* button : group->buttons()) {
    if (button->text() == text) {
      button->click();
      return true;
    }
  }
  return false;
}

}  // namespace app::test
