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
// Appends arrive far faster than a person can read; repaint at most this often.
constexpr int kRefreshIntervalMs = 30;
constexpr int kTextMargin = 3;
}  // namespace

LogView::LogView(QWidget* parent, std::size_t max_lines) : QAbstractScrollArea(parent), log_(max_lines) {
  QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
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
  follow_ = true;
  Refresh();
}

QString LogView::toPlainText() const { return QString::fromStdString(log_.Text()); }

void LogView::ScheduleRefresh() {
  if (refresh_pending_) return;
  refresh_pending_ = true;
  QTimer::singleShot(kRefreshIntervalMs, this, [this] { Refresh(); });
}

void LogView::Refresh() {
  refresh_pending_ = false;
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
  viewport()->update();
}

int LogView::Columns() const {
  const int width = viewport()->width() - 2 * kTextMargin;
  return std::max(1, width / std::max(1, fontMetrics().horizontalAdvance(QLatin1Char('0'))));
}

void LogView::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  const QFontMetrics fm = fontMetrics();
  const int row_height = fm.lineSpacing();
  const int columns = Columns();
  const int height = viewport()->height();
  if (log_.LineCount() == 0) return;

  // The scroll bar names the line shown at the bottom; walk back until the
  // view is full, then draw top-down.
  const auto bottom = static_cast<std::size_t>(std::clamp(verticalScrollBar()->value(), 0, lineCount() - 1));
  std::vector<QString> rows;
  int needed = height / row_height + 1;
  for (std::size_t i = bottom + 1; i-- > 0 && needed > 0;) {
    const QString line = QString::fromStdString(log_.Line(i));
    std::vector<QString> pieces;
    for (int at = 0; at < line.size() || pieces.empty(); at += columns) pieces.push_back(line.mid(at, columns));
    rows.insert(rows.begin(), pieces.begin(), pieces.end());
    needed -= static_cast<int>(pieces.size());
  }
  const int total = static_cast<int>(rows.size());
  // Bottom-aligned when the rows overfill the view, top-aligned otherwise.
  int y = total * row_height > height ? height - fm.descent() - (total - 1) * row_height : fm.ascent();
  painter.setPen(palette().color(QPalette::Text));
  for (const QString& row : rows) {
    if (y + row_height > 0) painter.drawText(kTextMargin, y, row);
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
