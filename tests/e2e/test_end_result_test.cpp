// What the four result fields show after the operator stops a test: a
// figure only when LE Test End ended a receiver test that ran. A board
// answers LE Test End with a count after anything, 0 after a transmitter
// test or a start it rejected; that count is no packet error rate.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/labeled_edit.h"
#include "app/log_view.h"
#include "app/qt_timer.h"
#include "event_loop_wait.h"
#include "operator_fixture.h"

namespace app::test {
namespace {

constexpr int kReplyMs = 2000;
constexpr char kTotalPackets[] = "10";
constexpr char kChannel[] = "0x13 :Fixed 2440Mhz";
constexpr char kStandardMode[] = "0x00: BLE standard mode";

struct StopCase {
  const char* name;
  QStringList device;  // the simulated controller's options
  bool transmitter;    // the transmitter test instead of the receiver test
  const char* start_status;
  const char* stop_status;
  QStringList figures;  // received, lost, PER, success
};

const QStringList kNoFigures{"-", "-", "-", "-"};

class TestEndResult : public OperatorTest, public ::testing::WithParamInterface<StopCase> {
 protected:
  QStringList Figures() const {
    return {form_->LabeledEdit2->text(), form_->LabeledEdit4->text(), form_->LabeledEdit3->text(),
            form_->LabeledEdit5->text()};
  }
  bool WaitForStatus(const QString& status) const {
    return RunUntil([&] { return form_->StatusLine->text() == status; }, kReplyMs);
  }
};

TEST_P(TestEndResult, FieldsShowAFigureOnlyForAReceiverTestThatRan) {
  const StopCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(StartDevice(c.device));
  ASSERT_NO_FATAL_FAILURE(LetStartUpProbeTickPass());
  ASSERT_NO_FATAL_FAILURE(OpenDevice());
  form_->LabeledEdit1->selectAll();
  QTest::keyClicks(form_->LabeledEdit1, kTotalPackets);

  if (c.transmitter) {
    ASSERT_NO_FATAL_FAILURE(Choose(form_->ComboBox4, QString::fromUtf8(kStandardMode)));
  }
  ASSERT_NO_FATAL_FAILURE(
      Choose(c.transmitter ? form_->ComboBox1 : form_->ComboBox5, QString::fromUtf8(kChannel)));
  Click(form_->Button4);
  ASSERT_TRUE(WaitForStatus(QString::fromUtf8(c.start_status)))
      << form_->StatusLine->text().toStdString();
  // The start's reply is evaluated too, once its burst window closes.
  ASSERT_TRUE(RunUntil([&] { return !form_->Timer1->Enabled(); }, kReplyMs));

  Click(form_->Button3);
  EXPECT_TRUE(WaitForStatus(QString::fromUtf8(c.stop_status)))
      << form_->StatusLine->text().toStdString();
  const int lines = form_->Memo4->LineCount();
  ASSERT_TRUE(RunUntil([&] { return form_->Memo4->LineCount() > lines; }, kReplyMs));
  ASSERT_TRUE(RunUntil([&] { return !form_->Timer1->Enabled(); }, kReplyMs));
  EXPECT_EQ(Figures(), c.figures);
}

INSTANTIATE_TEST_SUITE_P(
    Stops, TestEndResult,
    ::testing::Values(
        StopCase{"receiver_test_that_ran",
                 {"--packets", "7"},
                 false,
                 "LE Receiver Test running",
                 "receiver test ended: 7 packets received",
                 {"7", "3", "30.00%", "70.00%"}},
        StopCase{"receiver_test_that_missed_everything",
                 {"--packets", "0"},
                 false,
                 "LE Receiver Test running",
                 "receiver test ended: 0 packets received",
                 {"0", "10", "100.00%", "0.00%"}},
        StopCase{"rejected_receiver_start",
                 {"--packets", "7", "--reject", "0x201D:0x12"},
                 false,
                 "✖ LE Receiver Test rejected: 0x12 Invalid HCI Command Parameters",
                 "⚠ no receiver test was running: nothing was measured",
                 kNoFigures},
        StopCase{"transmitter_test",
                 {"--transmitter"},
                 true,
                 "LE Transmitter Test running",
                 "⚠ transmitter test ended (the packet count applies to receiver tests)",
                 kNoFigures},
        StopCase{"rejected_transmitter_start",
                 {"--reject", "0x201E:0x12"},
                 true,
                 "✖ LE Transmitter Test rejected: 0x12 Invalid HCI Command Parameters",
                 "⚠ no receiver test was running: nothing was measured",
                 kNoFigures}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace app::test
