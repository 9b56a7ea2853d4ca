#include "app/decoded_lines_model.h"

#include <QBrush>
#include <algorithm>
#include <iterator>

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

DecodedLinesModel::DecodedLinesModel(QObject* parent) : QAbstractListModel(parent) {}

void DecodedLinesModel::Append(std::vector<rf::DecodedLine>&& batch) {
  if (batch.empty()) return;
  const auto cap = static_cast<std::size_t>(kDecodedLineCap);
  if (batch.size() > cap)
    batch.erase(batch.begin(), batch.end() - static_cast<std::ptrdiff_t>(cap));
  const std::size_t total = lines_.size() + batch.size();
  const std::size_t overflow = total > cap ? total - cap : 0;
  if (overflow > 0 && overflow >= lines_.size()) {
    // Every kept line gives way, as in a flood between two refreshes: one
    // reset tells the view less than a removal and an insertion.
    beginResetModel();
    lines_ = std::move(batch);
    endResetModel();
    return;
  }
  if (overflow > 0) {
    // Dropped in one step: one signal to the view and its selection.
    beginRemoveRows({}, 0, static_cast<int>(overflow) - 1);
    lines_.erase(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(overflow));
    endRemoveRows();
  }
  const int first = static_cast<int>(lines_.size());
  beginInsertRows({}, first, first + static_cast<int>(batch.size()) - 1);
  lines_.insert(lines_.end(), std::make_move_iterator(batch.begin()),
                std::make_move_iterator(batch.end()));
  endInsertRows();
}

void DecodedLinesModel::Clear() {
  beginResetModel();
  std::vector<rf::DecodedLine>().swap(lines_);
  endResetModel();
}

QString DecodedLinesModel::Text(int row) const {
  if (row < 0 || row >= rowCount()) return {};
  return words_(rf::FormatDecodedLine(lines_[static_cast<std::size_t>(row)]));
}

int DecodedLinesModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(lines_.size());
}

QVariant DecodedLinesModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:  // a narrow pane cuts long lines short
      return Text(index.row());
    case Qt::ForegroundRole: {
      const QColor color = SeverityColor(lines_[static_cast<std::size_t>(index.row())].severity);
      return color.isValid() ? QVariant(QBrush(color)) : QVariant();
    }
    default:
      return {};
  }
}
