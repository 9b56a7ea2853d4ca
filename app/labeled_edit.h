#pragma once
// A single-line field with its label above it. The field's geometry is the
// control's; the label follows it, outside that geometry, like the fields of
// a bench form.

#include <QLabel>
#include <QLineEdit>

namespace app {

class LabeledEdit : public QLineEdit {
 public:
  LabeledEdit(const QString& label, QWidget* parent);

  QLabel* EditLabel;

 protected:
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void PlaceLabel();
};

}  // namespace app
