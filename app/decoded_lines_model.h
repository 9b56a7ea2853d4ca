#pragma once
// The decoded pane's lines: the newest kDecodedLineCap lines as the core
// gave them, each put into words only when a view asks for it. A flood gives
// hundreds of thousands of lines of which the pane shows a screenful; wording
// and keeping an item for each was most of what the pane cost.

#include <QAbstractListModel>
#include <QColor>
#include <vector>

#include "app/decoded_words.h"
#include "link/exchange_session.h"

// A kept line holds its item (at most rf::kLazyWordingLimit bytes) or its
// words; 100,000 list items once grew the window by 27 MB during a long junk
// flood, long after the hex log had reached its cap. The whole session stays
// in the capture ("Save capture...").
inline constexpr int kDecodedLineCap = 10'000;

// Text colour of a severity; invalid (the view's own) for normal lines.
QColor SeverityColor(rf::Severity severity);

class DecodedLinesModel : public QAbstractListModel {
  Q_OBJECT

 public:
  explicit DecodedLinesModel(QObject* parent = nullptr);

  // Adds the batch after the kept lines, dropping the oldest past the cap.
  void Append(std::vector<rf::DecodedLine>&& batch);
  void Clear();
  // The line as the pane shows it, in the window's language.
  QString Text(int row) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  std::vector<rf::DecodedLine> lines_;
  app::DecodedWords words_;
};
