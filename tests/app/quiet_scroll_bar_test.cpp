// The log's scroll bar skips the redraws that would paint the same picture,
// and only those: what is on screen always matches a fresh rendering of the
// bar's state.
#include "app/quiet_scroll_bar.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTest>
#include <functional>
#include <ostream>

namespace app::test {
namespace {

constexpr QSize kBarSize{16, 240};
constexpr int kLongRange = 10'000;

class PaintCounter : public QObject {
 public:
  int paints = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return QObject::eventFilter(watched, event);
  }
};

class QuietScrollBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bar_.resize(kBarSize);
    bar_.setRange(0, kLongRange);
    bar_.setPageStep(10);
    bar_.setValue(kLongRange);
    bar_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar_));
    Settle();
    bar_.installEventFilter(&counter_);
  }

  void Settle() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }

  QImage OnScreen() {
    Settle();
    return QGuiApplication::primaryScreen()
        ->grabWindow(bar_.winId())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
  }

  QImage Fresh() { return bar_.grab().toImage().convertToFormat(QImage::Format_RGB32); }

  QuietScrollBar bar_{Qt::Vertical};
  PaintCounter counter_;
};

TEST_F(QuietScrollBarTest, ALongerRangeFollowedToTheEndIsNotRedrawn) {
  for (int more = 1; more <= 5; ++more) {
    bar_.setRange(0, kLongRange + more * 100);
    bar_.setValue(bar_.maximum());
  }
  const QImage shown = OnScreen();
  EXPECT_EQ(counter_.paints, 0);
  EXPECT_EQ(shown, Fresh()) << "the screen must still show the bar's state";
}

struct LookChange {
  const char* name;
  std::function<void(QScrollBar&)> apply;
};

void PrintTo(const LookChange& change, std::ostream* out) {
  *out << change.name;
}

class QuietScrollBarChangeTest : public QuietScrollBarTest,
                                 public ::testing::WithParamInterface<LookChange> {};

TEST_P(QuietScrollBarChangeTest, AChangeThatShowsIsRedrawn) {
  GetParam().apply(bar_);
  const QImage shown = OnScreen();
  EXPECT_GE(counter_.paints, 1);
  EXPECT_EQ(shown, Fresh());
}

INSTANTIATE_TEST_SUITE_P(
    Changes, QuietScrollBarChangeTest,
    ::testing::Values(
        LookChange{"value_to_the_middle", [](QScrollBar& b) { b.setValue(kLongRange / 2); }},
        LookChange{"value_to_the_start", [](QScrollBar& b) { b.setValue(0); }},
        LookChange{"range_short_enough_to_lengthen_the_slider",
                   [](QScrollBar& b) {
                     b.setRange(0, 20);
                     b.setValue(20);
                   }},
        LookChange{"larger_page_step", [](QScrollBar& b) { b.setPageStep(kLongRange); }},
        LookChange{"leaving_the_end_by_one", [](QScrollBar& b) { b.setValue(kLongRange - 1); }}),
    [](const ::testing::TestParamInfo<LookChange>& info) { return info.param.name; });

}  // namespace
}  // namespace app::test
