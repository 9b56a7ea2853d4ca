#include "commands/dispatch.h"

#include <gtest/gtest.h>

#include "commands/rx_command.h"
#include "commands/tx_command.h"
#include "support/fakes.h"

namespace rf {
namespace {

using test::Bytes;
using test::FakeBench;

class DispatchTest : public ::testing::Test {
 protected:
  FakeBench b;
  const std::vector<std::string>& Log() const { return b.form.Lines(MemoId::Memo4); }
};

struct FixedCase {
  const char* name;
  void (*handler)(Bench&);
  Bytes frame;
  const char* line;
};

class FixedCommandTest : public DispatchTest, public ::testing::WithParamInterface<FixedCase> {};

TEST_P(FixedCommandTest, OpenPortWritesLogsAndEchoesTheFrame) {
  b.OpenPort();
  ComboBox5Change(b.bench);
  const auto before = b.state;
  GetParam().handler(b.bench);
  EXPECT_EQ(b.port.AllWritten(), GetParam().frame);
  EXPECT_EQ(Log(), std::vector<std::string>{GetParam().line});
  EXPECT_EQ(b.form.Text(TextField::Edit1), GetParam().line);
  EXPECT_EQ(b.state.PendingCommand, before.PendingCommand);
  EXPECT_EQ(b.state.PendingLength, before.PendingLength);
  EXPECT_EQ(b.state.TestDirection, before.TestDirection);
  EXPECT_EQ(b.state.TxCommandBuilt, before.TxCommandBuilt);
}

TEST_P(FixedCommandTest, ClosedPortLogsOneLineAndStillEchoes) {
  GetParam().handler(b.bench);
  EXPECT_TRUE(b.port.writes.empty());
  EXPECT_EQ(Log(), std::vector<std::string>{"Serial Not Opened!"});
  EXPECT_EQ(b.form.Text(TextField::Edit1), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, FixedCommandTest,
    ::testing::Values(
        //                           H4    opcode      len
        FixedCase{"reset", &Button1Click, {0x01, 0x03, 0x0C, 0x00}, "send Reset cmd->01 03 0C 00 "},
        FixedCase{"stop", &Button3Click, {0x01, 0x1F, 0x20, 0x00}, "send Stop cmd->01 1F 20 00 "},
        FixedCase{"read_mac",
                  &Button6Click,
                  {0x01, 0x09, 0x10, 0x00},
                  "send Read MAC cmd->01 09 10 00 "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DispatchTest, FirstSendWithNothingBuiltBuildsAndSendsTheTransmitterFrame) {
  b.OpenPort();
  Button4Click(b.bench);
  EXPECT_EQ(b.port.AllWritten(), (Bytes{0x01, 0x1E, 0x20, 0x03, 0x01, 0x10, 0x10}));
  EXPECT_EQ(Log(), std::vector<std::string>{"send Tx cmd->01 1E 20 03 01 10 10 "});
  EXPECT_EQ(b.form.Text(TextField::Edit1), Log()[0]);
}

TEST_F(DispatchTest, SendAfterOnlyAReceiverChoiceSendsTheReceiverFrameItShows) {
  b.OpenPort();
  b.form.Type(TextField::ComboBox5, "0x13 :Fixed 2440Mhz");
  ComboBox5Change(b.bench);
  Button4Click(b.bench);
  EXPECT_EQ(b.port.AllWritten(), (Bytes{0x01, 0x1D, 0x20, 0x01, 0x13}));
  EXPECT_EQ(Log(), std::vector<std::string>{"send Rx cmd->01 1D 20 01 13 "});
  EXPECT_EQ(b.form.Lines(MemoId::Memo2), std::vector<std::string>{"RX CMD V1:  01 1D 20 01 13"});
}

TEST_F(DispatchTest, SendAfterTransmitterThenReceiverBuildSendsExactlyTheReceiverBytes) {
  b.OpenPort();
  b.form.Select(RadioGroupId::RadioGroup1, 1);
  Action1Execute(b.bench);
  b.form.Select(RadioGroupId::RadioGroup1, 0);
  ComboBox5Change(b.bench);
  Button4Click(b.bench);
  EXPECT_EQ(b.port.AllWritten(), (Bytes{0x01, 0x1D, 0x20, 0x01, 0x01}));
  Button4Click(b.bench);
  EXPECT_EQ(b.port.writes.size(), 2u) << "sending consumes nothing";
}

TEST_F(DispatchTest, ClosedPortSendEchoesTheFrameButWritesNothing) {
  Button4Click(b.bench);
  EXPECT_EQ(Log(), std::vector<std::string>{"Serial Not Opened!"});
  EXPECT_EQ(b.form.Text(TextField::Edit1), "send Tx cmd->01 1E 20 03 01 10 10 ");
}

TEST_F(DispatchTest, AFailedWriteIsNotLoggedAsSent) {
  b.OpenPort();
  b.port.write_error = "Output buffer is full. Please check comm status.";
  EXPECT_THROW(Button1Click(b.bench), CommError);
  EXPECT_TRUE(Log().empty());
  EXPECT_THROW(Button4Click(b.bench), CommError);
  EXPECT_TRUE(Log().empty());
}

TEST_F(DispatchTest, SingleCarrierModeSendsTheShortCommandOnly) {
  b.OpenPort();
  b.state.CarrierDeviceMode = 1;
  b.form.SetText(TextField::Edit1, "earlier");
  Button4Click(b.bench);  // builds first: nothing was built yet
  EXPECT_EQ(b.port.AllWritten(), (Bytes{0xCE, 0x01, 0x00, 0xCF}));
  EXPECT_EQ(Log(), std::vector<std::string>{"send Tx cmd->CE 01 00 CF "});
  EXPECT_EQ(b.form.Text(TextField::Edit1), "earlier");
}

// Single-carrier mode sends the short command only when the last build
// showed it; otherwise the frame the previews show, with its usual prefix.
TEST_F(DispatchTest, SingleCarrierModeNeverSendsAShortCommandNoBuildMade) {
  b.OpenPort();
  ComboBox5Change(b.bench);
  Action1Execute(b.bench);  // built before detection: short command stays zero
  ComboBox5Change(b.bench);
  b.state.CarrierDeviceMode = 1;
  Button4Click(b.bench);
  EXPECT_EQ(b.port.AllWritten(), (Bytes{0x01, 0x1D, 0x20, 0x01, 0x01}));
  EXPECT_EQ(Log(), std::vector<std::string>{"send Rx cmd->01 1D 20 01 01 "});
}

TEST_F(DispatchTest, SingleCarrierModeSendsTheTransmitterFrameBuiltBeforeDetection) {
  b.OpenPort();
  Action1Execute(b.bench);
  b.state.CarrierDeviceMode = 1;  // detected afterwards, nothing built since
  Button4Click(b.bench);
  EXPECT_EQ(b.port.AllWritten(), (Bytes{0x01, 0x1E, 0x20, 0x03, 0x01, 0x10, 0x10}));
  EXPECT_EQ(Log(), std::vector<std::string>{"send Tx cmd->01 1E 20 03 01 10 10 "});
}

TEST_F(DispatchTest, SingleCarrierModeSendsWhatTheLastBuildPreviews) {
  b.OpenPort();
  b.state.CarrierDeviceMode = 1;
  Action1Execute(b.bench);  // version 1: the short command is shown
  b.form.Select(RadioGroupId::RadioGroup1, 1);
  Action1Execute(b.bench);  // version 2: only the HCI frame is shown
  Button4Click(b.bench);
  const Bytes v2(b.state.PendingCommand.begin(),
                 b.state.PendingCommand.begin() + b.state.PendingLength);
  ASSERT_EQ(v2.size(), 8u);
  EXPECT_EQ(b.port.AllWritten(), v2);
  EXPECT_EQ(Log().back().rfind("send Tx cmd->01 34 20 04 ", 0), 0u) << Log().back();

  b.form.Select(RadioGroupId::RadioGroup1, 0);
  Action1Execute(b.bench);
  ComboBox5Change(b.bench);  // a receive-channel pick after the short command
  b.port.writes.clear();
  Button4Click(b.bench);
  EXPECT_EQ(b.port.AllWritten(), (Bytes{0x01, 0x1D, 0x20, 0x01, 0x01}));
  EXPECT_EQ(Log().back(), "send Rx cmd->01 1D 20 01 01 ");

  Action1Execute(b.bench);
  b.port.writes.clear();
  Button4Click(b.bench);
  EXPECT_EQ(b.port.AllWritten(), (Bytes{0xCE, 0x01, 0x00, 0xCF}));
}

TEST_F(DispatchTest, SingleCarrierModeWithClosedPortLogsOneLine) {
  b.state.CarrierDeviceMode = 1;
  b.state.TxCommandBuilt = 1;
  b.state.ShortCommandShown = true;
  Button4Click(b.bench);
  EXPECT_EQ(Log(), std::vector<std::string>{"Serial Not Opened!"});
  EXPECT_EQ(b.form.Text(TextField::Edit1), "");
}

TEST_F(DispatchTest, OversizedPendingLengthIsShownButNotWritten) {
  b.OpenPort();
  b.state.PendingLength = kPendingCommandSize;
  Button4Click(b.bench);
  EXPECT_TRUE(b.port.writes.empty());
  ASSERT_EQ(Log().size(), 1u);
  EXPECT_EQ(Log()[0].size(), std::string("send Rx cmd->").size() + 3 * kPendingCommandSize);
}

TEST_F(DispatchTest, ClearEmptiesTheLogButKeepsTheEcho) {
  b.OpenPort();
  Button1Click(b.bench);
  Button5Click(b.bench);
  EXPECT_TRUE(Log().empty());
  EXPECT_EQ(b.form.Text(TextField::Edit1), "send Reset cmd->01 03 0C 00 ");
}

}  // namespace
}  // namespace rf
