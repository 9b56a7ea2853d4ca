#pragma once
// Which command each reply belongs to, whatever carries the bytes: the runner's own port or
// the window's. Bytes go in as they arrive, with the moment they did; every reply goes to
// the oldest unanswered command of its opcode, the command in flight or one that had timed
// out (then it is late, and that command's alone).

#include <cstdint>
#include <deque>
#include <functional>
#include <utility>
#include <vector>

#include "sweep/hci_link.h"
#include "wire/h4_stream.h"

namespace sweep {

class ReplyRouter {
 public:
  // Called with every whole packet received, in order, for the capture.
  using PacketSink = std::function<void(const wire::Bytes& packet)>;

  explicit ReplyRouter(PacketSink received = nullptr) : received_(std::move(received)) {}

  // `arrived_at` (since the run started) is when the bytes were taken off the line: the
  // reply they complete was whole then, however late the sweep gets round to it.
  void Feed(const wire::Bytes& chunk, Micros arrived_at);
  // The wait ran out: a packet the parser still holds (a stray byte that read as the start
  // of a long one) is cut as it stands.
  void Finish(Micros now);

  // Numbers a new command, which expects a reply of `opcode` once it has left.
  std::uint64_t NextCommand() { return ++last_command_; }
  void Expect(std::uint64_t command, std::uint16_t opcode);

  // Hands what arrived to `exchange` (may be null: between exchanges) until its reply is in.
  void Route(Exchange* exchange);
  // What came when no exchange was waiting: the next exchange's record.
  std::vector<wire::Bytes> TakeUnclaimed() { return std::exchange(unclaimed_, {}); }
  std::vector<LateReply> TakeLate() { return std::exchange(late_, {}); }
  std::size_t Unanswered() const { return unanswered_.size(); }

 private:
  struct Pending {
    std::uint64_t command = 0;
    std::uint16_t opcode = 0;
  };
  struct Arrival {
    wire::H4Item item;
    Micros at{0};
  };

  void Take(std::vector<wire::H4Item> items, Micros at);

  PacketSink received_;
  wire::H4StreamParser parser_{wire::kFromController};
  std::deque<Arrival> arrived_;         // parsed, not yet routed
  std::vector<wire::Bytes> unclaimed_;  // came between exchanges
  std::deque<Pending> unanswered_;      // oldest first
  std::vector<LateReply> late_;         // routed, not yet handed out
  std::uint64_t last_command_ = 0;
};

}  // namespace sweep
