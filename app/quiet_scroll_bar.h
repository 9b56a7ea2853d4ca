#pragma once
// A scroll bar that redraws only when what it shows changes. A view that
// lines keep arriving in moves its bar's range with every refresh; once the
// slider is at its shortest and at the end, a longer range looks the same,
// yet QScrollBar repaints the whole bar each time, gradients and all, and
// on a steadily busy line that repaint was a tenth of the window's work.

#include <QRect>
#include <QScrollBar>

class QuietScrollBar : public QScrollBar {
  Q_OBJECT

 public:
  explicit QuietScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

 protected:
  void sliderChange(SliderChange change) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  // Everything of the bar's state that its picture depends on.
  struct Look {
    QRect slider;
    bool at_minimum = false;
    bool at_maximum = false;
    bool operator==(const Look&) const = default;
  };
  Look Current() const;

  Look painted_;
  bool has_painted_ = false;
  bool check_pending_ = false;
};
