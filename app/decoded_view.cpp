#include "app/decoded_view.h"

#include <QScrollBar>

#include "app/quiet_scroll_bar.h"
#include "app/window_geometry.h"

namespace {

constexpr QRgb kRejectedColor = 0xC00000;    // red
constexpr QRgb kUnansweredColor = 0xB05A00;  // dark orange
constexpr QRgb kNoticeColor = 0x806000;      // dark yellow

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
  setVerticalScrollBar(new QuietScrollBar(Qt::Vertical, this));
  setUniformItemSizes(true);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setWordWrap(false);
  QFont mono = font();
  mono.setStyleHint(QFont::TypeWriter);
  mono.setFamilies({QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Monospace")});
  // Plain Latin text in a fixed font: shaping it is work with nothing to show.
  mono.setStyleStrategy(QFont::PreferNoShaping);
  mono.setPixelSize(app::geometry::kDecodedFontPx);
  setFont(mono);
}

void DecodedView::Append(const rf::DecodedLine& line) {
  // Adding and painting an item per packet costs the window more than the
  // whole receive path under a flood; lines are added in batches instead, at
  // the pace the hex log beside it is drawn.
  pending_.push_back(line);
  if (pending_.size() > static_cast<std::size_t>(kDecodedLineCap)) pending_.pop_front();
  pacer_->Schedule(this, [this] { Flush(); });
}

void DecodedView::Flush() {
  pacer_->Refreshing(this);
  if (pending_.empty()) return;
  QScrollBar* bar = verticalScrollBar();
  const bool follow = bar->value() == bar->maximum();
  setUpdatesEnabled(false);
  // Dropped in one step: taken one by one, each row removed is a signal to the view and its
  // selection, and a flood replaces all ten thousand rows at every refresh.
  const int overflow = count() + static_cast<int>(pending_.size()) - kDecodedLineCap;
  if (overflow >= count()) {
    clear();
  } else if (overflow > 0) {
    model()->removeRows(0, overflow);
  }
  for (const rf::DecodedLine& line : pending_) {
    auto* item = new QListWidgetItem(words_(rf::FormatDecodedLine(line)));
    item->setToolTip(item->text());  // a narrow pane cuts long lines short
    const QColor color = SeverityColor(line.severity);
    if (color.isValid()) item->setForeground(color);
    addItem(item);
  }
  pending_.clear();
  setUpdatesEnabled(true);
  if (follow) scrollToBottom();
}

void DecodedView::Clear() {
  std::deque<rf::DecodedLine>().swap(pending_);
  clear();
}

QString DecodedView::LineText(int row) const {
  const QListWidgetItem* it = item(row);
  return it ? it->text() : QString();
}
