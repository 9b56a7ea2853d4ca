#pragma once
// An editable list whose text matches an item other than its current one
// raises `activated` when the focus leaves it (QComboBox completes the text to
// that item). That is no pick: an operator who only tabs through the receive
// channel list must not make the receiver frame the pending one. This filter
// says whether a list is handling such a focus loss right now.

#include <QObject>

class QComboBox;

namespace app {

class ListLeaveFilter : public QObject {
  Q_OBJECT

 public:
  explicit ListLeaveFilter(QObject* parent = nullptr) : QObject(parent) {}

  void Watch(QComboBox* list);
  // True while a watched list handles the loss of the focus.
  bool Leaving() const { return leaving_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool leaving_ = false;
};

}  // namespace app
