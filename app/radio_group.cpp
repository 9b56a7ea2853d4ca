#include "app/radio_group.h"

#include <QGridLayout>
#include <QRadioButton>

#include "app/window_geometry.h"

namespace app {

RadioGroup::RadioGroup(const QString& caption, const QStringList& items, int columns,
                       QWidget* parent)
    : QGroupBox(caption, parent) {
  buttons_.setExclusive(true);
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(geometry::kRadioMargin, 0, geometry::kRadioMargin, 0);
  grid->setSpacing(0);
  const int count = static_cast<int>(items.size());
  const int rows = (count + columns - 1) / columns;
  for (int i = 0; i < count; ++i) {
    auto* button = new QRadioButton(items[i], this);
    buttons_.addButton(button, i);
    grid->addWidget(button, i % rows, i / rows);
  }
  connect(&buttons_, &QButtonGroup::idToggled, this, [this](int, bool checked) {
    if (checked) emit OnClick(this);
  });
}

void RadioGroup::SetItemIndex(int index) {
  if (QAbstractButton* button = buttons_.button(index)) button->setChecked(true);
}

}  // namespace app
