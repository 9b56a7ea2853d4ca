#include "runner/bridge_run.h"

#include <QDateTime>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>
#include <deque>
#include <fstream>
#include <iostream>
#include <memory>

#include "commands/two_wire_bridge.h"
#include "serial/tvacomm.h"
#include "sweep/board_port.h"
#include "sweep/capture_log.h"
#include "sweep/record_file.h"
#include "sweep/serial_link.h"
#include "sweep/sweep_result.h"
#include "wire/two_wire.h"
#include "wire/two_wire_stream.h"
#include "wire/value_text.h"

namespace runner {
namespace {

namespace tw = wire::two_wire;
using Clock = std::chrono::steady_clock;
using Micros = std::chrono::microseconds;

std::string Hex4(std::uint16_t word) {
  char text[8];
  std::snprintf(text, sizeof text, "%04X", word);
  return text;
}

// How often a lost tester port is tried again: a tester that restarts comes back on its own.
constexpr std::chrono::milliseconds kTesterRetry{500};

class Bridge {
 public:
  Bridge(TVaComm& tester, TVaComm& dut, const BridgeOptions& options, sweep::StopRequest& stop,
         std::ostream* log)
      : tester_(tester),
        link_(dut, Clock::now(), options.reply_timeout, &capture_, &stop),
        options_(options),
        stop_(stop),
        log_(log),
        start_(Clock::now()) {}

  int Run() {
    QEventLoop loop;
    loop_ = &loop;
    const auto rx = QObject::connect(&tester_, &TVaComm::OnRxChar, &loop, [this] { Take(); });
    QTimer retry;
    retry.setInterval(kTesterRetry);
    QObject::connect(&retry, &QTimer::timeout, &loop, [this, &retry] {
      try {
        tester_.Open();
      } catch (const rf::CommError&) {
        return;  // not back yet
      }
      retry.stop();
      reader_.Clear();
      std::cerr << "the tester port is back" << std::endl;
      Log("tester port open again");
    });
    // A tester that restarts takes its port with it for a moment: the bridge waits for it.
    const auto lost =
        QObject::connect(&tester_, &TVaComm::PortLost, &loop, [this, &retry](const QString& why) {
          std::cerr << "the tester port went away (" << why.toStdString()
                    << "); waiting for it to come back" << std::endl;
          Log("tester port lost");
          tester_.Close();
          retry.start();
        });
    {
      const auto stopping = sweep::StopRequest::OnRequest(&stop_, [&loop] {
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
      });
      std::cerr << "bridging 2-wire tester " << options_.tester_port << " (" << options_.tester_baud
                << " baud) to HCI board " << options_.dut_port << " (" << options_.dut_baud
                << " baud); Ctrl+C ends" << std::endl;
      if (!stop_.Requested()) loop.exec();
    }
    QObject::disconnect(rx);
    QObject::disconnect(lost);
    if (link_.PortFault()) {
      std::cerr << "ble-rf-run: " << link_.FailureText() << std::endl;
      code_ = sweep::kExitPort;
    }
    std::cerr << "bridge ended after " << commands_ << " commands" << std::endl;
    return code_;
  }

  const sweep::CaptureLog& Capture() const { return capture_; }

 private:
  Micros Now() const { return std::chrono::duration_cast<Micros>(Clock::now() - start_); }

  void Log(const std::string& line) {
    if (!log_) return;
    *log_ << QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString() << ' '
          << line << std::endl;
  }

  void Take() {
    wire::Bytes chunk;
    std::uint8_t byte = 0;
    while (tester_.ReadChar(byte)) chunk.push_back(byte);
    const auto dropped_before = reader_.Dropped();
    for (const std::uint16_t word : reader_.Feed(chunk, Now())) {
      queue_.push_back({word, Clock::now()});
    }
    if (reader_.Dropped() != dropped_before) {
      Log("! half a command dropped: its second byte came more than 5 ms later");
    }
    if (!busy_) Serve();
  }

  // One command at a time, as a tester sends them; bytes that come meanwhile wait their turn.
  void Serve() {
    busy_ = true;
    while (!queue_.empty() && !stop_.Requested()) {
      const auto [word, came] = queue_.front();
      queue_.pop_front();
      ++commands_;
      const rf::BridgeStep step = bridge_.OnCommand(word);
      Log("> " + Hex4(word) + " " + tw::CommandText(word) + " -> " + step.note);
      // A read may take a second HCI command before its event can be given.
      std::optional<std::uint16_t> event = step.event;
      for (rf::BridgeStep asked = step; !event;) {
        const sweep::Exchange e =
            link_.Transact(asked.hci_frame, asked.hci_opcode, sweep::OnStop::kAbandon);
        if (link_.PortFault()) break;
        if (e.reply) {
          asked = bridge_.OnReply(*e.reply);
          event = asked.event;
          if (!asked.note.empty()) Log("  " + asked.note);
          if (silent_) std::cerr << "the board answers again" << std::endl;
          silent_ = false;
        } else {
          event = bridge_.OnNoReply();
          if (!silent_) {
            std::cerr << "the board stopped answering: no reply to "
                      << wire::CommandShortName(asked.hci_opcode) << " within "
                      << options_.reply_timeout.count() << " ms" << std::endl;
          }
          silent_ = true;
        }
      }
      if (link_.PortFault()) {
        // The board is gone: nothing more can be bridged.
        loop_->quit();
        break;
      }
      const tw::WordBytes bytes = tw::BytesOf(*event);
      tester_.WriteBuf(bytes.data(), static_cast<int>(bytes.size()));
      tester_.PushOutput();
      const auto took = std::chrono::duration_cast<Micros>(Clock::now() - came);
      char text[48];
      std::snprintf(text, sizeof text, " after %.3f ms", took.count() / 1000.0);
      Log("< " + Hex4(*event) + " " + tw::EventText(*event, word) + text +
          (took > tw::kEventDeadline
               ? " (past the " + std::to_string(tw::kEventDeadline.count()) + " ms deadline)"
               : ""));
      // Bytes that came while the board was asked are served now, in order.
      Take();
    }
    busy_ = false;
  }

  TVaComm& tester_;
  sweep::CaptureLog capture_;
  sweep::SerialLink link_;
  const BridgeOptions& options_;
  sweep::StopRequest& stop_;
  std::ostream* log_;
  Clock::time_point start_;
  tw::WordReader reader_;
  rf::TwoWireBridge bridge_;
  std::deque<std::pair<std::uint16_t, Clock::time_point>> queue_;
  QEventLoop* loop_ = nullptr;
  bool busy_ = false;
  bool silent_ = false;
  std::uint64_t commands_ = 0;
  int code_ = sweep::kExitPassed;
};

}  // namespace

int RunBridge(const BridgeOptions& options, sweep::StopRequest& stop) {
  std::unique_ptr<TVaComm> tester;
  std::unique_ptr<TVaComm> dut;
  try {
    tester = sweep::OpenBoardPort(options.tester_port, options.tester_baud);
    dut = sweep::OpenBoardPort(options.dut_port, options.dut_baud);
  } catch (const rf::CommError& error) {
    std::cerr << "ble-rf-run: " << error.what() << std::endl;
    return sweep::kExitPort;
  }
  std::ofstream log_file;
  if (!options.log_path.empty()) {
    log_file.open(options.log_path, std::ios::trunc);
    if (!log_file) {
      std::cerr << "ble-rf-run: cannot write " << options.log_path << std::endl;
      return sweep::kExitRecordFailed;
    }
  }
  Bridge bridge(*tester, *dut, options, stop, options.log_path.empty() ? nullptr : &log_file);
  int code = bridge.Run();
  if (!options.capture_path.empty()) {
    if (const auto why = sweep::WriteCaptureRecord(options.capture_path, bridge.Capture())) {
      std::cerr << "ble-rf-run: " << *why << std::endl;
      code = sweep::MoreSerious(code, sweep::kExitRecordFailed);
    }
  }
  return code;
}

}  // namespace runner
