#pragma once
// The status line above the log: the outcome of the last command in at most
// kStatusLines lines at whatever width the window gives it, the last line
// cut with "…" when the text needs more. text() and the tooltip keep the
// whole text; only the drawing is cut, so the log below never moves.

#include <QLabel>

inline constexpr int kStatusLines = 2;

class StatusLabel : public QLabel {
  Q_OBJECT

 public:
  explicit StatusLabel(QWidget* parent = nullptr);

  // Lines drawn for the current text at the current width: 1..kStatusLines.
  int ShownLines() const;
  // The text as drawn, line by line.
  QStringList ShownText() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
};
