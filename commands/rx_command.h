#pragma once
// LE Receiver Test, versions 1 and 2.

#include <string_view>

#include "commands/bench.h"
#include "commands/hci_commands.h"

namespace rf {

inline constexpr const char* kRxPreviewV1 = "RX CMD V1: ";
inline constexpr const char* kRxPreviewV2 = "RX CMD V2: ";

// `version_index` 0 is V1, anything else V2; `phy_index` 0 is 1M, else 2M.
Frame BuildRxCommand(std::string_view channel_text, int version_index, int phy_index);

// The receiver builder: stores the frame as the pending one and shows it.
void ComboBox5Change(Bench& bench);

}  // namespace rf
