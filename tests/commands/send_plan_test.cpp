// What the command buttons send and log, as values: no window, no port.
#include "commands/send_plan.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/fakes.h"

namespace rf {
namespace {

using test::Bytes;

struct FixedCase {
  const char* name;
  FixedCommand command;
  bool port_open;
  SendPlan plan;
};

class PlanFixedCommandTest : public ::testing::TestWithParam<FixedCase> {};

TEST_P(PlanFixedCommandTest, WritesTheFrameOrSaysThePortIsClosedAndAlwaysEchoes) {
  EXPECT_EQ(PlanFixedCommand(GetParam().command, GetParam().port_open), GetParam().plan);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, PlanFixedCommandTest,
    ::testing::Values(FixedCase{"reset",
                                FixedCommand::Reset,
                                true,
                                {{0x01, 0x03, 0x0C, 0x00},
                                 "send Reset cmd->01 03 0C 00 ",
                                 "send Reset cmd->01 03 0C 00 "}},
                      FixedCase{"stop",
                                FixedCommand::Stop,
                                true,
                                {{0x01, 0x1F, 0x20, 0x00},
                                 "send Stop cmd->01 1F 20 00 ",
                                 "send Stop cmd->01 1F 20 00 "}},
                      FixedCase{"read_mac",
                                FixedCommand::ReadMac,
                                true,
                                {{0x01, 0x09, 0x10, 0x00},
                                 "send Read MAC cmd->01 09 10 00 ",
                                 "send Read MAC cmd->01 09 10 00 "}},
                      FixedCase{"reset_closed",
                                FixedCommand::Reset,
                                false,
                                {{}, "Serial Not Opened!", "send Reset cmd->01 03 0C 00 "}}),
    [](const auto& info) { return std::string(info.param.name); });

SharedStateRecord Pending(std::uint8_t direction, const Bytes& frame) {
  SharedStateRecord state;
  state.TestDirection = direction;
  state.PendingLength = static_cast<std::uint8_t>(frame.size());
  std::copy(frame.begin(), frame.end(), state.PendingCommand.begin());
  return state;
}

// Single-carrier mode; `shown`: the last build was a version 1 transmitter build.
SharedStateRecord InCarrierMode(SharedStateRecord state, bool shown = true) {
  state.CarrierDeviceMode = 1;
  state.TxCommandBuilt = 1;
  state.ShortCommand = {0xCE, 0x13, 0x00, 0xE1};
  state.ShortCommandShown = shown;
  return state;
}

const Bytes kRxFrame{0x01, 0x1D, 0x20, 0x01, 0x13};
const Bytes kTxFrame{0x01, 0x1E, 0x20, 0x03, 0x13, 0x10, 0x10};

struct SendCase {
  const char* name;
  SharedStateRecord state;
  bool port_open;
  SendPlan plan;
};

class PlanSendTest : public ::testing::TestWithParam<SendCase> {};

TEST_P(PlanSendTest, SendsWhatIsPendingWithTheDirectionsPrefix) {
  EXPECT_EQ(PlanSend(GetParam().state, GetParam().port_open), GetParam().plan);
}

INSTANTIATE_TEST_SUITE_P(
    States, PlanSendTest,
    ::testing::Values(
        SendCase{"receiver",
                 Pending(kDirectionReceiver, kRxFrame),
                 true,
                 {kRxFrame, "send Rx cmd->01 1D 20 01 13 ", "send Rx cmd->01 1D 20 01 13 "}},
        SendCase{
            "transmitter",
            Pending(kDirectionTransmitter, kTxFrame),
            true,
            {kTxFrame, "send Tx cmd->01 1E 20 03 13 10 10 ", "send Tx cmd->01 1E 20 03 13 10 10 "}},
        SendCase{"closed_port",
                 Pending(kDirectionReceiver, kRxFrame),
                 false,
                 {{}, "Serial Not Opened!", "send Rx cmd->01 1D 20 01 13 "}},
        SendCase{"nothing_pending",
                 Pending(kDirectionReceiver, {}),
                 true,
                 {{}, "send Rx cmd->", "NULL"}},
        SendCase{"nothing_pending_closed",
                 Pending(kDirectionReceiver, {}),
                 false,
                 {{}, "Serial Not Opened!", "NULL"}},
        SendCase{"short_command",
                 InCarrierMode(Pending(kDirectionTransmitter, kTxFrame)),
                 true,
                 {{0xCE, 0x13, 0x00, 0xE1}, "send Tx cmd->CE 13 00 E1 ", std::nullopt}},
        SendCase{"carrier_mode_after_another_build",
                 InCarrierMode(Pending(kDirectionReceiver, kRxFrame), false),
                 true,
                 {kRxFrame, "send Rx cmd->01 1D 20 01 13 ", "send Rx cmd->01 1D 20 01 13 "}},
        SendCase{"short_command_closed",
                 InCarrierMode(Pending(kDirectionTransmitter, kTxFrame)),
                 false,
                 {{}, "Serial Not Opened!", std::nullopt}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PlanSendTest, AFullBufferIsShownButNotWritten) {
  SharedStateRecord state = Pending(kDirectionReceiver, {});
  state.PendingLength = kPendingCommandSize;
  const SendPlan plan = PlanSend(state, true);
  EXPECT_TRUE(plan.bytes.empty());
  EXPECT_EQ(plan.log_line.size(), std::string("send Rx cmd->").size() + 3 * kPendingCommandSize);
}

struct FirstCase {
  const char* name;
  std::uint8_t carrier_mode;
  std::int32_t tx_built;
  std::uint8_t pending_length;
  bool builds_first;
};

class SendBuildsFirstTest : public ::testing::TestWithParam<FirstCase> {};

TEST_P(SendBuildsFirstTest, BuildsOnlyWhenNothingSendableExists) {
  SharedStateRecord state;
  state.CarrierDeviceMode = GetParam().carrier_mode;
  state.TxCommandBuilt = GetParam().tx_built;
  state.PendingLength = GetParam().pending_length;
  EXPECT_EQ(SendBuildsFirst(state), GetParam().builds_first);
}

INSTANTIATE_TEST_SUITE_P(States, SendBuildsFirstTest,
                         ::testing::Values(FirstCase{"nothing_built", 0, 0, 0, true},
                                           FirstCase{"receiver_built", 0, 0, 5, false},
                                           FirstCase{"transmitter_built", 0, 1, 7, false},
                                           FirstCase{"carrier_nothing_built", 1, 0, 0, true},
                                           FirstCase{"carrier_receiver_only", 1, 0, 5, true},
                                           FirstCase{"carrier_transmitter_built", 1, 1, 7, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rf
