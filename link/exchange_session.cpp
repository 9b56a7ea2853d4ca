/*
 * Puts the exchange into words and keeps the latest outcome for the status line. Bytes go to the
 * recorder, and the items it returns pass through Decode, which tells the tracker about commands
 * and replies and makes one line per item. Timeouts come in separately through Tick. Open starts a
 * session and Close abandons the commands still waiting, but the last outcome outlives both.
 */
#include "link/exchange_session.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <variant>

#include "commands/vendor_commands.h"
#include "wire/command_frame.h"
#include "wire/command_reply.h"
#include "wire/event_codes.h"
#include "wire/opcodes.h"
#include "wire/packet_text.h"

namespace rf {
namespace {

constexpr std::size_t kOpcodeAt = 1;
// Vendor frames have no H4 indicator: the opcode is at 0, followed by channel, pattern and
// checksum.
constexpr std::size_t kVendorChannelAt = 1;
constexpr std::size_t kVendorPatternAt = 2;
constexpr std::size_t kVendorChecksumAt = 3;
constexpr std::size_t kProbeSignatureSize = 3;  // the probe's bytes before its checksum

std::string ChannelWithMhz(std::uint8_t channel) {
  // A channel above the last one has no frequency to show, so its raw byte is given instead.
  if (channel > wire::kLastRfChannel) return "channel " + wire::HexByteText(channel);
  return "channel " + wire::ChannelText(channel);
}

// Reads four bytes, so the caller must have checked the size.
bool ChecksumHolds(wire::ByteView f) {
  return f[kVendorChecksumAt] == VendorChecksum(f[0], f[kVendorChannelAt], f[kVendorPatternAt]);
}

std::string DescribeVendorFrame(wire::ByteView f) {
  if (f.size() != kShortCommandSize) return "vendor frame: " + wire::DescribeSkipped(f);
  std::string text;
  // The probe is recognised before the opcodes are tried. Its checksum is left out of the
  // comparison because it is filled in only when the probe is sent, and it is checked further
  // down.
  if (std::equal(f.begin(), f.begin() + kProbeSignatureSize, kDeviceProbeFrame.begin())) {
    text = "single-carrier detection probe";
  } else if (f[0] == kCarrierOpcode) {
    text = "vendor short command: carrier on " + ChannelWithMhz(f[kVendorChannelAt]);
  } else if (f[0] == kSingleToneOpcode) {
    text = "vendor short command: single tone on " + ChannelWithMhz(f[kVendorChannelAt]) +
           ", pattern byte " + wire::HexByteText(f[kVendorPatternAt]);
  } else {
    // Returns at once, so an unknown opcode gets no remark about its checksum.
    return "vendor frame, unknown opcode " + wire::HexByteText(f[0]);
  }
  if (!ChecksumHolds(f)) text += " (checksum wrong)";
  return text;
}

bool StartsWith(wire::ByteView bytes, wire::ByteView start) {
  return bytes.size() >= start.size() && std::equal(start.begin(), start.end(), bytes.begin());
}

constexpr std::size_t kFrequencyReportSize = 2;

// The parser skips these bytes because they are no H4 packet, yet a board in single-carrier mode
// answers this way. Known beginnings are worded first, and whatever follows them in the same run
// is described as skipped bytes.
std::string DescribeReceivedJunk(wire::ByteView bytes) {
  if (StartsWith(bytes, kDeviceIdentifier)) {
    std::string text = "single-carrier detection reply (device identifier)";
    if (bytes.size() > kDeviceIdentifier.size()) {
      text += ", then " + wire::DescribeSkipped(bytes.subspan(kDeviceIdentifier.size()));
    }
    return text;
  }
  if (bytes.size() >= kFrequencyReportSize && bytes[0] == kFrequencyReportTag) {
    // The second byte is an offset in MHz: 10 means ten above kFrequencyBaseMhz.
    std::string text =
        "carrier frequency report: " + std::to_string(kFrequencyBaseMhz + bytes[1]) + " MHz";
    if (bytes.size() > kFrequencyReportSize) {
      text += ", then " + wire::DescribeSkipped(bytes.subspan(kFrequencyReportSize));
    }
    return text;
  }
  return wire::DescribeSkipped(bytes);
}

constexpr auto kMicrosPerMilli = 1000;

}  // namespace

std::string SeveritySymbol(Severity severity) {
  switch (severity) {
    case Severity::Rejected:
      return "✖";
    case Severity::Unanswered:
      return "⊘";
    case Severity::Notice:
      return "⚠";
    case Severity::Normal:
      break;
  }
  return {};
}

std::string FormatDecodedLine(const DecodedLine& line) {
  // Milliseconds right-aligned in seven places, as "%7lld" sets them, without a format call
  // per line.
  constexpr std::size_t kTimeWidth = 7;
  // A 64-bit number takes at most 20 characters with its sign, so the conversion always fits and
  // its error code needs no check.
  std::array<char, 24> digits{};
  // Integer division cuts off the fraction: 1234999 microseconds gives 1234.
  const char* end = std::to_chars(digits.data(), digits.data() + digits.size(),
                                  static_cast<long long>(line.at.count() / kMicrosPerMilli))
                        .ptr;
  const auto length = static_cast<std::size_t>(end - digits.data());
  // 1234 has four digits and gets three spaces. The comparison keeps the unsigned subtraction from
  // wrapping when a number is longer than seven digits; such a line just grows wider.
  std::string text(length < kTimeWidth ? kTimeWidth - length : 0, ' ');
  text.append(digits.data(), length);
  text += " ms ";
  const std::string symbol = SeveritySymbol(line.severity);
  // A space stands in for the missing symbol, so the arrows of normal and marked lines stay in
  // step.
  text += symbol.empty() ? " " : symbol;
  if (!line.direction) {
    text += " · ";
  } else {
    text += *line.direction == wire::Direction::Sent ? " → " : " ← ";
  }
  return text + DecodedText(line);
}

std::string DecodedText(const DecodedLine& line) {
  // An item is worded anew at each call; nothing is stored back in the line.
  if (const auto* item = std::get_if<ExchangeItem>(&line.content)) return DescribeItem(*item);
  return std::get<std::string>(line.content);
}

std::string DescribeItem(const ExchangeItem& item) {
  switch (item.kind) {
    case ExchangeItemKind::Packet:
      return wire::DescribePacket(item.bytes);
    case ExchangeItemKind::Raw:
      return DescribeVendorFrame(item.bytes);
    case ExchangeItemKind::Skipped:
      return DescribeReceivedJunk(item.bytes);
    case ExchangeItemKind::Incomplete:
      return wire::DescribeIncomplete(item.bytes);
  }
  return {};
}

std::string CaptureFailureText(const CaptureFile& capture) {
  // An empty file means that not even its beginning was written, so there is no packet count to
  // give.
  if (capture.FileBytes() == 0) return "no capture of this session: " + capture.Error();
  return "capture stopped after " + std::to_string(capture.FilePackets()) +
         " packets: " + capture.Error();
}

void ExchangeSession::Open(microseconds unix_time, const std::string& capture_path) {
  recorder_.Start(unix_time, capture_path);
  tracker_.Forget();
  // Lets a capture failure in the new session be reported again.
  capture_failure_noted_ = false;
}

void ExchangeSession::NoteCaptureFailure(std::vector<DecodedLine>& lines, microseconds at) {
  if (capture_failure_noted_ || recorder_.Capture().Error().empty()) return;
  capture_failure_noted_ = true;
  CommandOutcome outcome{Severity::Notice, CaptureFailureText(recorder_.Capture())};
  // The text is copied into the line before the outcome is moved into last_.
  lines.push_back({at, std::nullopt, outcome.severity, outcome.text});
  last_ = std::move(outcome);
}

// The recorder is not touched, so the capture can still be read until the next Open or the end of
// this object.
void ExchangeSession::Close() {
  tracker_.Forget();
}

// An empty result leaves the status line unchanged and the decoded line normal. Asking has an
// effect, though: a command reply settles its command and may change the test state.
std::optional<CommandOutcome> ExchangeSession::ReceivedOutcome(wire::ByteView packet) {
  const wire::ReplyOutcome parsed = wire::ParseCommandReply(packet);
  if (const auto* reply = std::get_if<wire::CommandReply>(&parsed)) {
    // No Operation answers no command: the status line keeps what it says.
    if (reply->opcode == wire::kOpNoOperation) return std::nullopt;
    return tracker_.Replied(*reply);
  }
  if (const auto code = wire::HardwareErrorCode(packet)) {
    return CommandOutcome{Severity::Rejected,
                          "controller hardware error, Hardware_Code " + wire::HexByteText(*code)};
  }
  return std::nullopt;
}

std::vector<DecodedLine> ExchangeSession::Decode(std::vector<ExchangeItem> items) {
  std::vector<DecodedLine> lines;
  lines.reserve(items.size());
  // Items are handled in the order they came, so with several replies in one chunk the last one
  // sets the status line.
  for (ExchangeItem& item : items) {
    Severity severity = Severity::Normal;
    if (item.kind == ExchangeItemKind::Packet && item.direction == wire::Direction::Sent &&
        item.bytes.size() >= wire::kCommandHeaderSize) {
      // The opcode follows the indicator byte, low byte first: 01 03 0C 00 gives 0x0C03. The
      // deadline counts from the item's own time.
      tracker_.Sent(wire::ReadLe16(item.bytes, kOpcodeAt), item.at);
    } else if (item.kind == ExchangeItemKind::Packet) {
      if (auto outcome = ReceivedOutcome(item.bytes)) {
        // Has to be read before the outcome is moved away on the next line.
        severity = outcome->severity;
        last_ = std::move(outcome);
      }
    }
    // Time and direction are copied out first because the item itself may be moved into the
    // content below.
    const microseconds at = item.at;
    const wire::Direction direction = item.direction;
    // An item of 512 bytes is kept as it is, and one of 513 is worded now and its bytes are
    // dropped with the batch.
    DecodedContent content = item.bytes.size() <= kLazyWordingLimit
                                 ? DecodedContent(std::move(item))
                                 : DecodedContent(DescribeItem(item));
    lines.push_back({at, direction, severity, std::move(content)});
  }
  // The items may have been moved from, but their times are plain numbers and still hold. Coming
  // after the loop, a capture failure replaces any outcome of this batch. A batch with no items
  // reports nothing, so the note waits for the next one that has some.
  if (!items.empty()) NoteCaptureFailure(lines, items.back().at);
  return lines;
}

std::vector<DecodedLine> ExchangeSession::Sent(wire::ByteView frame, microseconds at) {
  return Decode(recorder_.Sent(frame, at));
}

std::vector<DecodedLine> ExchangeSession::Received(wire::ByteView chunk, microseconds at) {
  return Decode(recorder_.Received(chunk, at));
}

std::vector<DecodedLine> ExchangeSession::EndBurst(microseconds at) {
  return Decode(recorder_.EndBurst(at));
}

std::vector<DecodedLine> ExchangeSession::Tick(microseconds now) {
  std::vector<DecodedLine> lines;
  // With several commands expired at once, each gets a line and the last of them stays as the
  // outcome. Expire has already removed them, so a second call does not repeat them.
  for (CommandOutcome& outcome : tracker_.Expire(now)) {
    lines.push_back({now, std::nullopt, outcome.severity, outcome.text});
    last_ = std::move(outcome);
  }
  return lines;
}

}  // namespace rf
