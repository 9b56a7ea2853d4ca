// The window and the runner send the same test frames: every choice the window's lists
// and radio groups offer that a standard controller takes, built as the window builds it,
// equals the frame the runner sends for the same test given on its command line.

#include <gtest/gtest.h>

#include <QStringList>
#include <string>
#include <vector>

#include "app/option_lists.h"
#include "commands/frame_text.h"
#include "commands/option_value.h"
#include "commands/rx_command.h"
#include "commands/tx_command.h"
#include "sweep/cli.h"
#include "sweep/test_command.h"

namespace sweep {
namespace {

constexpr int kHighestWindowChannel = 39;  // the rows past it are the window's hopping modes
constexpr std::uint8_t kStandardLength = 0x25;
constexpr std::uint8_t kKcLength = 0xFF;

std::vector<std::string> Texts(const QStringList& items) {
  std::vector<std::string> texts;
  for (const QString& item : items) texts.push_back(item.toStdString());
  return texts;
}

// The frame the runner sends for `words`, run as a script would run it.
wire::Bytes RunnerFrame(const std::vector<std::string>& words) {
  QStringList arguments{"ble-rf-run"};
  for (const std::string& w : words) arguments << QString::fromStdString(w);
  arguments << "--port"
            << "/dev/ttyUSB0";
  const CommandLine line = ParseCommandLine(arguments, "0.0");
  if (!line.request) {
    ADD_FAILURE() << "refused: " << line.text;
    return {};
  }
  const SweepPlan& plan = line.request->plan;
  return FrameOf(TestCommand(plan.direction, plan.settings, plan.channels.front()));
}

wire::Bytes Held(const rf::Frame& frame) {
  return {frame.View().begin(), frame.View().end()};
}

TEST(WindowAndRunnerFrames, EveryStandardTransmitterChoiceOfTheWindowIsTheRunnersFrame) {
  const std::vector<std::string> versions = Texts(app::HciVersionItems());
  const std::vector<std::string> phys = Texts(app::PhyItems());
  const std::vector<std::string> modes = Texts(app::ModeItems());
  int compared = 0;
  for (const std::string& channel : Texts(app::TransmitChannelItems())) {
    const int number = rf::OptionValue(channel);
    if (number > kHighestWindowChannel) continue;
    for (const std::string& pattern : Texts(app::PatternItems())) {
      // Standard mode and the private mode (standard as far as the controller knows);
      // carrier and single tone fold vendor bits into the payload that only the window sends.
      for (const std::string& mode : {modes.front(), modes.back()}) {
        for (int test_type = 0; test_type < app::TestTypeItems().size(); ++test_type) {
          for (int version = 0; version < static_cast<int>(versions.size()); ++version) {
            for (int phy = 0; phy < static_cast<int>(phys.size()); ++phy) {
              const rf::TxBuild window =
                  rf::BuildTxCommand({channel, mode, pattern, test_type, version, phy});
              const bool kc = test_type == rf::kTestTypeKC;  // the longest packets
              std::vector<std::string> words{"tx",
                                             "--channel",
                                             std::to_string(number),
                                             "--hci-version",
                                             std::to_string(version + 1),
                                             "--payload",
                                             std::to_string(rf::OptionValue(pattern)),
                                             "--length",
                                             std::to_string(kc ? kKcLength : kStandardLength)};
              if (version > 0) words.insert(words.end(), {"--phy", phy == 0 ? "1m" : "2m"});
              EXPECT_EQ(RunnerFrame(words), Held(window.frame))
                  << channel << " | " << pattern << " | " << mode << " | type " << test_type
                  << " | version " << version << " | phy " << phy;
              ++compared;
            }
          }
        }
      }
    }
  }
  // 40 channels x 8 patterns x 2 modes x every test type x 2 versions x 2 PHYs.
  EXPECT_EQ(compared, 40 * 8 * 2 * app::TestTypeItems().size() * 2 * 2);
}

TEST(WindowAndRunnerFrames, EveryReceiverChoiceOfTheWindowIsTheRunnersFrame) {
  const int versions = static_cast<int>(app::HciVersionItems().size());
  const int phys = static_cast<int>(app::PhyItems().size());
  int compared = 0;
  for (const std::string& channel : Texts(app::ReceiveChannelItems())) {
    for (int version = 0; version < versions; ++version) {
      for (int phy = 0; phy < phys; ++phy) {
        const rf::Frame window = rf::BuildRxCommand(channel, version, phy);
        std::vector<std::string> words{"rx", "--channel", std::to_string(rf::OptionValue(channel)),
                                       "--hci-version", std::to_string(version + 1)};
        if (version > 0) words.insert(words.end(), {"--phy", phy == 0 ? "1m" : "2m"});
        EXPECT_EQ(RunnerFrame(words), Held(window))
            << channel << " | version " << version << " | phy " << phy;
        ++compared;
      }
    }
  }
  EXPECT_EQ(compared, 40 * 2 * 2);
}

}  // namespace
}  // namespace sweep
