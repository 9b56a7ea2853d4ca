#include "app/decoded_view.h"

#include <QScrollBar>

namespace {

constexpr QRgb kRejectedColor = 0xC00000;    // red
constexpr QRgb kUnansweredColor = 0xB05A00;  // dark orange
constexpr QRgb kNoticeColor = 0x806000;      // dark yellow

QString Utf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

QColor SeverityColor(rf::Severity severity) {
  switch (severity) {
    case rf::Severity::Rejected:
      return QColor(kRejectedColor);
    case rf::Severity::Unanswered:
      return QColor(kUnansweredColor);
    case rf::Severity::Notice:
      return QColor(kNoticeColor);
    case rf::Severity::Normal:
      break;
  }
  return {};
}

DecodedView::DecodedView(QWidget* parent) : QListWidget(parent) {
  setUniformItemSizes(true);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setWordWrap(false);
  QFont mono = font();
  mono.setStyleHint(QFont::TypeWriter);
  mono.setFamilies({QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Monospace")});
  setFont(mono);
}

void DecodedView::Append(const rf::DecodedLine& line) {
  QScrollBar* bar = verticalScrollBar();
  const bool follow = bar->value() == bar->maximum();
  if (count() >= kDecodedLineCap) delete takeItem(0);
  auto* item = new QListWidgetItem(Utf8(rf::FormatDecodedLine(line)));
  item->setToolTip(item->text());  // a narrow pane cuts long lines short
  const QColor color = SeverityColor(line.severity);
  if (color.isValid()) item->setForeground(color);
  addItem(item);
  if (follow) scrollToBottom();
}

QString DecodedView::LineText(int row) const {
  const QListWidgetItem* it = item(row);
  return it ? it->text() : QString();
}
