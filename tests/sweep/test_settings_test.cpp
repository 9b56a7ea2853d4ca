// Values the commands do not allow are refused before anything is sent, with a message that
// names what is allowed.

#include "sweep/test_settings.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "sweep/option_values.h"

namespace sweep {
namespace {

struct RefusalCase {
  std::string name;
  Direction direction;
  TestSettings settings;
  std::string mentions;  // part of the message
  friend void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }
};

TestSettings With(auto change) {
  TestSettings s;
  change(s);
  return s;
}

class Refusals : public testing::TestWithParam<RefusalCase> {};

TEST_P(Refusals, NameTheAllowedValues) {
  const auto why = CheckSettings(GetParam().direction, GetParam().settings);
  ASSERT_TRUE(why.has_value());
  EXPECT_NE(why->find(GetParam().mentions), std::string::npos) << *why;
}

constexpr auto kRx = Direction::kReceiver;
constexpr auto kTx = Direction::kTransmitter;

INSTANTIATE_TEST_SUITE_P(
    Settings, Refusals,
    testing::Values(
        RefusalCase{"ReceiverHasNoVersion4", kRx, With([](auto& s) { s.version = 4; }), "1 to 3"},
        RefusalCase{"Version5", kTx, With([](auto& s) { s.version = 5; }), "1 to 4"},
        RefusalCase{"Version1Is1MOnly", kTx, With([](auto& s) {
                      s.version = 1;
                      s.phy = Phy::k2M;
                    }),
                    "LE 1M only"},
        RefusalCase{"TransmitterHasNoModulationIndex", kTx,
                    With([](auto& s) { s.modulation = Modulation::kStable; }),
                    "receiver test only"},
        RefusalCase{"PayloadPast7", kTx, With([](auto& s) { s.payload = 8; }), "0 to 7"},
        RefusalCase{"CteNeedsVersion3", kTx, With([](auto& s) { s.cte.length = 2; }),
                    "--hci-version 3 or 4"},
        RefusalCase{"CteTooShort", kTx, With([](auto& s) {
                      s.version = 3;
                      s.cte.length = 1;
                    }),
                    "2 to 20"},
        RefusalCase{"CteTooLong", kRx, With([](auto& s) {
                      s.version = 3;
                      s.cte = {.length = 21,
                               .type = CteType::kAoa,
                               .slot_durations = 1,
                               .antenna_ids = {0, 1}};
                    }),
                    "2 to 20"},
        RefusalCase{"CteOnCoded", kTx, With([](auto& s) {
                      s.version = 3;
                      s.phy = Phy::kCodedS8;
                      s.cte.length = 2;
                    }),
                    "LE 1M or LE 2M"},
        RefusalCase{"AodTransmitterNeedsPattern", kTx, With([](auto& s) {
                      s.version = 3;
                      s.cte = {.length = 2,
                               .type = CteType::kAod2us,
                               .slot_durations = 1,
                               .antenna_ids = {0}};
                    }),
                    "2 to 75"},
        RefusalCase{"AoaReceiverSlots3", kRx, With([](auto& s) {
                      s.version = 3;
                      s.cte = {.length = 2,
                               .type = CteType::kAoa,
                               .slot_durations = 3,
                               .antenna_ids = {0, 1}};
                    }),
                    "1 or 2"},
        RefusalCase{"PowerNeedsVersion4", kTx, With([](auto& s) { s.power = 0x7F; }),
                    "--hci-version 4"},
        RefusalCase{"PowerAbove20", kTx, With([](auto& s) {
                      s.version = 4;
                      s.power = 21;
                    }),
                    "-127 to 20"},
        RefusalCase{"PowerMinus128", kTx, With([](auto& s) {
                      s.version = 4;
                      s.power = 0x80;
                    }),
                    "-127 to 20"}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

TEST(Accepted, TheEdgesOfEachRange) {
  EXPECT_EQ(CheckSettings(kTx, With([](auto& s) {
                            s.version = 4;
                            s.power = 0x81;  // -127
                            s.length = 255;
                            s.payload = 7;
                            s.phy = Phy::kCodedS2;
                          })),
            std::nullopt);
  EXPECT_EQ(CheckSettings(
                kTx, With([](auto& s) {
                  s.version = 3;
                  s.cte = {
                      .length = 20, .type = CteType::kAoa, .slot_durations = 1, .antenna_ids = {}};
                })),
            std::nullopt);
  EXPECT_EQ(CheckChannel(39), std::nullopt);
  EXPECT_NE(CheckChannel(40), std::nullopt);
}

TEST(OptionTexts, ParseToValuesOrNameTheAllowedOnes) {
  EXPECT_EQ(ParsePayload("prbs9").value, 0);
  EXPECT_EQ(ParsePayload("11110000").value, 1);  // a name, not eleven million
  EXPECT_EQ(ParsePayload("01010101").value, 7);
  EXPECT_EQ(ParsePayload("0x3").value, 3);
  EXPECT_NE(ParsePayload("8").error.find("0 to 7"), std::string::npos);
  EXPECT_EQ(ParseChannels("low,mid,high").value, (std::vector<int>{0, 19, 39}));
  EXPECT_EQ(ParseChannels("37-39,0").value, (std::vector<int>{37, 38, 39, 0}));
  EXPECT_NE(ParseChannels("0-40").error.find("0 to 39"), std::string::npos);
  EXPECT_NE(ParseChannels("low,0").error.find("twice"), std::string::npos);
  EXPECT_FALSE(ParseChannels("5-3").value);
  EXPECT_FALSE(ParseChannels("").value);
  EXPECT_EQ(ParsePower("max").value, 0x7F);
  EXPECT_EQ(ParsePower("min").value, 0x7E);
  EXPECT_EQ(ParsePower("-127").value, 0x81);
  EXPECT_NE(ParsePower("21").error.find("-127 to 20"), std::string::npos);
  EXPECT_EQ(ParsePhy("S2").value, Phy::kCodedS2);
  EXPECT_EQ(ParsePhy("coded").value, Phy::kCodedS8);
  EXPECT_FALSE(ParsePhy("3m").value);
  EXPECT_EQ(ParsePercentLimit("30.8").value, 30.8F);
  EXPECT_FALSE(ParsePercentLimit("101").value);
  EXPECT_EQ(ParseHexBytes("01 03 0c 00").value,
            (std::vector<std::uint8_t>{0x01, 0x03, 0x0C, 0x00}));
  EXPECT_EQ(ParseHexBytes("0x01,0x1F,0x20,0x0").value,
            (std::vector<std::uint8_t>{0x01, 0x1F, 0x20, 0x00}));
  EXPECT_EQ(ParseHexBytes("01030C00").value, (std::vector<std::uint8_t>{0x01, 0x03, 0x0C, 0x00}));
  EXPECT_FALSE(ParseHexBytes("01 0G").value);
}

}  // namespace
}  // namespace sweep
