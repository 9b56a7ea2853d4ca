/*
 * Checks how a burst of bytes is judged as the reply to LE Test End: the verdict, the packet count
 * and the text shown. A table of named bursts covers the verdicts one by one. A sweep then
 * compares the decision to accept a count with a second, independent statement of the rule over a
 * few thousand bursts, so the two must be changed together.
 */
#include "wire/test_end_reply.h"

#include <gtest/gtest.h>

#include <string>

namespace wire {
namespace {

using V = TestEndVerdict;

// The name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores. num_packets is nonzero only for Result and OtherOpcode; the other verdicts expect 0
// even where the burst has count bytes, as in reserved_status with its 07 00.
struct TestEndCase {
  const char* name;
  Bytes burst;
  TestEndVerdict verdict;
  std::uint16_t num_packets;
  std::string text;
};

class ParseTestEndReplyTest : public ::testing::TestWithParam<TestEndCase> {};

// The rows also fix the order of the checks. A five-byte burst whose length byte is 4 is reported
// as a wrong size, not as a wrong parameter length.
TEST_P(ParseTestEndReplyTest, GivesTheVerdictCountAndText) {
  const TestEndOutcome o = ParseTestEndReply(GetParam().burst);
  EXPECT_EQ(o.verdict, GetParam().verdict);
  EXPECT_EQ(o.num_packets, GetParam().num_packets);
  EXPECT_EQ(TestEndOutcomeText(o), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Bursts, ParseTestEndReplyTest,
    ::testing::Values(
        //            H4    evt   len   ncmd  opcode      status count
        TestEndCase{"result",
                    {0x04, 0x0E, 0x06, 0x01, 0x1F, 0x20, 0x00, 0x07, 0x00},
                    V::Result,
                    7,
                    "packets received: 7"},
        TestEndCase{"count_high_byte",
                    {0x04, 0x0E, 0x06, 0x01, 0x1F, 0x20, 0x00, 0x34, 0x12},
                    V::Result,
                    0x1234,
                    "packets received: 4660"},
        TestEndCase{"other_opcode_keeps_count",
                    {0x04, 0x0E, 0x06, 0x01, 0x03, 0x0C, 0x00, 0x0A, 0x00},
                    V::OtherOpcode,
                    10,
                    "other opcode 0x0C03 (count 10)"},
        TestEndCase{
            "short", {0x04, 0x0E, 0x04, 0x01, 0x1F}, V::WrongSize, 0, "wrong length (5 bytes)"},
        TestEndCase{"long",
                    {0x04, 0x0E, 0x06, 0x01, 0x1F, 0x20, 0x00, 0x07, 0x00, 0x00},
                    V::WrongSize,
                    0,
                    "wrong length (10 bytes)"},
        TestEndCase{"empty", {}, V::WrongSize, 0, "wrong length (0 bytes)"},
        TestEndCase{"not_event",
                    {0x02, 0x0E, 0x06, 0x01, 0x1F, 0x20, 0x00, 0x07, 0x00},
                    V::NotEvent,
                    0,
                    "not an event"},
        TestEndCase{"command_status",
                    {0x04, 0x0F, 0x06, 0x01, 0x1F, 0x20, 0x00, 0x07, 0x00},
                    V::NotCommandComplete,
                    0,
                    "not Command Complete (event 0x0F)"},
        TestEndCase{"length_5",
                    {0x04, 0x0E, 0x05, 0x01, 0x1F, 0x20, 0x00, 0x07, 0x00},
                    V::WrongParameterLength,
                    0,
                    "parameter length 5, not 6"},
        TestEndCase{"disallowed",
                    {0x04, 0x0E, 0x06, 0x01, 0x1F, 0x20, 0x0C, 0x00, 0x00},
                    V::ErrorStatus,
                    0,
                    "status 0x0C Command Disallowed"},
        // An error status wins over the opcode: the window has never taken it.
        TestEndCase{"error_other_opcode",
                    {0x04, 0x0E, 0x06, 0x01, 0x33, 0x20, 0x12, 0x07, 0x00},
                    V::ErrorStatus,
                    0,
                    "status 0x12 Invalid HCI Command Parameters"},
        TestEndCase{"reserved_status",
                    {0x04, 0x0E, 0x06, 0x01, 0x1F, 0x20, 0x2B, 0x07, 0x00},
                    V::ErrorStatus,
                    0,
                    "status 0x2B reserved status"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ParseTestEndReply, ErrorStatusCarriesStatusAndOpcode) {
  // Status is byte 6 and the opcode is bytes 4 and 5, low byte first, so 1F 20 gives 0x201F. The
  // count bytes 07 00 are present but must not be offered as a result.
  const TestEndOutcome o =
      ParseTestEndReply(Bytes{0x04, 0x0E, 0x06, 0x01, 0x1F, 0x20, 0x0C, 0x07, 0x00});
  EXPECT_EQ(o.status, 0x0C);
  EXPECT_EQ(o.opcode, 0x201F);
  EXPECT_FALSE(o.CarriesCount());
}

// The window's long-standing rule, written out independently: exactly 9
// bytes, 04 0E 06 at the front, status 0; bytes 3 to 5 are not looked at.
bool WindowRule(const Bytes& b) {
  // The size test comes first so that the indexing after it never reads past a short burst.
  return b.size() == 9 && b[0] == 0x04 && b[1] == 0x0E && b[2] == 0x06 && b[6] == 0x00;
}

TEST(ParseTestEndReply, CarriesCountExactlyWhenTheWindowRuleHolds) {
  // Every value of each examined byte against a base reply, plus sizes 0..12.
  const Bytes base{0x04, 0x0E, 0x06, 0x01, 0x1F, 0x20, 0x00, 0x07, 0x00};
  std::vector<Bytes> bursts;
  // Changes one position at a time: 9 positions x 256 values give 2304 bursts. Any value in bytes
  // 3 to 5, 7 or 8 must still carry a count, while bytes 0, 1, 2 and 6 allow only their base
  // value.
  for (std::size_t at = 0; at < base.size(); ++at) {
    for (int v = 0; v <= 0xFF; ++v) {
      Bytes b = base;
      b[at] = static_cast<std::uint8_t>(v);
      bursts.push_back(b);
    }
  }
  for (std::size_t n = 0; n <= 12; ++n) {
    // Copies at most the 9 bytes that base has, then resize pads with zeros. For n = 4 this is the
    // first four bytes, for n = 12 the whole reply and three zeros.
    Bytes b(base.begin(), base.begin() + static_cast<std::ptrdiff_t>(std::min(n, base.size())));
    b.resize(n, 0x00);
    bursts.push_back(b);
  }
  for (const Bytes& b : bursts) {
    const TestEndOutcome o = ParseTestEndReply(b);
    // ASSERT stops at the first mismatch, so one broken rule doesn't print hundreds of failures.
    ASSERT_EQ(o.CarriesCount(), WindowRule(b)) << TestEndOutcomeText(o);
    if (o.CarriesCount()) {
      // Reading bytes 7 and 8 is valid here because the assertion above ties a carried count to a
      // size of 9. With byte 8 set to 0x12 the count is 0x1207, or 4615.
      ASSERT_EQ(o.num_packets, b[7] | (b[8] << 8));
    }
  }
}

}  // namespace
}  // namespace wire
