// Help as the operator reaches it: the Help button's menu, the first steps and
// the About box read and closed with the keyboard; Ctrl+Q closing the window
// wherever the focus is.
#include <QApplication>
#include <QComboBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "app/session_capture.h"
#include "app/window_shortcuts.h"
#include "form_fixture.h"

namespace app::test {
namespace {

constexpr int kPollMs = 10;

// Picks the menu's item `index` with the mouse and returns the text of the
// message box it opens, closed with Enter.
QString BoxOfMenuItem(QToolButton* button, int index) {
  QMenu* menu = button->menu();
  QString text;
  QTimer menu_poll;
  QObject::connect(&menu_poll, &QTimer::timeout, [&] {
    if (!menu->isVisible()) return;
    menu_poll.stop();
    QAction* action = menu->actions().value(index);
    if (action != nullptr) {
      QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    }
  });
  QTimer box_poll;
  QObject::connect(&box_poll, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) return;
    box_poll.stop();
    text = box->windowTitle() + QLatin1Char('\n') + box->text();
    QTest::keyClick(box, Qt::Key_Return);
  });
  menu_poll.start(kPollMs);
  box_poll.start(kPollMs);
  QTest::mouseClick(button, Qt::LeftButton);  // returns when the menu has closed
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the box stayed open";
  return text;
}

using HelpTest = FormTest;

TEST_F(HelpTest, AboutNamesVersionLicenceQtAndTheAddress) {
  const QString about = BoxOfMenuItem(form_->HelpButton, 1);
  for (const QString& part :
       {QStringLiteral("ble-rf-test " RFTEST_VERSION), QStringLiteral(RFTEST_LICENSE),
        QStringLiteral("Qt ") + QString::fromLatin1(qVersion()),
        QStringLiteral("https://github.com/blerftest/ble-rf-test")}) {
    EXPECT_TRUE(about.contains(part)) << part.toStdString() << " not in " << about.toStdString();
  }
}

TEST_F(HelpTest, FirstStepsSayHowToStartAndWhereTheFilesAre) {
  const QString steps = BoxOfMenuItem(form_->HelpButton, 0);
  for (const QString& part :
       {QStringLiteral("打开串口"), QStringLiteral("/dev/serial/by-id"),
        QStringLiteral("scripts/run.sh --demo"), app::CaptureDirectory().toHtmlEscaped()}) {
    EXPECT_TRUE(steps.contains(part)) << part.toStdString() << " not in " << steps.toStdString();
  }
}

struct QuitCase {
  const char* focus;
  QWidget* (*widget)(TForm2&);
};

TEST_F(HelpTest, TheQuitKeysCloseTheWindowWhereverTheFocusIs) {
  ASSERT_TRUE(app::shortcuts::QuitKeys().contains(QKeySequence(Qt::CTRL | Qt::Key_Q)));
  const QuitCase cases[] = {
      {"log", [](TForm2& f) -> QWidget* { return f.Memo4; }},
      {"receive channel list", [](TForm2& f) -> QWidget* { return f.ComboBox5->lineEdit(); }},
      {"transmitter preview", [](TForm2& f) -> QWidget* { return f.Memo1; }},
      {"last frame field", [](TForm2& f) -> QWidget* { return f.Edit1; }},
  };
  for (const QuitCase& c : cases) {
    form_ = std::make_unique<TForm2>();
    form_->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
    QWidget* target = c.widget(*form_);
    target->setFocus();
    QTest::keyClick(target, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(form_->isVisible()) << "focus in the " << c.focus;
  }
}

}  // namespace
}  // namespace app::test
