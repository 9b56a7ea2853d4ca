/*
 * Builds the LE Receiver Test frame from the form's selections, previews it and stores it in the
 * shared state, where Send later picks it up.
 */
#include "commands/rx_command.h"

#include <algorithm>

#include "commands/frame_text.h"
#include "commands/option_value.h"
#include "commands/test_command.h"

namespace rf {

Frame BuildRxCommand(std::string_view channel_text, int version_index, int phy_index) {
  // The window's channel field takes any number; the frame carries its low byte.
  const int channel = OptionValue(channel_text) & 0xFF;
  TestSettings settings;
  settings.version = version_index == 0 ? 1 : 2;
  settings.phy = phy_index == 0 ? Phy::k1M : Phy::k2M;
  settings.modulation = Modulation::kStandard;
  return HeldFrame(FrameOf(TestCommand(Direction::kReceiver, settings, channel)));
}

void ComboBox5Change(Bench& bench) {
  auto& form = bench.Form;
  const int version = form.ItemIndex(RadioGroupId::RadioGroup1);
  const Frame frame = BuildRxCommand(form.Text(TextField::ComboBox5), version,
                                     form.ItemIndex(RadioGroupId::RadioGroup2));
  form.ClearLines(MemoId::Memo2);
  form.AppendLine(MemoId::Memo2,
                  PreviewLine(version == 0 ? kRxPreviewV1 : kRxPreviewV2, frame.View()));
  form.ClearLines(MemoId::Memo1);

  auto& state = bench.State;
  state.TestDirection = kDirectionReceiver;
  // Cleared so that PlanSend takes this pending frame even in single-carrier mode, instead of an
  // earlier short command.
  state.ShortCommandShown = false;
  // A V1 frame is 5 bytes and a V2 frame 7; PendingCommand keeps older bytes beyond that, so
  // readers must go by PendingLength.
  state.PendingLength = static_cast<std::uint8_t>(frame.size);
  std::copy_n(frame.bytes.begin(), frame.size, state.PendingCommand.begin());
}

}  // namespace rf
