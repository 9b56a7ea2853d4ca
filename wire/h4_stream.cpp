#include "wire/h4_stream.h"

#include <algorithm>

#include "wire/event_codes.h"

namespace wire {
namespace {

struct Layout {
  std::size_t header_size;  // indicator included
  std::size_t length_at;
  std::size_t length_bytes;
  std::uint16_t length_mask;
};

constexpr std::uint16_t kFullMask = 0xFFFF;
constexpr std::uint16_t kIsoLengthMask = 0x3FFF;  // the top two bits are RFU

constexpr Layout LayoutOf(std::uint8_t indicator) {
  switch (indicator) {
    case kH4Command:
      return {4, 3, 1, kFullMask};  // opcode (2), length (1)
    case kH4Acl:
      return {5, 3, 2, kFullMask};  // handle + flags (2), length (2)
    case kH4Sco:
      return {4, 3, 1, kFullMask};  // handle + flags (2), length (1)
    case kH4Event:
      return {3, 2, 1, kFullMask};  // event code (1), length (1)
    default:
      return {5, 3, 2, kIsoLengthMask};  // ISO: handle + flags (2), length (2)
  }
}

constexpr std::size_t kEventCodeAt = 1;
constexpr std::size_t kEventLengthAt = 2;

// ACL, SCO and ISO: Connection_Handle in the low 12 bits of the first two
// bytes after the indicator, flags above it.
constexpr std::size_t kHandleAt = 1;
constexpr std::size_t kHandleFieldEnd = kHandleAt + 2;
constexpr std::uint16_t kHandleMask = 0x0FFF;
constexpr std::uint16_t kLastConnectionHandle = 0x0EFF;
constexpr unsigned kPacketBoundaryShift = 12;
constexpr unsigned kBroadcastShift = 14;
constexpr std::uint16_t kTwoBitMask = 0x3;
// Packet_Boundary_Flag 00b: first non-automatically-flushable packet, host to controller only.
constexpr std::uint16_t kPbFirstNonFlushable = 0x0;
// Broadcast_Flag 00b point-to-point and 01b BR/EDR broadcast; 10b and 11b are reserved.
constexpr std::uint16_t kFirstReservedBroadcast = 0x2;

bool AclHeaderImpossible(std::uint16_t handle_and_flags, H4Source source) {
  const auto boundary = (handle_and_flags >> kPacketBoundaryShift) & kTwoBitMask;
  const auto broadcast = (handle_and_flags >> kBroadcastShift) & kTwoBitMask;
  return broadcast >= kFirstReservedBroadcast ||
         (source == H4Source::Controller && boundary == kPbFirstNonFlushable);
}

}  // namespace

bool H4StreamParser::HeaderImpossible() const {
  const std::uint8_t indicator = pending_.front();
  if (indicator == kH4Event) {
    if (pending_.size() <= kEventCodeAt) return false;
    const std::uint8_t code = pending_[kEventCodeAt];
    if (code == kNoEventCode) return true;
    const auto event = FindEvent(code);
    if (!event || pending_.size() <= kEventLengthAt) return false;
    const std::uint8_t length = pending_[kEventLengthAt];
    return length < event->min_parameter_length || length > event->max_parameter_length;
  }
  if (indicator == kH4Command || pending_.size() < kHandleFieldEnd) return false;
  const std::uint16_t handle_and_flags = ReadLe16(pending_, kHandleAt);
  if ((handle_and_flags & kHandleMask) > kLastConnectionHandle) return true;
  return indicator == kH4Acl && AclHeaderImpossible(handle_and_flags, options_.source);
}

H4StreamParser::Header H4StreamParser::Examine(std::size_t& total) const {
  if (options_.check_headers && HeaderImpossible()) return Header::Implausible;
  const Layout layout = LayoutOf(pending_.front());
  if (pending_.size() < layout.header_size) return Header::NeedMore;
  std::size_t length = pending_[layout.length_at];
  if (layout.length_bytes == 2) length = ReadLe16(pending_, layout.length_at);
  total = layout.header_size + (length & layout.length_mask);
  return Header::Known;
}

void H4StreamParser::Skip(std::uint8_t byte, std::vector<H4Item>& out) {
  SkipRun(ByteView(&byte, 1), out);
}

void H4StreamParser::FlushSkipped(std::vector<H4Item>& out) {
  if (skipped_.empty()) return;
  out.push_back({H4ItemKind::Skipped, std::move(skipped_)});
  skipped_.clear();
}

void H4StreamParser::Step(std::uint8_t byte, std::vector<H4Item>& out) {
  if (pending_.empty() && !options_.indicators.Contains(byte)) {
    Skip(byte, out);
    return;
  }
  pending_.push_back(byte);
  std::size_t total = 0;
  switch (Examine(total)) {
    case Header::NeedMore:
      return;
    case Header::Implausible: {
      // Only the indicator is junk; what followed it may hold the real start.
      const Bytes rest(pending_.begin() + 1, pending_.end());
      Skip(pending_.front(), out);
      pending_.clear();
      for (std::uint8_t b : rest) Step(b, out);
      return;
    }
    case Header::Known:
      if (pending_.size() < total) return;
      FlushSkipped(out);
      // Copied at its size, so the candidate keeps the room it has grown to for the next.
      out.push_back({H4ItemKind::Packet, Bytes(pending_.begin(), pending_.end())});
      pending_.clear();
      return;
  }
}

void H4StreamParser::SkipRun(ByteView run, std::vector<H4Item>& out) {
  while (!run.empty()) {
    const std::size_t room = kMaxSkippedRun - skipped_.size();
    const std::size_t taken = std::min(room, run.size());
    skipped_.insert(skipped_.end(), run.begin(), run.begin() + static_cast<std::ptrdiff_t>(taken));
    run = run.subspan(taken);
    if (skipped_.size() == kMaxSkippedRun) FlushSkipped(out);
  }
}

std::size_t H4StreamParser::MissingBody() const {
  if (pending_.empty() || pending_.size() < LayoutOf(pending_.front()).header_size) return 0;
  std::size_t total = 0;
  if (Examine(total) != Header::Known || pending_.size() >= total) return 0;
  return total - pending_.size();
}

std::vector<H4Item> H4StreamParser::Feed(ByteView chunk) {
  // A flood is mostly junk between indicators and packet bodies after a
  // checked header; both are taken in runs, and only the bytes that may start
  // or end a packet are looked at one by one. The items are the same.
  std::vector<H4Item> out;
  while (!chunk.empty()) {
    std::size_t run = 0;
    if (pending_.empty()) {
      while (run < chunk.size() && !options_.indicators.Contains(chunk[run])) ++run;
      SkipRun(chunk.first(run), out);
    } else if (const std::size_t missing = MissingBody(); missing > 1) {
      // All but the last byte: that one goes through Step, which hands the packet out.
      run = std::min(missing - 1, chunk.size());
      pending_.insert(pending_.end(), chunk.begin(),
                      chunk.begin() + static_cast<std::ptrdiff_t>(run));
    }
    if (run == 0) {
      Step(chunk.front(), out);
      run = 1;
    }
    chunk = chunk.subspan(run);
  }
  return out;
}

std::vector<H4Item> H4StreamParser::Finish() {
  std::vector<H4Item> out;
  if (!options_.check_headers) {
    FlushSkipped(out);
    if (!pending_.empty()) out.push_back({H4ItemKind::Incomplete, std::move(pending_)});
    pending_.clear();
    return out;
  }
  // The candidate's bytes after its indicator, scanned, may leave a candidate
  // of their own, and so on: a chain, walked without recursion.
  struct Level {
    Bytes candidate;
    std::vector<H4Item> after;  // what the scan after its indicator gave, up to the next level
    bool packet_follows = false;
  };
  std::vector<Level> chain;
  Bytes candidate = std::move(pending_);
  pending_.clear();
  while (!candidate.empty()) {
    H4StreamParser scan(options_);
    Level level{std::move(candidate), {}, false};
    level.after = scan.Feed(ByteView(level.candidate).subspan(1));
    scan.FlushSkipped(level.after);
    level.packet_follows = std::ranges::any_of(
        level.after, [](const H4Item& i) { return i.kind == H4ItemKind::Packet; });
    candidate = std::move(scan.pending_);
    chain.push_back(std::move(level));
  }
  for (std::size_t i = chain.size(); i-- > 1;) {
    chain[i - 1].packet_follows = chain[i - 1].packet_follows || chain[i].packet_follows;
  }
  // A candidate with a whole packet after its indicator was none: the
  // indicator is junk. The first with none is a packet the stream ended in.
  for (Level& level : chain) {
    if (!level.packet_follows) {
      FlushSkipped(out);
      out.push_back({H4ItemKind::Incomplete, std::move(level.candidate)});
      return out;
    }
    Skip(level.candidate.front(), out);
    for (H4Item& item : level.after) {
      if (item.kind == H4ItemKind::Skipped) {
        for (std::uint8_t b : item.bytes) Skip(b, out);
      } else {
        FlushSkipped(out);
        out.push_back(std::move(item));
      }
    }
  }
  FlushSkipped(out);
  return out;
}

std::vector<H4Item> SplitH4(ByteView burst, H4StreamOptions options) {
  H4StreamParser parser(options);
  std::vector<H4Item> items = parser.Feed(burst);
  std::vector<H4Item> rest = parser.Finish();
  items.insert(items.end(), std::make_move_iterator(rest.begin()),
               std::make_move_iterator(rest.end()));
  return items;
}

}  // namespace wire
