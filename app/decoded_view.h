#pragma once
// The exchange in words, one line per H4 packet or run of skipped bytes.
// Rejected and unanswered lines carry a symbol and a colour; the view keeps
// the newest kDecodedLineCap lines and follows the newest while the operator
// has not scrolled up.

#include <QColor>
#include <QListWidget>
#include <deque>

#include "app/decoded_words.h"
#include "app/refresh_pacer.h"
#include "link/exchange_session.h"

// An item costs the pane some 270 bytes; 100,000 of them grew the window by
// 27 MB during a long junk flood, long after the hex log had reached its cap.
// The whole session stays in the capture ("Save capture...").
inline constexpr int kDecodedLineCap = 10'000;

// Text colour of a severity; invalid (the view's own) for normal lines.
QColor SeverityColor(rf::Severity severity);

class DecodedView : public QListWidget {
  Q_OBJECT

 public:
  explicit DecodedView(QWidget* parent = nullptr);

  void Append(const rf::DecodedLine& line);
  QString LineText(int row) const;
  // Adds the lines that wait for the next batch now.
  void Flush();
  // Drops every line, shown or waiting.
  void Clear();
  void SetRefreshDelays(RefreshDelays delays) { pacer_->SetDelays(delays); }
  // Adds its lines at the pace of `pacer`, with the other views that share it.
  void SharePacer(RefreshPacer& pacer) { pacer_ = &pacer; }

 private:
  std::deque<rf::DecodedLine> pending_;
  RefreshPacer own_pacer_;
  RefreshPacer* pacer_ = &own_pacer_;
  app::DecodedWords words_;
};
