/*
 * Plays received bytes into the capture code on a fake clock and checks how they are cut into
 * bursts and what each burst leads to. The first byte starts timer1, and bytes that follow gather
 * in a buffer until the window ends or the buffer is full and another byte comes. Evaluation then
 * logs the burst, updates the result fields and, depending on the detection state, recognises a
 * device reply or a frequency report. The received count returns to zero afterwards, but old bytes
 * stay in the buffer, so matching must respect the count.
 */
#include "link/receive_capture.h"

#include <gtest/gtest.h>

#include "commands/frame_text.h"
#include "commands/vendor_commands.h"
#include "link/device_detection.h"
#include "support/fakes.h"

namespace rf {
namespace {

using test::Bytes;
using test::FakeBench;

class ReceiveCaptureTest : public ::testing::Test {
 protected:
  FakeBench b;
  // Keeps the detection timer from firing while the tests move the clock, so the detection state
  // changes only through received bytes or by the test's own hand.
  void SetUp() override { b.timer2.SetEnabled(false); }
  const std::vector<std::string>& Log() const { return b.form.Lines(MemoId::Memo4); }
};

// The window runs from the first byte and later bytes do not extend it: data at 0, 100 and 250 ms
// is evaluated at 300 ms, not at 550. The next burst starts at 350 and so ends at 650.
TEST_F(ReceiveCaptureTest, EventsWithinTheWindowMakeOneBurstAndLaterEventsTheNext) {
  b.Deliver({0x04, 0x0E});
  b.clock.AdvanceTo(100);
  b.Deliver({0x04, 0x01});
  b.clock.AdvanceTo(250);
  b.Deliver({0x1D});
  b.clock.AdvanceTo(299);
  EXPECT_TRUE(Log().empty());
  b.clock.AdvanceTo(300);
  EXPECT_EQ(Log(), std::vector<std::string>{"Recv:04 0E 04 01 1D "});
  EXPECT_FALSE(b.timer1.Enabled());
  EXPECT_EQ(b.state.ReceiveCount, 0u);

  b.clock.AdvanceTo(350);
  b.Deliver({0xFF});
  b.clock.AdvanceTo(649);
  EXPECT_EQ(Log().size(), 1u);
  b.clock.AdvanceTo(650);
  EXPECT_EQ(Log().back(), "Recv:FF ");
}

TEST_F(ReceiveCaptureTest, EveryTickRunsTheResultEvaluation) {
  // A valid reply to another command that carries no packet count: the dashes show that the
  // evaluation ran and found no result.
  b.Deliver({0x04, 0x0E, 0x04, 0x01, 0x1D, 0x20, 0x00});
  b.clock.Advance(kBurstWindowMs);
  EXPECT_EQ(Log(), std::vector<std::string>{"Recv:04 0E 04 01 1D 20 00 "});
  for (auto f : {TextField::LabeledEdit2, TextField::LabeledEdit3, TextField::LabeledEdit4,
                 TextField::LabeledEdit5}) {
    EXPECT_EQ(b.form.Text(f), "-");
  }
}

// The port may hand the waiting bytes over in pieces of any size; the bursts
// come out the same as from a byte-at-a-time read.
class ChunkedReadTest : public ReceiveCaptureTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    ReceiveCaptureTest::SetUp();
    b.port.read_chunk = GetParam();
  }
};

TEST_P(ChunkedReadTest, AFullBufferIsEvaluatedAtOnceAndNoByteIsLost) {
  Bytes stream(1234);
  // The pattern repeats every 251 bytes, which does not divide the buffer size of 500, so a lost,
  // doubled or swapped piece would change the joined text.
  for (std::size_t i = 0; i < stream.size(); ++i) stream[i] = static_cast<std::uint8_t>(i % 251);
  b.Deliver(stream);
  b.clock.Advance(kBurstWindowMs);
  ASSERT_EQ(Log().size(), 3u);  // 500 + 500 + 234
  std::string joined;
  for (const auto& line : Log()) {
    ASSERT_EQ(line.rfind("Recv:", 0), 0u);
    joined += line.substr(5);
  }
  // Each logged byte is followed by a blank, so the lines without their prefix join into exactly
  // the text of the whole stream.
  EXPECT_EQ(joined, LogLine("", stream));
  EXPECT_TRUE(b.port.incoming.empty());
}

TEST_P(ChunkedReadTest, AnEarlyEvaluationStartsAFreshWindowForTheRest) {
  b.Deliver(Bytes(kReceiveBufferSize, 0x11));
  b.clock.AdvanceTo(200);
  b.Deliver({0x22});  // the buffer is full: evaluated now, 0x22 starts the next burst
  EXPECT_EQ(Log().size(), 1u);
  // This passes 300 ms, when the window of the first burst would have ended. The timer must have
  // been restarted at 200 ms, or the 0x22 would be logged too early.
  b.clock.AdvanceTo(499);
  EXPECT_EQ(Log().size(), 1u);
  b.clock.AdvanceTo(500);
  EXPECT_EQ(Log().back(), "Recv:22 ");
}

TEST_P(ChunkedReadTest, AFullBufferWaitsWhenTheAnnouncedBytesDoNotCome) {
  b.Deliver(Bytes(kReceiveBufferSize, 0x11));
  // A full buffer is evaluated only once a further byte has really been read. Acting on the
  // announced number alone would cut the window short for nothing.
  VaComm1RxChar(b.bench, 2);  // announced, but nothing is waiting
  EXPECT_TRUE(Log().empty());
  EXPECT_EQ(b.state.ReceiveCount, kReceiveBufferSize);
  b.clock.Advance(kBurstWindowMs);
  EXPECT_EQ(Log().size(), 1u);
}

TEST_P(ChunkedReadTest, TakesNoMoreThanTheEventAnnounced) {
  // Five bytes wait but three are announced; the other two must stay at the port.
  b.port.Receive({0x01, 0x02, 0x03, 0x04, 0x05});
  VaComm1RxChar(b.bench, 3);
  EXPECT_EQ(b.state.ReceiveCount, 3u);
  EXPECT_EQ(b.port.incoming.size(), 2u);
}

// The sizes sit around the 500-byte buffer: 7 does not divide it, 499 leaves room for one byte and
// 500 fills it in one go.
INSTANTIATE_TEST_SUITE_P(PieceSizes, ChunkedReadTest, ::testing::Values(1, 7, 499, 500, 0));

TEST_F(ReceiveCaptureTest, ABurstIsTakenInRunsNotByteByByte) {
  b.Deliver(Bytes(1234, 0x33));
  // 500, then for each full buffer the byte that ends it and a run to fill the rest: 1 + 499, 1 +
  // 233.
  EXPECT_LE(b.port.bulk_reads, 5);
}

struct RecognitionCase {
  const char* name;
  std::int32_t detection_state;
  Bytes burst;
  std::vector<std::string> log_after_recv;
  bool detected;
};

class RecognitionTest : public ReceiveCaptureTest,
                        public ::testing::WithParamInterface<RecognitionCase> {};

// The line put into Memo1 beforehand tells the outcomes apart: a detection replaces it with its
// message, anything else leaves it as the single line there. The first log line is the raw burst
// in every case, so only what follows it is compared with the expected messages.
TEST_P(RecognitionTest, RecognisesOnlyWhatTheDetectionStateCallsFor) {
  const auto& c = GetParam();
  b.state.DetectionState = c.detection_state;
  b.form.AppendLine(MemoId::Memo1, "TX CMD V1:  01 1E 20 03 01 10 10");
  b.Deliver(c.burst);
  b.clock.Advance(kBurstWindowMs);
  ASSERT_FALSE(Log().empty());
  EXPECT_EQ(Log()[0], LogLine("Recv:", c.burst));
  EXPECT_EQ(std::vector<std::string>(Log().begin() + 1, Log().end()), c.log_after_recv);
  EXPECT_EQ(b.state.CarrierDeviceMode, c.detected ? 1 : 0);
  if (c.detected) {
    EXPECT_EQ(b.state.DetectionState, kDetectionDetected);
    EXPECT_EQ(b.form.Text(TextField::Button7), kDetectedCaption);
    EXPECT_EQ(b.form.Lines(MemoId::Memo1), std::vector<std::string>{kDetectedMessage});
  } else {
    EXPECT_EQ(b.state.DetectionState, c.detection_state);
    EXPECT_EQ(b.form.Lines(MemoId::Memo1).size(), 1u);
  }
  EXPECT_EQ(b.form.Text(TextField::LabeledEdit2), "-");
}

const Bytes kReply{kDeviceIdentifier[0], kDeviceIdentifier[1]};
// Only the first two bytes decide; whatever trails the identifier is ignored.
const Bytes kLongReply{kDeviceIdentifier[0], kDeviceIdentifier[1], 0x00, 0x99, 0x12};

// The frequency is 2400 plus the second byte without any range check, so 0xFF gives 2655. A reply
// counts only while waiting and a report only after detection; in the other states the burst is
// just logged.
INSTANTIATE_TEST_SUITE_P(
    Bursts, RecognitionTest,
    ::testing::Values(
        RecognitionCase{"reply_while_waiting", kDetectionWaiting, kReply, {kDetectedMessage}, true},
        RecognitionCase{
            "long_reply_while_waiting", kDetectionWaiting, kLongReply, {kDetectedMessage}, true},
        RecognitionCase{"reply_while_idle", kDetectionIdle, kReply, {}, false},
        RecognitionCase{"reply_when_detected", kDetectionDetected, kReply, {}, false},
        RecognitionCase{"other_start_while_waiting", kDetectionWaiting, {0x04, 0x0E}, {}, false},
        RecognitionCase{
            "report_2440", kDetectionDetected, {0xAB, 0x28}, {"设置载波频点为:2440Mhz"}, false},
        RecognitionCase{"report_2400",
                        kDetectionDetected,
                        {0xAB, 0x00, 0x00},
                        {"设置载波频点为:2400Mhz"},
                        false},
        RecognitionCase{
            "report_2655", kDetectionDetected, {0xAB, 0xFF}, {"设置载波频点为:2655Mhz"}, false},
        RecognitionCase{"report_while_waiting", kDetectionWaiting, {0xAB, 0x28}, {}, false},
        RecognitionCase{"report_while_idle", kDetectionIdle, {0xAB, 0x28}, {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReceiveCaptureTest, AOneByteBurstNeverMatchesOnAStaleSecondByte) {
  // Fills both buffer positions while no detection is active, so that a match on the following
  // single byte could only come from the stale 0x28.
  b.Deliver({0xAB, 0x28});
  b.clock.Advance(kBurstWindowMs);
  b.state.DetectionState = kDetectionDetected;
  b.Deliver({0xAB});  // position 1 still holds 0x28 from the burst before
  b.clock.Advance(kBurstWindowMs);
  EXPECT_EQ(Log().back(), "Recv:AB ");

  // The same trap for the identifier: the full reply arrives in the detected state, where it is
  // not acted on, and then its first byte alone must not start single-carrier mode.
  b.Deliver({kDeviceIdentifier[0], kDeviceIdentifier[1]});
  b.clock.Advance(kBurstWindowMs);
  b.state.DetectionState = kDetectionWaiting;
  b.Deliver({kDeviceIdentifier[0]});
  b.clock.Advance(kBurstWindowMs);
  EXPECT_EQ(b.state.CarrierDeviceMode, 0);
}

TEST_F(ReceiveCaptureTest, ADetectionReplyIsNotAlsoAFrequencyReport) {
  b.state.DetectionState = kDetectionWaiting;
  b.Deliver({kDeviceIdentifier[0], kDeviceIdentifier[1]});
  b.clock.Advance(kBurstWindowMs);
  // The raw line and the detection message, no third line. The detection itself has moved the
  // state on, so the next burst is read as a report without further setup: 2400 + 2.
  EXPECT_EQ(Log().size(), 2u);
  b.Deliver({0xAB, 0x02});
  b.clock.Advance(kBurstWindowMs);
  EXPECT_EQ(Log().back(), "设置载波频点为:2402Mhz");
}

TEST_F(ReceiveCaptureTest, AReadThatYieldsNothingStoresNothing) {
  // Neither the count nor the timer may move, since a window started without data would end in an
  // empty burst.
  VaComm1RxChar(b.bench, 3);  // nothing is waiting at the port
  EXPECT_EQ(b.state.ReceiveCount, 0u);
  EXPECT_FALSE(b.timer1.Enabled());
}

}  // namespace
}  // namespace rf
