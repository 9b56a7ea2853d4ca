/*
 * Runs a plan with one thread per board, each going through the steps in order at its own pace.
 * The threads store their results in a grid of board by step, and once they have ended RunPlan
 * turns the grid round into one report per step. Progress lines are the one output the threads
 * share, and a lock guards them.
 */
#include "sweep/plan_run.h"

#include <QDateTime>
#include <QThread>
#include <iostream>
#include <memory>
#include <mutex>

#include "sweep/board_run.h"

namespace sweep {
namespace {

constexpr std::int64_t kMsPerSecond = 1000;

std::string Now() {
  return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString();
}

// One cell of the grid: what one board found in one step, and when.
struct BoardStep {
  BoardResult result;
  std::string started;
  std::string finished;
};

}  // namespace

// Adds dwell times channels for each step from `from` on: 3 channels of 1 s and 40 of 250 ms make
// 13 s. An index past the last step gives 0.
Millis DwellFrom(const CertificationPlan& plan, std::size_t from) {
  Millis total{0};
  for (std::size_t i = from; i < plan.steps.size(); ++i) {
    const SweepPlan& s = plan.steps[i].sweep;
    total += s.dwell * static_cast<std::int64_t>(s.channels.size());
  }
  return total;
}

PlanReport RunPlan(const CertificationPlan& plan, const PlanRunOptions& options,
                   PlanCaptures* captures) {
  PlanReport report;
  report.name = plan.name;
  report.file = options.file;
  report.tool_version = options.tool_version;
  report.started = Now();
  // One starting point on the steady clock, handed to each job so that all boards and steps share
  // it.
  const auto run_start = std::chrono::steady_clock::now();
  const std::size_t boards = plan.ports.size();
  const std::size_t steps = plan.steps.size();
  // Sized in full before a thread exists: each thread writes only its own row, so no lock is
  // needed and nothing may resize the grid meanwhile.
  std::vector<std::vector<BoardStep>> found(boards, std::vector<BoardStep>(steps));
  if (captures) {
    captures->boards.assign(boards, {});
    captures->transmitters.assign(boards, {});
  }
  std::mutex progress_lock;
  // Called from the board threads. The lock is held during options.progress too, so that callback
  // is entered by one thread at a time and must not lead back here.
  const auto say = [&, several = boards > 1](const std::string& port, const std::string& line) {
    if (options.quiet) return;
    const std::lock_guard lock(progress_lock);
    if (options.progress) {
      options.progress((several ? "[" + port + "] " : std::string()) + line);
      return;
    }
    std::cerr << (several ? "[" + port + "] " : std::string()) << line << std::endl;
  };
  std::vector<std::unique_ptr<QThread>> threads;
  for (std::size_t b = 0; b < boards; ++b) {
    const std::string port = plan.ports[b];
    // Indexing by board relies on the two port lists being equally long, which WithBoards has
    // checked.
    const std::string tx_port = plan.tx_ports.empty() ? std::string() : plan.tx_ports[b];
    // Each board's ports live and wait on its own thread, with its own event loop.
    threads.emplace_back(QThread::create([&, b, port, tx_port] {
      for (std::size_t s = 0; s < steps; ++s) {
        const PlanStep& step = plan.steps[s];
        const std::string where = "step " + std::to_string(s + 1) + " of " + std::to_string(steps);
        // Rounded up to whole seconds, so 2500 ms left is shown as 3 s.
        say(port,
            where + " \"" + step.name + "\" (" + StepOutline(step.sweep) + "), " +
                std::to_string((DwellFrom(plan, s).count() + kMsPerSecond - 1) / kMsPerSecond) +
                " s of dwell left in the plan");
        // In a transmitter step the board under test sends, so the job gets no second port.
        const bool paired = step.sweep.direction == Direction::kReceiver;
        BoardJob job{.port = port,
                     .tx_port = paired ? tx_port : std::string(),
                     .baudrate = plan.baudrate,
                     .protocol = options.protocol,
                     .plan = step.sweep,
                     .run_start = run_start,
                     .progress = nullptr,
                     .stop = options.stop};
        // The job counts its own step's dwell; this adds that of the steps after it.
        job.plan.dwell_after = DwellFrom(plan, s + 1);
        job.progress = [&say, port, where](const std::string& line) {
          say(port, where + ": " + line);
        };
        BoardStep& out = found[b][s];
        out.started = Now();
        BoardOutput output = options.run_board(job);
        out.finished = Now();
        out.result = std::move(output.result);
        // Each thread appends to its own board's logs only.
        if (captures) {
          CaptureLog& mine = captures->boards[b];
          mine.insert(mine.end(), output.capture.begin(), output.capture.end());
          CaptureLog& sender = captures->transmitters[b];
          sender.insert(sender.end(), output.tx_capture.begin(), output.tx_capture.end());
        }
      }
    }));
  }
  // The threads must have ended when this returns: they refer to locals of this function, and the
  // grid is read next without a lock.
  RunBoardThreads(threads, options.stop);
  const int stop_signal = options.stop ? options.stop->SignalNumber() : 0;
  for (std::size_t s = 0; s < steps; ++s) {
    PlanStepReport step{.name = plan.steps[s].name, .run = {}};
    step.run.tool_version = options.tool_version;
    step.run.command = "plan";
    step.run.arguments = options.arguments;
    step.run.host = options.host;
    step.run.lab = options.lab;
    step.run.plan = plan.steps[s].sweep;
    // A step starts with its earliest board and finishes with its latest, and the boards keep the
    // order of the plan's ports.
    for (std::size_t b = 0; b < boards; ++b) {
      const BoardStep& out = found[b][s];
      // ISO 8601 times of one format sort as text.
      if (step.run.started.empty() || out.started < step.run.started) {
        step.run.started = out.started;
      }
      step.run.finished = std::max(step.run.finished, out.finished);
      step.run.boards.push_back(out.result);
    }
    step.run.exit_code = ExitCodeFor(step.run.boards);
    step.run.incomplete = IncompleteReason(step.run.boards, stop_signal);
    report.steps.push_back(std::move(step));
  }
  report.finished = Now();
  // A stop signal decides the plan's code whatever the boards found; the steps keep their own
  // codes.
  report.exit_code = stop_signal != 0 ? ExitCodeForSignal(stop_signal) : PlanExitCode(report.steps);
  if (stop_signal != 0) report.incomplete = StoppedReason(stop_signal);
  return report;
}

}  // namespace sweep
