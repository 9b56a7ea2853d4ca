#pragma once
// The communication log on screen. It keeps lines in an rf::CommLog (raw
// bytes for received bursts, a capped number of lines) and renders only the
// lines that are visible, wrapped at the view's width, so a flood of bursts
// costs neither a growing text document nor a layout per appended line.

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QStaticText>
#include <map>
#include <optional>
#include <vector>
#include <cstdint>
#include <span>
#include <string_view>

#include "app/comm_log.h"

class LogView : public QAbstractScrollArea {
  Q_OBJECT

 public:
  explicit LogView(QWidget* parent = nullptr, std::size_t max_lines = rf::kLogLineCap);

  void AppendLine(std::string_view line);
  void AppendHexLine(std::string_view prefix, std::span<const std::uint8_t> bytes);
  void Clear();

  const rf::CommLog& log() const { return log_; }
  QString toPlainText() const;  // all kept lines, as a plain-text memo gives them
  int lineCount() const { return static_cast<int>(log_.LineCount()); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void ScheduleRefresh();
  void Refresh();
  int Columns() const;
  void CopyAll() const;
  // Lines appended since construction or Clear, dropped ones included.
  std::uint64_t TotalAppended() const;

  // The wrapped rows of a line, laid out once: shaping text is what painting
  // costs, and kept lines never change.
  const std::vector<QStaticText>& Rows(std::size_t index, int columns);
  // A line's number counted from the first line ever appended; none for the
  // "dropped" line, whose text changes.
  std::optional<std::uint64_t> Serial(std::size_t index) const;

  rf::CommLog log_;
  std::map<std::uint64_t, std::vector<QStaticText>> row_cache_;
  int cache_columns_ = 0;
  std::vector<QStaticText> scratch_;
  bool refresh_pending_ = false;
  QElapsedTimer last_refresh_;
  bool follow_ = true;
  bool overfilled_ = false;       // the last paint had more rows than fit
  std::uint64_t shown_total_ = 0;  // TotalAppended() at the last refresh  // keep the newest line in view while the operator has not scrolled up
};
