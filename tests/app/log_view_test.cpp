// The log view: what it draws while following new lines must be what a full
// repaint draws; scrolled to the top it shows a full page from the first
// line; its scroll bar comes with the first line that does not fit; a copy
// hands out every kept line as it was at the copy.

#include "app/log_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <string>
#include <vector>

namespace app::test {
namespace {

using namespace std::chrono_literals;

// The view draws new lines at once here: the tests wait for its refresh, not for time.
constexpr RefreshDelays kNoDelay{0ms, 0ms};
constexpr int kRefreshWaitMs = 2000;
constexpr int kRowsInView = 8;

// Runs the view's pending refresh and the painting it asked for.
void Settle(LogView& view) {
  ASSERT_TRUE(QTest::qWaitFor([&] { return !view.RefreshPending(); }, kRefreshWaitMs));
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
}

QImage OnScreen(LogView& view) {
  Settle(view);
  return QGuiApplication::primaryScreen()->grabWindow(view.winId()).toImage();
}

void AppendLine(LogView& view, int i) {
  if (i % 3 == 0) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(5 + i % 40),
                                    static_cast<std::uint8_t>(i));
    view.AppendHexLine("Recv:", bytes);
  } else {
    view.AppendLine("send Tx cmd->01 1E 20 03 " + std::to_string(i) + " ");
  }
}

void AppendShortLines(LogView& view, int from, int to) {
  for (int i = from; i < to; ++i) view.AppendLine("line " + std::to_string(i));
}

class LogViewTest : public ::testing::Test {
 protected:
  void Show(LogView& v, QSize size = {320, 160}) {
    v.SetRefreshDelays(kNoDelay);
    v.resize(size);
    v.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
  }
  // A size whose view holds exactly kRowsInView unwrapped rows.
  static QSize PageSize(const LogView& v) {
    const int frame = 2 * v.frameWidth();
    return {320, kRowsInView * v.fontMetrics().lineSpacing() + frame};
  }
};

TEST_F(LogViewTest, FollowingInStepsShowsWhatAFullRepaintShows) {
  LogView stepwise;
  Show(stepwise);
  for (int i = 0; i < 60; ++i) {
    AppendLine(stepwise, i);
    if (i % 4 == 0) Settle(stepwise);  // each refresh sees a few new lines
  }
  const QImage incremental = OnScreen(stepwise);

  LogView at_once;
  Show(at_once);
  for (int i = 0; i < 60; ++i) AppendLine(at_once, i);
  at_once.viewport()->update();
  EXPECT_EQ(incremental, OnScreen(at_once));
  EXPECT_EQ(stepwise.verticalScrollBar()->value(), stepwise.verticalScrollBar()->maximum());
}

TEST_F(LogViewTest, ScrolledToTheTopShowsAFullPageFromTheFirstLine) {
  LogView view;
  Show(view, PageSize(view));
  AppendShortLines(view, 0, 60);
  Settle(view);
  ASSERT_TRUE(view.verticalScrollBar()->isVisible());
  view.setFocus();
  for (int page = 0; page < 60 / kRowsInView + 1; ++page) QTest::keyClick(&view, Qt::Key_PageUp);
  ASSERT_EQ(view.verticalScrollBar()->value(), 0);

  // The same first page, in a view that holds no more lines than fit.
  LogView first_page;
  first_page.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Show(first_page, PageSize(first_page));
  AppendShortLines(first_page, 0, kRowsInView);
  Settle(first_page);
  ASSERT_EQ(first_page.verticalScrollBar()->maximum(), 0) << "premise: the page fits";
  Settle(view);
  EXPECT_EQ(view.viewport()->grab().toImage(), first_page.viewport()->grab().toImage());

  // One page down shows the next page, and the last page ends with the last line.
  QTest::keyClick(&view, Qt::Key_PageDown);
  EXPECT_EQ(view.verticalScrollBar()->value(), kRowsInView);
  EXPECT_EQ(view.verticalScrollBar()->maximum(), 60 - kRowsInView);
}

TEST_F(LogViewTest, ScrollBarComesWithTheFirstLineThatDoesNotFit) {
  LogView view;
  Show(view, PageSize(view));
  AppendShortLines(view, 0, kRowsInView);
  Settle(view);
  EXPECT_FALSE(view.verticalScrollBar()->isVisible()) << "every line fits";
  AppendShortLines(view, kRowsInView, kRowsInView + 1);
  Settle(view);
  EXPECT_TRUE(view.verticalScrollBar()->isVisible());
  EXPECT_EQ(view.verticalScrollBar()->maximum(), 1);
}

TEST_F(LogViewTest, ScrolledBackStaysPutWhileLinesArrive) {
  LogView view;
  Show(view);
  for (int i = 0; i < 50; ++i) AppendLine(view, i);
  Settle(view);
  view.verticalScrollBar()->setValue(10);
  for (int i = 50; i < 60; ++i) AppendLine(view, i);
  Settle(view);
  EXPECT_EQ(view.verticalScrollBar()->value(), 10);
  view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
  AppendLine(view, 60);
  Settle(view);
  EXPECT_EQ(view.verticalScrollBar()->value(), view.verticalScrollBar()->maximum())
      << "back at the bottom, it follows again";
}

// Past the cap the oldest lines go; the line at the top stays at the top.
TEST_F(LogViewTest, ScrolledBackKeepsItsLineWhileOldLinesGo) {
  constexpr int kCap = 30;
  LogView view(nullptr, kCap);
  Show(view, PageSize(view));
  AppendShortLines(view, 0, 40);  // lines 10..39 kept, after the "dropped" line
  Settle(view);
  view.verticalScrollBar()->setValue(5);  // "line 14" at the top
  AppendShortLines(view, 40, 43);
  Settle(view);
  EXPECT_EQ(view.verticalScrollBar()->value(), 2);
  EXPECT_EQ(view.ToPlainText().split(QLatin1Char('\n')).at(2), "line 14");
}

TEST_F(LogViewTest, KeepsACappedNumberOfLinesAndSaysSo) {
  LogView view(nullptr, 10);
  for (int i = 0; i < 25; ++i) view.AppendLine("line " + std::to_string(i));
  EXPECT_EQ(view.LineCount(), 11);
  EXPECT_TRUE(view.ToPlainText().startsWith("[15 older lines dropped]\nline 15\n"));
}

// --- Copying ------------------------------------------------------------------------

class LogCopyTest : public LogViewTest {
 protected:
  void SetUp() override {
    QApplication::clipboard()->clear();
    Show(view_);
    view_.AppendLine("send Rx cmd->01 1D 20 01 13 ");
    const std::vector<std::uint8_t> reply{0x04, 0x0E, 0x04, 0x01, 0x1D, 0x20, 0x00};
    view_.AppendHexLine("Recv:", reply);
    view_.AppendLine("检测到，设备已经插入，进入单载波测试模式");
    expected_ = view_.ToPlainText();
  }

  QString Copied() {
    const QMimeData* copied = QApplication::clipboard()->mimeData();
    return copied != nullptr ? copied->text() : QString();
  }

  LogView view_;
  QString expected_;
};

TEST_F(LogCopyTest, CtrlCCopiesTheLogAsItWasThen) {
  QSignalSpy rendered(&view_, &LogView::CopyRendered);
  view_.setFocus();
  QTest::keyClick(&view_, Qt::Key_C, Qt::ControlModifier);
  view_.AppendLine("after the copy");
  EXPECT_EQ(Copied(), expected_);
  EXPECT_TRUE(rendered.count() == 1 || rendered.wait(kRefreshWaitMs));
  EXPECT_EQ(Copied(), expected_);
}

TEST_F(LogCopyTest, ContextMenuCopiesTheWholeLog) {
  QSignalSpy rendered(&view_, &LogView::CopyRendered);
  bool clicked = false;
  QTimer::singleShot(0, &view_, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr || menu->actions().isEmpty()) return;
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier,
                      menu->actionGeometry(menu->actions().first()).center());
    clicked = true;
  });
  // Ends the menu if the click did not, so that a failure cannot hang the run.
  QTimer::singleShot(kRefreshWaitMs, &view_, [] {
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
  });
  const QPoint at = view_.viewport()->rect().center();
  QContextMenuEvent right_click(QContextMenuEvent::Mouse, at, view_.viewport()->mapToGlobal(at));
  QCoreApplication::sendEvent(view_.viewport(), &right_click);
  ASSERT_TRUE(clicked) << "no menu came up";
  ASSERT_TRUE(rendered.count() == 1 || rendered.wait(kRefreshWaitMs));
  EXPECT_EQ(Copied(), expected_);
}

}  // namespace
}  // namespace app::test
