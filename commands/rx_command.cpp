#include "commands/rx_command.h"

#include <algorithm>

#include "commands/frame_text.h"
#include "commands/option_value.h"

namespace rf {

Frame BuildRxCommand(std::string_view channel_text, int version_index, int phy_index) {
  const auto channel = static_cast<std::uint8_t>(OptionValue(channel_text) & 0xFF);
  if (version_index == 0) return HciCommand(kOpLeReceiverTestV1, {channel});
  const std::uint8_t phy = phy_index == 0 ? kPhyLe1M : kPhyLe2M;
  return HciCommand(kOpLeReceiverTestV2, {channel, phy, kModulationIndexStandard});
}

void ComboBox5Change(Bench& bench) {
  auto& form = bench.Form;
  const int version = form.ItemIndex(RadioGroupId::RadioGroup1);
  const Frame frame = BuildRxCommand(form.Text(TextField::ComboBox5), version,
                                     form.ItemIndex(RadioGroupId::RadioGroup2));
  form.ClearLines(MemoId::Memo2);
  form.AppendLine(MemoId::Memo2, PreviewLine(version == 0 ? kRxPreviewV1 : kRxPreviewV2, frame.View()));
  form.ClearLines(MemoId::Memo1);

  auto& state = bench.State;
  state.TestDirection = kDirectionReceiver;
  state.ShortCommandShown = false;
  state.PendingLength = static_cast<std::uint8_t>(frame.size);
  std::copy_n(frame.bytes.begin(), frame.size, state.PendingCommand.begin());
}

}  // namespace rf
