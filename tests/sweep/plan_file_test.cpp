// Plans as an engineer writes them: the values a valid one carries into each sweep, and for
// each mistake a message naming the step, the key and what is allowed.

#include "sweep/plan_file.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace sweep {
namespace {

// A plan of one step around `step`, a JSON object's inside.
QByteArray OneStep(const std::string& step) {
  return QByteArray::fromStdString(R"({"ports": ["/dev/ttyUSB0"], "steps": [{)" + step + "}]}");
}

struct ValidCase {
  std::string name;
  std::string step;
  std::function<void(const SweepPlan&)> check;
  friend void PrintTo(const ValidCase& c, std::ostream* os) { *os << c.name; }
};

class ValidPlans : public testing::TestWithParam<ValidCase> {};

TEST_P(ValidPlans, CarryTheirValuesIntoTheSweep) {
  const PlanCheck check = ParsePlan(OneStep(GetParam().step));
  ASSERT_TRUE(check.plan.has_value()) << (check.problems.empty() ? "" : check.problems[0]);
  ASSERT_EQ(check.plan->steps.size(), 1U);
  GetParam().check(check.plan->steps[0].sweep);
}

INSTANTIATE_TEST_SUITE_P(
    Plan, ValidPlans,
    testing::Values(
        ValidCase{"ReceiverWithAutoExpectedAndLimit",
                  R"("direction": "rx", "phy": "2m", "channels": "low,mid,high",
                     "dwell": "1s", "expected": "auto", "per-limit": 30.8)",
                  [](const SweepPlan& p) {
                    EXPECT_EQ(p.direction, Direction::kReceiver);
                    EXPECT_EQ(p.settings.phy, Phy::k2M);
                    EXPECT_EQ(p.channels, (std::vector<int>{0, 19, 39}));
                    EXPECT_EQ(p.dwell, Millis(1000));
                    EXPECT_TRUE(p.expected_auto);
                    EXPECT_FLOAT_EQ(p.per_limit.value_or(0), 30.8F);
                    EXPECT_EQ(p.packet_interval, Micros(625));  // 37 bytes on LE 2M
                  }},
        ValidCase{"ChannelsAsAListOfNumbersAndNames",
                  R"("direction": "rx", "channels": [0, "mid", "37-39"], "expected": 1500)",
                  [](const SweepPlan& p) {
                    EXPECT_EQ(p.channels, (std::vector<int>{0, 19, 37, 38, 39}));
                    EXPECT_EQ(p.expected, 1500U);
                  }},
        ValidCase{"TransmitterVersion4WithPowerAndLongDwell",
                  R"("direction": "tx", "hci-version": 4, "power": -20, "payload": "10101010",
                     "length": 255, "channels": "mid", "dwell": "2min")",
                  [](const SweepPlan& p) {
                    EXPECT_EQ(p.direction, Direction::kTransmitter);
                    EXPECT_EQ(p.settings.version, 4);
                    EXPECT_EQ(p.settings.power, std::uint8_t(0xEC));  // -20 dBm as sent
                    EXPECT_EQ(p.settings.payload, 2);
                    EXPECT_EQ(p.settings.length, 255);
                    EXPECT_EQ(p.dwell, Millis(120'000));
                  }},
        ValidCase{"ConstantToneExtensionWithAntennaList",
                  R"("direction": "tx", "hci-version": 3, "cte-length": 20, "cte-type": "aod2",
                     "antennas": [0, 1, 2], "channels": "7")",
                  [](const SweepPlan& p) {
                    EXPECT_EQ(p.settings.cte.length, 20);
                    EXPECT_EQ(p.settings.cte.type, CteType::kAod2us);
                    EXPECT_EQ(p.settings.cte.antenna_ids, (std::vector<std::uint8_t>{0, 1, 2}));
                  }},
        ValidCase{"TesterIntervalAndStopOnError",
                  R"("direction": "rx", "channels": "0-39", "packet-interval-us": 1250,
                     "expected": "auto", "stop-on-error": true)",
                  [](const SweepPlan& p) {
                    EXPECT_EQ(p.channels.size(), 40U);
                    EXPECT_EQ(p.packet_interval, Micros(1250));
                    EXPECT_TRUE(p.stop_on_error);
                  }}));

struct InvalidCase {
  std::string name;
  std::string plan;                   // the whole file
  std::vector<std::string> mentions;  // each in one of the problems, in this order
  friend void PrintTo(const InvalidCase& c, std::ostream* os) { *os << c.name; }
};

std::string Step(const std::string& inside) {
  return R"({"steps": [{"direction": "rx", "channels": "0", )" + inside + "}]}";
}

class InvalidPlans : public testing::TestWithParam<InvalidCase> {};

TEST_P(InvalidPlans, AreRefusedNamingStepKeyAndRange) {
  const PlanCheck check = ParsePlan(QByteArray::fromStdString(GetParam().plan));
  EXPECT_FALSE(check.plan.has_value());
  ASSERT_EQ(check.problems.size(), GetParam().mentions.size());
  for (std::size_t i = 0; i < check.problems.size(); ++i) {
    EXPECT_NE(check.problems[i].find(GetParam().mentions[i]), std::string::npos)
        << check.problems[i] << "\n  should mention: " << GetParam().mentions[i];
  }
}

INSTANTIATE_TEST_SUITE_P(
    Plan, InvalidPlans,
    testing::Values(
        InvalidCase{"PhyOutOfItsList",
                    Step(R"("phy": "3m")"),
                    {"step 1, \"phy\": --phy takes 1m, 2m, coded-s8 (s8) or coded-s2 (s2), not "
                     "'3m'"}},
        InvalidCase{"LengthPastAByte",
                    Step(R"("length": 256)"),
                    {"step 1, \"length\": --length takes 0 to 255, not '256'"}},
        InvalidCase{"PowerAboveTwentyDbm",
                    R"({"steps": [{"name": "emission", "direction": "tx", "channels": "1",
                        "hci-version": 4, "power": 21}]})",
                    {"step 1 (\"emission\"), \"power\": --power takes -127 to 20 (dBm)"}},
        InvalidCase{"ChannelPast39NamesTheSecondStep",
                    R"({"steps": [{"direction": "rx", "channels": "0"},
                                  {"direction": "rx", "channels": [38, 40]}]})",
                    {"step 2, \"channels\": --channels takes channels 0 to 39"}},
        InvalidCase{"UnknownKeysInAStepAndAtTheTop",
                    R"({"port": "/dev/ttyUSB0", "steps": [{"direction": "rx", "channels": "0",
                        "dwel": "1s"}]})",
                    {"the plan: unknown key \"port\"", "step 1: unknown key \"dwel\""}},
        InvalidCase{"EveryProblemOfEveryStepIsNamed",
                    R"({"steps": [{"direction": "rx", "channels": "0", "payload": 9,
                                   "dwell": "fast"},
                                  {"direction": "sideways", "channels": "0"}]})",
                    {"step 1, \"payload\": --payload takes 0 to 7",
                     "step 1, \"dwell\": --dwell takes a time with its unit",
                     "step 2, \"direction\": --direction takes rx or tx"}},
        InvalidCase{"ReceiverVersion4",
                    Step(R"("hci-version": 4)"),
                    {"step 1: --hci-version takes 1 to 3 for the receiver test"}},
        InvalidCase{"LimitWithoutExpected",
                    Step(R"("per-limit": 10)"),
                    {"step 1, \"per-limit\": --per-limit needs --expected"}},
        InvalidCase{"ExpectedOnATransmitter",
                    R"({"steps": [{"direction": "tx", "channels": "0", "expected": 100}]})",
                    {"step 1, \"expected\": a transmitter test counts no packets"}},
        InvalidCase{"WrongJsonTypes",
                    Step(R"("length": [37], "stop-on-error": "yes")"),
                    {"step 1, \"length\": takes text or a number",
                     "step 1, \"stop-on-error\": takes true or false"}},
        InvalidCase{"MissingDirectionAndChannels",
                    R"({"steps": [{"dwell": "1s"}]})",
                    {"step 1: \"direction\" is needed", "step 1: \"channels\" is needed"}},
        InvalidCase{"NoSteps",
                    R"({"name": "empty", "steps": []})",
                    {"the plan, \"steps\": a plan needs a list of one or more steps"}},
        InvalidCase{"ZeroTimeout",
                    R"({"timeout": "0", "steps": [{"direction": "rx",
                        "channels": "0"}]})",
                    {"the plan, \"timeout\": --timeout must be longer than 0"}},
        InvalidCase{"NotJsonSaysTheLine",
                    "{\"steps\": [\n{\"direction\": \"rx\",,}]}",
                    {"the plan is not JSON at line 2"}}));

TEST(PlanBoards, CommandLinePortsReplaceTheFilesAndTransmittersMustPair) {
  const PlanCheck parsed = ParsePlan(QByteArray(
      R"({"ports": ["/dev/a"], "steps": [{"direction": "rx", "channels": "0", "phy": "2m",
          "modulation": "stable"}]})"));
  ASSERT_TRUE(parsed.plan.has_value());
  const PlanCheck own = WithBoards(*parsed.plan, {}, {});
  ASSERT_TRUE(own.plan.has_value());
  EXPECT_EQ(own.plan->ports, (std::vector<std::string>{"/dev/a"}));

  const PlanCheck replaced = WithBoards(*parsed.plan, {"/dev/b", "/dev/c"}, {"/dev/t1", "/dev/t2"});
  ASSERT_TRUE(replaced.plan.has_value());
  EXPECT_EQ(replaced.plan->ports, (std::vector<std::string>{"/dev/b", "/dev/c"}));

  const PlanCheck unpaired = WithBoards(*parsed.plan, {"/dev/b", "/dev/c"}, {"/dev/t1"});
  ASSERT_EQ(unpaired.problems.size(), 1U);
  EXPECT_EQ(unpaired.problems[0], "give one --tx-port for each --port");

  CertificationPlan no_ports = *parsed.plan;
  no_ports.ports.clear();
  EXPECT_EQ(WithBoards(no_ports, {}, {}).problems,
            (std::vector<std::string>{"--port is needed (or \"ports\" in the plan)"}));
}

// Angle of departure: the receiver samples without switching antennas, but the transmitting
// board switches them and so needs a pattern the receiver's step did not have to give.
TEST(PlanBoards, AReceiverStepMustSuitItsTransmittingBoard) {
  const PlanCheck parsed = ParsePlan(QByteArray(
      R"({"ports": ["/dev/a"], "tx-ports": ["/dev/t"], "steps": [
          {"direction": "rx", "channels": "0"},
          {"name": "cte", "direction": "rx", "channels": "0", "hci-version": 3,
           "cte-length": 2, "cte-type": "aod1"}]})"));
  ASSERT_TRUE(parsed.plan.has_value()) << parsed.problems.front();
  const PlanCheck boards = WithBoards(*parsed.plan, {}, {});
  ASSERT_EQ(boards.problems.size(), 1U);
  EXPECT_NE(boards.problems[0].find("step 2 (\"cte\"): the transmitting board: --antennas takes 2 "
                                    "to 75"),
            std::string::npos)
      << boards.problems[0];
}

}  // namespace
}  // namespace sweep

namespace sweep {
namespace {

// A key that would change nothing is refused as its option is on the command line, judged
// with the boards the plan runs on: a payload reaches a receiver only through a
// transmitting board.
TEST(PlanBoards, AKeyThatWouldChangeNothingIsRefusedForTheBoardsItRunsOn) {
  const PlanCheck parsed = ParsePlan(QByteArray(
      R"({"ports": ["/dev/a"], "steps": [
          {"name": "rx", "direction": "rx", "channels": "0", "payload": "prbs15"},
          {"name": "tx", "direction": "tx", "channels": "0", "cte-type": "aoa"},
          {"name": "plain", "direction": "tx", "channels": "0", "payload": 3}]})"));
  ASSERT_TRUE(parsed.plan.has_value()) << parsed.problems.front();
  const PlanCheck alone = WithBoards(*parsed.plan, {}, {});
  ASSERT_EQ(alone.problems.size(), 2U);
  EXPECT_EQ(alone.problems[0].rfind("step 1 (\"rx\"): --payload has no effect in an rx sweep", 0),
            0U)
      << alone.problems[0];
  EXPECT_EQ(alone.problems[1].rfind("step 2 (\"tx\"): --cte-type has no effect", 0), 0U)
      << alone.problems[1];

  CertificationPlan paired_plan = *parsed.plan;
  paired_plan.steps.erase(paired_plan.steps.begin() + 1);
  const PlanCheck paired = WithBoards(paired_plan, {}, {"/dev/t"});
  EXPECT_TRUE(paired.problems.empty()) << paired.problems.front();
}

}  // namespace
}  // namespace sweep
