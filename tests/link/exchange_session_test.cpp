/*
 * Feeds hand-made byte frames with explicit times through an ExchangeSession and compares the
 * decoded text, so no port or real clock takes part. Open sets the time origin; after that sent
 * bytes decode at once, while received bytes either decode as soon as a frame is complete or wait
 * until EndBurst. Tick with a later time is what turns an unanswered command into a timeout line.
 * The session also keeps the last outcome, so the order of calls inside a test matters.
 */
#include "link/exchange_session.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rf {
namespace {

using namespace std::chrono_literals;
using wire::Bytes;
using wire::Direction;

std::vector<std::string> Texts(const std::vector<DecodedLine>& lines) {
  std::vector<std::string> texts;
  for (const DecodedLine& l : lines) texts.push_back(DecodedText(l));
  return texts;
}

TEST(ExchangeSession, VendorFramesAndTheirRepliesByWhatTheyMean) {
  ExchangeSession s;
  s.Open(0us);
  // The last byte of these frames is the low byte of the sum of the other three: 0xCD + 0x47 +
  // 0x30 = 0x144 gives 0x44, and 0xCE + 0x13 + 0x00 gives 0xE1. Channel 0x13 is 19, and 2402 + 2 *
  // 19 = 2440 MHz.
  EXPECT_EQ(Texts(s.Sent(Bytes{0xCD, 0x47, 0x30, 0x44}, 0ms)),
            std::vector<std::string>{"single-carrier detection probe"});
  EXPECT_EQ(Texts(s.Sent(Bytes{0xCE, 0x13, 0x00, 0xE1}, 0ms)),
            std::vector<std::string>{"vendor short command: carrier on channel 19 (2440 MHz)"});
  EXPECT_EQ(Texts(s.Sent(Bytes{0xCF, 0x27, 0x05, 0xFB}, 0ms)),
            std::vector<std::string>{
                "vendor short command: single tone on channel 39 (2480 MHz), pattern byte 0x05"});
  EXPECT_EQ(Texts(s.Sent(Bytes{0xCE, 0x13, 0x00, 0x00}, 0ms)),
            std::vector<std::string>{
                "vendor short command: carrier on channel 19 (2440 MHz) (checksum wrong)"});
  // The sum of the zeros is zero, so the checksum holds and only the unknown opcode is reported.
  EXPECT_EQ(Texts(s.Sent(Bytes{0x00, 0x00, 0x00, 0x00}, 0ms)),
            std::vector<std::string>{"vendor frame, unknown opcode 0x00"});

  EXPECT_TRUE(s.Received(Bytes{0x47, 0x30}, 10ms).empty()) << "held until the burst ends";
  EXPECT_EQ(Texts(s.EndBurst(300ms)),
            std::vector<std::string>{"single-carrier detection reply (device identifier)"});
  // In a report the second byte is an offset in MHz from 2400: 0x28 is 40, hence 2440.
  s.Received(Bytes{0xAB, 0x28}, 400ms);
  EXPECT_EQ(Texts(s.EndBurst(700ms)),
            std::vector<std::string>{"carrier frequency report: 2440 MHz"});
}

TEST(ExchangeSession, JunkIsCountedAndTheReplyAfterItStillDecodes) {
  ExchangeSession s;
  s.Open(0us);
  s.Sent(Bytes{0x01, 0x1F, 0x20, 0x00}, 0ms);
  // The three junk bytes must not swallow the 0x04 that follows them. The event then completes
  // inside this call, which leaves nothing for EndBurst to report.
  const auto lines = s.Received(
      Bytes{0xFF, 0x00, 0x13, 0x04, 0x0E, 0x06, 0x01, 0x1F, 0x20, 0x00, 0x07, 0x00}, 20ms);
  EXPECT_EQ(Texts(lines), (std::vector<std::string>{
                              "3 bytes skipped (not H4): FF 00 13",
                              "HCI_Command_Complete for HCI_LE_Test_End (0x201F): 0x00 Success, "
                              "Num_Packets 7"}));
  EXPECT_TRUE(s.EndBurst(320ms).empty());
}

TEST(ExchangeSession, RejectionAndTimeoutStandOutAndSetTheStatusLine) {
  ExchangeSession s;
  s.Open(0us);
  s.Sent(Bytes{0x01, 0x1D, 0x20, 0x01, 0x13}, 0ms);
  const auto reply = s.Received(Bytes{0x04, 0x0E, 0x04, 0x01, 0x1D, 0x20, 0x12}, 5ms);
  ASSERT_EQ(reply.size(), 1U);
  EXPECT_EQ(reply[0].severity, Severity::Rejected);
  EXPECT_EQ(FormatDecodedLine(reply[0]),
            "      5 ms ✖ ← HCI_Command_Complete for HCI_LE_Receiver_Test [v1] (0x201D): "
            "0x12 Invalid HCI Command Parameters");
  ASSERT_TRUE(s.LastOutcome());
  EXPECT_EQ(s.LastOutcome()->text,
            "LE Receiver Test rejected: 0x12 Invalid HCI Command Parameters");

  // The rejection above already answered the first command, so the deadline belongs to this one
  // alone: sent at 1 s plus 2 s of waiting. A tick 1 ms earlier must stay silent, and the tick
  // exactly at the deadline must report.
  s.Sent(Bytes{0x01, 0x1F, 0x20, 0x00}, 1s);
  EXPECT_EQ(s.NextDeadline(), microseconds(3s));
  EXPECT_TRUE(s.Tick(2999ms).empty());
  const auto timeout = s.Tick(3s);
  ASSERT_EQ(timeout.size(), 1U);
  EXPECT_EQ(FormatDecodedLine(timeout[0]), "   3000 ms ⊘ · no reply to LE Test End after 2 s");
  EXPECT_EQ(s.LastOutcome()->severity, Severity::Unanswered);

  const auto sent = s.Sent(Bytes{0x01, 0x03, 0x0C, 0x00}, 3500ms);
  EXPECT_EQ(FormatDecodedLine(sent[0]), "   3500 ms   → HCI_Reset (0x0C03)");
}

}  // namespace
}  // namespace rf
