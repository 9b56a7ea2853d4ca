#include "app/comm_log.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rf {
namespace {

TEST(CommLogTest, RendersTextAndByteLinesAsTheyWereAppended) {
  CommLog log;
  log.AppendText("send Reset cmd->01 03 0C 00 ");
  const std::vector<std::uint8_t> reply{0x04, 0x0E, 0x04, 0x01, 0x03, 0x0C, 0x00};
  log.AppendBytes("Recv:", reply);
  log.AppendText("设置载波频点为:2440Mhz");
  ASSERT_EQ(log.LineCount(), 3u);
  EXPECT_EQ(log.Line(1), "Recv:04 0E 04 01 03 0C 00 ");
  EXPECT_EQ(log.Text(),
            "send Reset cmd->01 03 0C 00 \nRecv:04 0E 04 01 03 0C 00 \n设置载波频点为:2440Mhz");
  for (std::size_t i = 0; i < log.LineCount(); ++i) {
    EXPECT_EQ(log.LineLength(i), Utf8Length(log.Line(i))) << i;
  }
  EXPECT_TRUE(log.LineBytes(0).empty());
  EXPECT_EQ(std::vector<std::uint8_t>(log.LineBytes(1).begin(), log.LineBytes(1).end()), reply);
  EXPECT_EQ(log.BytesAppended(), reply.size());
}

TEST(CommLogTest, ZeroBytesAndAllByteValuesSurvive) {
  CommLog log;
  std::vector<std::uint8_t> all(256);
  for (int i = 0; i < 256; ++i) all[i] = static_cast<std::uint8_t>(i);
  log.AppendBytes("Recv:", all);
  const std::string line = log.Line(0);
  EXPECT_EQ(line.substr(0, 14), "Recv:00 01 02 ");
  EXPECT_EQ(line.substr(line.size() - 6), "FE FF ");
  EXPECT_EQ(line.size(), 5u + 3 * 256);
}

TEST(CommLogTest, KeepsTheNewestLinesAndSaysHowManyWentBeforeThem) {
  CommLog log(3);
  for (int i = 0; i < 5; ++i) log.AppendText("line " + std::to_string(i));
  ASSERT_EQ(log.LineCount(), 4u);
  EXPECT_EQ(log.Line(0), "[2 older lines dropped]");
  EXPECT_EQ(log.Line(1), "line 2");
  EXPECT_EQ(log.Line(3), "line 4");
  EXPECT_EQ(log.LineLength(0), log.Line(0).size());
  log.Clear();
  EXPECT_EQ(log.LineCount(), 0u);
  EXPECT_EQ(log.MemoryBytes(), 0u);
}

TEST(CommLogTest, MemoryStaysBoundedByTheCapAndNearTheRawByteCount) {
  CommLog log(1000);
  const std::vector<std::uint8_t> burst(500, 0x5A);
  for (int i = 0; i < 5000; ++i) log.AppendBytes("Recv:", burst);
  const std::size_t kept = 1000 * burst.size();
  EXPECT_LT(log.MemoryBytes(), 2 * kept);
  EXPECT_GE(log.MemoryBytes(), kept);
}

TEST(CommLogTest, RevisionMovesOnEveryChange) {
  CommLog log;
  const auto r0 = log.Revision();
  log.AppendText("a");
  const auto r1 = log.Revision();
  log.Clear();
  EXPECT_LT(r0, r1);
  EXPECT_LT(r1, log.Revision());
}

// Where each line starts and which line holds an offset, from the running
// index, against the text itself: while the log fills, and while old lines
// go and the "dropped" line in front grows from one digit to two.
TEST(CommLogTest, LineOffsetsFollowTheTextAsLinesComeAndGo) {
  CommLog log(3);
  EXPECT_EQ(log.TextLength(), 0U);
  const std::uint8_t reply[] = {0x04, 0x0E, 0x04};
  for (int n = 0; n < 15; ++n) {
    if (n % 2) {
      log.AppendBytes("Recv:", reply);
    } else {
      log.AppendText("串口未打开 " + std::to_string(n));  // more bytes than characters
    }
    const std::string text = log.Text();
    ASSERT_EQ(log.TextLength(), Utf8Length(text)) << "after line " << n;
    std::size_t at = 0;  // in bytes of `text`
    for (std::size_t i = 0; i < log.LineCount(); ++i) {
      const std::uint64_t start = Utf8Length(std::string_view(text).substr(0, at));
      const std::size_t length = Utf8Length(log.Line(i));
      EXPECT_EQ(log.LineOffset(i), start) << "line " << i << " after line " << n;
      EXPECT_EQ(log.LineAtOffset(start), i);
      EXPECT_EQ(log.LineAtOffset(start + length), i) << "its line break is its own";
      at += log.Line(i).size() + 1;
    }
    EXPECT_EQ(log.LineAtOffset(log.TextLength() + 10), log.LineCount() - 1);
  }
}

TEST(CommLogTest, Utf16LengthCountsCharactersPastTheBmpTwice) {
  const std::pair<std::string_view, std::size_t> cases[] = {
      {"", 0},
      {"Recv:04 0E ", 11},
      {"串口", 2},                   // three bytes each, one unit each
      {"plug \xF0\x9F\x94\x8C", 7},  // four bytes, a surrogate pair
  };
  for (const auto& [text, units] : cases) EXPECT_EQ(Utf16Length(text), units) << text;
}

// The rows of line `index` as RowStarts cuts its rendered text.
std::vector<std::string> RowsOf(const CommLog& log, std::size_t index, std::size_t columns) {
  const std::string text = log.Line(index);
  std::vector<std::size_t> byte_at;  // byte offset of each character
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) byte_at.push_back(i);
  }
  byte_at.push_back(text.size());
  const std::vector<std::size_t> starts = log.RowStarts(index, columns);
  std::vector<std::string> rows;
  for (std::size_t k = 0; k < starts.size(); ++k) {
    const std::size_t end = k + 1 < starts.size() ? starts[k + 1] : byte_at.size() - 1;
    rows.push_back(text.substr(byte_at[starts[k]], byte_at[end] - byte_at[starts[k]]));
  }
  return rows;
}

struct WrapCase {
  const char* name;
  bool hex;                // a received burst of bytes 00, 01, ... rather than text
  std::string text;        // the text, or the count of bytes as digits
  std::size_t columns;
  std::vector<std::string> rows;
};

TEST(CommLogTest, RowsBreakBetweenBytesAndWordsNeverInsideThem) {
  const WrapCase cases[] = {
      {"bytes_row_just_short", true, "10", 12, {"Recv:00 01 ", "02 03 04 05 ", "06 07 08 09 "}},
      {"blank_hangs_past_the_edge", true, "10", 13, {"Recv:00 01 02 ", "03 04 05 06 ", "07 08 09 "}},
      {"fits_whole", true, "3", 14, {"Recv:00 01 02 "}},
      {"sent_frame", false, "send Rx cmd->01 1D 20 01 13 ", 16, {"send Rx cmd->01 ", "1D 20 01 13 "}},
      {"run_longer_than_a_row", false, "ABCDEFGHIJ", 4, {"ABCD", "EFGH", "IJ"}},
      {"chinese_without_blanks", false, "设置载波频点为:2440Mhz", 10, {"设置载波频点为:24", "40Mhz"}},
      {"no_width_yet", true, "3", 0, {"Recv:00 01 02 "}},
  };
  for (const WrapCase& c : cases) {
    SCOPED_TRACE(c.name);
    CommLog log;
    if (c.hex) {
      std::vector<std::uint8_t> bytes(std::stoul(c.text));
      for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i);
      log.AppendBytes("Recv:", bytes);
    } else {
      log.AppendText(c.text);
    }
    EXPECT_EQ(RowsOf(log, 0, c.columns), c.rows);
  }
}

}  // namespace
}  // namespace rf
