#include "app/option_lists.h"

#include <array>

namespace app {
namespace {

constexpr std::array kHoppingRows{"0xFF :frequencies randomly", "0xFE :frequencies sequentially"};

constexpr std::array kPatternRows{
    "0x00: Pseudo-Random bit sequence 9",
    "0x01: Pattern of alternating bits \"11110000\"",
    "0x02: Pattern of alternating bits \"10101010\"",
    "0x03: Pseudo-Random bit sequence 15",
    "0x04: Pattern of All \"1\" bits",
    "0x05: Pattern of All \"0\" bits",
    "0x06: Pattern of alternating bits \"00001111\"",
    "0x07: Pattern of alternating bits \"0101\"",
};

constexpr std::array kModeRows{"0x00: BLE standard mode", "0x10: Carrier mode",
                               "0x20: Single Tone mode", "0x30: Private 2.4G Mode"};

constexpr std::array kTestTypes{"KC", "FCC", "CE", "RTTE", "SRRC"};
constexpr std::array kHciVersions{"V1", "V2"};
constexpr std::array kPhys{"1M", "2M"};

template <std::size_t N>
QStringList ToList(const std::array<const char*, N>& rows) {
  QStringList list;
  for (const char* row : rows) list << QString::fromUtf8(row);
  return list;
}

}  // namespace

QString ChannelRow(int channel) {
  return QString::asprintf("0x%02x :Fixed %uMhz", channel,
                           wire::ChannelMhz(static_cast<unsigned>(channel)));
}

QStringList ReceiveChannelItems() {
  QStringList rows;
  for (int k = 0; k < kChannelCount; ++k) rows << ChannelRow(k);
  return rows;
}

QStringList TransmitChannelItems() {
  return ReceiveChannelItems() + ToList(kHoppingRows);
}
QStringList PatternItems() {
  return ToList(kPatternRows);
}
QStringList ModeItems() {
  return ToList(kModeRows);
}
QStringList TestTypeItems() {
  return ToList(kTestTypes);
}
QStringList HciVersionItems() {
  return ToList(kHciVersions);
}
QStringList PhyItems() {
  return ToList(kPhys);
}

}  // namespace app
