#pragma once
// LE Transmitter Test, versions 1 and 2. The modulation mode and the test
// type, which the standard command does not carry, are folded into the
// payload and length bytes the way the target firmware reads them.

#include <cstdint>
#include <string>

#include "commands/bench.h"
#include "commands/hci_commands.h"

namespace rf {

// The operator's transmitter selections as the controls show them.
struct TxSelections {
  std::string channel_text;  // ComboBox1
  std::string mode_text;     // ComboBox4
  std::string pattern_text;  // ComboBox3
  int test_type_index = 1;   // RadioGroup_Test_Type; 0 is "KC"
  int version_index = 0;     // RadioGroup1; 0 is "V1", anything else V2
  int phy_index = 1;         // RadioGroup2; 0 is "1M", anything else 2M
};

// What one build produces; the short command needs the intermediate values.
struct TxBuild {
  Frame frame;
  bool version1 = true;
  std::uint8_t channel = 0;
  std::int32_t mode = 0;  // the whole value: 0x110 is not carrier mode
  std::uint8_t payload = 0;
};

inline constexpr int kTestTypeKC = 0;
inline constexpr std::uint8_t kLengthModulated = 0x10;  // carrier or single tone
inline constexpr std::uint8_t kLengthStandard = 0x25;
inline constexpr std::uint8_t kLengthKC = 0xFF;

inline constexpr const char* kTxPreviewV1 = "TX CMD V1: ";
inline constexpr const char* kTxPreviewV2 = "TX CMD V2: ";

TxBuild BuildTxCommand(const TxSelections& selections);

// The transmitter builder: stores the frame as the pending one and shows it.
void Action1Execute(Bench& bench);

}  // namespace rf
