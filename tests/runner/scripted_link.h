#pragma once
// An HciLink that answers from a script, for the sweep's logic without a port.

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "runner/hci_link.h"
#include "runner/stop_request.h"

namespace runner::test {

// What a board does with one command: answer with a status (and a count for LE Test End),
// or stay silent.
struct Answer {
  bool silent = false;
  std::uint8_t status = 0x00;
  std::uint16_t packets = 0;
};

class ScriptedLink : public HciLink {
 public:
  // `log` collects "name:opcode" of every command, shared by the boards of one test, so
  // their order can be checked.
  ScriptedLink(std::string name, std::vector<std::string>& log,
               std::function<Answer(std::uint16_t opcode, const wire::Bytes& frame)> answer)
      : name_(std::move(name)), log_(log), answer_(std::move(answer)) {}

  Exchange Transact(const wire::Bytes& frame, std::uint16_t opcode, OnStop on_stop) override;
  LinkFault Wait(std::chrono::microseconds duration) override;
  std::optional<rf::PortFault> PortFault() const override { return fault_; }

  // The port goes away, as a board that is unplugged.
  void FailPort() { fault_ = rf::PortFault{rf::PortFailure::kLost, rf::PortOperation::kRead, 5}; }

  // Called at the start of each wait (the dwell), as a board's or a tester's event would
  // come: it may request a stop or make the port fail.
  std::function<void()> during_wait;
  // The port fails as this command is about to be written: it is never written.
  std::optional<std::uint16_t> fail_before;
  // A stop request the link honours, as the serial link does.
  const StopRequest* stop = nullptr;

 private:
  std::string name_;
  std::vector<std::string>& log_;
  std::function<Answer(std::uint16_t, const wire::Bytes&)> answer_;
  std::optional<rf::PortFault> fault_;
};

}  // namespace runner::test
