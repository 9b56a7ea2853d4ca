#include "sweep/probe.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <memory>

#include "serial/tvacomm.h"
#include "sweep/board_port.h"
#include "sweep/serial_link.h"
#include "sweep/test_command.h"
#include "sweep/two_wire_link.h"
#include "wire/command_table.h"
#include "wire/status_codes.h"
#include "wire/two_wire.h"
#include "wire/value_text.h"

namespace sweep {
namespace {

namespace tw = wire::two_wire;

struct MaximumRow {
  std::uint8_t parameter;
  const char* name;
  const char* unit;
};
constexpr MaximumRow kMaxima[] = {
    {tw::kMaxTxOctets, "supportedMaxTxOctets", ""},
    {tw::kMaxTxTime, "supportedMaxTxTime", " us"},
    {tw::kMaxRxOctets, "supportedMaxRxOctets", ""},
    {tw::kMaxRxTime, "supportedMaxRxTime", " us"},
};
constexpr std::uint16_t kCteFeature = 1U << 4;

// The serial library puts the port back as it found it on close; the check leaves it at the
// speed the board answered at, so whatever opens it next talks to the board at once.
void LeavePortAt(const std::string& port, int baud) {
  speed_t code = B0;
  for (const auto& [rate, value] : {std::pair{1000000, B1000000},
                                    {921600, B921600},
                                    {460800, B460800},
                                    {230400, B230400},
                                    {115200, B115200},
                                    {57600, B57600},
                                    {38400, B38400},
                                    {19200, B19200},
                                    {9600, B9600}}) {
    if (rate == baud) code = value;
  }
  const int fd = ::open(port.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;
  termios settings{};
  if (::tcgetattr(fd, &settings) == 0) {
    ::cfsetispeed(&settings, code);
    ::cfsetospeed(&settings, code);
    ::tcsetattr(fd, TCSANOW, &settings);
  }
  ::close(fd);
}

std::string HciAddress(SerialLink& link) {
  const Command read = ReadBdAddrCommand();
  const Exchange e = link.Transact(FrameOf(read), read.opcode, OnStop::kAbandon);
  const std::size_t width = wire::fields::kBdAddr.width;
  if (!e.reply || e.reply->status != wire::kStatusSuccess ||
      e.reply->return_parameters.size() < width) {
    return {};
  }
  return wire::BdAddrText(wire::ByteView(e.reply->return_parameters).first(width));
}

void ReadTwoWireValues(TwoWireLink& link, ProbeFound& found) {
  const auto read = [&link](tw::SetupControl control,
                            std::uint8_t parameter) -> std::optional<std::uint16_t> {
    const auto event = link.Ask(tw::EncodeSetup(control, parameter), kProbeTwoWireWait);
    if (!event) return std::nullopt;
    const tw::Event e = tw::DecodeEvent(*event);
    if (e.code != tw::EventCode::kTestStatus || e.error) return std::nullopt;
    return e.response;
  };
  found.features = read(tw::SetupControl::kReadSupportedFeatures, 0);
  const auto maximum = [&read](std::uint8_t which) -> std::optional<std::uint16_t> {
    const auto response = read(tw::SetupControl::kReadMaximumValues, which);
    if (!response) return std::nullopt;
    return static_cast<std::uint16_t>(tw::MaximumValueOf(which, *response));
  };
  for (const MaximumRow& row : kMaxima) {
    found.maxima.push_back({row.name, row.unit, maximum(row.parameter)});
  }
  if (found.features && (*found.features & kCteFeature)) {
    found.maxima.push_back({"maximum CTE length", " x 8 us", maximum(tw::kMaxCteLength)});
  }
}

}  // namespace

ProbeResult ProbeBoard(const std::string& port, std::span<const int> speeds, StopRequest* stop) {
  ProbeResult result;
  const auto start = std::chrono::steady_clock::now();
  const auto took = [&start] {
    return std::chrono::duration_cast<Millis>(std::chrono::steady_clock::now() - start);
  };
  for (const int baud : speeds) {
    if (stop && stop->Requested()) break;
    std::unique_ptr<TVaComm> comm;
    try {
      comm = OpenBoardPort(port, baud);
    } catch (const rf::CommError& error) {
      result.port_error = error.what();
      break;
    }
    {
      SerialLink hci(*comm, start, kProbeHciWait, nullptr, stop);
      const Command reset = ResetCommand();
      const Exchange e = hci.Transact(FrameOf(reset), reset.opcode, OnStop::kAbandon);
      if (e.reply) {
        ProbeFound found;
        found.protocol = wire::Protocol::kHci;
        found.baud = baud;
        found.address = HciAddress(hci);
        result.found = found;
      }
    }
    if (!result.found) {
      TwoWireLink two(*comm, start, kProbeTwoWireWait, nullptr, stop);
      const auto event = two.Ask(tw::EncodeSetup(tw::SetupControl::kReset, 0), kProbeTwoWireWait);
      if (event && tw::DecodeEvent(*event).code == tw::EventCode::kTestStatus) {
        ProbeFound found;
        found.protocol = wire::Protocol::kTwoWire;
        found.baud = baud;
        ReadTwoWireValues(two, found);
        result.found = found;
      }
    }
    comm->Close();
    if (result.found) {
      LeavePortAt(port, baud);
      break;
    }
  }
  result.took = took();
  return result;
}

std::string ProbeText(const std::string& port, const ProbeResult& result) {
  const std::string seconds = std::to_string(result.took.count()) + " ms";
  if (!result.port_error.empty()) return "probe " + port + ": " + result.port_error + "\n";
  if (!result.found) {
    std::string speeds;
    for (const int baud : kProbeSpeeds)
      speeds += (speeds.empty() ? "" : ", ") + std::to_string(baud);
    return "nothing answered on " + port + ": tried HCI Reset (01 03 0C 00, " +
           std::to_string(kProbeHciWait.count()) + " ms each) and the 2-wire LE_Test_Setup " +
           "reset (00 00, " + std::to_string(kProbeTwoWireWait.count()) + " ms each) at " + speeds +
           " baud, 8N1 without flow control, in " + seconds + "\n";
  }
  const ProbeFound& f = *result.found;
  std::string text = port + ": " + (f.protocol == wire::Protocol::kHci ? "HCI" : "2-wire") +
                     " board at " + std::to_string(f.baud) + " baud (found in " + seconds +
                     ", at most " + std::to_string(ProbeLimit().count()) + " ms)\n";
  if (f.protocol == wire::Protocol::kHci) {
    text += "BD_ADDR " + (f.address.empty() ? std::string("not read") : f.address) + "\n";
  } else {
    text += "supported features: " +
            (f.features ? tw::FeaturesText(*f.features) : std::string("not read")) + "\n";
    for (const ProbeFound::Maximum& m : f.maxima) {
      text += m.name + ": " + (m.value ? std::to_string(*m.value) + m.unit : "not read") + "\n";
    }
  }
  text += "port left at " + std::to_string(f.baud) + " baud\n";
  return text;
}

}  // namespace sweep
