#include "app/log_view.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <vector>

#include "app/log_copy.h"
#include "app/quiet_scroll_bar.h"

namespace {
constexpr int kTextMargin = 3;

// Marks the scroll bar's moves as the view's own while it lives.
class OwnScrolling {
 public:
  explicit OwnScrolling(bool& flag) : flag_(flag) { flag_ = true; }
  ~OwnScrolling() { flag_ = false; }
  OwnScrolling(const OwnScrolling&) = delete;
  OwnScrolling& operator=(const OwnScrolling&) = delete;

 private:
  bool& flag_;
};
}  // namespace

LogView::LogView(QWidget* parent, std::size_t max_lines)
    : QAbstractScrollArea(parent), log_(max_lines) {
  QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  // Log lines are hex digits and plain captions: nothing to shape, and
  // shaping is most of what drawing them would cost.
  mono.setStyleStrategy(QFont::PreferNoShaping);
  setFont(mono);
  setVerticalScrollBar(new QuietScrollBar(Qt::Vertical, this));
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
  setFocusPolicy(Qt::StrongFocus);
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
    if (adjusting_) return;
    follow_ = value >= verticalScrollBar()->maximum();
    viewport()->update();
  });
}

void LogView::AppendLine(std::string_view line) {
  log_.AppendText(line);
  ScheduleRefresh();
}

void LogView::AppendHexLine(std::string_view prefix, std::span<const std::uint8_t> bytes) {
  log_.AppendBytes(prefix, bytes);
  ScheduleRefresh();
}

void LogView::Clear() {
  log_.Clear();
  row_cache_.clear();
  shown_total_ = 0;
  shown_dropped_ = 0;
  follow_ = true;
  Refresh();
}

QString LogView::ToPlainText() const {
  return QString::fromStdString(log_.Text());
}

void LogView::ScheduleRefresh() {
  pacer_->Schedule(this, [this] { Refresh(); });
}

void LogView::Refresh() {
  pacer_->Refreshing(this);
  const int top = KeptTop();
  const int last_top = LastTop();
  {
    // Not blocked: the scroll area shows or hides the bar on the range's change.
    const OwnScrolling own(adjusting_);
    QScrollBar* bar = verticalScrollBar();
    bar->setRange(0, last_top);
    bar->setPageStep(ViewRows());
    bar->setValue(follow_ ? last_top : std::min(top, last_top));
  }
  shown_dropped_ = log_.Dropped();

  // While following a full view, new lines push the old ones up: move the
  // pixels and draw only the rows that came in, instead of the whole view.
  const std::uint64_t total = TotalAppended();
  const std::uint64_t added = total - shown_total_;
  shown_total_ = total;
  const int row_height = std::max(1, fontMetrics().lineSpacing());
  const int view_rows = viewport()->height() / row_height;
  if (follow_ && overfilled_ && added > 0 && added <= static_cast<std::uint64_t>(view_rows)) {
    std::size_t rows = 0;
    const auto columns = static_cast<std::size_t>(Columns());
    for (std::size_t k = 0; k < added; ++k) {
      rows += log_.RowStarts(log_.LineCount() - 1 - k, columns).size();
    }
    if (rows < static_cast<std::size_t>(view_rows)) {
      viewport()->scroll(0, -static_cast<int>(rows) * row_height);
      return;
    }
  }
  viewport()->update();
}

int LogView::KeptTop() const {
  const int top = verticalScrollBar()->value();
  const std::size_t dropped = log_.Dropped();
  if (top <= 0 || dropped == shown_dropped_) return std::max(0, top);
  // The same line by its number; the "dropped" line, when there is one, is line 0.
  const std::uint64_t serial = shown_dropped_ == 0 ? top : shown_dropped_ + top - 1;
  if (serial < dropped) return 1;  // it went too: the oldest kept line
  return static_cast<int>(serial - dropped + 1);
}

int LogView::LastTop() const {
  const int count = LineCount();
  if (count == 0) return 0;
  const auto columns = static_cast<std::size_t>(Columns());
  int room = ViewRows();
  int top = count;
  while (top > 0) {
    const auto rows = static_cast<int>(log_.RowStarts(top - 1, columns).size());
    if (rows > room) break;
    room -= rows;
    --top;
  }
  // A last line taller than the view is a page of its own.
  return std::min(top, count - 1);
}

std::pair<std::size_t, std::size_t> LogView::VisibleLines() const {
  const auto count = static_cast<std::size_t>(LineCount());
  const QScrollBar* bar = verticalScrollBar();
  if (count == 0) return {0, 0};
  if (bar->value() >= bar->maximum()) return {static_cast<std::size_t>(LastTop()), count};
  const auto top = static_cast<std::size_t>(std::max(0, bar->value()));
  const auto columns = static_cast<std::size_t>(Columns());
  std::size_t last = top;
  for (int room = ViewRows(); last < count && room > 0; ++last) {
    room -= static_cast<int>(log_.RowStarts(last, columns).size());
  }
  return {top, last};
}

void LogView::scrollContentsBy(int, int) {}

std::uint64_t LogView::TotalAppended() const {
  const std::size_t lines = log_.LineCount();
  return log_.Dropped() + (log_.Dropped() ? lines - 1 : lines);
}

int LogView::Columns() const {
  const int width = viewport()->width() - 2 * kTextMargin;
  // The advance unrounded: a fixed font's 7.2 pixels read as 7 put two
  // characters of every 100 past the edge.
  const qreal advance = QFontMetricsF(font()).horizontalAdvance(QLatin1Char('0'));
  return std::max(1, static_cast<int>(width / std::max<qreal>(1, advance)));
}

int LogView::ViewRows() const {
  return std::max(1, viewport()->height() / std::max(1, fontMetrics().lineSpacing()));
}

std::optional<std::uint64_t> LogView::Serial(std::size_t index) const {
  if (log_.Dropped() == 0) return index;
  if (index == 0) return std::nullopt;
  return log_.Dropped() + index - 1;
}

const std::vector<QStaticText>& LogView::Rows(std::size_t index, int columns) {
  // Rows cut at another width are no rows at this one.
  if (columns != cache_columns_) {
    row_cache_.clear();
    cache_columns_ = columns;
  }
  const auto serial = Serial(index);
  if (serial) {
    const auto it = row_cache_.find(*serial);
    if (it != row_cache_.end()) return it->second;
  }
  const std::u32string line = QString::fromStdString(log_.Line(index)).toStdU32String();
  const std::vector<std::size_t> starts = log_.RowStarts(index, static_cast<std::size_t>(columns));
  std::vector<QStaticText> rows;
  for (std::size_t k = 0; k < starts.size(); ++k) {
    const std::size_t end = k + 1 < starts.size() ? starts[k + 1] : line.size();
    QStaticText row(QString::fromStdU32String(line.substr(starts[k], end - starts[k])));
    row.setTextFormat(Qt::PlainText);
    row.setPerformanceHint(QStaticText::AggressiveCaching);
    rows.push_back(std::move(row));
  }
  if (!serial) {
    scratch_ = std::move(rows);
    return scratch_;
  }
  return row_cache_.emplace(*serial, std::move(rows)).first->second;
}

QStringList LogView::RowTexts(std::size_t index) {
  QStringList texts;
  for (const QStaticText& row : Rows(index, Columns())) texts << row.text();
  return texts;
}

void LogView::KeepCached(std::size_t first, std::size_t last) {
  const auto low = Serial(first), high = Serial(last);
  if (low && high) {
    row_cache_.erase(row_cache_.begin(), row_cache_.lower_bound(*low));
    row_cache_.erase(row_cache_.upper_bound(*high), row_cache_.end());
  }
}

void LogView::paintEvent(QPaintEvent* event) {
  // An empty log draws nothing and needs no font yet: loading the fixed font
  // would only lengthen start-up.
  if (log_.LineCount() == 0) {
    row_cache_.clear();
    overfilled_ = false;
    return;
  }
  QPainter painter(viewport());
  painter.setPen(palette().color(QPalette::Text));
  const int columns = Columns();
  if (columns != cache_columns_) {
    row_cache_.clear();
    cache_columns_ = columns;
  }
  // The scroll value names the top line; its maximum, the top line of the
  // last page, which is drawn from the bottom up so that the newest line
  // sits on the bottom edge.
  const QScrollBar* bar = verticalScrollBar();
  if (bar->value() >= bar->maximum()) {
    PaintLastPage(painter, event->rect());
  } else {
    PaintFrom(static_cast<std::size_t>(std::max(0, bar->value())), painter, event->rect());
  }
}

void LogView::PaintLastPage(QPainter& painter, const QRect& dirty) {
  const int row_height = fontMetrics().lineSpacing();
  const int columns = Columns();
  const int height = viewport()->height();
  // The newest line the last refresh showed: lines appended since are drawn
  // by the next refresh, which scrolls by exactly their rows.
  overfilled_ = false;
  if (shown_total_ == 0) return;
  const std::uint64_t shown_last = shown_total_ - 1;
  const std::size_t dropped = log_.Dropped();
  std::size_t bottom = log_.LineCount() - 1;
  if (dropped == 0) {
    bottom = std::min<std::size_t>(bottom, shown_last);
  } else if (shown_last >= dropped) {
    bottom = std::min<std::size_t>(bottom, shown_last - dropped + 1);
  }
  std::vector<const QStaticText*> rows;
  std::size_t first = bottom;
  int needed = height / row_height + 1;
  for (std::size_t i = bottom + 1; i-- > 0 && needed > 0;) {
    const auto& line_rows = Rows(i, columns);
    std::vector<const QStaticText*> pieces;
    for (const auto& r : line_rows) pieces.push_back(&r);
    rows.insert(rows.begin(), pieces.begin(), pieces.end());
    needed -= static_cast<int>(pieces.size());
    first = i;
  }
  KeepCached(first, bottom);

  const int total = static_cast<int>(rows.size());
  overfilled_ = total * row_height > height;
  // Bottom-aligned when the rows overfill the view, top-aligned otherwise.
  int y = overfilled_ ? height - (total * row_height) : 0;
  for (const QStaticText* row : rows) {
    if (y + row_height > dirty.top() && y <= dirty.bottom())
      painter.drawStaticText(kTextMargin, y, *row);
    y += row_height;
  }
}

void LogView::PaintFrom(std::size_t top, QPainter& painter, const QRect& dirty) {
  const int row_height = fontMetrics().lineSpacing();
  const int columns = Columns();
  const int height = viewport()->height();
  overfilled_ = false;
  std::size_t last = top;
  int y = 0;
  for (std::size_t i = top; i < log_.LineCount() && y < height; ++i) {
    for (const QStaticText& row : Rows(i, columns)) {
      if (y + row_height > dirty.top() && y <= dirty.bottom())
        painter.drawStaticText(kTextMargin, y, row);
      y += row_height;
    }
    last = i;
  }
  KeepCached(top, last);
}

void LogView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  Refresh();
}

void LogView::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::SelectAll)) {
    CopyAll();
    return;
  }
  QAbstractScrollArea::keyPressEvent(event);
}

void LogView::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  menu.addAction(tr("Copy all"), this, [this] { CopyAll(); });
  menu.exec(event->globalPos());
}

void LogView::CopyAll() {
  // The copy holds the raw bytes, a third of the text's size; the text is
  // rendered beside the window, which goes on answering meanwhile.
  auto text = app::RenderLogText(log_, this, [this] { emit CopyRendered(); });
  QApplication::clipboard()->setMimeData(new app::PendingTextMimeData(std::move(text)));
}
