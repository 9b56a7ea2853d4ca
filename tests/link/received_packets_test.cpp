// What a board sends besides its replies, as the exchange session takes it:
// in pieces, late, with data and events in front of the reply. Every packet
// is named and kept for the capture; only replies and hardware errors move
// the status line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/exchange_session.h"
#include "support/scratch_dir.h"

namespace rf {
namespace {

using namespace std::chrono_literals;
using wire::Bytes;

const Bytes kReset{0x01, 0x03, 0x0C, 0x00};
const Bytes kResetDone{0x04, 0x0E, 0x04, 0x01, 0x03, 0x0C, 0x00};
const Bytes kCredits{0x04, 0x13, 0x05, 0x01, 0x01, 0x00, 0x01, 0x00};
const Bytes kOverflow{0x04, 0x1A, 0x01, 0x01};
const Bytes kAcl{0x02, 0x01, 0x20, 0x02, 0x00, 0xAA, 0xBB};
const Bytes kIso{0x05, 0x01, 0x20, 0x02, 0x00, 0xCC, 0xDD};
const Bytes kIqReport{0x04, 0x3E, 0x0D, 0x15, 0xFF, 0x0F, 0x13, 0x3A,
                      0xFE, 0x00, 0x00, 0x01, 0xFF, 0x00, 0x00, 0x00};

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

std::vector<std::string> Texts(const std::vector<DecodedLine>& lines) {
  std::vector<std::string> texts;
  for (const DecodedLine& l : lines) texts.push_back(DecodedText(l));
  return texts;
}

// The stream cut into pieces of `piece` bytes, each arriving 3 ms after the one before.
std::vector<DecodedLine> ArriveInPieces(ExchangeSession& s, const Bytes& stream, std::size_t piece,
                                        microseconds from) {
  std::vector<DecodedLine> lines;
  microseconds at = from;
  for (std::size_t i = 0; i < stream.size(); i += piece, at += 3ms) {
    const auto got =
        s.Received(wire::ByteView(stream).subspan(i, std::min(piece, stream.size() - i)), at);
    lines.insert(lines.end(), got.begin(), got.end());
  }
  return lines;
}

// A line is worded when it is read, but a long item is worded at once: kept lines stay
// small however long the packets and junk runs a board sends.
TEST(ReceivedPackets, LongItemsAreKeptAsTheirWordsNotTheirBytes) {
  const test::ScratchDir dir;
  ExchangeSession s;
  s.Open(1'700'000'000s, dir.File("session.btsnoop"));
  // An ACL packet of 60,000 bytes, then 3,000 bytes of junk.
  constexpr std::uint16_t kLong = 60'000;
  Bytes acl{0x02, 0x01, 0x20, kLong & 0xFF, kLong >> 8};
  acl.resize(acl.size() + kLong, 0xAB);
  const Bytes junk(3'000, 0xF0);
  std::vector<DecodedLine> lines = s.Received(Cat({kAcl, acl, junk}), 1ms);
  const auto rest = s.EndBurst(2ms);
  lines.insert(lines.end(), rest.begin(), rest.end());
  ASSERT_EQ(lines.size(), 3U);
  EXPECT_EQ(
      Texts(lines),
      (std::vector<std::string>{
          "HCI ACL Data packet: Connection_Handle 0x0001, PB_Flag 0b10, BC_Flag 0b00, "
          "Data_Total_Length 2: AA BB",
          "HCI ACL Data packet: Connection_Handle 0x0001, PB_Flag 0b10, BC_Flag 0b00, "
          "Data_Total_Length 60000: AB AB AB AB AB AB AB AB AB AB AB AB AB AB AB AB ...",
          "3000 bytes skipped (not H4): F0 F0 F0 F0 F0 F0 F0 F0 F0 F0 F0 F0 F0 F0 F0 F0 ..."}));
  for (const DecodedLine& line : lines) {
    const auto* item = std::get_if<ExchangeItem>(&line.content);
    EXPECT_TRUE(item == nullptr || item->bytes.size() <= kLazyWordingLimit)
        << DecodedText(line).substr(0, 40);
  }
}

TEST(ReceivedPackets, AResetAnsweredAfterFiveOtherPacketsInPiecesKeepsThemAll) {
  const Bytes answer = Cat({kCredits, kOverflow, kAcl, kIso, kIqReport, kResetDone});
  for (std::size_t piece : {1U, 2U, 5U, 64U}) {
    const test::ScratchDir dir;
    ExchangeSession s;
    s.Open(1'700'000'000s, dir.File("session.btsnoop"));
    s.Sent(kReset, 0ms);
    // The board answers late, after 1.5 s of a 2 s timeout.
    const auto lines = ArriveInPieces(s, answer, piece, 1500ms);
    EXPECT_TRUE(s.EndBurst(2100ms).empty());
    EXPECT_EQ(Texts(lines),
              (std::vector<std::string>{
                  "HCI_Number_Of_Completed_Packets: Num_Handles 1, Connection_Handle 0x0001 "
                  "Num_Completed_Packets 1",
                  "HCI_Data_Buffer_Overflow: Link_Type 0x01 (ACL)",
                  "HCI ACL Data packet: Connection_Handle 0x0001, PB_Flag 0b10, BC_Flag 0b00, "
                  "Data_Total_Length 2: AA BB",
                  "HCI ISO Data packet: Connection_Handle 0x0001, PB_Flag 0b10, TS_Flag 0, "
                  "ISO_Data_Load_Length 2: CC DD",
                  "HCI_LE_Connectionless_IQ_Report: Sync_Handle 0x0FFF, Channel_Index 19, RSSI "
                  "-45.4 dBm, CTE_Type AoA, Slot_Durations 1 us, Packet_Status 0xFF, "
                  "Sample_Count 0",
                  "HCI_Command_Complete for HCI_Reset (0x0C03): 0x00 Success"}))
        << "pieces of " << piece;
    ASSERT_TRUE(s.LastOutcome());
    EXPECT_EQ(s.LastOutcome()->text, "Reset done");
    EXPECT_FALSE(s.NextDeadline()) << "the reply settled the Reset";
    s.Recorder().FlushCapture();
    EXPECT_EQ(s.Recorder().Capture().FilePackets(), 7U) << "pieces of " << piece;
  }
}

TEST(ReceivedPackets, AStrayIndicatorHoldsTheReplyOnlyUntilTheBurstEnds) {
  const test::ScratchDir dir;
  ExchangeSession s;
  s.Open(0us, dir.File("session.btsnoop"));
  s.Sent(kReset, 0ms);
  // 05 04 04 0E could be an ISO packet's header, and 04 04 0E an event 0x04 of 14 bytes;
  // the burst's end shows neither is.
  EXPECT_TRUE(s.Received(Cat({{0x05, 0x04}, kResetDone}), 20ms).empty());
  EXPECT_EQ(
      Texts(s.EndBurst(320ms)),
      (std::vector<std::string>{"2 bytes skipped (not H4): 05 04",
                                "HCI_Command_Complete for HCI_Reset (0x0C03): 0x00 Success"}));
  EXPECT_EQ(s.LastOutcome()->text, "Reset done");
  s.Recorder().FlushCapture();
  EXPECT_EQ(s.Recorder().Capture().FilePackets(), 2U);
}

TEST(ReceivedPackets, NoOperationReturnsCreditsWithoutTouchingTheStatusLine) {
  ExchangeSession s;
  s.Open(0us);
  s.Sent(Bytes{0x01, 0x1D, 0x20, 0x01, 0x13}, 0ms);
  s.Received(Bytes{0x04, 0x0E, 0x04, 0x01, 0x1D, 0x20, 0x00}, 5ms);
  ASSERT_EQ(s.LastOutcome()->text, "LE Receiver Test running");
  // A controller that rebooted by itself announces its credits with opcode 0x0000.
  const auto lines = s.Received(Bytes{0x04, 0x0E, 0x03, 0x01, 0x00, 0x00}, 900ms);
  EXPECT_EQ(Texts(lines),
            (std::vector<std::string>{"HCI_Command_Complete for No Operation (0x0000): "
                                      "Num_HCI_Command_Packets 1"}));
  EXPECT_EQ(lines[0].severity, Severity::Normal);
  EXPECT_EQ(s.LastOutcome()->text, "LE Receiver Test running");
}

TEST(ReceivedPackets, AHardwareErrorMidDwellStandsOutWithItsCode) {
  ExchangeSession s;
  s.Open(0us);
  s.Sent(Bytes{0x01, 0x1D, 0x20, 0x01, 0x13}, 0ms);
  s.Received(Bytes{0x04, 0x0E, 0x04, 0x01, 0x1D, 0x20, 0x00}, 5ms);
  const auto lines = s.Received(Bytes{0x04, 0x10, 0x01, 0x03}, 4s);
  ASSERT_EQ(lines.size(), 1U);
  EXPECT_EQ(FormatDecodedLine(lines[0]), "   4000 ms ✖ ← HCI_Hardware_Error: Hardware_Code 0x03");
  ASSERT_TRUE(s.LastOutcome());
  EXPECT_EQ(*s.LastOutcome(),
            (CommandOutcome{Severity::Rejected, "controller hardware error, Hardware_Code 0x03"}));
}

}  // namespace
}  // namespace rf
