#include "ble_sim/sim_controller.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "ble_sim/h4_stream_parser.h"

namespace sim {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Every reply the controller gives to what the parser framed from the request.
Bytes Respond(const ControllerConfig& config, const Bytes& request) {
  H4StreamParser parser;
  SimController controller(config);
  Bytes replies;
  for (const Packet& packet : parser.Feed(request)) {
    const Bytes reply = controller.Reply(packet);
    replies.insert(replies.end(), reply.begin(), reply.end());
  }
  return replies;
}

const ControllerConfig kStandard{};
const ControllerConfig kCarrier{.carrier_mode = true};

struct ReplyCase {
  std::string name;
  ControllerConfig config;
  Bytes request;
  Bytes reply;
  friend void PrintTo(const ReplyCase& c, std::ostream* os) { *os << c.name; }
};

class ControllerReplies : public testing::TestWithParam<ReplyCase> {};

TEST_P(ControllerReplies, AnswersWithTheExactBytes) {
  EXPECT_EQ(Respond(GetParam().config, GetParam().request), GetParam().reply);
}

// Replies: 04 (event) 0E (Command Complete) <length> 01 (Num_HCI_Command_Packets)
// <opcode LSB> <opcode MSB> <status> [return parameters].
INSTANTIATE_TEST_SUITE_P(
    HciCommands, ControllerReplies,
    testing::Values(ReplyCase{"Reset",
                              kStandard,
                              {0x01, 0x03, 0x0C, 0x00},
                              {0x04, 0x0E, 0x04, 0x01, 0x03, 0x0C, 0x00}},
                    // Return parameter: the address, least significant byte first.
                    ReplyCase{"ReadBdAddrDefault",
                              kStandard,
                              {0x01, 0x09, 0x10, 0x00},
                              {0x04, 0x0E, 0x0A, 0x01, 0x09, 0x10, 0x00,  //
                               0x01, 0x30, 0x47, 0xDC, 0x1B, 0x00}},
                    ReplyCase{"ReadBdAddrConfigured",
                              ControllerConfig{.address = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66}},
                              {0x01, 0x09, 0x10, 0x00},
                              {0x04, 0x0E, 0x0A, 0x01, 0x09, 0x10, 0x00,  //
                               0x66, 0x55, 0x44, 0x33, 0x22, 0x11}},
                    // RX channel 0x13.
                    ReplyCase{"LeReceiverTestV1",
                              kStandard,
                              {0x01, 0x1D, 0x20, 0x01, 0x13},
                              {0x04, 0x0E, 0x04, 0x01, 0x1D, 0x20, 0x00}},
                    // RX channel, PHY 2M, standard modulation index.
                    ReplyCase{"LeReceiverTestV2",
                              kStandard,
                              {0x01, 0x33, 0x20, 0x03, 0x13, 0x02, 0x00},
                              {0x04, 0x0E, 0x04, 0x01, 0x33, 0x20, 0x00}},
                    // TX channel, 37 payload bytes, PRBS9.
                    ReplyCase{"LeTransmitterTestV1",
                              kStandard,
                              {0x01, 0x1E, 0x20, 0x03, 0x13, 0x25, 0x00},
                              {0x04, 0x0E, 0x04, 0x01, 0x1E, 0x20, 0x00}},
                    // The same, on the 2M PHY.
                    ReplyCase{"LeTransmitterTestV2",
                              kStandard,
                              {0x01, 0x34, 0x20, 0x04, 0x13, 0x25, 0x00, 0x02},
                              {0x04, 0x0E, 0x04, 0x01, 0x34, 0x20, 0x00}},
                    // Return parameter: Num_Packets, 2 bytes LSB first.
                    ReplyCase{"LeTestEndNoPackets",
                              kStandard,
                              {0x01, 0x1F, 0x20, 0x00},
                              {0x04, 0x0E, 0x06, 0x01, 0x1F, 0x20, 0x00, 0x00, 0x00}},
                    ReplyCase{"LeTestEndCountIsLsbFirst",
                              ControllerConfig{.packets_received = 0x1234},
                              {0x01, 0x1F, 0x20, 0x00},
                              {0x04, 0x0E, 0x06, 0x01, 0x1F, 0x20, 0x00, 0x34, 0x12}},
                    ReplyCase{"LeTestEndLargestCount",
                              ControllerConfig{.packets_received = 0xFFFF},
                              {0x01, 0x1F, 0x20, 0x00},
                              {0x04, 0x0E, 0x06, 0x01, 0x1F, 0x20, 0x00, 0xFF, 0xFF}},
                    // What a bridge asks for a 2-wire tester's reads. LE_Features: bits 5,
                    // 8, 9, 11 and 19-23.
                    ReplyCase{"LeReadLocalSupportedFeatures",
                              kStandard,
                              {0x01, 0x03, 0x20, 0x00},
                              {0x04, 0x0E, 0x0C, 0x01, 0x03, 0x20, 0x00,  //
                               0x20, 0x0B, 0xF8, 0x00, 0x00, 0x00, 0x00, 0x00}},
                    // 251 octets (0x00FB) and 17040 us (0x4290) each way, LSB first.
                    ReplyCase{"LeReadMaximumDataLength",
                              kStandard,
                              {0x01, 0x2F, 0x20, 0x00},
                              {0x04, 0x0E, 0x0C, 0x01, 0x2F, 0x20, 0x00,  //
                               0xFB, 0x00, 0x90, 0x42, 0xFB, 0x00, 0x90, 0x42}},
                    // Min_TX_Power -20 dBm, Max_TX_Power +8 dBm.
                    ReplyCase{"LeReadTransmitPower",
                              kStandard,
                              {0x01, 0x4B, 0x20, 0x00},
                              {0x04, 0x0E, 0x06, 0x01, 0x4B, 0x20, 0x00, 0xEC, 0x08}},
                    ReplyCase{"LeReadAntennaInformation",
                              kStandard,
                              {0x01, 0x58, 0x20, 0x00},
                              {0x04, 0x0E, 0x08, 0x01, 0x58, 0x20, 0x00, 0x07, 0x04, 0x4B, 0x14}},
                    // Carrier mode only adds the vendor packets; HCI stays as it is.
                    ReplyCase{"ResetInCarrierMode",
                              kCarrier,
                              {0x01, 0x03, 0x0C, 0x00},
                              {0x04, 0x0E, 0x04, 0x01, 0x03, 0x0C, 0x00}}),
    [](const testing::TestParamInfo<ReplyCase>& info) { return info.param.name; });

// Status 0x12, Invalid HCI Command Parameters, and no return parameters.
INSTANTIATE_TEST_SUITE_P(WrongParameterLength, ControllerReplies,
                         testing::Values(ReplyCase{"ReceiverTestV1WithNone",
                                                   kStandard,
                                                   {0x01, 0x1D, 0x20, 0x00},
                                                   {0x04, 0x0E, 0x04, 0x01, 0x1D, 0x20, 0x12}},
                                         ReplyCase{"ReceiverTestV1WithTwo",
                                                   kStandard,
                                                   {0x01, 0x1D, 0x20, 0x02, 0x13, 0x00},
                                                   {0x04, 0x0E, 0x04, 0x01, 0x1D, 0x20, 0x12}},
                                         // v1's single parameter sent to v2.
                                         ReplyCase{"ReceiverTestV2WithOne",
                                                   kStandard,
                                                   {0x01, 0x33, 0x20, 0x01, 0x13},
                                                   {0x04, 0x0E, 0x04, 0x01, 0x33, 0x20, 0x12}},
                                         // v2's four parameters sent to v1.
                                         ReplyCase{"TransmitterTestV1WithFour",
                                                   kStandard,
                                                   {0x01, 0x1E, 0x20, 0x04, 0x13, 0x25, 0x00, 0x01},
                                                   {0x04, 0x0E, 0x04, 0x01, 0x1E, 0x20, 0x12}},
                                         ReplyCase{"TransmitterTestV2WithThree",
                                                   kStandard,
                                                   {0x01, 0x34, 0x20, 0x03, 0x13, 0x25, 0x00},
                                                   {0x04, 0x0E, 0x04, 0x01, 0x34, 0x20, 0x12}},
                                         ReplyCase{"TestEndWithOne",
                                                   kStandard,
                                                   {0x01, 0x1F, 0x20, 0x01, 0x00},
                                                   {0x04, 0x0E, 0x04, 0x01, 0x1F, 0x20, 0x12}}),
                         [](const testing::TestParamInfo<ReplyCase>& info) {
                           return info.param.name;
                         });

const ControllerConfig kFaulty{.faults = {.rejections = {{0x201D, 0x12}},
                                          .muted = {0x201F},
                                          .junk = {{0x0C03, {0xFF, 0x00, 0x13}}}}};

// A rejected opcode gets the chosen status and nothing else, a muted one no reply at all,
// junk comes right before the reply it belongs to; other opcodes answer as usual.
INSTANTIATE_TEST_SUITE_P(
    Faults, ControllerReplies,
    testing::Values(ReplyCase{"RejectedReceiverTest",
                              kFaulty,
                              {0x01, 0x1D, 0x20, 0x01, 0x13},
                              {0x04, 0x0E, 0x04, 0x01, 0x1D, 0x20, 0x12}},
                    ReplyCase{"MutedTestEnd", kFaulty, {0x01, 0x1F, 0x20, 0x00}, {}},
                    ReplyCase{"JunkBeforeReset",
                              kFaulty,
                              {0x01, 0x03, 0x0C, 0x00},
                              {0xFF, 0x00, 0x13, 0x04, 0x0E, 0x04, 0x01, 0x03, 0x0C, 0x00}},
                    ReplyCase{"OtherOpcodeUntouched",
                              kFaulty,
                              {0x01, 0x34, 0x20, 0x04, 0x13, 0x25, 0x00, 0x02},
                              {0x04, 0x0E, 0x04, 0x01, 0x34, 0x20, 0x00}}),
    [](const testing::TestParamInfo<ReplyCase>& info) { return info.param.name; });

// Status 0x01, Unknown HCI Command, echoing the opcode as received.
INSTANTIATE_TEST_SUITE_P(
    UnknownOpcodes, ControllerReplies,
    testing::Values(ReplyCase{"ReadRssi",
                              kStandard,
                              {0x01, 0x05, 0x14, 0x02, 0x40, 0x00},
                              {0x04, 0x0E, 0x04, 0x01, 0x05, 0x14, 0x01}},
                    // Shares its low byte with Reset: the whole opcode must be compared.
                    ReplyCase{"ResetLowByteOtherGroup",
                              kStandard,
                              {0x01, 0x03, 0x10, 0x00},
                              {0x04, 0x0E, 0x04, 0x01, 0x03, 0x10, 0x01}},
                    ReplyCase{"VendorOpcode",
                              kCarrier,
                              {0x01, 0xFF, 0xFF, 0x00},
                              {0x04, 0x0E, 0x04, 0x01, 0xFF, 0xFF, 0x01}}),
    [](const testing::TestParamInfo<ReplyCase>& info) { return info.param.name; });

// Probe answer: the identifier 47 30. Short command answer: AB, then the carrier frequency
// minus 2400 MHz, channel k being on 2402 + 2k MHz.
INSTANTIATE_TEST_SUITE_P(
    VendorPackets, ControllerReplies,
    testing::Values(
        ReplyCase{"ProbeIgnoredByStandardController", kStandard, {0xCD, 0x47, 0x30, 0x44}, {}},
        ReplyCase{
            "ShortCommandIgnoredByStandardController", kStandard, {0xCE, 0x00, 0x00, 0xCE}, {}},
        ReplyCase{"ProbeAnsweredInCarrierMode", kCarrier, {0xCD, 0x47, 0x30, 0x44}, {0x47, 0x30}},
        ReplyCase{"CarrierLowestChannel",  // 2402 MHz
                  kCarrier,
                  {0xCE, 0x00, 0x00, 0xCE},
                  {0xAB, 0x02}},
        ReplyCase{"SingleToneMiddleChannel",  // 2402 + 38 = 2440 MHz
                  kCarrier,
                  {0xCF, 0x13, 0x00, 0xE2},
                  {0xAB, 0x28}},
        ReplyCase{"CarrierHighestChannel",  // 2402 + 78 = 2480 MHz
                  kCarrier,
                  {0xCE, 0x27, 0x00, 0xF5},
                  {0xAB, 0x50}},
        ReplyCase{"ChannelPastTheBandUnanswered", kCarrier, {0xCE, 0x28, 0x00, 0xF6}, {}},
        ReplyCase{"BadChecksumUnanswered", kCarrier, {0xCE, 0x00, 0x00, 0xCF}, {}}),
    [](const testing::TestParamInfo<ReplyCase>& info) { return info.param.name; });

// A free-running tester sends at whole multiples of its interval since the clock's epoch;
// a receiver hears those that start within its window, less the lost share (rounded half up).
struct HeardCase {
  std::string name;
  FreeRunningTester tester;
  std::int64_t from_us, to_us;
  std::uint64_t heard;
  friend void PrintTo(const HeardCase& c, std::ostream* os) { *os << c.name; }
};

class TesterPackets : public testing::TestWithParam<HeardCase> {};

TEST_P(TesterPackets, AreCountedOverTheListeningWindow) {
  const HeardCase& c = GetParam();
  const auto at = [](std::int64_t us) {
    return std::chrono::steady_clock::time_point(std::chrono::microseconds(us));
  };
  EXPECT_EQ(PacketsHeard(c.tester, at(c.from_us), at(c.to_us)), c.heard);
}

constexpr std::chrono::microseconds k625{625};

INSTANTIATE_TEST_SUITE_P(
    Windows, TesterPackets,
    testing::Values(
        HeardCase{"OneSecondFromAPacket", {k625, 0}, 625'000, 1'625'000, 1600},
        // The phase decides whether the last interval holds a packet.
        HeardCase{"OneSecondBetweenPackets", {k625, 0}, 625'001, 1'625'001, 1600},
        HeardCase{"JustOverOneSecond", {k625, 0}, 625'000, 1'625'001, 1601},
        HeardCase{"ShorterThanAnInterval", {k625, 0}, 1, 600, 0},
        HeardCase{"ShortWindowHoldingAPacket", {k625, 0}, 620, 630, 1},
        HeardCase{"NoWindow", {k625, 0}, 5000, 5000, 0},
        HeardCase{"FivePercentLost", {k625, 500}, 0, 1'000'000, 1520},
        HeardCase{"LossRoundedHalfUp", {k625, 250}, 0, 12'500, 19},  // 20 sent, 0.5 lost
        HeardCase{"EverythingLost", {k625, kWholeLoss}, 0, 1'000'000, 0},
        HeardCase{"CodedS8Interval", {std::chrono::microseconds(3750), 0}, 0, 1'000'000, 267}),
    [](const testing::TestParamInfo<HeardCase>& info) { return info.param.name; });

// LE Test End reports the tester's packets between the receiver start and the end as the
// controller took them in; listed channels and transmitter tests keep their own counts.
TEST(FreeRunningReceiver, CountsOverTheTimeBetweenStartAndEnd) {
  using std::chrono::milliseconds;
  SimController controller(ControllerConfig{.packets_received = 7,
                                            .packets_per_channel = {{39, 1234}},
                                            .tester = FreeRunningTester{k625, 0}});
  const auto count = [&controller](const Bytes& start, milliseconds from, milliseconds to) {
    H4StreamParser parser;
    const std::chrono::steady_clock::time_point epoch{};
    controller.Reply(parser.Feed(start).at(0), epoch + from);
    const Bytes end =
        controller.Reply(parser.Feed(Bytes{0x01, 0x1F, 0x20, 0x00}).at(0), epoch + to);
    return end.at(7) | (end.at(8) << 8);
  };
  const Bytes receiver_19 = {0x01, 0x1D, 0x20, 0x01, 19};
  const Bytes receiver_39 = {0x01, 0x1D, 0x20, 0x01, 39};
  const Bytes transmitter_19 = {0x01, 0x1E, 0x20, 0x03, 19, 0x25, 0x00};
  EXPECT_EQ(count(receiver_19, milliseconds(200), milliseconds(1200)), 1600);
  EXPECT_EQ(count(receiver_19, milliseconds(5000), milliseconds(5100)), 160);
  EXPECT_EQ(count(receiver_39, milliseconds(200), milliseconds(1200)), 1234);
  EXPECT_EQ(count(transmitter_19, milliseconds(200), milliseconds(1200)), 7);
}

}  // namespace
}  // namespace sim
