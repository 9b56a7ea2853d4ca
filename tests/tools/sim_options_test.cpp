/*
 * Checks ParseOptions against two tables of command lines, one it must accept and one it must
 * refuse. An accepted row holds its arguments and the SimOptions expected from them, built by With
 * on top of the defaults. A refused row holds only arguments, and its test asks for no options and
 * a non-empty error. Each row runs as a test of its own, so a new case needs only a new row.
 */
#include "ble_sim/sim_options.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace sim {
namespace {

struct OptionsCase {
  std::string name;
  // The views point into string literals, which live for the whole program, so a case can be
  // copied freely. A std::string built on the spot would leave them dangling.
  std::vector<std::string_view> args;
  SimOptions expected;
  friend void PrintTo(const OptionsCase& c, std::ostream* os) { *os << c.name; }
};

// Edits a default SimOptions in place, so a case names just the fields its arguments change. An
// option that also altered another field would show up as a difference from the default.
SimOptions With(auto change) {
  SimOptions options;
  change(options);
  return options;
}

class AcceptedOptions : public testing::TestWithParam<OptionsCase> {};

TEST_P(AcceptedOptions, ParseToTheseSettings) {
  const OptionsOrError parsed = ParseOptions(GetParam().args);
  // Ends the test when parsing failed, showing the parser's own reason, since the next line
  // dereferences the result.
  ASSERT_TRUE(parsed.options) << parsed.error;
  EXPECT_EQ(*parsed.options, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, AcceptedOptions,
    testing::Values(
        // scripts and other test suites rely on these defaults.
        OptionsCase{"NoArguments", {}, With([](SimOptions& o) {
                      // Spelled out although With already supplies defaults: a changed default in
                      // SimOptions would otherwise move both sides of the comparison together and
                      // go unnoticed.
                      o.controller.address = {0x00, 0x1B, 0xDC, 0x47, 0x30, 0x01};
                      o.controller.packets_received = 0;
                      o.lifetime = std::chrono::seconds(3600);
                    })},
        OptionsCase{"LowerCaseAddress", {"--bdaddr", "aa:0b:cc:dd:ee:f0"}, With([](SimOptions& o) {
                      o.controller.address = {0xAA, 0x0B, 0xCC, 0xDD, 0xEE, 0xF0};
                    })},
        OptionsCase{"LargestPacketCount", {"--packets", "65535"}, With([](SimOptions& o) {
                      o.controller.packets_received = 0xFFFF;
                    })},
        OptionsCase{"CutAtTheLastFloodByte",
                    {"--flood", "100", "--flood-exit-at", "100"},
                    With([](SimOptions& o) {
                      o.flood = FloodPlan{100, 100, false};
                    })},
        OptionsCase{"FloodCompanionsBeforeTheFlood",
                    {"--exit-after-flood", "--flood-exit-at", "40", "--flood", "100"},
                    With([](SimOptions& o) {
                      // Both companions come before the --flood they depend on, so whether a flood
                      // exists can be judged only after all arguments are read.
                      o.flood = FloodPlan{100, 40, true};
                    })},
        OptionsCase{"EverySwitch",
                    {"--carrier", "--verbose", "--delay-ms", "20", "--record", "/tmp/rec.bin",
                     "--lifetime-s", "2", "--flood", "7", "--stream-bps", "11520"},
                    With([](SimOptions& o) {
                      o.controller.carrier_mode = true;
                      o.verbose = true;
                      o.reply_delay = std::chrono::milliseconds(20);
                      o.record_path = "/tmp/rec.bin";
                      o.lifetime = std::chrono::seconds(2);
                      o.flood = FloodPlan{7, std::nullopt, false};
                      o.stream_bytes_per_second = 11520;
                    })},
        // Each fault option may be given again; every occurrence counts.
        OptionsCase{"Faults",
                    {"--reject", "0x201D:0x12", "--reject", "2034:c", "--mute", "0x201F",
                     "--junk-before", "0x201f:FF0013"},
                    With([](SimOptions& o) {
                      // The 0x prefix and a leading zero are optional: 2034:c gives opcode 0x2034
                      // and status 0x0C. Entries keep their command-line order.
                      o.controller.faults.rejections = {{0x201D, 0x12}, {0x2034, 0x0C}};
                      o.controller.faults.muted = {0x201F};
                      // The hex digits are taken in pairs, so the six digits FF0013 make three
                      // bytes, the zero byte included.
                      o.controller.faults.junk = {{0x201F, {0xFF, 0x00, 0x13}}};
                    })},
        OptionsCase{"CountsPerChannel",
                    {"--packets-per-channel", "0:1500,19:1490,39:0", "--transmitter"},
                    With([](SimOptions& o) {
                      // A count of 0 is an entry of its own, not the same as leaving the channel
                      // out. Channel 39 is accepted and 40 is refused.
                      o.controller.packets_per_channel = {{0, 1500}, {19, 1490}, {39, 0}};
                      o.controller.transmitter_mode = true;
                    })},
        OptionsCase{"VanishingBoard",
                    {"--vanish-delay-ms", "250", "--vanish-after-commands", "6"},
                    With([](SimOptions& o) {
                      // The delay comes first here, yet it is accepted only together with
                      // --vanish-after-commands; alone it is refused.
                      o.vanish =
                          VanishPlan{.after_commands = 6, .delay = std::chrono::milliseconds(250)};
                    })},
        OptionsCase{"FreeRunningTester",
                    {"--rx-loss", "2.5", "--rx-interval-us", "625"},
                    With([](SimOptions& o) {
                      // Loss is held as a whole number of hundredths of a percent: 2.5 becomes 2 *
                      // 100 + 50 = 250.
                      o.controller.tester = FreeRunningTester{std::chrono::microseconds(625), 250};
                    })},
        OptionsCase{
            "WholeLossWithOneDecimal",
            {"--rx-interval-us", "3750", "--rx-loss", "100.0"},
            With([](SimOptions& o) {
              o.controller.tester = FreeRunningTester{std::chrono::microseconds(3750), kWholeLoss};
            })},
        OptionsCase{"LateReplies",
                    {"--late", "0x201F:2500", "--late-nth", "4:300"},
                    With([](SimOptions& o) {
                      // Both options fill one list in the order given. An entry carries either an
                      // opcode, read as hex, or an ordinal, read as decimal.
                      o.controller.faults.late = {
                          {.opcode = 0x201F, .delay = std::chrono::milliseconds(2500)},
                          {.ordinal = 4, .delay = std::chrono::milliseconds(300)}};
                    })},
        OptionsCase{"TwoWireAtItsSpeed",
                    {"--protocol", "2wire", "--baud", "19200"},
                    With([](SimOptions& o) {
                      o.protocol = SimProtocol::kTwoWire;
                      o.baud = 19200;
                    })},
        OptionsCase{"PlaysATester",
                    {"--play-tester", "0000,0x5300,wait:250,byte:4A,C000", "--tester-log", "t.log",
                     "--tester-wait-ms", "80"},
                    With([](SimOptions& o) {
                      // The steps keep the order of the items. Four hex digits, with or without
                      // 0x, make a 16-bit word; wait: takes decimal milliseconds; byte: takes hex,
                      // so 4A is 0x4A.
                      o.tester_script = std::vector<TesterStep>{
                          std::uint16_t{0x0000}, std::uint16_t{0x5300},
                          TesterPause{std::chrono::milliseconds(250)}, TesterByte{0x4A},
                          std::uint16_t{0xC000}};
                      o.tester_log = "t.log";
                      o.tester_wait = std::chrono::milliseconds(80);
                    })},
        OptionsCase{"Help", {"--help"}, With([](SimOptions& o) { o.show_help = true; })},
        OptionsCase{"Version", {"--version"}, With([](SimOptions& o) { o.show_version = true; })},
        // Attached values, as getopt_long takes them.
        OptionsCase{"AttachedValues",
                    {"--packets=5", "--bdaddr=AA:0B:CC:DD:EE:F0", "--delay-ms=20"},
                    With([](SimOptions& o) {
                      o.controller.packets_received = 5;
                      // The text after the equals sign is read like a separate value, and the
                      // colons in it belong to the address.
                      o.controller.address = {0xAA, 0x0B, 0xCC, 0xDD, 0xEE, 0xF0};
                      o.reply_delay = std::chrono::milliseconds(20);
                    })}),
    [](const testing::TestParamInfo<OptionsCase>& info) { return info.param.name; });

struct RejectedCase {
  std::string name;
  std::vector<std::string_view> args;
  friend void PrintTo(const RejectedCase& c, std::ostream* os) { *os << c.name; }
};

class RejectedOptions : public testing::TestWithParam<RejectedCase> {};

// Only the presence of a reason is checked, not its wording, so a row passes whatever caused the
// refusal. Keep a row wrong in one way only: the malformed tester scripts come with a
// --tester-log, because a script without one is refused by itself.
TEST_P(RejectedOptions, AreRefusedWithAReason) {
  const OptionsOrError parsed = ParseOptions(GetParam().args);
  EXPECT_FALSE(parsed.options);
  EXPECT_FALSE(parsed.error.empty());
}

// Several rows sit just past a legal value: 65536 for a 16-bit count, 0x112 for a one-byte status,
// channel 40 after 39. Others would pass a simpler check. 0:11B:DC:47:30:01 has the 17 characters
// and 12 digits of a proper address, with only the first colon moved. The junk -1 is two
// characters long like a real byte, but a minus is no hex digit. Row names become test names, so
// they must be unique within the table and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, RejectedOptions,
    testing::Values(RejectedCase{"UnknownOption", {"--frobnicate"}},
                    RejectedCase{"MissingValue", {"--packets"}},
                    RejectedCase{"ValueOnAFlag", {"--carrier=1"}},
                    RejectedCase{"EmptyAttachedValue", {"--record="}},
                    RejectedCase{"AttachedValueOutOfRange", {"--packets=65536"}},
                    RejectedCase{"PacketCountTooLarge", {"--packets", "65536"}},
                    RejectedCase{"NegativePacketCount", {"--packets", "-1"}},
                    RejectedCase{"TrailingGarbage", {"--packets", "12x"}},
                    RejectedCase{"EmptyNumber", {"--delay-ms", ""}},
                    RejectedCase{"AddressTooShort", {"--bdaddr", "00:1B:DC:47:30"}},
                    RejectedCase{"AddressTooLong", {"--bdaddr", "00:1B:DC:47:30:01:02"}},
                    RejectedCase{"AddressWrongSeparator", {"--bdaddr", "00-1B-DC-47-30-01"}},
                    RejectedCase{"AddressNotHex", {"--bdaddr", "00:1B:DC:47:30:0G"}},
                    RejectedCase{"AddressOneDigitGroup", {"--bdaddr", "0:11B:DC:47:30:01"}},
                    RejectedCase{"EmptyFlood", {"--flood", "0"}},
                    RejectedCase{"ExitAfterFloodAlone", {"--exit-after-flood"}},
                    RejectedCase{"FloodCutAlone", {"--flood-exit-at", "5"}},
                    RejectedCase{"FloodCutPastTheEnd", {"--flood", "10", "--flood-exit-at", "11"}},
                    RejectedCase{"VanishAfterNoCommand", {"--vanish-after-commands", "0"}},
                    RejectedCase{"VanishDelayAlone", {"--vanish-delay-ms", "10"}},
                    RejectedCase{"ZeroLifetime", {"--lifetime-s", "0"}},
                    RejectedCase{"RejectWithoutStatus", {"--reject", "0x201D"}},
                    RejectedCase{"RejectStatusTooWide", {"--reject", "0x201D:0x112"}},
                    RejectedCase{"RejectOpcodeTooWide", {"--reject", "0x1201D:0x12"}},
                    RejectedCase{"MuteNotHex", {"--mute", "0x20G1"}},
                    RejectedCase{"MuteTwoOpcodes", {"--mute", "0x201F:0x201D"}},
                    RejectedCase{"JunkOddDigits", {"--junk-before", "0x201F:FF0"}},
                    RejectedCase{"JunkEmpty", {"--junk-before", "0x201F:"}},
                    RejectedCase{"CountsChannelPastTheBand", {"--packets-per-channel", "40:1"}},
                    RejectedCase{"CountsTooLarge", {"--packets-per-channel", "0:65536"}},
                    RejectedCase{"CountsChannelTwice", {"--packets-per-channel", "0:1,0:2"}},
                    RejectedCase{"CountsTrailingComma", {"--packets-per-channel", "0:1,"}},
                    RejectedCase{"CountsNoColon", {"--packets-per-channel", "0"}},
                    RejectedCase{"JunkSignedByte", {"--junk-before", "0x201F:-1"}},
                    RejectedCase{"ProtocolUnknown", {"--protocol", "h4"}},
                    RejectedCase{"BaudZero", {"--baud", "0"}},
                    RejectedCase{"TesterWithoutLog", {"--play-tester", "0000"}},
                    RejectedCase{"TesterWordTooShort",
                                 {"--play-tester", "000", "--tester-log", "t.log"}},
                    RejectedCase{"TesterWordTooWide",
                                 {"--play-tester", "10000", "--tester-log", "t.log"}},
                    RejectedCase{"TesterWaitWithoutTime",
                                 {"--play-tester", "0000,wait:", "--tester-log", "t.log"}},
                    RejectedCase{"TesterByteTooWide",
                                 {"--play-tester", "byte:100", "--tester-log", "t.log"}},
                    RejectedCase{"TesterEmptyItem",
                                 {"--play-tester", "0000,,C000", "--tester-log", "t.log"}}),
    [](const testing::TestParamInfo<RejectedCase>& info) { return info.param.name; });

// A second table for the same suite needs its own prefix to keep the test names apart. In
// hundredths of a percent, 100.01 would be 10001, one past the whole, and 0.125 would be 12.5,
// which a whole number cannot hold. Ordinals count from 1, so 0 is refused.
INSTANTIATE_TEST_SUITE_P(
    TesterAndLateReplies, RejectedOptions,
    testing::Values(
        RejectedCase{"LossWithoutTester", {"--rx-loss", "5"}},
        RejectedCase{"LossPastWhole", {"--rx-interval-us", "625", "--rx-loss", "100.01"}},
        RejectedCase{"LossThreeDecimals", {"--rx-interval-us", "625", "--rx-loss", "0.125"}},
        RejectedCase{"LossNoFraction", {"--rx-interval-us", "625", "--rx-loss", "5."}},
        RejectedCase{"ZeroTesterInterval", {"--rx-interval-us", "0"}},
        RejectedCase{"LateWithoutDelay", {"--late", "0x201F"}},
        RejectedCase{"LateByNothing", {"--late", "0x201F:0"}},
        RejectedCase{"LateNthZero", {"--late-nth", "0:100"}},
        RejectedCase{"LateNthNotANumber", {"--late-nth", "0x4:100"}}),
    [](const testing::TestParamInfo<RejectedCase>& info) { return info.param.name; });

}  // namespace
}  // namespace sim
