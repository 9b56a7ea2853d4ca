// The program's options, parsed as the operator types them.

#include "app/command_line.h"

#include <gtest/gtest.h>

namespace {

using Action = app::CommandLine::Action;
using app::Language;

struct OptionCase {
  const char* name;
  QStringList arguments;
  Action action;
  QString port;
  std::optional<Language> language;
  const char* message_part;  // a piece of what is printed; "" for nothing
};

class CommandLineTest : public ::testing::TestWithParam<OptionCase> {};

TEST_P(CommandLineTest, ParsesAsTyped) {
  const OptionCase& c = GetParam();
  const app::CommandLine line = app::ParseCommandLine(QStringList{"ble-rf-test"} + c.arguments);
  EXPECT_EQ(line.action, c.action);
  EXPECT_EQ(line.port, c.port);
  EXPECT_EQ(line.language, c.language);
  EXPECT_TRUE(line.message.contains(QString::fromUtf8(c.message_part)))
      << line.message.toStdString();
  if (c.action == Action::kRun) {
    EXPECT_TRUE(line.message.isEmpty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Options, CommandLineTest,
    ::testing::Values(
        OptionCase{"none", {}, Action::kRun, {}, std::nullopt, ""},
        OptionCase{"port", {"--port", "/dev/pts/7"}, Action::kRun, "/dev/pts/7", std::nullopt, ""},
        OptionCase{
            "port_equals", {"--port=/dev/ttyUSB0"}, Action::kRun, "/dev/ttyUSB0", std::nullopt, ""},
        OptionCase{"lang_en", {"--lang", "en"}, Action::kRun, {}, Language::kEnglish, ""},
        OptionCase{"lang_zh_and_port",
                   {"--lang=zh", "--port", "ttyS0"},
                   Action::kRun,
                   "ttyS0",
                   Language::kChinese,
                   ""},
        OptionCase{"help", {"--help"}, Action::kShowHelp, {}, std::nullopt, "--port <path>"},
        OptionCase{"help_short", {"-h"}, Action::kShowHelp, {}, std::nullopt, "--lang <en|zh>"},
        OptionCase{"help_wins",
                   {"--port", "x", "--bogus", "--help"},
                   Action::kShowHelp,
                   {},
                   std::nullopt,
                   "--version"},
        OptionCase{"version", {"--version"}, Action::kShowVersion, {}, std::nullopt, "1.9"},
        OptionCase{"bad_language", {"--lang", "fr"}, Action::kUsageError, {}, std::nullopt, "fr"},
        OptionCase{"unknown_option", {"--bogus"}, Action::kUsageError, {}, std::nullopt, "bogus"},
        OptionCase{"port_without_path", {"--port"}, Action::kUsageError, {}, std::nullopt, "port"},
        OptionCase{
            "stray_argument", {"ttyUSB0"}, Action::kUsageError, {}, std::nullopt, "ttyUSB0"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
