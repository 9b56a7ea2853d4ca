#pragma once
// One board's end of the line, as the sweep sees it: send a command frame and wait for its
// reply, or let time pass. The program puts the serial port behind it; tests a script.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "commands/port_fault.h"
#include "wire/bytes.h"
#include "wire/command_reply.h"

namespace sweep {

using Millis = std::chrono::milliseconds;
using Micros = std::chrono::microseconds;

inline constexpr Millis kReplyTimeout{2000};

// Why an exchange or a wait ended short of its end.
enum class LinkFault {
  kNone,
  kStopped,     // the run was asked to stop
  kPortFailed,  // the port went away or refused the bytes; nothing more is sent on it
};

// Whether a request to stop ends the wait for the reply. An LE Test End's reply is waited
// for all the same: the command is what leaves the board quiet, and its count ends the
// channel's measurement.
enum class OnStop { kAbandon, kWaitForReply };

// A reply to a command that had already timed out. It is that command's, never a later one's.
struct LateReply {
  std::uint64_t command = 0;  // the Exchange::command it answers
  wire::CommandReply reply{};
  Millis at{0};  // since the run started
};

struct Exchange {
  std::uint64_t command = 0;  // the link's number for this command, from 1
  wire::Bytes sent;
  bool written = false;  // the frame left for the board; false when the link ended first
  LinkFault fault = LinkFault::kNone;
  // Everything that came back meanwhile, as the stream parser cut it: packets and runs of
  // junk, in order.
  std::vector<wire::Bytes> received;
  // The Command Complete or Command Status for the command; none within the timeout.
  std::optional<wire::CommandReply> reply;
  // What the reply means beyond its status, where the protocol says more than HCI's status
  // can: a 2-wire board's refused step ("the 2-wire board refused LE_Test_Setup PHY 0x02").
  std::string reply_text;
  // Replies that came meanwhile for earlier commands that had timed out.
  std::vector<LateReply> late;
  Millis at{0};    // since the run started
  Millis took{0};  // until the reply (or the timeout)
  // The host's view of when the board acted on the command, since the run started: after the
  // frame went out and before its whole reply was in.
  Micros sent_at{0};
  Micros answered_at{0};  // when the reply was complete; the timeout's end without one
};

class HciLink {
 public:
  virtual ~HciLink() = default;
  // Sends `frame` and waits for its reply: the oldest unanswered command of an opcode gets
  // the next reply naming it. Sends nothing once the port has failed, nor, with
  // OnStop::kAbandon, once a stop has been requested.
  virtual Exchange Transact(const wire::Bytes& frame, std::uint16_t opcode, OnStop on_stop) = 0;
  // Lets `duration` pass; whatever arrives meanwhile is kept for the next exchange. Ends
  // early when a stop is requested or the port fails.
  virtual LinkFault Wait(std::chrono::microseconds duration) = 0;
  // What the port's failure was, once it has failed.
  virtual std::optional<rf::PortFault> PortFault() const = 0;
  // Commands sent that have had no reply yet (those that timed out included).
  virtual std::size_t Unanswered() const = 0;
  // Waits at most `limit` until every command has had its reply; returns the late ones that
  // came.
  virtual std::vector<LateReply> AwaitLateReplies(Millis limit) = 0;
};

}  // namespace sweep
