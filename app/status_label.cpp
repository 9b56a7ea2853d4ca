#include "app/status_label.h"

#include <QPainter>
#include <QTextOption>
#include <algorithm>
#include <QTextLayout>

StatusLabel::StatusLabel(QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

QStringList StatusLabel::ShownText() const {
  const QString full = text();
  const int width = std::max(1, contentsRect().width());
  QTextLayout layout(full, font());
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  QStringList lines;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    if (lines.size() == kStatusLines - 1) {
      // The last line holds the rest, cut to the width.
      lines << fontMetrics().elidedText(full.mid(line.textStart()), Qt::ElideRight, width);
      break;
    }
    lines << full.mid(line.textStart(), line.textLength()).trimmed();
  }
  layout.endLayout();
  if (lines.isEmpty()) lines << QString();
  return lines;
}

int StatusLabel::ShownLines() const {
  return static_cast<int>(ShownText().size());
}

QSize StatusLabel::sizeHint() const {
  const QMargins m = contentsMargins();
  return {QLabel::sizeHint().width(),
          kStatusLines * fontMetrics().lineSpacing() + m.top() + m.bottom()};
}

QSize StatusLabel::minimumSizeHint() const {
  return {0, sizeHint().height()};
}

void StatusLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(palette().color(foregroundRole()));
  painter.setFont(font());
  const QRect area = contentsRect();
  int y = area.top();
  for (const QString& line : ShownText()) {
    painter.drawText(QRect(area.left(), y, area.width(), fontMetrics().lineSpacing()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, line);
    y += fontMetrics().lineSpacing();
  }
}
