/*
 * Checks that ObservedPort passes calls on to a port and tells its observer about those that took
 * effect. A fake port supplies errors and incoming bytes, and a recording observer collects what
 * was reported. Failed opens and writes must surface as CommError without leaving a trace in the
 * record, while reads are reported run by run.
 */
#include "link/observed_port.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fakes.h"

namespace rf {
namespace {

struct Recording : PortObserver {
  void PortOpened() override { events.push_back("open"); }
  void PortClosed() override { events.push_back("close"); }
  void BytesSent(wire::ByteView b) override { sent.insert(sent.end(), b.begin(), b.end()); }
  void BytesReceived(wire::ByteView b) override {
    received.insert(received.end(), b.begin(), b.end());
    // Counts calls rather than bytes, which lets a test tell one report per run from one per byte.
    ++receive_reports;
  }
  int receive_reports = 0;
  std::vector<std::string> events;
  wire::Bytes sent, received;
};

using test::FakePort;

// Member order matters: the port and the observer must exist before the ObservedPort that is built
// on them.
struct ObservedPortTest : ::testing::Test {
  FakePort port;
  Recording observer;
  ObservedPort observed{port, observer};
};

TEST_F(ObservedPortTest, ReportsOnlyWhatReallyHappened) {
  port.open_error = "busy";
  EXPECT_THROW(observed.Open(), CommError);
  observed.Close();  // closed already: nothing to report
  EXPECT_TRUE(observer.events.empty());

  port.open_error.reset();
  observed.Open();
  const std::uint8_t frame[] = {0x01, 0x03, 0x0C, 0x00};
  EXPECT_EQ(observed.WriteBuf(frame, 4), 4);
  // The record must still hold four bytes after this failure; a report made before the write
  // succeeded would leave eight.
  port.write_error = "gone";
  EXPECT_THROW(observed.WriteBuf(frame, 4), CommError);
  EXPECT_EQ(observer.sent, (wire::Bytes{0x01, 0x03, 0x0C, 0x00})) << "a failed write is no frame";

  port.Receive({0x04, 0x0E});
  std::uint8_t ch = 0;
  while (observed.ReadChar(ch)) {
  }
  EXPECT_EQ(observer.received, (wire::Bytes{0x04, 0x0E}));
  observed.Close();
  EXPECT_EQ(observer.events, (std::vector<std::string>{"open", "close"}));
}

// The receive path takes bytes in runs; each run is reported once, so a flood
// costs the observer one call per run, not one per byte.
TEST_F(ObservedPortTest, ReportsEachRunOfABulkReadOnce) {
  observed.Open();
  port.Receive({0x04, 0x0E, 0x04, 0x01, 0x03});
  // Five bytes in pieces of two arrive as 2 + 2 + 1, so three reports are due. The final read,
  // which returns 0 and ends the loop, must not add a fourth.
  port.read_chunk = 2;
  std::uint8_t buf[8];
  while (observed.ReadBuf(buf, sizeof buf) > 0) {
  }
  EXPECT_EQ(observer.received, (wire::Bytes{0x04, 0x0E, 0x04, 0x01, 0x03}));
  EXPECT_EQ(observer.receive_reports, 3);
}

}  // namespace
}  // namespace rf
