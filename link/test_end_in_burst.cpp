#include "link/test_end_in_burst.h"

#include <optional>

#include "wire/h4_stream.h"
#include "wire/test_end_reply.h"

namespace rf {

std::span<const std::uint8_t> TestEndReplyIn(std::span<const std::uint8_t> burst) {
  if (burst.size() == wire::kTestEndReplySize) return burst;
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
