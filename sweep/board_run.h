#pragma once
// One board's sweep (with its transmitting board, if any) on a thread of its own, so that
// boards on several ports run side by side.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sweep/capture_log.h"
#include "sweep/cli.h"
#include "sweep/stop_request.h"
#include "sweep/sweep_result.h"
#include "sweep/two_wire_link.h"
#include "wire/protocol.h"

class QThread;

namespace sweep {

struct BoardJob {
  std::string port;
  std::string tx_port;
  int baudrate = kDefaultBaudrate;
  wire::Protocol protocol = wire::Protocol::kHci;
  SweepPlan plan;
  std::chrono::steady_clock::time_point run_start;
  ProgressSink progress;        // called from the job's thread
  StopRequest* stop = nullptr;  // shared by every board's job
  Sweep::ChannelSink on_channel = nullptr;  // each channel's result as it is recorded
};

struct BoardOutput {
  BoardResult result;
  CaptureLog capture;     // the board under test
  CaptureLog tx_capture;  // the transmitting board
  std::vector<TwoWireLogLine> words;     // 2-wire: the board under test's words
  std::vector<TwoWireLogLine> tx_words;  // 2-wire: the transmitting board's
};

// On links already open (the window's port, say): each board's address, then the sweep. The
// result's ports are the caller's to fill in.
BoardResult SweepOnLinks(const BoardJob& job, HciLink& board, HciLink* transmitter);

// Opens the ports, reads the address, runs the sweep. Runs on the calling thread. A port
// that fails ends the board's run at once (its error in port_error); a stop ends it with
// the test ended on both boards. The ports are closed, and their locks gone, on return.
BoardOutput RunBoard(const BoardJob& job);

// Starts every board's thread and keeps the calling thread's event loop running until all
// have finished, so that a stop signal reaches them through it. A signal in the last
// instant, after every board had finished, still marks the run as stopped.
void RunBoardThreads(const std::vector<std::unique_ptr<QThread>>& threads, StopRequest* stop);

}  // namespace sweep
