// Any byte stream, fed in any chunking: every byte ends up in exactly one
// packet, skipped run or incomplete tail, in order; packets are whole (as
// long as their header says) and start with an accepted indicator; and the
// chunking never changes the items.
// The decoded view built on it accounts for the same bytes: its lines name
// every packet and count every skipped byte, and the received side of an
// exchange session, fed in the same chunks, decodes exactly these items.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "link/exchange_session.h"
#include "link/test_end_in_burst.h"
#include "wire/h4_stream.h"
#include "wire/packet_text.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fputs(what, stderr);
  std::abort();
}

using wire::H4Item;
using wire::H4ItemKind;
using Items = std::vector<H4Item>;

constexpr wire::H4StreamOptions kEverything{
    {wire::PacketIndicator::Command, wire::PacketIndicator::Acl, wire::PacketIndicator::Sco,
     wire::PacketIndicator::Event, wire::PacketIndicator::Iso},
    true};

void Append(Items& to, Items more) {
  to.insert(to.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

// Feeds `stream` cut at the sizes drawn from `cuts` (cycled), then finishes.
Items Chunked(wire::ByteView stream, wire::ByteView cuts, wire::H4StreamOptions options) {
  wire::H4StreamParser parser(options);
  Items items;
  std::size_t at = 0;
  std::size_t k = 0;
  while (at < stream.size()) {
    const std::size_t n = cuts.empty() ? stream.size() : std::size_t{cuts[k++ % cuts.size()]};
    const std::size_t take = std::min(n, stream.size() - at);
    Append(items, parser.Feed(stream.subspan(at, take)));
    at += take;
  }
  Append(items, parser.Finish());
  return items;
}

// The size an H4 header gives its packet, read here apart from the parser:
// command and SCO headers end in a 1-byte length, events in a 1-byte length
// after the code, ACL and ISO in a 2-byte one (ISO's top two bits are RFU).
constexpr std::size_t kShortHeader = 4;
constexpr std::size_t kEventHeader = 3;
constexpr std::size_t kLongHeader = 5;
constexpr std::size_t kLengthAt = 3;
constexpr std::size_t kIsoLengthMask = 0x3FFF;

std::size_t SizeTheHeaderSays(const wire::Bytes& p) {
  const auto le16 = [&](std::size_t at) {
    return std::size_t{p[at]} | std::size_t{p[at + 1]} << 8;
  };
  switch (p[0]) {
    case wire::kH4Command:
    case wire::kH4Sco:
      return p.size() < kShortHeader ? 0 : kShortHeader + p[kLengthAt];
    case wire::kH4Event:
      return p.size() < kEventHeader ? 0 : kEventHeader + p[kEventHeader - 1];
    case wire::kH4Acl:
      return p.size() < kLongHeader ? 0 : kLongHeader + le16(kLengthAt);
    default:
      return p.size() < kLongHeader ? 0 : kLongHeader + (le16(kLengthAt) & kIsoLengthMask);
  }
}

void CheckCoverage(const Items& items, wire::ByteView stream, wire::H4StreamOptions options) {
  wire::Bytes joined;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const H4Item& item = items[i];
    if (item.bytes.empty()) Fail("an item holds no byte\n");
    if (item.kind == H4ItemKind::Incomplete && i + 1 != items.size()) {
      Fail("an incomplete packet is not the last item\n");
    }
    if (item.kind != H4ItemKind::Skipped && !options.indicators.Contains(item.Indicator())) {
      Fail("a packet starts with an indicator that is not accepted\n");
    }
    if (item.kind == H4ItemKind::Packet && item.Count() != SizeTheHeaderSays(item.bytes)) {
      Fail("a packet is not as long as its header says\n");
    }
    if (item.kind == H4ItemKind::Skipped && item.Count() > wire::kMaxSkippedRun) {
      Fail("a skipped run is longer than the bound\n");
    }
    joined.insert(joined.end(), item.bytes.begin(), item.bytes.end());
  }
  if (!std::equal(joined.begin(), joined.end(), stream.begin(), stream.end())) {
    Fail("the items do not hold every byte exactly once, in order\n");
  }
}

// Each line of the decoded view: packets described, skipped runs counted.
void CheckDecoding(const Items& items) {
  for (const H4Item& item : items) {
    if (item.kind == H4ItemKind::Packet) {
      if (wire::DescribePacket(item.bytes).empty()) Fail("a packet decodes to nothing\n");
    } else if (item.kind == H4ItemKind::Skipped) {
      const std::string count = std::to_string(item.Count()) + " ";
      if (wire::DescribeSkipped(item.bytes).rfind(count, 0) != 0) {
        Fail("a skipped run's line does not start with its count\n");
      }
    }
  }
}

// The session's received items, chunked as `cuts` says, equal the parser's.
void CheckSession(wire::ByteView stream, wire::ByteView cuts, const Items& whole) {
  rf::ExchangeRecorder recorder;
  recorder.Start(rf::microseconds{0});
  std::vector<rf::ExchangeItem> got;
  std::size_t at = 0;
  std::size_t k = 0;
  while (at < stream.size()) {
    const std::size_t n = cuts.empty() ? stream.size() : std::size_t{cuts[k++ % cuts.size()]};
    const std::size_t take = std::min(n, stream.size() - at);
    for (auto& item : recorder.Received(stream.subspan(at, take), rf::microseconds{0})) {
      got.push_back(std::move(item));
    }
    at += take;
  }
  for (auto& item : recorder.EndBurst(rf::microseconds{0})) got.push_back(std::move(item));
  if (got.size() != whole.size()) Fail("the session decodes other items than the parser\n");
  for (std::size_t i = 0; i < got.size(); ++i) {
    if (got[i].bytes != whole[i].bytes) Fail("the session's item bytes differ\n");
    if (rf::DescribeItem(got[i]).empty()) Fail("an item decodes to nothing\n");
  }
  const auto result = rf::TestEndReplyIn(stream);
  if (!result.empty() && (result.data() < stream.data() ||
                          result.data() + result.size() > stream.data() + stream.size())) {
    Fail("the result found lies outside the burst\n");
  }
}

}  // namespace

// Input: one byte choosing the options, one byte giving the number of chunk
// sizes, those sizes (each 1..256), then the stream.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::uint8_t choice = data[0];
  const wire::H4StreamOptions options = choice % 3 == 0   ? wire::kFromController
                                        : choice % 3 == 1 ? wire::kFromHost
                                                          : kEverything;
  const std::size_t cut_count = std::min<std::size_t>(data[1], size - 2);
  std::vector<std::uint8_t> cuts;
  for (std::size_t i = 0; i < cut_count; ++i) {
    cuts.push_back(static_cast<std::uint8_t>(std::max<int>(data[2 + i], 1)));
  }
  const wire::ByteView stream(data + 2 + cut_count, size - 2 - cut_count);

  const Items whole = wire::SplitH4(stream, options);
  CheckCoverage(whole, stream, options);
  CheckDecoding(whole);
  if (choice % 3 == 0) CheckSession(stream, cuts, whole);
  const std::uint8_t one = 1;
  if (Chunked(stream, cuts, options) != whole) Fail("a chunking changed the items\n");
  if (Chunked(stream, wire::ByteView(&one, 1), options) != whole) {
    Fail("feeding byte by byte changed the items\n");
  }
  return 0;
}
