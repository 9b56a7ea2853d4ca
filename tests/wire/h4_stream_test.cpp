#include "wire/h4_stream.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace wire {
namespace {

using Items = std::vector<H4Item>;
using K = H4ItemKind;

H4Item Packet(Bytes b) {
  return {K::Packet, std::move(b)};
}
H4Item Skipped(Bytes b) {
  return {K::Skipped, std::move(b)};
}
H4Item Incomplete(Bytes b) {
  return {K::Incomplete, std::move(b)};
}

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// LE Test End's Command Complete, 7 packets.
const Bytes kTestEnd{0x04, 0x0E, 0x06, 0x01, 0x1F, 0x20, 0x00, 0x07, 0x00};
// Command Status of LE Transmitter Test v4: Unknown HCI Command.
const Bytes kStatus{0x04, 0x0F, 0x04, 0x01, 0x01, 0x7B, 0x20};

constexpr H4StreamOptions kEventsUnchecked{{PacketIndicator::Event}, false};

// Data a controller sends: ACL (handle 0x001, PB 10b), ISO (handle 0x001, PB
// 10b; ISO_Data_Load_Length 0x4002 is 2, its top two bits being RFU), SCO.
const Bytes kAclIn{0x02, 0x01, 0x20, 0x02, 0x00, 0xAA, 0xBB};
const Bytes kIsoIn{0x05, 0x01, 0x20, 0x02, 0x40, 0xCC, 0xDD};
const Bytes kScoIn{0x03, 0x01, 0x00, 0x01, 0xEE};
// A Reset answered after five other packets, as a board that was busy
// before it was reset answers: credits returned, a buffer overflow, data
// still in flight and a Connectionless IQ Report without samples.
const Bytes kCredits{0x04, 0x13, 0x05, 0x01, 0x01, 0x00, 0x01, 0x00};
const Bytes kOverflow{0x04, 0x1A, 0x01, 0x01};
const Bytes kIqReport{0x04, 0x3E, 0x0D, 0x15, 0xFF, 0x0F, 0x13, 0x3A,
                      0xFE, 0x00, 0x00, 0x01, 0xFF, 0x00, 0x00, 0x00};
const Bytes kResetDone{0x04, 0x0E, 0x04, 0x01, 0x03, 0x0C, 0x00};

struct StreamCase {
  const char* name;
  H4StreamOptions options;
  Bytes stream;
  Items expected;
};

// Feeds the stream in the given chunk sizes (the rest in one last chunk), then finishes.
Items FeedInChunks(const StreamCase& c, const std::vector<std::size_t>& cuts) {
  H4StreamParser parser(c.options);
  Items all;
  std::size_t at = 0;
  auto take = [&](std::size_t n) {
    const Items got = parser.Feed(ByteView(c.stream).subspan(at, n));
    all.insert(all.end(), got.begin(), got.end());
    at += n;
  };
  for (std::size_t cut : cuts) take(std::min(cut, c.stream.size() - at));
  take(c.stream.size() - at);
  const Items rest = parser.Finish();
  all.insert(all.end(), rest.begin(), rest.end());
  return all;
}

class H4StreamTest : public ::testing::TestWithParam<StreamCase> {};

TEST_P(H4StreamTest, SameItemsHoweverTheStreamIsCut) {
  const StreamCase& c = GetParam();
  EXPECT_EQ(SplitH4(c.stream, c.options), c.expected) << "one shot";
  EXPECT_EQ(FeedInChunks(c, {}), c.expected) << "one chunk";
  EXPECT_EQ(FeedInChunks(c, std::vector<std::size_t>(c.stream.size(), 1)), c.expected)
      << "byte by byte";
  for (std::size_t first = 0; first <= c.stream.size(); ++first) {
    EXPECT_EQ(FeedInChunks(c, {first}), c.expected) << "cut at " << first;
    for (std::size_t second = 1; first + second < c.stream.size(); second += 2) {
      ASSERT_EQ(FeedInChunks(c, {first, second}), c.expected)
          << "cut at " << first << " and +" << second;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Streams, H4StreamTest,
    ::testing::Values(
        StreamCase{"empty", kFromController, {}, {}},
        StreamCase{"one_reply", kFromController, kTestEnd, {Packet(kTestEnd)}},
        StreamCase{"junk_before_reply",
                   kFromController,
                   Cat({{0xFF, 0x00, 0x13}, kTestEnd}),
                   {Skipped({0xFF, 0x00, 0x13}), Packet(kTestEnd)}},
        // 04 04 would be event 0x04 with 14 parameters: it is no event we know.
        StreamCase{"stray_event_indicator",
                   kFromController,
                   Cat({{0x04}, kTestEnd}),
                   {Skipped({0x04}), Packet(kTestEnd)}},
        StreamCase{"stray_04_0E_with_impossible_length",
                   kFromController,
                   Cat({{0x04, 0x0F, 0x05}, kStatus}),
                   {Skipped({0x04, 0x0F, 0x05}), Packet(kStatus)}},
        // 02 04 0E reads as ACL with Packet_Boundary_Flag 00b, which only a
        // host sends: the 02 is junk at once.
        StreamCase{"stray_acl_indicator_before_reply",
                   kFromController,
                   Cat({{0x02}, kTestEnd}),
                   {Skipped({0x02}), Packet(kTestEnd)}},
        // A board's frequency report for 2402 MHz ends in 02.
        StreamCase{"frequency_report_before_reply",
                   kFromController,
                   Cat({{0xAB, 0x02}, kTestEnd}),
                   {Skipped({0xAB, 0x02}), Packet(kTestEnd)}},
        StreamCase{"acl_handle_past_the_last_one",
                   kFromController,
                   Cat({{0x02, 0x00, 0x2F, 0x00, 0x00}, kTestEnd}),
                   {Skipped({0x02, 0x00, 0x2F, 0x00, 0x00}), Packet(kTestEnd)}},
        StreamCase{"no_event_has_code_0",
                   kFromController,
                   Cat({{0x04, 0x00, 0x00}, kTestEnd}),
                   {Skipped({0x04, 0x00, 0x00}), Packet(kTestEnd)}},
        // 05 04 0E 06 01 is a possible ISO header of 262 bytes: only the
        // burst's end shows it swallowed the reply.
        StreamCase{"stray_iso_indicator_resolved_at_burst_end",
                   kFromController,
                   Cat({{0x05}, kTestEnd}),
                   {Skipped({0x05}), Packet(kTestEnd)}},
        StreamCase{"possible_acl_header_resolved_at_burst_end",
                   kFromController,
                   Cat({{0x02, 0x01, 0x20, 0x0A, 0x00}, kTestEnd}),
                   {Skipped({0x02, 0x01, 0x20, 0x0A, 0x00}), Packet(kTestEnd)}},
        // The limit: a header that could be real and whose length the burst
        // fills is a packet, and the reply inside it goes with it.
        StreamCase{"possible_acl_header_that_completes_takes_the_reply",
                   kFromController,
                   Cat({{0x02, 0x01, 0x20, 0x0A, 0x00}, kTestEnd, {0xFF}}),
                   {Packet(Cat({{0x02, 0x01, 0x20, 0x0A, 0x00}, kTestEnd, {0xFF}}))}},
        StreamCase{"cut_off_acl_without_a_packet_inside",
                   kFromController,
                   {0x02, 0x01, 0x20, 0x0A, 0x00, 0xAA},
                   {Incomplete({0x02, 0x01, 0x20, 0x0A, 0x00, 0xAA})}},
        // Without header checks a stray 04 starts event 0x04 of 14 parameters,
        // and nothing takes it apart again.
        StreamCase{"unchecked_stray_event_indicator",
                   kEventsUnchecked,
                   Cat({{0x04}, kTestEnd}),
                   {Incomplete(Cat({{0x04}, kTestEnd}))}},
        StreamCase{"reset_answered_after_five_other_packets",
                   kFromController,
                   Cat({kCredits, kOverflow, kAclIn, kIsoIn, kIqReport, kResetDone}),
                   {Packet(kCredits), Packet(kOverflow), Packet(kAclIn), Packet(kIsoIn),
                    Packet(kIqReport), Packet(kResetDone)}},
        StreamCase{"two_replies_and_junk",
                   kFromController,
                   Cat({kStatus, {0xAA, 0xBB}, kTestEnd, {0xCC}}),
                   {Packet(kStatus), Skipped({0xAA, 0xBB}), Packet(kTestEnd), Skipped({0xCC})}},
        StreamCase{"reply_then_cut_off",
                   kFromController,
                   Cat({kTestEnd, {0x04, 0x0E, 0x06, 0x01}}),
                   {Packet(kTestEnd), Incomplete({0x04, 0x0E, 0x06, 0x01})}},
        StreamCase{"junk_then_cut_off",
                   kFromController,
                   {0x00, 0x04, 0x0E},
                   {Skipped({0x00}), Incomplete({0x04, 0x0E})}},
        StreamCase{"short_events",
                   kFromController,
                   {0x04, 0xFF, 0x00, 0x04, 0x10, 0x01, 0x00, 0x04, 0x3E, 0x01, 0x12},
                   {Packet({0x04, 0xFF, 0x00}), Packet({0x04, 0x10, 0x01, 0x00}),
                    Packet({0x04, 0x3E, 0x01, 0x12})}},
        StreamCase{"hardware_error_of_two_bytes_is_junk",
                   kFromController,
                   {0x04, 0x10, 0x02, 0x00, 0x00},
                   {Skipped({0x04, 0x10, 0x02, 0x00, 0x00})}},
        // Num_Handles and one handle's entry take at least 5 bytes.
        StreamCase{"completed_packets_of_three_bytes_is_junk",
                   kFromController,
                   Cat({{0x04, 0x13, 0x03, 0x00}, kTestEnd}),
                   {Skipped({0x04, 0x13, 0x03, 0x00}), Packet(kTestEnd)}},
        StreamCase{"commands_from_host",
                   kFromHost,
                   {0x00, 0x01, 0x1F, 0x20, 0x00, 0x01, 0x1D, 0x20, 0x01, 0x13},
                   {Skipped({0x00}), Packet({0x01, 0x1F, 0x20, 0x00}),
                    Packet({0x01, 0x1D, 0x20, 0x01, 0x13})}},
        StreamCase{"data_packets_from_a_controller",
                   kFromController,
                   Cat({kAclIn, kIsoIn, kScoIn}),
                   {Packet(kAclIn), Packet(kIsoIn), Packet(kScoIn)}},
        // A host starts an L2CAP PDU with Packet_Boundary_Flag 00b.
        StreamCase{"data_packets_from_a_host",
                   kFromHost,
                   {0x02, 0x01, 0x00, 0x02, 0x00, 0xAA, 0xBB, 0x04, 0x0E},
                   {Packet({0x02, 0x01, 0x00, 0x02, 0x00, 0xAA, 0xBB}), Skipped({0x04, 0x0E})}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(H4StreamParser, LongNoiseComesInBoundedRuns) {
  const Bytes noise(kMaxSkippedRun + 10, 0x00);
  H4StreamParser parser;
  const Items during = parser.Feed(noise);
  ASSERT_EQ(during.size(), 1U);
  EXPECT_EQ(during[0], Skipped(Bytes(kMaxSkippedRun, 0x00)));
  EXPECT_EQ(parser.Finish(), Items{Skipped(Bytes(10, 0x00))});
}

// Junk, plausible packets, headers that turn out impossible and packets cut
// short, in runs long enough to cross the bounded junk run: the stream a board
// gives when its line speed is wrong or it floods.
Bytes MixedStream(std::mt19937& random, std::size_t size) {
  const std::vector<Bytes> pieces{
      kTestEnd, kStatus, kAclIn, kIsoIn, kScoIn, kOverflow, {0x02, 0x03, 0x04}, {0x04, 0x00}};
  Bytes stream;
  std::uniform_int_distribution<int> byte(0, 0xFF), pick(0, 9), junk(0, 3 * kMaxSkippedRun / 2);
  while (stream.size() < size) {
    const int kind = pick(random);
    if (kind < static_cast<int>(pieces.size())) {
      const Bytes& p = pieces[static_cast<std::size_t>(kind)];
      stream.insert(stream.end(), p.begin(), p.end());
    } else {
      // The long runs hold no indicator, so they reach the bound unbroken.
      const bool long_run = kind == 8;
      const int run = long_run ? junk(random) : 1 + pick(random);
      for (int i = 0; i < run; ++i) {
        const int b = byte(random);
        stream.push_back(static_cast<std::uint8_t>(long_run ? 0x06 + b % 0xFA : b));
      }
    }
  }
  return stream;
}

TEST(H4StreamParser, LargeChunksGiveTheItemsOfByteByByteFeeding) {
  std::mt19937 random(20261218);
  for (int round = 0; round < 20; ++round) {
    const StreamCase c{"mixed",
                       round % 2 ? kFromController : kFromHost,
                       MixedStream(random, 6 * kMaxSkippedRun),
                       {}};
    const Items one_by_one = FeedInChunks(c, std::vector<std::size_t>(c.stream.size(), 1));
    std::size_t bytes = 0;
    for (const H4Item& item : one_by_one) bytes += item.Count();
    ASSERT_EQ(bytes, c.stream.size());
    EXPECT_EQ(FeedInChunks(c, {}), one_by_one) << "round " << round;
    EXPECT_EQ(FeedInChunks(c, std::vector<std::size_t>(c.stream.size() / 500, 500)), one_by_one)
        << "round " << round;
  }
}

TEST(H4StreamParser, FinishStartsAfresh) {
  H4StreamParser parser;
  EXPECT_TRUE(parser.Feed(Bytes{0x04, 0x0E}).empty());
  EXPECT_EQ(parser.Finish(), Items{Incomplete({0x04, 0x0E})});
  EXPECT_TRUE(parser.Finish().empty());
  EXPECT_EQ(parser.Feed(kTestEnd), Items{Packet(kTestEnd)});
}

TEST(H4StreamParser, ItemsReportIndicatorAndCount) {
  const Items items = SplitH4(Cat({{0x13, 0x37}, kTestEnd}));
  ASSERT_EQ(items.size(), 2U);
  EXPECT_EQ(items[0].Count(), 2U);
  EXPECT_EQ(items[1].Indicator(), 0x04);
  EXPECT_EQ(items[1].Count(), 9U);
}

}  // namespace
}  // namespace wire
