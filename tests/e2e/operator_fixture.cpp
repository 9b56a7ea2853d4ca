#include "operator_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <utility>

#include "app/board_check.h"
#include "app/error_reporting_application.h"
#include "app/log_view.h"
#include "app/qt_timer.h"
#include "app/tvaconfigform.h"
#include "commands/shared_state.h"
#include "event_loop_wait.h"
#include "list_pick.h"
#include "serial/tvacomm.h"

void PrintTo(const QString& text, std::ostream* os) {
  *os << '"' << text.toStdString() << '"';
}

namespace app::test {
namespace {

constexpr int kDialogPollMs = 10;
constexpr int kDialogWaitMs = 5000;
// Ends a dialog that the driver failed to close, so that the run cannot hang.
constexpr int kDialogRescueMs = 5000;
// A board at the first speed tried answers well within this; the dialog's rescue comes later.
constexpr int kBoardCheckMs = 4000;
// One probe period and some slack.
constexpr int kStartUpTickMs = 2000;
// Outlives any test; ends a simulator whose test binary died without stopping it.
constexpr int kDeviceLifetimeS = 300;

app::ErrorReportingApplication& Application() {
  return *static_cast<app::ErrorReportingApplication*>(QCoreApplication::instance());
}

// Looks for the modal dialog on single-shot timers until it is up, then drives it.
// Timers die with the driver, so none fires after the dialog's caller has returned.
class DialogDriver {
 public:
  explicit DialogDriver(std::function<void(QDialog&)> drive) : drive_(std::move(drive)) {
    clock_.start();
    Arm();
  }
  bool Drove() const { return drove_; }

 private:
  void Arm() {
    QTimer::singleShot(kDialogPollMs, &context_, [this] { Try(); });
  }

  void Try() {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) {
      if (clock_.elapsed() < kDialogWaitMs) Arm();
      return;
    }
    drove_ = true;
    QTimer::singleShot(kDialogRescueMs, &context_, [] {
      if (auto* open = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        ADD_FAILURE() << "settings dialog still open";
        open->reject();
      }
    });
    drive_(*dialog);
  }

  std::function<void(QDialog&)> drive_;
  QObject context_;
  QElapsedTimer clock_;
  bool drove_ = false;
};

}  // namespace

void FailOnErrorBox(const QString& text) {
  ADD_FAILURE() << "unexpected error box: \"" << text.toStdString() << '"';
}

void OperatorTest::SetUp() {
  ASSERT_TRUE(dir_.isValid());
  rf::SharedState = {};
  // Rates are compared with "." as the decimal separator.
  QLocale::setDefault(QLocale::c());
  Application().SetPresenter([this](const QString& text) { errors_ << text; });
  form_ = std::make_unique<TForm2>();
  form_->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
}

void OperatorTest::TearDown() {
  form_.reset();  // closes the port before the device goes, so no loss is reported
  sim_.reset();
  Application().SetPresenter(FailOnErrorBox);
  EXPECT_TRUE(errors_.isEmpty()) << "error box showed: " << errors_.join(" | ").toStdString();
}

void OperatorTest::StartDevice(const QStringList& options) {
  sim_ = std::make_unique<app::test::SimProcess>(
      options + QStringList{QStringLiteral("--record"), dir_.filePath(QStringLiteral("rx.bin")),
                            QStringLiteral("--lifetime-s"), QString::number(kDeviceLifetimeS)});
  ASSERT_FALSE(sim_->Path().isEmpty());
}

namespace {

// `opener` clicked, then in the dialog it shows: `path` typed into the port field, `between`
// done on the form, OK pressed.
void OpenThroughDialogWith(QAbstractButton* opener, const QString& path,
                           const std::function<void(TVaConfigForm&)>& between) {
  DialogDriver driver([&path, &between](QDialog& dialog) {
    auto* form = dialog.findChild<TVaConfigForm*>();
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    if (form == nullptr || buttons == nullptr) {
      ADD_FAILURE() << "no settings form or buttons in the dialog";
      dialog.reject();
      return;
    }
    QLineEdit* port_field = form->PortBox()->lineEdit();
    port_field->selectAll();
    QTest::keyClicks(port_field, path);
    between(*form);
    QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
  });
  Click(opener);
  EXPECT_TRUE(driver.Drove()) << "the button showed no settings dialog";
}

}  // namespace

void OperatorTest::OpenThroughDialog(const QString& path, const QString& flow) {
  OpenThroughDialogWith(form_->Button2, path, [&flow](TVaConfigForm& form) {
    if (flow.isEmpty()) return;
    QAbstractButton* choice = nullptr;
    for (QAbstractButton* button : form.FlowGroup()->buttons()) {
      if (button->text() == flow) choice = button;
    }
    if (choice == nullptr) {
      ADD_FAILURE() << "no flow control choice " << flow.toStdString();
    } else {
      QTest::mouseClick(choice, Qt::LeftButton);
    }
  });
}

void OperatorTest::CheckBoardThenOpen(const QString& path) {
  OpenThroughDialogWith(form_->Button2, path, [](TVaConfigForm& form) {
    QPushButton* check = form.BoardChecker()->Button();
    QTest::mouseClick(check, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([check] { return check->isEnabled(); }, kBoardCheckMs))
        << "the board check did not end";
  });
}

QString OperatorTest::DevicePath() const {
  return sim_ != nullptr ? sim_->Path() : QString();
}

void OperatorTest::OpenDevice() {
  ASSERT_FALSE(DevicePath().isEmpty());
  OpenThroughDialog(DevicePath());
  ASSERT_TRUE(form_->VaComm1->Active());
  EXPECT_EQ(form_->Button2->text(),
            QStringLiteral("关闭串口 (") + DevicePath() + QStringLiteral(")"));
}

void OperatorTest::LetStartUpProbeTickPass() {
  ASSERT_TRUE(RunUntil([&] { return !form_->Timer2->Enabled(); }, kStartUpTickMs));
}

QStringList OperatorTest::LogLines() const {
  if (form_->Memo4->LineCount() == 0) return {};
  return form_->Memo4->ToPlainText().split(QLatin1Char('\n'));
}

bool OperatorTest::WaitForLogLines(int count, int timeout_ms) const {
  return RunUntil([&] { return form_->Memo4->LineCount() >= count; }, timeout_ms);
}

QByteArray OperatorTest::Recorded() const {
  QFile file(dir_.filePath(QStringLiteral("rx.bin")));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList OperatorTest::TakeErrors() {
  return std::exchange(errors_, {});
}

std::string Hex(const QByteArray& bytes) {
  return bytes.toHex(' ').toStdString();
}

void Click(QAbstractButton* button) {
  QTest::mouseClick(button, Qt::LeftButton);
}

void Choose(QComboBox* box, const QString& item) {
  const int index = box->findText(item);
  ASSERT_GE(index, 0) << "no item " << item.toStdString();
  ASSERT_NO_FATAL_FAILURE(app::test::PickWithMouse(box, index));
  ASSERT_EQ(box->currentText(), item);
}

}  // namespace app::test
