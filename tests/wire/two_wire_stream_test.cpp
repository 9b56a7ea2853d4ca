#include "wire/two_wire_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wire::two_wire {
namespace {

using std::chrono::microseconds;

struct Arrival {
  microseconds at;
  Bytes bytes;
};

struct StreamCase {
  const char* name;
  std::vector<Arrival> arrivals;
  std::vector<std::uint16_t> words;
  std::uint64_t dropped;
};

class WordStream : public ::testing::TestWithParam<StreamCase> {};

TEST_P(WordStream, PairsBytesByTiming) {
  const StreamCase& c = GetParam();
  WordReader reader;
  std::vector<std::uint16_t> words;
  for (const Arrival& a : c.arrivals) {
    const auto got = reader.Feed(a.bytes, a.at);
    words.insert(words.end(), got.begin(), got.end());
  }
  EXPECT_EQ(words, c.words);
  EXPECT_EQ(reader.Dropped(), c.dropped);
}

// A board's UART hands bytes over as it pleases: whole words, halves, several at once.
INSTANTIATE_TEST_SUITE_P(
    Timing, WordStream,
    ::testing::Values(
        StreamCase{"whole_word", {{microseconds{0}, {0x80, 0x05}}}, {0x8005}, 0},
        StreamCase{"halves_within_the_gap",
                   {{microseconds{0}, {0x80}}, {microseconds{4000}, {0x05}}},
                   {0x8005},
                   0},
        StreamCase{"halves_at_the_gap_exactly",
                   {{microseconds{0}, {0x80}}, {microseconds{5000}, {0x05}}},
                   {0x8005},
                   0},
        // The first half is stale: a byte lost on the line. The next word is read whole.
        StreamCase{"half_past_the_gap_is_dropped",
                   {{microseconds{0}, {0x80}},
                    {microseconds{5001}, {0x00}},
                    {microseconds{5300}, {0x07}}},
                   {0x0007},
                   1},
        // Line noise at power-up, then the reply 20 ms later.
        StreamCase{"stray_byte_then_a_pause",
                   {{microseconds{0}, {0xFF}}, {microseconds{20000}, {0x80, 0x07}}},
                   {0x8007},
                   1},
        StreamCase{"words_in_pieces",
                   {{microseconds{0}, {0x80}},
                    {microseconds{1000}, {0x07, 0x00}},
                    {microseconds{2000}, {0x00}}},
                   {0x8007, 0x0000},
                   0},
        StreamCase{"three_words_at_once",
                   {{microseconds{0}, {0x00, 0x00, 0x00, 0x01, 0xFF, 0xFF}}},
                   {0x0000, 0x0001, 0xFFFF},
                   0}),
    [](const auto& i) { return std::string(i.param.name); });

// A host reading a board sees an event's halves when it reads them: an adapter's latency
// timer or a busy thread can put 20 ms between reads of bytes the board sent together.
TEST(HostWordReader, PairsHalvesReadApartUpToTheHostGap) {
  struct Case {
    microseconds second_at;
    std::vector<std::uint16_t> words;
    std::uint64_t dropped;
  };
  const Case cases[] = {{microseconds{20000}, {0x8005}, 0},
                        {microseconds{50000}, {0x8005}, 0},
                        {microseconds{50001}, {}, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.second_at.count());
    WordReader reader(kHostReadGap);
    EXPECT_TRUE(reader.Feed(Bytes{0x80}, microseconds{0}).empty());
    EXPECT_EQ(reader.Feed(Bytes{0x05}, c.second_at), c.words);
    EXPECT_EQ(reader.Dropped(), c.dropped);
  }
}

TEST(WordReaderState, ExpireAndClearDropTheHeldHalf) {
  WordReader reader;
  EXPECT_TRUE(reader.Feed(Bytes{0x80}, microseconds{0}).empty());
  EXPECT_TRUE(reader.Holding());
  EXPECT_FALSE(reader.Expire(microseconds{5000}));
  EXPECT_TRUE(reader.Expire(microseconds{5001}));
  EXPECT_FALSE(reader.Holding());
  reader.Feed(Bytes{0x80}, microseconds{6000});
  reader.Clear();
  reader.Clear();  // nothing held: nothing more dropped
  EXPECT_EQ(reader.Dropped(), 2u);
  EXPECT_EQ(reader.Feed(Bytes{0x80, 0x02}, microseconds{7000}), std::vector<std::uint16_t>{0x8002});
}

}  // namespace
}  // namespace wire::two_wire
