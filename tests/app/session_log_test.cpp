// "Log to file..." as the operator uses it: picked from the session menu, the
// file typed into the file dialog, every log line then in the file with its
// time; the choice kept for the next run, and picked again to stop.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include "app/session_capture.h"
#include "app/session_log.h"
#include "form_fixture.h"

namespace app::test {
namespace {

constexpr int kPollMs = 10;

// Opens the button's menu and clicks `action` in it, as an operator does.
void PickFromMenu(QToolButton* button, QAction* action) {
  QMenu* menu = button->menu();
  QTimer menu_poll;
  QObject::connect(&menu_poll, &QTimer::timeout, [&] {
    if (!menu->isVisible()) return;  // the menu's own loop has not shown it yet
    menu_poll.stop();
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
  });
  menu_poll.start(kPollMs);
  QTest::mouseClick(button, Qt::LeftButton);  // returns when the menu has closed
}

// Runs `action`, and `then` on the file dialog it opens.
void AnswerFileDialog(QAction* action, const std::function<void(QFileDialog&)>& then) {
  QTimer dialog_poll;
  QObject::connect(&dialog_poll, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr || !dialog->isVisible()) return;
    dialog_poll.stop();
    then(*dialog);
  });
  dialog_poll.start(kPollMs);
  action->trigger();  // returns when the dialog has closed
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Types `name` into the dialog's file name field and presses Enter.
void TypeFileName(QFileDialog& dialog, const QString& name, QString* suggested) {
  auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  ASSERT_NE(field, nullptr);
  *suggested = QDir(dialog.directory()).filePath(field->text());
  field->selectAll();
  QTest::keyClicks(field, name);
  QTest::keyClick(field, Qt::Key_Return);

}

// The text after each line's time; fails on a line without one.
QStringList LinesAfterTheirTimes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {QStringLiteral("(no file)")};
  static const QRegularExpression stamped(
      QStringLiteral("^\\d{4}-\\d\\d-\\d\\d[ T]\\d\\d:\\d\\d:\\d\\d\\.\\d{3}\\S*  (.*)$"));
  QStringList lines;
  for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
    if (line.isEmpty()) continue;
    const auto match = stamped.match(line);
    lines << (match.hasMatch() ? match.captured(1) : QStringLiteral("(no time) ") + line);
  }
  return lines;
}

class SessionLogTest : public FormTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    QCoreApplication::setOrganizationName(QStringLiteral("ble-rf-test-session-log"));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.filePath("config"));
    qputenv("XDG_CACHE_HOME", dir_.filePath(QStringLiteral("cache")).toLocal8Bit());
    FormTest::SetUp();
    app::RememberSessionLog(*form_);
  }
  void TearDown() override {
    FormTest::TearDown();
    qunsetenv("XDG_CACHE_HOME");
    QCoreApplication::setOrganizationName(QString());
  }

  QTemporaryDir dir_;
};

const QString kNotOpened = QStringLiteral("Serial Not Opened!");

TEST_F(SessionLogTest, PickedInTheMenuLogsEachLineAndIsKeptForTheNextRunUntilStopped) {
  // The dialog opens beside the captures; the operator names the file there.
  const QString path = QDir(app::CaptureDirectory()).filePath(QStringLiteral("today.log"));
  Click(form_->Button1);  // before the log: not in the file
  QString suggested;
  // The menu's item runs this action (the menu itself is clicked below).
  AnswerFileDialog(form_->LogToFileAction,
                   [&](QFileDialog& dialog) { TypeFileName(dialog, "today.log", &suggested); });
  EXPECT_TRUE(form_->LogToFileAction->isChecked());
  EXPECT_EQ(form_->SessionLogPath(), path);
  EXPECT_TRUE(QRegularExpression(QStringLiteral("/session-\\d{8}-\\d{6}\\.log$")).match(suggested).hasMatch())
      << suggested.toStdString();
  EXPECT_EQ(QFileInfo(suggested).absolutePath(), app::CaptureDirectory());

  Click(form_->Button6);
  Click(form_->Button3);
  EXPECT_EQ(LinesAfterTheirTimes(path), QStringList({kNotOpened, kNotOpened}));

  // The next run goes on in the same file.
  form_.reset();
  form_ = std::make_unique<TForm2>();
  app::RememberSessionLog(*form_);
  EXPECT_EQ(form_->SessionLogPath(), path);
  EXPECT_TRUE(form_->LogToFileAction->isChecked());
  form_->show();
  Click(form_->Button1);
  EXPECT_EQ(LinesAfterTheirTimes(path).size(), 3);

  // Picked again: stopped, and the next run logs nothing.
  PickFromMenu(form_->SessionButton, form_->LogToFileAction);
  EXPECT_FALSE(form_->LogToFileAction->isChecked());
  Click(form_->Button1);
  form_.reset();
  form_ = std::make_unique<TForm2>();
  app::RememberSessionLog(*form_);
  form_->show();
  EXPECT_EQ(form_->SessionLogPath(), QString());
  Click(form_->Button1);
  EXPECT_EQ(LinesAfterTheirTimes(path).size(), 3);
}

TEST_F(SessionLogTest, AFileThatCannotBeWrittenIsSaidInTheStatusLine) {
  // A folder where the file should be.
  const QString path = dir_.filePath(QStringLiteral("taken"));
  ASSERT_TRUE(QDir().mkpath(path));
  EXPECT_FALSE(form_->StartSessionLog(path));
  EXPECT_FALSE(form_->LogToFileAction->isChecked());
  EXPECT_TRUE(form_->StatusLine->text().contains(path)) << form_->StatusLine->text().toStdString();
  Click(form_->Button1);
}

}  // namespace
}  // namespace app::test
