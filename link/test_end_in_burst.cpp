#include "link/test_end_in_burst.h"

#include <optional>

#include "wire/h4_stream.h"
#include "wire/packet_indicator.h"
#include "wire/test_end_reply.h"

namespace rf {
namespace {

// Whether some nine bytes of the burst read as an LE Test End result. Most bursts of a
// flood hold none, and this look costs next to nothing beside cutting them into packets.
bool MayHoldAResult(std::span<const std::uint8_t> burst) {
  for (std::size_t at = 0; at + wire::kTestEndReplySize <= burst.size(); ++at) {
    if (burst[at] == wire::kH4Event &&
        wire::ParseTestEndReply(burst.subspan(at, wire::kTestEndReplySize)).verdict ==
            wire::TestEndVerdict::Result) {
      return true;
    }
  }
  return false;
}

}  // namespace

std::span<const std::uint8_t> TestEndReplyIn(std::span<const std::uint8_t> burst) {
  if (burst.size() == wire::kTestEndReplySize || !MayHoldAResult(burst)) return burst;
  std::optional<std::span<const std::uint8_t>> found;
  std::size_t at = 0;
  for (const wire::H4Item& item : wire::SplitH4(burst, wire::kFromController)) {
    if (item.kind == wire::H4ItemKind::Packet &&
        wire::ParseTestEndReply(item.bytes).verdict == wire::TestEndVerdict::Result) {
      if (found) return burst;  // two results: neither is taken
      found = burst.subspan(at, item.Count());
    }
    at += item.Count();
  }
  return found.value_or(burst);
}

}  // namespace rf
