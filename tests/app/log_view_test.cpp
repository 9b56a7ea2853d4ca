// The log view draws only what changed while it follows new lines; what ends
// up on screen must be what a full repaint draws.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <string>
#include <vector>

#include "app/log_view.h"

namespace apptest {
namespace {

constexpr int kSettleMs = 250;  // longer than the view's slowest refresh

QImage OnScreen(LogView& view) {
  QTest::qWait(kSettleMs);
  return QGuiApplication::primaryScreen()->grabWindow(view.winId()).toImage();
}

void AppendLine(LogView& view, int i) {
  if (i % 3 == 0) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(5 + i % 40), static_cast<std::uint8_t>(i));
    view.AppendHexLine("Recv:", bytes);
  } else {
    view.AppendLine("send Tx cmd->01 1E 20 03 " + std::to_string(i) + " ");
  }
}

class LogViewTest : public ::testing::Test {
 protected:
  void Show(LogView& v) {
    v.resize(320, 160);
    v.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
  }
};

TEST_F(LogViewTest, FollowingInStepsShowsWhatAFullRepaintShows) {
  LogView stepwise;
  Show(stepwise);
  for (int i = 0; i < 60; ++i) {
    AppendLine(stepwise, i);
    if (i % 4 == 0) QTest::qWait(kSettleMs);  // each refresh sees a few new lines
  }
  const QImage incremental = OnScreen(stepwise);

  LogView at_once;
  Show(at_once);
  for (int i = 0; i < 60; ++i) AppendLine(at_once, i);
  at_once.viewport()->update();
  EXPECT_EQ(incremental, OnScreen(at_once));
  EXPECT_EQ(stepwise.verticalScrollBar()->value(), stepwise.verticalScrollBar()->maximum());
}

TEST_F(LogViewTest, ScrolledBackStaysPutWhileLinesArrive) {
  LogView view;
  Show(view);
  for (int i = 0; i < 50; ++i) AppendLine(view, i);
  QTest::qWait(kSettleMs);
  view.verticalScrollBar()->setValue(10);
  for (int i = 50; i < 60; ++i) AppendLine(view, i);
  QTest::qWait(kSettleMs);
  EXPECT_EQ(view.verticalScrollBar()->value(), 10);
  view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
  AppendLine(view, 60);
  QTest::qWait(kSettleMs);
  EXPECT_EQ(view.verticalScrollBar()->value(), 60) << "back at the bottom, it follows again";
}

TEST_F(LogViewTest, KeepsACappedNumberOfLinesAndSaysSo) {
  LogView view(nullptr, 10);
  for (int i = 0; i < 25; ++i) view.AppendLine("line " + std::to_string(i));
  EXPECT_EQ(view.lineCount(), 11);
  EXPECT_TRUE(view.toPlainText().startsWith("[15 older lines dropped]\nline 15\n"));
}

}  // namespace
}  // namespace apptest
