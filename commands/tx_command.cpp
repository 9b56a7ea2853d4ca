#include "commands/tx_command.h"

#include "commands/frame_text.h"
#include "commands/option_value.h"
#include "commands/short_command.h"
#include "commands/test_command.h"

namespace rf {
namespace {

// "Private 2.4G Mode" is standard mode as far as the controller is concerned.
constexpr std::string_view kPrivateModeNumber = "0x30";
constexpr std::string_view kStandardModeNumber = "0x00";
constexpr int kVersion1Index = 0;
constexpr int kPhy1MIndex = 0;

std::uint8_t LowByte(std::int32_t v) {
  return static_cast<std::uint8_t>(v & 0xFF);
}

std::uint8_t LengthByte(std::int32_t mode, int test_type_index) {
  if (mode != 0) return kLengthModulated;
  return test_type_index == kTestTypeKC ? kLengthKC : kLengthStandard;
}

// Last step of a version 1 transmitter build; does nothing outside
// single-carrier mode.
void UpdateShortCommand(Bench& bench, const TxBuild& build) {
  auto& state = bench.State;
  state.ShortCommandShown = state.CarrierDeviceMode == 1;
  if (!state.ShortCommandShown) return;
  state.ShortCommand =
      NextShortCommand(state.ShortCommand, build.channel, build.mode, build.payload);
  bench.Form.AppendLine(MemoId::Memo1, PreviewLine(kShortCommandPreview, state.ShortCommand));
}

}  // namespace

TxBuild BuildTxCommand(const TxSelections& s) {
  std::string mode_number = NumberText(s.mode_text);
  if (mode_number == kPrivateModeNumber) mode_number = kStandardModeNumber;

  TxBuild b;
  b.channel = LowByte(OptionValue(s.channel_text));
  b.mode = ParseOptionValue(mode_number);
  const std::int32_t pattern = OptionValue(s.pattern_text);
  b.payload = static_cast<std::uint8_t>(LowByte(b.mode) | LowByte(pattern));
  b.version1 = s.version_index == kVersion1Index;

  // The mode and test type ride in the payload and length bytes, which the one builder
  // carries as given.
  TestSettings settings;
  settings.version = b.version1 ? 1 : 2;
  settings.phy = s.phy_index == kPhy1MIndex ? Phy::k1M : Phy::k2M;
  settings.payload = b.payload;
  settings.length = LengthByte(b.mode, s.test_type_index);
  b.frame = HeldFrame(FrameOf(TestCommand(Direction::kTransmitter, settings, b.channel)));
  return b;
}

void Action1Execute(Bench& bench) {
  auto& state = bench.State;
  auto& form = bench.Form;
  state.TxCommandBuilt = 1;

  const TxSelections selections{
      form.Text(TextField::ComboBox1),           form.Text(TextField::ComboBox4),
      form.Text(TextField::ComboBox3),           form.ItemIndex(RadioGroupId::RadioGroup_Test_Type),
      form.ItemIndex(RadioGroupId::RadioGroup1), form.ItemIndex(RadioGroupId::RadioGroup2),
  };
  form.ClearLines(MemoId::Memo1);
  const TxBuild build = BuildTxCommand(selections);
  form.AppendLine(MemoId::Memo1,
                  PreviewLine(build.version1 ? kTxPreviewV1 : kTxPreviewV2, build.frame.View()));
  form.ClearLines(MemoId::Memo2);

  state.TestDirection = kDirectionTransmitter;
  state.PendingLength = static_cast<std::uint8_t>(build.frame.size);
  std::copy_n(build.frame.bytes.begin(), build.frame.size, state.PendingCommand.begin());

  if (build.version1) {
    UpdateShortCommand(bench, build);
  } else {
    state.ShortCommandShown = false;
  }
}

}  // namespace rf
