#pragma once
// A captioned group of exclusive radio buttons, read by item index.

#include <QButtonGroup>
#include <QGroupBox>
#include <QStringList>

class QAbstractButton;

namespace app {

class RadioGroup : public QGroupBox {
  Q_OBJECT

 public:
  // Items fill the columns top to bottom, then left to right.
  RadioGroup(const QString& caption, const QStringList& items, int columns,
             QWidget* parent = nullptr);

  // Index of the checked item; -1 when none is checked.
  int ItemIndex() const { return buttons_.checkedId(); }
  void SetItemIndex(int index);
  int Count() const { return static_cast<int>(buttons_.buttons().size()); }
  QAbstractButton* Item(int index) const { return buttons_.button(index); }

 signals:
  // The selection changed. Clicking the item that is already checked changes
  // nothing and raises no event.
  void OnClick(QObject* sender);

 private:
  QButtonGroup buttons_;
};

}  // namespace app
