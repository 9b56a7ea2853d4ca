#pragma once
// The exchange in words, one line per H4 packet or run of skipped bytes.
// Rejected and unanswered lines carry a symbol and a colour; the view keeps
// the newest kDecodedLineCap lines and follows the newest while the operator
// has not scrolled up.

#include <QListView>
#include <vector>

#include "app/decoded_lines_model.h"
#include "app/refresh_pacer.h"
#include "link/exchange_session.h"

class DecodedView : public QListView {
  Q_OBJECT

 public:
  explicit DecodedView(QWidget* parent = nullptr);

  void Append(rf::DecodedLine line);
  int count() const { return lines_.rowCount(); }
  QString LineText(int row) const { return lines_.Text(row); }
  // Adds the lines that wait for the next batch now.
  void Flush();
  // Drops every line, shown or waiting.
  void Clear();
  void SetRefreshDelays(RefreshDelays delays) { pacer_->SetDelays(delays); }
  // Adds its lines at the pace of `pacer`, with the other views that share it.
  void SharePacer(RefreshPacer& pacer) { pacer_ = &pacer; }

 private:
  std::vector<rf::DecodedLine> pending_;
  DecodedLinesModel lines_;
  RefreshPacer own_pacer_;
  RefreshPacer* pacer_ = &own_pacer_;
};
