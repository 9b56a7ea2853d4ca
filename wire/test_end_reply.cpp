#include "wire/test_end_reply.h"

#include "wire/event_codes.h"
#include "wire/opcodes.h"
#include "wire/packet_indicator.h"
#include "wire/status_codes.h"
#include "wire/value_text.h"

namespace wire {
namespace {

constexpr std::size_t kCodeAt = 1;
constexpr std::size_t kLengthAt = 2;
constexpr std::size_t kOpcodeAt = 4;
constexpr std::size_t kStatusAt = 6;
constexpr std::size_t kCountAt = 7;

}  // namespace

TestEndOutcome ParseTestEndReply(ByteView b) {
  TestEndOutcome o{TestEndVerdict::WrongSize};
  o.size = b.size();
  if (b.size() != kTestEndReplySize) return o;
  o.event_code = b[kCodeAt];
  o.parameter_length = b[kLengthAt];
  o.status = b[kStatusAt];
  o.opcode = ReadLe16(b, kOpcodeAt);
  if (b[0] != kH4Event) {
    o.verdict = TestEndVerdict::NotEvent;
  } else if (o.event_code != kEventCommandComplete) {
    o.verdict = TestEndVerdict::NotCommandComplete;
  } else if (o.parameter_length != kTestEndParameterLength) {
    o.verdict = TestEndVerdict::WrongParameterLength;
  } else if (o.status != kStatusSuccess) {
    o.verdict = TestEndVerdict::ErrorStatus;
  } else {
    o.num_packets = ReadLe16(b, kCountAt);
    o.verdict = o.opcode == kOpLeTestEnd ? TestEndVerdict::Result : TestEndVerdict::OtherOpcode;
  }
  return o;
}

std::string TestEndOutcomeText(const TestEndOutcome& o) {
  switch (o.verdict) {
    case TestEndVerdict::Result:
      return "packets received: " + std::to_string(o.num_packets);
    case TestEndVerdict::OtherOpcode:
      return "other opcode " + OpcodeText(o.opcode) + " (count " + std::to_string(o.num_packets) +
             ")";
    case TestEndVerdict::WrongSize:
      return "wrong length (" + std::to_string(o.size) + " bytes)";
    case TestEndVerdict::NotEvent:
      return "not an event";
    case TestEndVerdict::NotCommandComplete:
      return "not Command Complete (event " + HexByteText(o.event_code) + ")";
    case TestEndVerdict::WrongParameterLength:
      return "parameter length " + std::to_string(o.parameter_length) + ", not 6";
    case TestEndVerdict::ErrorStatus:
      return "status " + StatusText(o.status);
  }
  return "unknown outcome";
}

}  // namespace wire
