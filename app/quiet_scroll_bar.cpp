#include "app/quiet_scroll_bar.h"

#include <QStyle>
#include <QStyleOptionSlider>

QuietScrollBar::QuietScrollBar(Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent) {}

QuietScrollBar::Look QuietScrollBar::Current() const {
  QStyleOptionSlider option;
  initStyleOption(&option);
  return {style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this),
          value() == minimum(), value() == maximum()};
}

void QuietScrollBar::sliderChange(SliderChange change) {
  if (change == SliderOrientationChange || !has_painted_) {
    QScrollBar::sliderChange(change);
    return;
  }
  // A view sets range, page and value one after the other, and in between
  // the bar may look different (a longer range leaves the value short of
  // the end); what counts is how it looks once the view is done.
  if (check_pending_) return;
  check_pending_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        check_pending_ = false;
        if (Current() != painted_) update();
      },
      Qt::QueuedConnection);
}

void QuietScrollBar::paintEvent(QPaintEvent* event) {
  painted_ = Current();
  has_painted_ = true;
  QScrollBar::paintEvent(event);
}
