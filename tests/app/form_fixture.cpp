#include "form_fixture.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include "app/radio_group.h"
#include "commands/shared_state.h"
#include "list_pick.h"

void PrintTo(const QString& text, std::ostream* os) {
  *os << '"' << text.toStdString() << '"';
}

namespace app::test {

app::ErrorReportingApplication& Application() {
  return *static_cast<app::ErrorReportingApplication*>(QCoreApplication::instance());
}

void FailOnErrorBox(const QString& text) {
  ADD_FAILURE() << "unexpected error box: \"" << text.toStdString() << '"';
}

void FormTest::SetUp() {
  rf::SharedState = {};
  Application().SetPresenter([this](const QString& text) { errors_ << text; });
  form_ = std::make_unique<TForm2>();
  form_->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
}

void FormTest::TearDown() {
  form_.reset();
  Application().SetPresenter(FailOnErrorBox);
  EXPECT_TRUE(errors_.isEmpty()) << "error box showed: " << errors_.join(" | ").toStdString();
}

QStringList FormTest::TakeErrors() {
  return std::exchange(errors_, {});
}

std::vector<std::uint8_t> FormTest::PendingFrame() {
  const auto& pending = rf::SharedState.PendingCommand;
  return {pending.begin(), pending.begin() + rf::SharedState.PendingLength};
}

void Click(QAbstractButton* button) {
  QTest::mouseClick(button, Qt::LeftButton);
}

void ClickItem(app::RadioGroup* group, int index) {
  QAbstractButton* item = group->Item(index);
  ASSERT_NE(item, nullptr);
  // The centre of a wide radio button can lie past its label, where a click
  // does not count; the indicator sits at the left.
  const int middle = item->height() / 2;
  QTest::mouseClick(item, Qt::LeftButton, Qt::NoModifier, QPoint(middle, middle));
}

void Pick(QComboBox* box, int index) {
  PickWithMouse(box, index);
}

void Type(QLineEdit* edit, const QString& text) {
  edit->selectAll();
  if (text.isEmpty()) {
    QTest::keyClick(edit, Qt::Key_Backspace);
  } else {
    QTest::keyClicks(edit, text);
  }
}

void Type(QComboBox* box, const QString& text) {
  Type(box->lineEdit(), text);
}

std::u32string CodePoints(const QString& text) {
  return text.toStdU32String();
}

}  // namespace app::test
