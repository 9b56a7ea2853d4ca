#include "app/labeled_edit.h"

#include "app/window_geometry.h"

namespace app {

LabeledEdit::LabeledEdit(const QString& label, QWidget* parent)
    : QLineEdit(parent), EditLabel(new QLabel(label, parent)) {
  EditLabel->setBuddy(this);
  PlaceLabel();
}

void LabeledEdit::moveEvent(QMoveEvent* event) {
  QLineEdit::moveEvent(event);
  PlaceLabel();
}

void LabeledEdit::resizeEvent(QResizeEvent* event) {
  QLineEdit::resizeEvent(event);
  PlaceLabel();
}

void LabeledEdit::PlaceLabel() {
  const int height = EditLabel->sizeHint().height();
  EditLabel->setGeometry(x(), y() - geometry::kLabelSpacing - height, width(), height);
}

}  // namespace app
