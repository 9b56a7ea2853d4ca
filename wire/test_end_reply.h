#pragma once
// The LE Test End reply as one received burst holds it:
//   04 0E 06 <Num_HCI_Command_Packets> <opcode lo hi> <Status> <Num_Packets lo hi>
// The checks run in this order and the first that fails names the outcome:
// size 9, event indicator, Command Complete, parameter length 6, status 0,
// opcode 0x201F. So Result and OtherOpcode together are exactly "a 9-byte
// Command Complete with parameter length 6 and status 0", the rule the PER
// window has always applied, while a strict reader takes Result alone.

#include <cstddef>
#include <cstdint>
#include <string>

#include "wire/bytes.h"

namespace wire {

inline constexpr std::size_t kTestEndReplySize = 9;
inline constexpr std::uint8_t kTestEndParameterLength = 6;

enum class TestEndVerdict {
  Result,                // LE Test End succeeded: num_packets is the count
  OtherOpcode,           // as Result, but the Command Complete names another command
  WrongSize,             // not exactly 9 bytes (size)
  NotEvent,              // first byte not 0x04
  NotCommandComplete,    // event code not 0x0E (event_code)
  WrongParameterLength,  // parameter length not 6 (parameter_length)
  ErrorStatus,           // status not 0 (status, opcode)
};

struct TestEndOutcome {
  TestEndVerdict verdict;
  std::size_t size = 0;
  std::uint8_t event_code = 0;
  std::uint8_t parameter_length = 0;
  std::uint8_t status = 0;
  std::uint16_t opcode = 0;
  std::uint16_t num_packets = 0;  // read for Result and OtherOpcode only

  // The PER window's rule: any status-0 Command Complete of the right shape.
  bool CarriesCount() const {
    return verdict == TestEndVerdict::Result || verdict == TestEndVerdict::OtherOpcode;
  }
  friend bool operator==(const TestEndOutcome&, const TestEndOutcome&) = default;
};

TestEndOutcome ParseTestEndReply(ByteView burst);

// For a log line: "packets received: 7", "other opcode 0x0C03 (count 7)",
// "wrong length (5 bytes)", "status 0x0C (Command Disallowed)", ...
std::string TestEndOutcomeText(const TestEndOutcome& outcome);

}  // namespace wire
