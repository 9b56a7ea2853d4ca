#pragma once
// An HciLink that answers from a script, for the sweep's logic without a port.

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "runner/hci_link.h"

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

  Exchange Transact(const wire::Bytes& frame, std::uint16_t opcode) override;
  void Wait(std::chrono::microseconds duration) override {
    log_.push_back(name_ + ":wait " + std::to_string(duration.count()));
  }

 private:
  std::string name_;
  std::vector<std::string>& log_;
  std::function<Answer(std::uint16_t, const wire::Bytes&)> answer_;
};

}  // namespace runner::test
