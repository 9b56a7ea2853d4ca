// Each control event reaches the operation wired to it: operator actions go
// in as input events, and the pending frame, the previews and the other
// controls show which builder or command ran.

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "app/labeled_edit.h"
#include "app/qt_timer.h"
#include "app/radio_group.h"
#include "commands/shared_state.h"
#include "form_fixture.h"

namespace app::test {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Step = std::function<void(TForm2&)>;

constexpr int kRxChannel0x13 = 0x13;
constexpr int kV1 = 0, kV2 = 1;
constexpr int k1M = 0;
constexpr int kKC = 0, kFCC = 1;
constexpr int kPatternAllOnes = 4;
constexpr int kModeStandard = 0;

const Step kPickRx0x13 = [](TForm2& f) { Pick(f.ComboBox5, kRxChannel0x13); };
const Step kClickV2 = [](TForm2& f) { ClickItem(f.RadioGroup1, kV2); };
const Step kClickV1 = [](TForm2& f) { ClickItem(f.RadioGroup1, kV1); };

struct BuildCase {
  const char* name;
  std::vector<Step> steps;
  std::uint8_t direction;
  Bytes frame;
  const char* memo1;  // preview, or the instructions' absence
  const char* memo2;
  bool phy_enabled;
};

void PrintTo(const BuildCase& c, std::ostream* os) {
  *os << c.name;
}

class BuildWiringTest : public FormTest, public ::testing::WithParamInterface<BuildCase> {};

TEST_P(BuildWiringTest, BuildsTheExpectedPendingFrame) {
  const BuildCase& c = GetParam();
  for (const Step& step : c.steps) step(*form_);
  EXPECT_EQ(rf::SharedState.TestDirection, c.direction);
  EXPECT_EQ(PendingFrame(), c.frame);
  EXPECT_EQ(form_->Memo1->toPlainText(), QString::fromUtf8(c.memo1));
  EXPECT_EQ(form_->Memo2->toPlainText(), QString::fromUtf8(c.memo2));
  EXPECT_EQ(form_->RadioGroup2->isEnabled(), c.phy_enabled);
}

constexpr std::uint8_t kTx = rf::kDirectionTransmitter, kRx = rf::kDirectionReceiver;

// Frames: 01 = command packet, opcode low byte first, parameter length, then
// LE Receiver Test v1 (0x201D) channel; v2 (0x2033) channel, PHY, modulation
// index; LE Transmitter Test v1 (0x201E) channel, length, payload; v2
// (0x2034) adds the PHY. The start-up transmitter choices are channel 0x01,
// carrier mode 0x10 (length byte 0x10, payload 0x10 | pattern 0x00).
INSTANTIATE_TEST_SUITE_P(
    Controls, BuildWiringTest,
    ::testing::Values(
        BuildCase{"ReceiveChannelPick",
                  {kPickRx0x13},
                  kRx,
                  {0x01, 0x1D, 0x20, 0x01, /*ch*/ 0x13},
                  "",
                  "RX CMD V1:  01 1D 20 01 13",
                  false},
        BuildCase{"V2RebuildsReceiverAndEnablesPhy",
                  {kPickRx0x13, kClickV2},
                  kRx,
                  {0x01, 0x33, 0x20, 0x03, /*ch*/ 0x13, /*2M*/ 0x02, /*mod*/ 0x00},
                  "",
                  "RX CMD V2:  01 33 20 03 13 02 00",
                  true},
        BuildCase{"PhyClickRebuildsReceiver",
                  {kPickRx0x13, kClickV2, [](TForm2& f) { ClickItem(f.RadioGroup2, k1M); }},
                  kRx,
                  {0x01, 0x33, 0x20, 0x03, 0x13, /*1M*/ 0x01, 0x00},
                  "",
                  "RX CMD V2:  01 33 20 03 13 01 00",
                  true},
        BuildCase{
            "TestTypeAfterReceiverMakesTransmitterPending",
            {kPickRx0x13, kClickV2, [](TForm2& f) { ClickItem(f.RadioGroup_Test_Type, kKC); }},
            kTx,
            {0x01, 0x34, 0x20, 0x04, /*ch*/ 0x01, /*len*/ 0x10, /*payload*/ 0x10, /*2M*/ 0x02},
            "TX CMD V2:  01 34 20 04 01 10 10 02",
            "",
            true},
        BuildCase{"TxPowerEditRebuildsTransmitter",
                  {kPickRx0x13, [](TForm2& f) { Type(f.ComboBox_TxPower, "7"); }},
                  kTx,
                  {0x01, 0x1E, 0x20, 0x03, 0x01, 0x10, 0x10},
                  "TX CMD V1:  01 1E 20 03 01 10 10",
                  "",
                  false},
        BuildCase{"TypedTransmitChannel",
                  {[](TForm2& f) { Type(f.ComboBox1, "0x27:"); }},
                  kTx,
                  {0x01, 0x1E, 0x20, 0x03, /*ch*/ 0x27, 0x10, 0x10},
                  "TX CMD V1:  01 1E 20 03 27 10 10",
                  "",
                  false},
        BuildCase{"PatternPick",
                  {[](TForm2& f) { Pick(f.ComboBox3, kPatternAllOnes); }},
                  kTx,
                  {0x01, 0x1E, 0x20, 0x03, 0x01, 0x10, /*0x10 | 0x04*/ 0x14},
                  "TX CMD V1:  01 1E 20 03 01 10 14",
                  "",
                  false},
        BuildCase{"ModePick",
                  {[](TForm2& f) { Pick(f.ComboBox4, kModeStandard); }},
                  kTx,
                  {0x01, 0x1E, 0x20, 0x03, 0x01, /*standard, FCC*/ 0x25, 0x00},
                  "TX CMD V1:  01 1E 20 03 01 25 00",
                  "",
                  false},
        BuildCase{"Action1RunsTheTransmitterBuilder",
                  {[](TForm2& f) { f.Action1->trigger(); }},
                  kTx,
                  {0x01, 0x1E, 0x20, 0x03, 0x01, 0x10, 0x10},
                  "TX CMD V1:  01 1E 20 03 01 10 10",
                  "",
                  false},
        BuildCase{"V1AfterV2DisablesPhyAndRebuildsTransmitter",
                  {[](TForm2& f) { f.Action1->trigger(); }, kClickV2, kClickV1},
                  kTx,
                  {0x01, 0x1E, 0x20, 0x03, 0x01, 0x10, 0x10},
                  "TX CMD V1:  01 1E 20 03 01 10 10",
                  "",
                  false},
        // Clicking the test type that is already selected changes nothing.
        BuildCase{"ReclickingTheSelectedItemIsNoClick",
                  {kPickRx0x13, [](TForm2& f) { ClickItem(f.RadioGroup_Test_Type, kFCC); }},
                  kRx,
                  {0x01, 0x1D, 0x20, 0x01, 0x13},
                  "",
                  "RX CMD V1:  01 1D 20 01 13",
                  false},
        // A disabled group delivers no events: the click neither selects nor rebuilds.
        BuildCase{"DisabledPhyDeliversNoClick",
                  {kPickRx0x13, [](TForm2& f) { ClickItem(f.RadioGroup2, k1M); }},
                  kRx,
                  {0x01, 0x1D, 0x20, 0x01, 0x13},
                  "",
                  "RX CMD V1:  01 1D 20 01 13",
                  false}),
    [](const auto& info) { return std::string(info.param.name); });

using WiringTest = FormTest;

TEST_F(WiringTest, DisabledPhyKeepsItsSelection) {
  ClickItem(form_->RadioGroup2, k1M);
  EXPECT_EQ(form_->RadioGroup2->ItemIndex(), 1);
}

// The builders read the list's text on every keystroke, not only when an
// item is picked. Only the text before a colon is a number, so the colon is
// typed first and the number in front of it.
TEST_F(WiringTest, EveryKeystrokeInAListRebuilds) {
  QLineEdit* edit = form_->ComboBox1->lineEdit();
  Type(edit, ":");
  QTest::keyClick(edit, Qt::Key_Home);
  // Decimal, since no "0x" is typed: 1, 12, 127.
  const std::pair<char, std::uint8_t> keystrokes[] = {{'1', 1}, {'2', 12}, {'7', 127}};
  for (const auto& [key, channel] : keystrokes) {
    QTest::keyClick(edit, key);
    ASSERT_EQ(rf::SharedState.PendingLength, 7) << key;
    EXPECT_EQ(rf::SharedState.PendingCommand[4], channel) << "after typing " << key;
  }
  EXPECT_EQ(form_->ComboBox1->currentText(), "127:");
  EXPECT_EQ(form_->ComboBox1->count(), 42) << "typed text must not become an item";
}

struct ButtonCase {
  const char* name;
  std::function<QPushButton*(const TForm2&)> button;
  const char* edit1;
};

// With the port closed each command names its frame in Edit1 and logs that
// nothing went out.
TEST_F(WiringTest, CommandButtonsWithPortClosed) {
  const ButtonCase cases[] = {
      {"Button4", [](const TForm2& f) { return f.Button4; }, "send Tx cmd->01 1E 20 03 01 10 10 "},
      {"Button1", [](const TForm2& f) { return f.Button1; }, "send Reset cmd->01 03 0C 00 "},
      {"Button3", [](const TForm2& f) { return f.Button3; }, "send Stop cmd->01 1F 20 00 "},
      {"Button6", [](const TForm2& f) { return f.Button6; }, "send Read MAC cmd->01 09 10 00 "},
  };
  QStringList log;
  for (const auto& c : cases) {
    Click(c.button(*form_));
    EXPECT_EQ(form_->Edit1->text(), QString::fromUtf8(c.edit1)) << c.name;
    log << "Serial Not Opened!";
    EXPECT_EQ(form_->Memo4->ToPlainText(), log.join('\n')) << c.name;
  }
  Click(form_->Button5);
  EXPECT_TRUE(form_->Memo4->ToPlainText().isEmpty());
  EXPECT_EQ(form_->Edit1->text(), "send Read MAC cmd->01 09 10 00 ");
}

TEST_F(WiringTest, DetectButtonWithPortClosedStaysIdle) {
  form_->Button7->setText("stale");
  rf::SharedState.DetectionState = rf::kDetectionWaiting;
  Click(form_->Button7);
  EXPECT_EQ(form_->Button7->text(), QString::fromUtf8("检测4730A/D 单载波模式"));
  EXPECT_EQ(rf::SharedState.DetectionState, rf::kDetectionIdle);
}

// Out of range totals are replaced by "0"; the replacement raises the change
// event again, which then leaves it alone.
TEST_F(WiringTest, TotalPacketsFieldIsValidatedOnEveryChange) {
  Type(form_->LabeledEdit1, "70000");
  EXPECT_EQ(form_->LabeledEdit1->text(), "0");
  Type(form_->LabeledEdit1, "65535");
  EXPECT_EQ(form_->LabeledEdit1->text(), "65535");
}

// Timer1's tick evaluates the (empty) burst: the result fields are cleared
// to "-" and the timer stops itself.
TEST_F(WiringTest, Timer1TickEvaluatesTheBurst) {
  form_->Timer1->SetEnabled(true);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !form_->Timer1->Enabled(); }, 2000));
  EXPECT_EQ(form_->LabeledEdit2->text(), "-");
  EXPECT_EQ(form_->LabeledEdit5->text(), "-");
}

// With the port closed, Timer2's first tick ends the probing it was started for.
TEST_F(WiringTest, Timer2TickWithPortClosedStopsProbing) {
  rf::SharedState.DetectionCountdown = 7;
  ASSERT_TRUE(form_->Timer2->Enabled());
  EXPECT_TRUE(QTest::qWaitFor([&] { return !form_->Timer2->Enabled(); }, 3000));
  EXPECT_EQ(rf::SharedState.DetectionCountdown, 20);
}

TEST_F(WiringTest, PreviewMemosRaiseNoErrorsOnTyping) {
  QTest::keyClicks(form_->Memo1, "typed");
  QTest::keyClicks(form_->Memo2, "typed");
  EXPECT_EQ(rf::SharedState.PendingLength, 0) << "nothing reads what is typed into a memo";
}

}  // namespace
}  // namespace app::test
