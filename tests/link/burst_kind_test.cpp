/*
 * Runs ClassifyBurst over a table of bursts and detection states and compares the BurstKind it
 * returns. The rows show that the same bytes change kind with the state: 0x47 0x30 is a
 * DetectionReply while waiting but Other when idle or already detected, and 0xAB 0x28 is a
 * FrequencyReport once detected but Other while waiting. The Test End reply is a PossibleResult in
 * both states tried.
 */
#include "link/burst_kind.h"

#include <gtest/gtest.h>

#include "commands/shared_state.h"
#include "support/fakes.h"

namespace rf {
namespace {

using test::Bytes;

struct KindCase {
  const char* name;
  Bytes burst;
  std::int32_t detection_state;
  BurstKind kind;
};

class ClassifyBurstTest : public ::testing::TestWithParam<KindCase> {};

TEST_P(ClassifyBurstTest, NamesWhatTheTickDoesWithIt) {
  EXPECT_EQ(ClassifyBurst(GetParam().burst, GetParam().detection_state), GetParam().kind);
}

// A whole event packet of nine bytes: 0x04, 0x0E, length 0x06, then six bytes. The row
// event_of_other_size has length 0x04, so seven bytes, and is Other.
const Bytes kTestEndReply{0x04, 0x0E, 0x06, 0x01, 0x1F, 0x20, 0x00, 0x07, 0x00};

// The lambda turns each row's name into part of the test name, so names must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Bursts, ClassifyBurstTest,
    ::testing::Values(
        KindCase{"empty", {}, kDetectionWaiting, BurstKind::Empty},
        KindCase{"reply_while_waiting", {0x47, 0x30}, kDetectionWaiting, BurstKind::DetectionReply},
        KindCase{"longer_reply_while_waiting",
                 {0x47, 0x30, 0x99},
                 kDetectionWaiting,
                 BurstKind::DetectionReply},
        KindCase{"reply_while_idle", {0x47, 0x30}, kDetectionIdle, BurstKind::Other},
        KindCase{"reply_once_detected", {0x47, 0x30}, kDetectionDetected, BurstKind::Other},
        KindCase{"half_an_identifier", {0x47}, kDetectionWaiting, BurstKind::Other},
        KindCase{"frequency_once_detected",
                 {0xAB, 0x28},
                 kDetectionDetected,
                 BurstKind::FrequencyReport},
        KindCase{"frequency_while_waiting", {0xAB, 0x28}, kDetectionWaiting, BurstKind::Other},
        KindCase{"tag_alone", {0xAB}, kDetectionDetected, BurstKind::Other},
        KindCase{"test_end_reply", kTestEndReply, kDetectionIdle, BurstKind::PossibleResult},
        KindCase{"test_end_reply_while_detected", kTestEndReply, kDetectionDetected,
                 BurstKind::PossibleResult},
        KindCase{"event_of_other_size",
                 {0x04, 0x0E, 0x04, 0x01, 0x03, 0x0C, 0x00},
                 kDetectionIdle,
                 BurstKind::Other}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rf
