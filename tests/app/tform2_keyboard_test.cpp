// Keyboard and screen-reader access: Tab walks on from every memo, the lists
// without a caption say what they choose, the window keeps a minimum size at
// which every control is whole and reachable, and the command shortcuts work
// wherever the focus is.

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include "app/labeled_edit.h"
#include "form_fixture.h"

namespace app::test {
namespace {

// Drives the form with key events and resizes, then reads back focus, text, tooltips, accessible
// interfaces and geometry. The keyboard fixture first makes the window active, since focus and
// shortcuts depend on it; the size fixture only resizes and lets the layout settle. Log tests fill
// Memo4 through AppendLine and compare it with what the clear shortcut, the saved file and the
// accessibility interface give. The geometry test gets its widgets from a free helper that maps
// their rectangles into window coordinates, so controls with different parents can be compared.
class KeyboardTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    QApplication::setActiveWindow(form_.get());
    // A fatal failure in SetUp keeps the test body from running, so an inactive window shows up
    // here and not as a puzzling focus timeout later.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
  }
};

TEST_F(KeyboardTest, TabLeavesEveryMemoAndTypesNothing) {
  for (QPlainTextEdit* memo : {form_->Memo1, form_->Memo2, form_->Memo3}) {
    // Compared with the text found, not with an empty string, so a memo may start out filled; a
    // Tab taken as input would add a character to it.
    const QString before = memo->toPlainText();
    memo->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return memo->hasFocus(); }))
        << memo->accessibleName().toStdString();
    // The key goes to whatever widget has the focus, as from a real keyboard, which is why the
    // focus is awaited first.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_FALSE(memo->hasFocus()) << memo->accessibleName().toStdString();
    EXPECT_EQ(memo->toPlainText(), before) << memo->accessibleName().toStdString();
  }
  // The log reads no keys but its own; Tab leaves it too.
  form_->Memo4->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return form_->Memo4->hasFocus(); }));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_FALSE(form_->Memo4->hasFocus());
}

TEST_F(KeyboardTest, ListsWithoutACaptionSayWhatTheyChoose) {
  const std::pair<QComboBox*, QString> lists[] = {
      {form_->ComboBox1, QStringLiteral("RF channel")},
      {form_->ComboBox3, QStringLiteral("payload pattern")},
      {form_->ComboBox4, QStringLiteral("mode")},
      {form_->ComboBox_TxPower, QStringLiteral("TX power")},
      {form_->ComboBox5, QStringLiteral("receive channel")},
  };
  for (const auto& [box, name] : lists) {
    EXPECT_EQ(box->toolTip(), name);
    EXPECT_EQ(box->accessibleName(), name);
  }
}

TEST_F(KeyboardTest, ButtonTooltipsNameTheirShortcut) {
  const std::pair<QPushButton*, const char*> buttons[] = {
      {form_->Button2, "Ctrl+O"}, {form_->Button4, "F5"},     {form_->Button3, "Shift+F5"},
      {form_->Button1, "Ctrl+R"}, {form_->Button6, "Ctrl+M"}, {form_->Button5, "Ctrl+L"},
  };
  for (const auto& [button, keys] : buttons) {
    // Only the end of the tooltip is fixed: for Button4 it must be "(F5)", while the description
    // in front may be reworded freely.
    EXPECT_TRUE(button->toolTip().endsWith(QStringLiteral("(%1)").arg(QLatin1String(keys))))
        << button->toolTip().toStdString();
  }
}

TEST_F(KeyboardTest, ClearLogShortcutWorksFromAMemo) {
  form_->AppendLine(rf::MemoId::Memo4, "Recv: 04 0E 04 01 03 0C 00");
  // Without this premise the final check for zero lines would also pass if the line had never been
  // added.
  ASSERT_GT(form_->Memo4->LineCount(), 0);
  form_->Memo1->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return form_->Memo1->hasFocus(); }));
  // Sent to the focused memo and not to the button, so the test fails if the text edit keeps
  // Ctrl+L for itself.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_L, Qt::ControlModifier);
  EXPECT_EQ(form_->Memo4->LineCount(), 0);
}

TEST_F(KeyboardTest, SavedLogHoldsTheLogsText) {
  form_->AppendLine(rf::MemoId::Memo4, "send Tx cmd->");
  form_->AppendLine(rf::MemoId::Memo4, "Recv: 04 0E 04 01 1E 20 00");
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("log.txt"));
  QSignalSpy saved_signal(form_.get(), &TForm2::FileSaved);
  form_->SaveLogTo(path);
  // wait() counts only signals emitted after it is called, so SaveLogTo has to report through the
  // event loop and not before it returns.
  ASSERT_TRUE(saved_signal.wait(5000));
  // The signal's second argument is the error text: empty for this save, filled for the failing
  // one below.
  EXPECT_TRUE(saved_signal.at(0).at(1).toString().isEmpty());
  QFile saved(path);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  // Each line follows the time it was added (decoded_pane_test checks those).
  QString text = QString::fromUtf8(saved.readAll());
  // Strips date, time with milliseconds, numeric UTC offset and two spaces; (?m) lets ^ match at
  // each line start. An offset written as Z would not match and would fail the comparison.
  text.remove(QRegularExpression(
      QStringLiteral("(?m)^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}[+-]\\d\\d:\\d\\d  ")));
  EXPECT_EQ(text, form_->Memo4->ToPlainText() + QLatin1Char('\n'));

  // The folder "missing" does not exist, so the file cannot be opened. The failure must arrive
  // both in the signal and as exactly one reported error.
  form_->SaveLogTo(dir.filePath(QStringLiteral("missing/log.txt")));
  ASSERT_TRUE(saved_signal.wait(5000));
  EXPECT_FALSE(saved_signal.at(1).at(1).toString().isEmpty());
  EXPECT_EQ(TakeErrors().size(), 1);
}

TEST_F(KeyboardTest, AScreenReaderReadsTheLogAndThePreviews) {
  form_->AppendLine(rf::MemoId::Memo4, "send Tx cmd->");
  form_->AppendLine(rf::MemoId::Memo4, "Recv: 04 0E 04 01 1E 20 00");
  QAccessibleInterface* log = QAccessible::queryAccessibleInterface(form_->Memo4);
  ASSERT_NE(log, nullptr);
  EXPECT_EQ(log->text(QAccessible::Name), QStringLiteral("Communication log"));
  EXPECT_TRUE(log->state().readOnly);
  QAccessibleTextInterface* text = log->textInterface();
  ASSERT_NE(text, nullptr);
  const QString expected = form_->Memo4->ToPlainText();
  ASSERT_TRUE(expected.contains(QStringLiteral("Recv: 04 0E 04 01 1E 20 00")));
  EXPECT_EQ(text->characterCount(), expected.size());
  EXPECT_EQ(text->text(0, text->characterCount()), expected);
  // A new line reaches the reader without any other event.
  form_->AppendLine(rf::MemoId::Memo4, "Serial Not Opened!");
  EXPECT_TRUE(text->text(0, text->characterCount()).endsWith(QStringLiteral("Serial Not Opened!")));
  // The text cursor has to sit at the start of the newest line, so reading from it to the end
  // gives that line alone.
  EXPECT_EQ(text->text(text->cursorPosition(), text->characterCount()),
            QStringLiteral("Serial Not Opened!"));

  for (QWidget* memo : {static_cast<QWidget*>(form_->Memo1), static_cast<QWidget*>(form_->Memo2)}) {
    QAccessibleInterface* preview = QAccessible::queryAccessibleInterface(memo);
    ASSERT_NE(preview, nullptr);
    EXPECT_FALSE(preview->text(QAccessible::Name).isEmpty());
    ASSERT_NE(preview->textInterface(), nullptr);
  }
}

class MinimumSizeTest : public FormTest {
 protected:
  // Settles the layout at the size the window accepted for `wanted`.
  QSize ResizeTo(QSize wanted) {
    form_->resize(wanted);
    QTest::qWait(0);
    QCoreApplication::processEvents();
    // Returns the size actually reached, which differs from the request when the minimum stops it.
    return form_->size();
  }
};

// The widgets an operator sees and uses, with their rectangles in window
// coordinates.
std::vector<std::pair<const QWidget*, QRect>> Controls(const QWidget* window) {
  std::vector<std::pair<const QWidget*, QRect>> controls;
  // The search goes through all depths, so controls nested in panels and groups are found. Labels
  // and group boxes match none of the casts and are left out.
  for (const QWidget* w : window->findChildren<QWidget*>()) {
    const bool control = qobject_cast<const QAbstractButton*>(w) ||
                         qobject_cast<const QComboBox*>(w) || qobject_cast<const QLineEdit*>(w) ||
                         qobject_cast<const QAbstractScrollArea*>(w);
    if (!control || !w->isVisible()) continue;
    if (qobject_cast<const QComboBox*>(w->parentWidget()) != nullptr) continue;  // its own edit
    // geometry() would be relative to each widget's own parent; mapTo gives all rectangles one
    // origin.
    controls.emplace_back(w, QRect(w->mapTo(window, QPoint(0, 0)), w->size()));
  }
  return controls;
}

TEST_F(MinimumSizeTest, ResizingBelowTheMinimumIsRefused) {
  const QSize minimum = form_->minimumSize();
  // A minimum height above 450 is the premise for the 700x450 request below; the upper limits keep
  // the minimum within 964x617.
  EXPECT_GT(minimum.height(), 450);
  EXPECT_LE(minimum.width(), 964);
  EXPECT_LE(minimum.height(), 617);
  // Each dimension is limited on its own. With a minimum width of 600 the result would be 700
  // wide, with 800 it would be 800; the height is the minimum either way.
  EXPECT_EQ(ResizeTo(QSize(700, 450)), QSize(std::max(700, minimum.width()), minimum.height()));
  EXPECT_EQ(ResizeTo(QSize(200, 100)), minimum);
}

// A resize that comes from outside (a bare X server without a window manager
// to honour the minimum, xdotool windowsize) is undone by the window itself.
TEST_F(MinimumSizeTest, ASmallerSizeFromOutsideIsUndone) {
  const QSize minimum = form_->minimumSize();
  // Resizing the QWindow goes past QWidget::resize, which would limit the size itself. The
  // correction follows through events, hence the wait.
  form_->windowHandle()->resize(QSize(700, 450));
  EXPECT_TRUE(QTest::qWaitFor([&] {
    return form_->size() == QSize(std::max(700, minimum.width()), minimum.height());
  })) << form_->width()
      << "x" << form_->height();
}

TEST_F(MinimumSizeTest, AtTheMinimumNoControlsOverlapAndAllAreInside) {
  const QSize size = ResizeTo(QSize(1, 1));
  const QRect window(QPoint(0, 0), size);
  const auto controls = Controls(form_.get());
  // Guards against an empty or nearly empty list, with which the loops below would pass without
  // checking much.
  ASSERT_GT(controls.size(), 20u);
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const auto& [widget, rect] = controls[i];
    EXPECT_TRUE(window.contains(rect))
        << widget->metaObject()->className() << " " << widget->accessibleName().toStdString() << " "
        << widget->objectName().toStdString();
    EXPECT_GT(rect.width(), 0);
    EXPECT_GT(rect.height(), 0);
    // Starting at i + 1 compares each pair once and never a control with itself.
    for (std::size_t j = i + 1; j < controls.size(); ++j) {
      const auto& [other, other_rect] = controls[j];
      // A radio button lives inside its group, a field beside its label.
      if (widget->isAncestorOf(other) || other->isAncestorOf(widget)) continue;
      // Neighbours may touch: a rectangle whose last column is 99 does not intersect one that
      // starts at column 100.
      EXPECT_FALSE(rect.intersects(other_rect))
          << widget->metaObject()->className() << " overlaps " << other->metaObject()->className();
    }
  }
  // Controls() drops hidden widgets, so these three are checked by name and cannot escape by being
  // invisible.
  for (const QPushButton* button : {form_->Button4, form_->Button7, form_->Button2}) {
    EXPECT_TRUE(window.contains(QRect(button->mapTo(form_.get(), QPoint(0, 0)), button->size())));
  }
}

}  // namespace
}  // namespace app::test
