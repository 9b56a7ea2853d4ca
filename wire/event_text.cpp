#include "wire/event_text.h"

#include <algorithm>
#include <cstdio>

#include "wire/event_codes.h"
#include "wire/packet_indicator.h"
#include "wire/value_text.h"

namespace wire {
namespace {

constexpr std::size_t kEventCodeAt = 1;
constexpr std::size_t kEventParametersAt = 3;
constexpr std::size_t kShownBytes = 16;  // long data shows its start only

// ACL, SCO and ISO headers: handle and flags (2), then the length.
constexpr std::size_t kHandleAt = 1;
constexpr std::size_t kDataLengthAt = 3;
constexpr std::size_t kShortDataHeaderSize = 4;  // SCO: 1-byte length
constexpr std::size_t kLongDataHeaderSize = 5;   // ACL and ISO: 2-byte length
constexpr std::uint16_t kHandleMask = 0x0FFF;
constexpr unsigned kFirstFlagShift = 12;
constexpr unsigned kSecondFlagShift = 14;
constexpr std::uint16_t kTwoBits = 0x3;
constexpr std::uint16_t kOneBit = 0x1;
constexpr std::uint16_t kIsoLengthMask = 0x3FFF;

// Data_Buffer_Overflow's Link_Type.
constexpr std::uint8_t kLinkTypeSynchronous = 0x00;
constexpr std::uint8_t kLinkTypeAcl = 0x01;

// The fixed part of the two IQ reports, Subevent_Code included, before the
// I_Sample and Q_Sample pairs.
constexpr std::size_t kConnectionlessIqFixed = 13;
constexpr std::size_t kConnectionIqFixed = 14;
constexpr std::size_t kBytesPerSample = 2;  // I_Sample, Q_Sample
constexpr int kRssiTenthsPerDb = 10;

std::string HandleText(std::uint16_t handle) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%04X", handle);
  return text;
}

std::string TwoBitText(unsigned value) {
  return std::string("0b") + ((value & 2U) != 0 ? '1' : '0') + ((value & 1U) != 0 ? '1' : '0');
}

// RSSI in units of 0.1 dBm, a signed 16-bit value.
std::string RssiText(ByteView p, std::size_t at) {
  const auto raw = static_cast<std::int16_t>(ReadLe16(p, at));
  const int tenths = raw < 0 ? -raw : raw;
  return std::string(raw < 0 ? "-" : "") + std::to_string(tenths / kRssiTenthsPerDb) + "." +
         std::to_string(tenths % kRssiTenthsPerDb) + " dBm";
}

// Where an IQ report's fields lie in its parameters (Subevent_Code at 0); the
// I_Sample and Q_Sample pairs follow Sample_Count.
struct IqLayout {
  std::size_t fixed;
  std::size_t channel_at;
  std::size_t rssi_at;
  std::size_t cte_type_at;
  std::size_t sample_count_at;
};
constexpr IqLayout kConnectionlessIq{kConnectionlessIqFixed, 3, 4, 7, 12};
constexpr IqLayout kConnectionIq{kConnectionIqFixed, 4, 5, 8, 13};

std::string IqReportText(ByteView p, const IqLayout& layout, bool connection) {
  if (p.size() < layout.fixed) {
    return ": " + std::to_string(p.size()) + " parameter bytes, fewer than its " +
           std::to_string(layout.fixed) + ": " + ShownBytes(p);
  }
  std::string text = connection
                         ? ": Connection_Handle " + HandleText(ReadLe16(p, 1)) + ", RX_PHY " +
                               PhyText(p[3], TestRole::Receiver) + ", Data_Channel_Index "
                         : ": Sync_Handle " + HandleText(ReadLe16(p, 1)) + ", Channel_Index ";
  text += std::to_string(p[layout.channel_at]);
  text += ", RSSI " + RssiText(p, layout.rssi_at);
  text += ", CTE_Type " + CteTypeText(p[layout.cte_type_at]);
  text += ", Slot_Durations " + SlotDurationsText(p[layout.cte_type_at + 1]);
  text += ", Packet_Status " + HexByteText(p[layout.cte_type_at + 2]);
  const std::size_t count = p[layout.sample_count_at];
  text += ", Sample_Count " + std::to_string(count);
  const std::size_t sample_bytes = p.size() - layout.fixed;
  if (sample_bytes != count * kBytesPerSample) {
    text += " disagrees with the " + std::to_string(sample_bytes) + " sample bytes that follow";
  }
  return text;
}

std::string LeMetaText(ByteView p) {
  const std::uint8_t subevent = p[0];
  const auto name = LeSubeventName(subevent);
  std::string text = name ? std::string(*name) : "HCI_LE_Meta subevent " + HexByteText(subevent);
  if (subevent == kSubeventConnectionlessIqReport) {
    return text + IqReportText(p, kConnectionlessIq, false);
  }
  if (subevent == kSubeventConnectionIqReport) return text + IqReportText(p, kConnectionIq, true);
  return p.size() > 1 ? text + ": " + ShownBytes(p.subspan(1)) : text;
}

std::string CompletedPacketsText(ByteView p) {
  const std::size_t handles = p[0];
  std::string text = "Num_Handles " + std::to_string(handles);
  if (p.size() != 1 + handles * kCompletedPacketsEntrySize) {
    return text + " disagrees with the " + std::to_string(p.size() - 1) +
           " bytes that follow: " + ShownBytes(p.subspan(1));
  }
  for (std::size_t i = 0; i < handles; ++i) {
    const std::size_t at = 1 + i * kCompletedPacketsEntrySize;
    text += ", Connection_Handle " + HandleText(ReadLe16(p, at)) + " Num_Completed_Packets " +
            std::to_string(ReadLe16(p, at + 2));
  }
  return text;
}

std::string LinkTypeText(std::uint8_t type) {
  if (type == kLinkTypeSynchronous) return HexByteText(type) + " (synchronous)";
  if (type == kLinkTypeAcl) return HexByteText(type) + " (ACL)";
  return HexByteText(type) + " (reserved)";
}

}  // namespace

std::string ShownBytes(ByteView bytes) {
  std::string text = HexBytesText(bytes.first(std::min(bytes.size(), kShownBytes)));
  if (bytes.size() > kShownBytes) text += " ...";
  return text;
}

std::string DescribeOtherEvent(ByteView b) {
  const std::uint8_t code = b[kEventCodeAt];
  const ByteView p = b.subspan(kEventParametersAt);
  const auto event = FindEvent(code);
  if (!event) {
    const std::string text = "event " + HexByteText(code) + ", ";
    if (p.empty()) return text + "no parameters";
    return text + std::to_string(p.size()) + " parameter bytes: " + ShownBytes(p);
  }
  const std::string name(event->name);
  if (p.size() < event->min_parameter_length || p.size() > event->max_parameter_length) {
    return name + ": " + std::to_string(p.size()) +
           " parameter bytes, which this event cannot have: " + ShownBytes(p);
  }
  switch (code) {
    case kEventHardwareError:
      return name + ": Hardware_Code " + HexByteText(p[0]);
    case kEventNumberOfCompletedPackets:
      return name + ": " + CompletedPacketsText(p);
    case kEventDataBufferOverflow:
      return name + ": Link_Type " + LinkTypeText(p[0]);
    case kEventLeMeta:
      return LeMetaText(p);
    case kEventVendor:
      return name + " event " + HexByteText(code) + (p.empty() ? "" : ": " + ShownBytes(p));
    default:
      return p.empty() ? name : name + ": " + ShownBytes(p);
  }
}

std::string DescribeDataPacket(ByteView b) {
  const std::uint8_t indicator = b[0];
  const std::string kind(PacketIndicatorName(indicator));
  const std::size_t header = indicator == kH4Sco ? kShortDataHeaderSize : kLongDataHeaderSize;
  if (b.size() < header) return kind + " too short: " + HexBytesText(b);
  const std::uint16_t handle_and_flags = ReadLe16(b, kHandleAt);
  const unsigned first_flag = (handle_and_flags >> kFirstFlagShift) & kTwoBits;
  const unsigned second_flag = (handle_and_flags >> kSecondFlagShift) & kTwoBits;
  std::string text = kind + ": Connection_Handle " + HandleText(handle_and_flags & kHandleMask);
  std::size_t length = 0;
  std::string length_name;
  if (indicator == kH4Acl) {
    text += ", PB_Flag " + TwoBitText(first_flag) + ", BC_Flag " + TwoBitText(second_flag);
    length = ReadLe16(b, kDataLengthAt);
    length_name = "Data_Total_Length";
  } else if (indicator == kH4Sco) {
    text += ", Packet_Status_Flag " + TwoBitText(first_flag);
    length = b[kDataLengthAt];
    length_name = "Data_Total_Length";
  } else {
    text += ", PB_Flag " + TwoBitText(first_flag) + ", TS_Flag " +
            std::to_string(second_flag & kOneBit);
    length = ReadLe16(b, kDataLengthAt) & kIsoLengthMask;
    length_name = "ISO_Data_Load_Length";
  }
  const ByteView data = b.subspan(header);
  text += ", " + length_name + " " + std::to_string(length);
  if (data.size() != length) {
    return text + " disagrees with the " + std::to_string(data.size()) + " bytes that follow";
  }
  return data.empty() ? text : text + ": " + ShownBytes(data);
}

}  // namespace wire
