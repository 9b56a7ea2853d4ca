#include "ble_sim/h4_stream_parser.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace sim {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct FramingCase {
  std::string name;
  Bytes stream;
  std::vector<Packet> packets;
  std::uint64_t stray_bytes = 0;
  std::uint64_t rejected_vendor_packets = 0;
  friend void PrintTo(const FramingCase& c, std::ostream* os) { *os << c.name; }
};

// A command carrying all 255 parameter bytes the length field allows.
FramingCase LongestCommand() {
  Bytes parameters(255);
  for (std::size_t i = 0; i < parameters.size(); ++i) parameters[i] = static_cast<std::uint8_t>(i);
  Bytes stream = {0x01, 0x01, 0xFC, 0xFF};
  stream.insert(stream.end(), parameters.begin(), parameters.end());
  return {"LongestParameterBlock", stream, {HciCommand{0xFC01, parameters}}};
}

class ParserFraming : public testing::TestWithParam<FramingCase> {};

TEST_P(ParserFraming, FramesTheStream) {
  const FramingCase& c = GetParam();
  H4StreamParser parser;
  EXPECT_EQ(parser.Feed(c.stream), c.packets);
  EXPECT_EQ(parser.StrayBytes(), c.stray_bytes);
  EXPECT_EQ(parser.RejectedVendorPackets(), c.rejected_vendor_packets);
}

INSTANTIATE_TEST_SUITE_P(
    Streams, ParserFraming,
    testing::Values(
        // Indicator, opcode 0x0C03 (LSB first), parameter length 0: done without another byte.
        FramingCase{"CommandWithoutParameters", {0x01, 0x03, 0x0C, 0x00}, {HciCommand{0x0C03, {}}}},
        FramingCase{"CommandWithOneParameter",
                    {0x01, 0x1D, 0x20, 0x01, 0x27},
                    {HciCommand{0x201D, {0x27}}}},
        // Parameter bytes equal to packet starts must not open a new packet.
        FramingCase{"ParametersThatLookLikePacketStarts",
                    {0x01, 0x34, 0x20, 0x04, 0xCD, 0x01, 0xCE, 0x04},
                    {HciCommand{0x2034, {0xCD, 0x01, 0xCE, 0x04}}}},
        LongestCommand(),
        FramingCase{"CommandStillMissingAParameter", {0x01, 0x1E, 0x20, 0x03, 0x25, 0x00}, {}},
        // CD 47 30, checksum 0xCD + 0x47 + 0x30 = 0x144 -> 0x44.
        FramingCase{"DetectionProbe", {0xCD, 0x47, 0x30, 0x44}, {VendorProbe{}}},
        // CE 13 00, checksum 0xE1.
        FramingCase{"CarrierCommand", {0xCE, 0x13, 0x00, 0xE1}, {CarrierCommand{0xCE, 0x13, 0x00}}},
        // CF 27 E0 sums to 0x1D6: only the low byte is sent.
        FramingCase{"SingleToneChecksumWrapsAround",
                    {0xCF, 0x27, 0xE0, 0xD6},
                    {CarrierCommand{0xCF, 0x27, 0xE0}}},
        // 0x04 starts an event, which a client never sends: it is noise like the rest.
        FramingCase{"StrayBytesAroundACommand",
                    {0x00, 0xFF, 0x04, 0x01, 0x03, 0x0C, 0x00, 0x7F, 0x0E},
                    {HciCommand{0x0C03, {}}},
                    5},
        // Right checksum would be 0xD3. The whole packet goes, and the next one still parses.
        FramingCase{"BadChecksumDropsThePacketOnly",
                    {0xCE, 0x05, 0x00, 0xD4, 0x01, 0x03, 0x0C, 0x00},
                    {HciCommand{0x0C03, {}}},
                    0,
                    1},
        FramingCase{"ProbeWithWrongChecksum", {0xCD, 0x47, 0x30, 0x45}, {}, 0, 1},
        // Checksum right for its bytes, but they are not the probe.
        FramingCase{"ProbeWithWrongBody", {0xCD, 0x47, 0x31, 0x45}, {}, 0, 1}),
    [](const testing::TestParamInfo<FramingCase>& info) { return info.param.name; });

}  // namespace
}  // namespace sim
