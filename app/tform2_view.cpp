// The window as the logic sees it (rf::FormView): the controls the logic
// names, their texts, the memos and the radio groups.

#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <utility>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "app/decoded_view.h"
#include "app/labeled_edit.h"
#include "app/log_view.h"
#include "app/radio_group.h"
#include "app/tform2.h"
#include "app/translation.h"
#include "app/widget_text.h"
#include "link/receive_capture.h"

namespace {

// A long session's lines are many small blocks; freed, they stay with the
// allocator and the process keeps its size until they are handed back.
void ReturnFreedMemory() {
#ifdef __GLIBC__
  malloc_trim(0);
#endif
}

QString Utf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The control of a row table, or none when the table has no row for `id`.
template <typename Id, typename Control, std::size_t N>
Control* Lookup(const std::pair<Id, Control*> (&rows)[N], Id id) {
  for (const auto& [row_id, control] : rows) {
    if (row_id == id) return control;
  }
  return nullptr;
}

}  // namespace

// The controls the logic names, one row each; a new control is one more row.

QWidget* TForm2::FieldControl(rf::TextField field) const {
  const std::pair<rf::TextField, QWidget*> rows[] = {
      {rf::TextField::ComboBox1, ComboBox1},       {rf::TextField::ComboBox3, ComboBox3},
      {rf::TextField::ComboBox4, ComboBox4},       {rf::TextField::ComboBox5, ComboBox5},
      {rf::TextField::LabeledEdit1, LabeledEdit1}, {rf::TextField::LabeledEdit2, LabeledEdit2},
      {rf::TextField::LabeledEdit3, LabeledEdit3}, {rf::TextField::LabeledEdit4, LabeledEdit4},
      {rf::TextField::LabeledEdit5, LabeledEdit5}, {rf::TextField::Edit1, Edit1},
      {rf::TextField::Button2, Button2},           {rf::TextField::Button7, Button7},
  };
  return Lookup(rows, field);
}

// The log is a LogView, which the callers handle; only the plain memos are here.
QPlainTextEdit* TForm2::MemoControl(rf::MemoId memo) const {
  const std::pair<rf::MemoId, QPlainTextEdit*> rows[] = {
      {rf::MemoId::Memo1, Memo1},
      {rf::MemoId::Memo2, Memo2},
  };
  return Lookup(rows, memo);
}

app::RadioGroup* TForm2::GroupControl(rf::RadioGroupId group) const {
  const std::pair<rf::RadioGroupId, app::RadioGroup*> rows[] = {
      {rf::RadioGroupId::RadioGroup_Test_Type, RadioGroup_Test_Type},
      {rf::RadioGroupId::RadioGroup1, RadioGroup1},
      {rf::RadioGroupId::RadioGroup2, RadioGroup2},
  };
  return Lookup(rows, group);
}

std::string TForm2::Text(rf::TextField field) const {
  return app::WidgetText(FieldControl(field)).toStdString();
}

void TForm2::SetText(rf::TextField field, std::string_view text) {
  // The logic keeps its own captions; the operator reads them translated.
  app::SetWidgetText(FieldControl(field), app::CoreText(Utf8(text)));
}

void TForm2::AppendLine(rf::MemoId memo, std::string_view line) {
  if (memo == rf::MemoId::Memo4) {
    LogTimes_.Add(QDateTime::currentMSecsSinceEpoch());
    Memo4->AppendLine(app::CoreText(Utf8(line)).toStdString());
    WriteSessionLogLine();
  } else {
    MemoControl(memo)->appendPlainText(Utf8(line));
  }
}

void TForm2::AppendHexLine(rf::MemoId memo, std::string_view prefix,
                           std::span<const std::uint8_t> bytes) {
  if (memo == rf::MemoId::Memo4) {
    if (prefix == rf::kReceivePrefix) {
      // Zero: no byte came through the port (a burst logged by hand).
      LogTimes_.Add(BurstStartMs_ != 0 ? BurstStartMs_ : QDateTime::currentMSecsSinceEpoch());
      // A full buffer ends its burst inside a received-data event; the rest
      // of that event's bytes start the next one.
      BurstStartMs_ = RxEventMs_;
      ++ReceivedBursts_;
    } else {
      LogTimes_.Add(QDateTime::currentMSecsSinceEpoch());
    }
    Memo4->AppendHexLine(prefix, bytes);
    WriteSessionLogLine();
  } else {
    rf::FormView::AppendHexLine(memo, prefix, bytes);
  }
}

void TForm2::ClearLines(rf::MemoId memo) {
  if (memo == rf::MemoId::Memo4) {
    LogTimes_.Clear();
    Memo4->Clear();
    // The decoded exchange goes with the log it explains.
    Decoded->Clear();
    ReturnFreedMemory();
  } else {
    MemoControl(memo)->clear();
  }
}

int TForm2::ItemIndex(rf::RadioGroupId group) const {
  return GroupControl(group)->ItemIndex();
}

void TForm2::SetEnabled(rf::RadioGroupId group, bool enabled) {
  GroupControl(group)->setEnabled(enabled);
}

std::string TForm2::DecimalSeparator() const {
  return QLocale().decimalPoint().toStdString();
}
