/*
 * Runs the sweep for one board, or for a board with a second one as transmitter, and gathers the
 * outcome in a BoardOutput. RunBoard opens the ports, builds links that log into that output, and
 * leaves the test work to SweepOnLinks, which needs only links. A port that fails to open ends the
 * run at once; one that fails later leaves its text in port_error beside the results.
 * RunBoardThreads starts prepared threads and keeps an event loop running until they finish.
 */
#include "sweep/board_run.h"

#include <QEventLoop>
#include <QThread>
#include <cstdio>
#include <memory>

#include "serial/tvacomm.h"
#include "sweep/board_link.h"
#include "sweep/board_port.h"
#include "sweep/stop_signals.h"
#include "sweep/sweep.h"
#include "sweep/test_command.h"
#include "wire/command_table.h"
#include "wire/status_codes.h"
#include "wire/two_wire.h"
#include "wire/value_text.h"

namespace sweep {
namespace {

constexpr std::size_t kAddressBytes = wire::fields::kBdAddr.width;

// Reads a board's BD_ADDR into the board's steps; its text, or "" when it could not be read.
std::string ReadAddress(HciLink& link, const char* board, std::vector<StepRecord>& steps) {
  const Command read = ReadBdAddrCommand();
  const Exchange address = link.Transact(FrameOf(read), read.opcode, OnStop::kAbandon);
  // What never left for the board (a stop came first, its port failed) is not recorded.
  if (!address.written) return {};
  // Recorded even when no reply came; the status is then empty.
  steps.push_back(StepRecord{.board = board,
                             .command = "Read BD_ADDR",
                             .opcode = read.opcode,
                             .sent = address.sent,
                             .received = address.received,
                             .status = address.reply ? address.reply->status : std::nullopt,
                             .packets = std::nullopt,
                             .note = "names the board in the report",
                             .at = address.at,
                             .took = address.took});
  // The size is checked before first(), which needs that many bytes; a shorter successful reply
  // gives "".
  if (address.reply && address.reply->status == wire::kStatusSuccess &&
      address.reply->return_parameters.size() >= kAddressBytes) {
    return wire::BdAddrText(wire::ByteView(address.reply->return_parameters).first(kAddressBytes));
  }
  return {};
}

}  // namespace

BoardResult SweepOnLinks(const BoardJob& job, HciLink& board, HciLink* transmitter) {
  BoardResult out;
  SweepPlan plan = job.plan;
  const bool two_wire = job.protocol == wire::Protocol::kTwoWire;
  // A 2-wire board has no BD_ADDR to read, and counts in 15 bits.
  if (two_wire) plan.max_count = wire::two_wire::kMaxPacketCount;
  if (!two_wire) {
    out.address = ReadAddress(board, "dut", out.steps);
    if (transmitter) out.tx_address = ReadAddress(*transmitter, "tx", out.steps);
  }
  // With a failed port or a stop the sweep sends nothing and lists every channel not run.
  Sweep sweep(plan, board, transmitter, job.progress, job.stop);
  sweep.OnChannel(job.on_channel);
  out.channels = sweep.Run();
  return out;
}

BoardOutput RunBoard(const BoardJob& job) {
  BoardOutput out;
  out.result.port = job.port;
  out.result.tx_port = job.tx_port;
  // Declared ahead of the links, so the ports are destroyed after the links built on them.
  std::unique_ptr<TVaComm> board;
  std::unique_ptr<TVaComm> sender;
  try {
    board = OpenBoardPort(job.port, job.baudrate);
    if (!job.tx_port.empty()) sender = OpenBoardPort(job.tx_port, job.baudrate);
  } catch (const rf::CommError& error) {
    out.result.port_error = error.what();
    return out;
  }
  const std::unique_ptr<HciLink> link =
      MakeBoardLink(job.protocol, *board, job.run_start, job.plan.reply_timeout,
                    {&out.capture, &out.words}, job.stop);
  std::unique_ptr<HciLink> tx_link;
  if (sender) {
    tx_link = MakeBoardLink(job.protocol, *sender, job.run_start, job.plan.reply_timeout,
                            {&out.tx_capture, &out.tx_words}, job.stop);
    LinkAlsoWatch(*link, *sender);
  }
  // Moved over field by field: assigning the whole result would wipe the port names set above.
  BoardResult found = SweepOnLinks(job, *link, tx_link.get());
  out.result.address = std::move(found.address);
  out.result.tx_address = std::move(found.tx_address);
  out.result.steps = std::move(found.steps);
  out.result.channels = std::move(found.channels);
  // The board comes first, so its text is kept when both ports failed. The second pointer is null
  // without a transmitter.
  for (const HciLink* failed : {link.get(), tx_link.get()}) {
    if (failed && failed->PortFault() && out.result.port_error.empty()) {
      out.result.port_error = LinkFailureText(*failed);
    }
  }
  return out;
}

void RunBoardThreads(const std::vector<std::unique_ptr<QThread>>& threads, StopRequest* stop) {
  QEventLoop boards_running;
  std::size_t running = threads.size();
  for (const auto& thread : threads) {
    // With the loop as context object this runs on the calling thread, so the counter needs no
    // lock. Two threads that end before exec() still leave it at 2 until the loop handles their
    // signals; the check below only skips an empty list.
    QObject::connect(thread.get(), &QThread::finished, &boards_running, [&] {
      if (--running == 0) boards_running.quit();
    });
    thread->start();
  }
  if (running > 0) boards_running.exec();
  // finished() is emitted slightly before a thread has really ended.
  for (const auto& thread : threads) thread->wait();
  // Passes on a signal that has not become a request yet; an earlier request is left as it is.
  if (stop && !stop->Requested() && StopSignals::Received() != 0) {
    stop->Request(StopSignals::Received());
  }
}

}  // namespace sweep
