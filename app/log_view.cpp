#include "app/log_view.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <vector>

namespace {
// A reply after a quiet spell is shown almost at once; while lines keep
// coming, faster than anyone reads them, the view is redrawn at most this
// often, which keeps continuous traffic cheap.
constexpr int kFirstRefreshMs = 30;
constexpr int kSteadyRefreshMs = 200;
constexpr int kTextMargin = 3;
}  // namespace

LogView::LogView(QWidget* parent, std::size_t max_lines) : QAbstractScrollArea(parent), log_(max_lines) {
  QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  // Log lines are hex digits and plain captions: nothing to shape, and
  // shaping is most of what drawing them would cost.
  mono.setStyleStrategy(QFont::PreferNoShaping);
  setFont(mono);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
  setFocusPolicy(Qt::StrongFocus);
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
    follow_ = value == verticalScrollBar()->maximum();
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
  follow_ = true;
  Refresh();
}

QString LogView::toPlainText() const { return QString::fromStdString(log_.Text()); }

void LogView::ScheduleRefresh() {
  if (refresh_pending_) return;
  refresh_pending_ = true;
  const qint64 since = last_refresh_.isValid() ? last_refresh_.elapsed() : kSteadyRefreshMs;
  const int delay = static_cast<int>(std::max<qint64>(kFirstRefreshMs, kSteadyRefreshMs - since));
  QTimer::singleShot(delay, this, [this] { Refresh(); });
}

void LogView::Refresh() {
  refresh_pending_ = false;
  last_refresh_.start();
  if (log_.LineCount() == 0) {
    verticalScrollBar()->setRange(0, 0);
    shown_total_ = 0;
    viewport()->update();
    return;
  }
  const int last = std::max(0, lineCount() - 1);
  QScrollBar* bar = verticalScrollBar();
  const bool follow = follow_;
  {
    const QSignalBlocker block(bar);
    bar->setRange(0, last);
    bar->setPageStep(std::max(1, viewport()->height() / std::max(1, fontMetrics().lineSpacing())));
    if (follow) bar->setValue(last);
  }
  follow_ = follow;

  // While following a full view, new lines push the old ones up: move the
  // pixels and draw only the rows that came in, instead of the whole view.
  const std::uint64_t total = TotalAppended();
  const std::uint64_t added = total - shown_total_;
  shown_total_ = total;
  const int row_height = std::max(1, fontMetrics().lineSpacing());
  const int view_rows = viewport()->height() / row_height;
  if (follow && overfilled_ && added > 0 && added <= static_cast<std::uint64_t>(view_rows)) {
    std::size_t rows = 0;
    const auto columns = static_cast<std::size_t>(Columns());
    for (std::size_t k = 0; k < added; ++k) {
      rows += rf::WrappedRows(log_.LineLength(log_.LineCount() - 1 - k), columns);
    }
    if (rows < static_cast<std::size_t>(view_rows)) {
      viewport()->scroll(0, -static_cast<int>(rows) * row_height);
      return;
    }
  }
  viewport()->update();
}

std::uint64_t LogView::TotalAppended() const {
  const std::size_t lines = log_.LineCount();
  return log_.Dropped() + (log_.Dropped() ? lines - 1 : lines);
}

int LogView::Columns() const {
  const int width = viewport()->width() - 2 * kTextMargin;
  return std::max(1, width / std::max(1, fontMetrics().horizontalAdvance(QLatin1Char('0'))));
}

std::optional<std::uint64_t> LogView::Serial(std::size_t index) const {
  if (log_.Dropped() == 0) return index;
  if (index == 0) return std::nullopt;
  return log_.Dropped() + index - 1;
}

const std::vector<QStaticText>& LogView::Rows(std::size_t index, int columns) {
  const auto serial = Serial(index);
  if (serial) {
    const auto it = row_cache_.find(*serial);
    if (it != row_cache_.end()) return it->second;
  }
  const QString line = QString::fromStdString(log_.Line(index));
  std::vector<QStaticText> rows;
  for (int at = 0; at < line.size() || rows.empty(); at += columns) {
    QStaticText row(line.mid(at, columns));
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

void LogView::paintEvent(QPaintEvent* event) {
  // An empty log draws nothing and needs no font yet: loading the fixed font
  // would only lengthen start-up.
  if (log_.LineCount() == 0) {
    row_cache_.clear();
    overfilled_ = false;
    return;
  }
  QPainter painter(viewport());
  const QFontMetrics fm = fontMetrics();
  const int row_height = fm.lineSpacing();
  const int columns = Columns();
  const int height = viewport()->height();
  if (columns != cache_columns_) {
    row_cache_.clear();
    cache_columns_ = columns;
  }

  // The scroll bar names the line shown at the bottom; walk back until the
  // view is full, then draw top-down.
  const auto bottom = static_cast<std::size_t>(std::clamp(verticalScrollBar()->value(), 0, lineCount() - 1));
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
  // Only the lines in view stay cached.
  const auto low = Serial(first), high = Serial(bottom);
  if (low && high) {
    row_cache_.erase(row_cache_.begin(), row_cache_.lower_bound(*low));
    row_cache_.erase(row_cache_.upper_bound(*high), row_cache_.end());
  }

  const int total = static_cast<int>(rows.size());
  overfilled_ = total * row_height > height;
  // Bottom-aligned when the rows overfill the view, top-aligned otherwise.
  int y = overfilled_ ? height - (total * row_height) : 0;
  const QRect dirty = event->rect();
  painter.setPen(palette().color(QPalette::Text));
  for (const QStaticText* row : rows) {
    if (y + row_height > dirty.top() && y <= dirty.bottom()) painter.drawStaticText(kTextMargin, y, *row);
    y += row_height;
  }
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

void LogView::CopyAll() const { QApplication::clipboard()->setText(toPlainText()); }
