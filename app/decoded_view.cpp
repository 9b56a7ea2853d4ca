#include "app/decoded_view.h"

#include <QScrollBar>

#include "app/quiet_scroll_bar.h"
#include "app/window_geometry.h"

DecodedView::DecodedView(QWidget* parent) : QListView(parent) {
  setVerticalScrollBar(new QuietScrollBar(Qt::Vertical, this));
  setModel(&lines_);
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

void DecodedView::Append(rf::DecodedLine line) {
  // Adding and painting a row per packet costs the window more than the
  // whole receive path under a flood; lines are added in batches instead, at
  // the pace the hex log beside it is drawn.
  // Only the newest kDecodedLineCap can be shown; older ones go a cap's worth at a time.
  constexpr auto kCap = static_cast<std::ptrdiff_t>(kDecodedLineCap);
  pending_.push_back(std::move(line));
  if (std::ssize(pending_) >= 2 * kCap) pending_.erase(pending_.begin(), pending_.end() - kCap);
  pacer_->Schedule(this, [this] { Flush(); });
}

void DecodedView::Flush() {
  pacer_->Refreshing(this);
  if (pending_.empty()) return;
  QScrollBar* bar = verticalScrollBar();
  const bool follow = bar->value() == bar->maximum();
  lines_.Append(std::move(pending_));
  pending_.clear();
  if (follow) scrollToBottom();
}

void DecodedView::Clear() {
  std::vector<rf::DecodedLine>().swap(pending_);
  lines_.Clear();
}
