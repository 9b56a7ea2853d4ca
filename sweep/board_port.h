#pragma once
// A board's port as its link uses it: opened at a line speed, and waited on, on the
// calling thread's event loop, for bytes that complete what the link is waiting for or for
// time to pass. Either wait ends at once when the port is lost or a stop is requested.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "commands/port_fault.h"
#include "sweep/hci_link.h"
#include "sweep/stop_request.h"

class TVaComm;

namespace sweep {

// Opens `port` at `baud`, 8N1 without flow control; throws rf::CommError with the text the
// window shows.
std::unique_ptr<TVaComm> OpenBoardPort(const std::string& port, int baud);

// A write the board's port did not take: the fault, and the text the window shows for it.
struct WriteFailure {
  rf::PortFault fault;
  std::string text;
};

// Writes `bytes` in one piece. A closed or lost port fails it; bytes a board holds back
// (flow control) stay queued and leave when the board takes them, which is no failure.
std::optional<WriteFailure> WriteToBoard(TVaComm& comm, std::span<const std::uint8_t> bytes);

// Why a link may not go on: its port failed (`failed`, or the other board's `watched` port
// closed) or a stop was requested; kNone otherwise.
LinkFault LinkState(bool failed, const TVaComm* watched, const StopRequest* stop);

// Until `done` holds after bytes arrive, `limit` passes, the port is lost or `stop` is
// requested. `done` is asked once more at the end: bytes that came in the same instant as
// the timeout still count.
void WaitForBytes(TVaComm& comm, const std::function<bool()>& done, Millis limit,
                  StopRequest* stop);

// Lets `duration` pass; ends early when `comm` or `watched` (may be null: the other board
// of a two-board run) is lost, or `stop` is requested.
void WaitOnPorts(TVaComm& comm, TVaComm* watched, std::chrono::microseconds duration,
                 StopRequest* stop);

}  // namespace sweep
