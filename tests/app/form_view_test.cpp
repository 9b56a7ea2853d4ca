// The window as the test logic sees it: texts read and set by field, memo
// lines, radio group indexes.

#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextBlock>
#include <functional>

#include "app/labeled_edit.h"
#include "app/radio_group.h"
#include "form_fixture.h"

namespace app::test {
namespace {

using FormViewTest = FormTest;

struct SignalCase {
  rf::TextField field;
  const char* name;
  std::function<QSignalSpy*(TForm2&)> spy;  // the control's change event
};

// Setting what a control already shows must raise no change event, or the
// total-packets check and the builders would run for nothing; a different
// text raises exactly one.
TEST_F(FormViewTest, SetTextRaisesAChangeEventOnlyForANewText) {
  const SignalCase cases[] = {
      {rf::TextField::ComboBox1, "ComboBox1",
       [](TForm2& f) { return new QSignalSpy(f.ComboBox1, &QComboBox::currentTextChanged); }},
      {rf::TextField::ComboBox5, "ComboBox5",
       [](TForm2& f) { return new QSignalSpy(f.ComboBox5, &QComboBox::currentTextChanged); }},
      {rf::TextField::LabeledEdit1, "LabeledEdit1",
       [](TForm2& f) { return new QSignalSpy(f.LabeledEdit1, &QLineEdit::textChanged); }},
      {rf::TextField::LabeledEdit3, "LabeledEdit3",
       [](TForm2& f) { return new QSignalSpy(f.LabeledEdit3, &QLineEdit::textChanged); }},
      {rf::TextField::Edit1, "Edit1",
       [](TForm2& f) { return new QSignalSpy(f.Edit1, &QLineEdit::textChanged); }},
  };
  for (const auto& c : cases) {
    rf::FormView& view = *form_;
    const std::string shown = view.Text(c.field);
    std::unique_ptr<QSignalSpy> changes(c.spy(*form_));
    view.SetText(c.field, shown);
    EXPECT_EQ(changes->count(), 0) << c.name;
    view.SetText(c.field, "12");
    EXPECT_EQ(changes->count(), 1) << c.name;
    EXPECT_EQ(view.Text(c.field), "12") << c.name;
  }
}

struct TextCase {
  rf::TextField field;
  std::function<QString(const TForm2&)> shown;
};

TEST_F(FormViewTest, TextFieldsMapToTheirControls) {
  const TextCase cases[] = {
      {rf::TextField::ComboBox1, [](const TForm2& f) { return f.ComboBox1->currentText(); }},
      {rf::TextField::ComboBox3, [](const TForm2& f) { return f.ComboBox3->currentText(); }},
      {rf::TextField::ComboBox4, [](const TForm2& f) { return f.ComboBox4->currentText(); }},
      {rf::TextField::ComboBox5, [](const TForm2& f) { return f.ComboBox5->currentText(); }},
      {rf::TextField::LabeledEdit1, [](const TForm2& f) { return f.LabeledEdit1->text(); }},
      {rf::TextField::LabeledEdit2, [](const TForm2& f) { return f.LabeledEdit2->text(); }},
      {rf::TextField::LabeledEdit3, [](const TForm2& f) { return f.LabeledEdit3->text(); }},
      {rf::TextField::LabeledEdit4, [](const TForm2& f) { return f.LabeledEdit4->text(); }},
      {rf::TextField::LabeledEdit5, [](const TForm2& f) { return f.LabeledEdit5->text(); }},
      {rf::TextField::Edit1, [](const TForm2& f) { return f.Edit1->text(); }},
      {rf::TextField::Button2, [](const TForm2& f) { return f.Button2->text(); }},
      {rf::TextField::Button7, [](const TForm2& f) { return f.Button7->text(); }},
  };
  rf::FormView& view = *form_;
  // Distinct texts, so a field wired to the wrong control shows up.
  int n = 0;
  for (const auto& c : cases) view.SetText(c.field, "text " + std::to_string(n++));
  n = 0;
  for (const auto& c : cases) {
    const std::string expected = "text " + std::to_string(n++);
    EXPECT_EQ(c.shown(*form_).toStdString(), expected);
    EXPECT_EQ(view.Text(c.field), expected);
  }
}

TEST_F(FormViewTest, NonAsciiTextsRoundTrip) {
  rf::FormView& view = *form_;
  view.SetText(rf::TextField::Button7, "等待设备插入...19 s");
  EXPECT_EQ(form_->Button7->text(), QString::fromUtf8("等待设备插入...19 s"));
  EXPECT_EQ(view.Text(rf::TextField::Button7), "等待设备插入...19 s");
}

TEST_F(FormViewTest, MemoLinesAppendAndClear) {
  rf::FormView& view = *form_;
  const std::pair<rf::MemoId, std::function<QString()>> memos[] = {
      {rf::MemoId::Memo1, [&] { return form_->Memo1->toPlainText(); }},
      {rf::MemoId::Memo2, [&] { return form_->Memo2->toPlainText(); }},
      {rf::MemoId::Memo4, [&] { return form_->Memo4->ToPlainText(); }}};
  for (const auto& [id, text] : memos) {
    view.ClearLines(id);
    EXPECT_TRUE(text().isEmpty());
    view.AppendLine(id, "Recv:FF ");
    view.AppendLine(id, "设置载波频点为:2440Mhz");
    EXPECT_EQ(text(), QString::fromUtf8("Recv:FF \n设置载波频点为:2440Mhz"));
  }
  const std::uint8_t frame[] = {0x01, 0x03, 0x0C, 0x00};
  view.AppendHexLine(rf::MemoId::Memo4, "Recv:", frame);
  EXPECT_TRUE(form_->Memo4->ToPlainText().endsWith("\nRecv:01 03 0C 00 "));
  EXPECT_EQ(form_->Memo4->Log().LineBytes(2).size(), sizeof frame) << "the log keeps raw bytes";
}

TEST_F(FormViewTest, RadioGroupsByIndexAndEnabledState) {
  rf::FormView& view = *form_;
  EXPECT_EQ(view.ItemIndex(rf::RadioGroupId::RadioGroup_Test_Type), 1);
  EXPECT_EQ(view.ItemIndex(rf::RadioGroupId::RadioGroup1), 0);
  EXPECT_EQ(view.ItemIndex(rf::RadioGroupId::RadioGroup2), 1);

  view.SetEnabled(rf::RadioGroupId::RadioGroup2, true);
  EXPECT_TRUE(form_->RadioGroup2->isEnabled());
  view.SetEnabled(rf::RadioGroupId::RadioGroup2, false);
  EXPECT_FALSE(form_->RadioGroup2->isEnabled());
}

// The rate fields use the operator's decimal separator.
TEST_F(FormViewTest, DecimalSeparatorFollowsTheLocale) {
  const QLocale saved;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  const std::string german = static_cast<rf::FormView&>(*form_).DecimalSeparator();
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  const std::string english = static_cast<rf::FormView&>(*form_).DecimalSeparator();
  QLocale::setDefault(saved);
  EXPECT_EQ(german, ",");
  EXPECT_EQ(english, ".");
}

TEST(RadioGroupTest, NothingCheckedReadsMinusOne) {
  app::RadioGroup group("g", {"a", "b", "c"}, 2);
  EXPECT_EQ(group.ItemIndex(), rf::kNoItemSelected);
  QSignalSpy clicks(&group, &app::RadioGroup::OnClick);
  group.SetItemIndex(2);
  EXPECT_EQ(group.ItemIndex(), 2);
  EXPECT_EQ(clicks.count(), 1);
  group.SetItemIndex(2);
  EXPECT_EQ(clicks.count(), 1) << "selecting the selected item is no change";
}

}  // namespace
}  // namespace app::test
