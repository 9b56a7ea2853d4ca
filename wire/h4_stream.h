#pragma once
// Cuts a byte stream, received in chunks of any size, into whole H4 packets.
//
// Every byte fed ends up in exactly one item, in order: a packet, a skipped
// run, or (at Finish) an incomplete trailing packet. How the stream is cut
// into chunks never changes the items.
//
// Resynchronisation: a byte that is not an accepted indicator is skipped.
// An accepted indicator starts a candidate packet; when its header turns out
// impossible, only the indicator byte is skipped and the bytes after it are
// scanned again. With header checking on, a header is possible when:
//  - an event's code is not 0x00 and, for an event in kEvents, its
//    parameter length lies within that event's range;
//  - an ACL, SCO or ISO packet's Connection_Handle lies within
//    0x0000..0x0EFF and its reserved bits and flag values are clear; an
//    ACL packet from a controller never carries Packet_Boundary_Flag 00b,
//    which only a host sends.
// So junk such as FF 00 13, or a stray 04 0F 05 in front of a reply, still
// lets the reply through at once. A possible header whose packet swallows
// later bytes cannot be told from a real one until the burst ends: at
// Finish, a candidate whose bytes after the indicator, scanned by these same
// rules, hold a whole packet was no packet (its indicator is skipped and the
// rest comes out as that scan found it); any other is reported as
// incomplete. The scan costs up to the square of a held candidate's length
// (candidates inside candidates), and no recursion.
//
// Each direction takes what the Bluetooth Core lets it carry: a controller
// sends events and ACL, SCO and ISO data; a host sends commands and data.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "wire/bytes.h"
#include "wire/packet_indicator.h"

namespace wire {

class IndicatorSet {
 public:
  constexpr IndicatorSet(std::initializer_list<PacketIndicator> indicators) {
    for (PacketIndicator i : indicators) bits_ |= Bit(static_cast<std::uint8_t>(i));
  }
  constexpr bool Contains(std::uint8_t byte) const {
    return IsPacketIndicator(byte) && (bits_ & Bit(byte)) != 0;
  }

 private:
  static constexpr std::uint8_t Bit(std::uint8_t indicator) {
    return static_cast<std::uint8_t>(1U << indicator);
  }
  std::uint8_t bits_ = 0;
};

enum class H4Source { Controller, Host };

struct H4StreamOptions {
  IndicatorSet indicators;
  bool check_headers = true;  // see the header rules above
  H4Source source = H4Source::Controller;
};

inline constexpr H4StreamOptions kFromController{
    {PacketIndicator::Acl, PacketIndicator::Sco, PacketIndicator::Event, PacketIndicator::Iso},
    true,
    H4Source::Controller};
inline constexpr H4StreamOptions kFromHost{
    {PacketIndicator::Command, PacketIndicator::Acl, PacketIndicator::Sco, PacketIndicator::Iso},
    true,
    H4Source::Host};

enum class H4ItemKind {
  Packet,     // one whole packet, indicator first
  Skipped,    // bytes that are no accepted packet
  Incomplete  // a packet the stream ended inside of (Finish only)
};

struct H4Item {
  H4ItemKind kind;
  Bytes bytes;

  std::uint8_t Indicator() const { return bytes.front(); }  // Packet and Incomplete
  std::size_t Count() const { return bytes.size(); }
  friend bool operator==(const H4Item&, const H4Item&) = default;
};

// A long run of junk is reported in pieces of at most this many bytes, so a
// stream of noise does not grow memory without bound.
inline constexpr std::size_t kMaxSkippedRun = 4096;

class H4StreamParser {
 public:
  explicit H4StreamParser(H4StreamOptions options = kFromController) : options_(options) {}

  // The items completed by this chunk.
  std::vector<H4Item> Feed(ByteView chunk);
  // Ends the stream: reports what is still held and starts afresh.
  std::vector<H4Item> Finish();

 private:
  enum class Header { NeedMore, Implausible, Known };
  Header Examine(std::size_t& total) const;
  bool HeaderImpossible() const;
  void Step(std::uint8_t byte, std::vector<H4Item>& out);
  void Skip(std::uint8_t byte, std::vector<H4Item>& out);
  void SkipRun(ByteView run, std::vector<H4Item>& out);
  // Bytes still to come of a candidate whose header is checked and whose
  // length is known; 0 otherwise.
  std::size_t MissingBody() const;
  void FlushSkipped(std::vector<H4Item>& out);

  H4StreamOptions options_;
  Bytes pending_;  // a candidate packet, starting with an accepted indicator
  Bytes skipped_;  // junk not yet reported
};

// Feed plus Finish over one whole burst.
std::vector<H4Item> SplitH4(ByteView burst, H4StreamOptions options = kFromController);

}  // namespace wire
