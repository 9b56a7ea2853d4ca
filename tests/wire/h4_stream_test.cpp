#include "wire/h4_stream.h"

#include <gtest/gtest.h>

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

constexpr H4StreamOptions kEventsAndAcl{{PacketIndicator::Event, PacketIndicator::Acl}, true};
constexpr H4StreamOptions kEventsUnchecked{{PacketIndicator::Event}, false};
constexpr H4StreamOptions kAll{{PacketIndicator::Command, PacketIndicator::Acl,
                                PacketIndicator::Sco, PacketIndicator::Event, PacketIndicator::Iso},
                               true};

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
    ::testing::Values(StreamCase{"empty", kFromController, {}, {}},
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
                      StreamCase{"stray_acl_indicator_ignored",
                                 kFromController,
                                 Cat({{0x02}, kTestEnd}),
                                 {Skipped({0x02}), Packet(kTestEnd)}},
                      // Why the receive direction takes events only: 02 04 0E 06 01 reads as an
                      // ACL header claiming 0x0106 bytes, and the reply disappears inside it.
                      StreamCase{"stray_acl_indicator_swallows_when_accepted",
                                 kEventsAndAcl,
                                 Cat({{0x02}, kTestEnd}),
                                 {Incomplete(Cat({{0x02}, kTestEnd}))}},
                      // Without the event check a stray 04 starts event 0x04 of 14 parameters.
                      StreamCase{"unchecked_stray_event_indicator",
                                 kEventsUnchecked,
                                 Cat({{0x04}, kTestEnd}),
                                 {Incomplete(Cat({{0x04}, kTestEnd}))}},
                      StreamCase{"two_replies_and_junk",
                                 kFromController,
                                 Cat({kStatus, {0xAA, 0xBB}, kTestEnd, {0xCC}}),
                                 {Packet(kStatus), Skipped({0xAA, 0xBB}), Packet(kTestEnd),
                                  Skipped({0xCC})}},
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
                      StreamCase{"commands_from_host",
                                 kFromHost,
                                 {0x00, 0x01, 0x1F, 0x20, 0x00, 0x01, 0x1D, 0x20, 0x01, 0x13},
                                 {Skipped({0x00}), Packet({0x01, 0x1F, 0x20, 0x00}),
                                  Packet({0x01, 0x1D, 0x20, 0x01, 0x13})}},
                      // ACL: 2-byte length; ISO: 14-bit length (0x4002 is 2); SCO: 1-byte length.
                      StreamCase{"data_packets_when_accepted",
                                 kAll,
                                 {0x02, 0x01, 0x00, 0x02, 0x00, 0xAA, 0xBB, 0x05, 0x01, 0x00, 0x02,
                                  0x40, 0xCC, 0xDD, 0x03, 0x01, 0x00, 0x01, 0xEE},
                                 {Packet({0x02, 0x01, 0x00, 0x02, 0x00, 0xAA, 0xBB}),
                                  Packet({0x05, 0x01, 0x00, 0x02, 0x40, 0xCC, 0xDD}),
                                  Packet({0x03, 0x01, 0x00, 0x01, 0xEE})}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(H4StreamParser, LongNoiseComesInBoundedRuns) {
  const Bytes noise(kMaxSkippedRun + 10, 0x00);
  H4StreamParser parser;
  const Items during = parser.Feed(noise);
  ASSERT_EQ(during.size(), 1U);
  EXPECT_EQ(during[0], Skipped(Bytes(kMaxSkippedRun, 0x00)));
  EXPECT_EQ(parser.Finish(), Items{Skipped(Bytes(10, 0x00))});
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
