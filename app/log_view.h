#pragma once
// The communication log on screen. It keeps lines in an rf::CommLog (raw
// bytes for received bursts, a capped number of lines) and renders only the
// lines that are visible, wrapped at the view's width, so a flood of bursts
// costs neither a growing text document nor a layout per appended line.

#include <QAbstractScrollArea>
#include <QStaticText>
#include <QStringList>
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "app/comm_log.h"
#include "app/refresh_pacer.h"

class LogView : public QAbstractScrollArea {
  Q_OBJECT

 public:
  explicit LogView(QWidget* parent = nullptr, std::size_t max_lines = rf::kLogLineCap);

  void AppendLine(std::string_view line);
  void AppendHexLine(std::string_view prefix, std::span<const std::uint8_t> bytes);
  void Clear();
  void SetRefreshDelays(RefreshDelays delays) { pacer_->SetDelays(delays); }
  // Redraws at the pace of `pacer`, with the other views that share it.
  void SharePacer(RefreshPacer& pacer) { pacer_ = &pacer; }

  const rf::CommLog& Log() const { return log_; }
  QString ToPlainText() const;  // all kept lines, as a plain-text memo gives them
  int LineCount() const { return static_cast<int>(log_.LineCount()); }
  // The lines on screen: the first and one past the last.
  std::pair<std::size_t, std::size_t> VisibleLines() const;
  // The rows line `index` is drawn in at the view's width.
  QStringList RowTexts(std::size_t index);
  // Appended lines wait for the next refresh to be drawn.
  bool RefreshPending() const { return pacer_->Pending(this); }

 signals:
  // The text of the last copy has been rendered; pasting it no longer waits.
  void CopyRendered();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  // The view draws what the scroll value names itself; see Refresh.
  void scrollContentsBy(int dx, int dy) override;

 private:
  void ScheduleRefresh();
  void Refresh();
  int Columns() const;
  int ViewRows() const;
  // The top line of the last page: the first line from which the rest fit.
  int LastTop() const;
  // Where the line at the top when the view was last refreshed is now, old
  // lines having gone since.
  int KeptTop() const;
  void CopyAll();
  // Lines appended since construction or Clear, dropped ones included.
  std::uint64_t TotalAppended() const;

  void PaintLastPage(QPainter& painter, const QRect& dirty);
  void PaintFrom(std::size_t top, QPainter& painter, const QRect& dirty);
  // Drops cached rows of lines out of view.
  void KeepCached(std::size_t first, std::size_t last);

  // The wrapped rows of a line, laid out once: shaping text is what painting
  // costs, and kept lines never change.
  const std::vector<QStaticText>& Rows(std::size_t index, int columns);
  // A line's number counted from the first line ever appended; none for the
  // "dropped" line, whose text changes.
  std::optional<std::uint64_t> Serial(std::size_t index) const;

  rf::CommLog log_;
  RefreshPacer own_pacer_;
  RefreshPacer* pacer_ = &own_pacer_;
  std::map<std::uint64_t, std::vector<QStaticText>> row_cache_;
  int cache_columns_ = 0;
  std::vector<QStaticText> scratch_;
  // Keep the newest line in view while the operator has not scrolled up.
  bool follow_ = true;
  // Set while the view itself moves the scroll bar, which is no scrolling by the operator.
  bool adjusting_ = false;
  bool overfilled_ = false;        // the last paint had more rows than fit
  std::uint64_t shown_total_ = 0;  // TotalAppended() at the last refresh
  std::size_t shown_dropped_ = 0;  // log_.Dropped() at the last refresh
};
