// A chatty board fills the log for a while; the operator's click on "清除"
// then hands the memory of the lines back to the system, and while the log
// is kept it holds about one byte per byte received, not several.
#include <QPushButton>
#include <fstream>
#include <string>
#include <unistd.h>

#include "app/log_view.h"
#include "commands/shared_state.h"
#include "event_loop_wait.h"
#include "operator_fixture.h"

namespace app::test {
namespace {

constexpr std::uint64_t kStreamBytes = 24'000'000;
constexpr int kStreamMs = 120'000;
constexpr int kSettleMs = 700;  // two burst windows
// The log keeps raw bytes and a little bookkeeping per line.
constexpr double kMostLogBytesPerByte = 1.25;
// Clearing must give back most of what the stream grew the process by.
constexpr double kLeastShareFreed = 0.6;

std::size_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  std::size_t total = 0, resident = 0;
  statm >> total >> resident;
  return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

using ClearMemory = OperatorTest;

TEST_F(ClearMemory, AStreamsLinesAreHeldNearTheirBytesAndFreedByClear) {
  ASSERT_NO_FATAL_FAILURE(StartDevice({QStringLiteral("--stream-bps"), QStringLiteral("10000000")}));
  ASSERT_NO_FATAL_FAILURE(LetStartUpProbeTickPass());
  RunFor(kSettleMs);
  const std::size_t before = ResidentBytes();
  ASSERT_NO_FATAL_FAILURE(OpenDevice());
  const rf::CommLog& log = form_->Memo4->Log();
  ASSERT_TRUE(RunUntil([&] { return log.BytesAppended() >= kStreamBytes; }, kStreamMs))
      << log.BytesAppended() << " bytes logged";
  Click(form_->Button2);  // the port closes; the stream stops
  RunFor(kSettleMs);
  const std::size_t streamed = ResidentBytes();

  EXPECT_LE(static_cast<double>(log.MemoryBytes()),
            kMostLogBytesPerByte * static_cast<double>(log.BytesAppended()))
      << log.LineCount() << " lines";
  ASSERT_GT(streamed, before);

  Click(form_->Button5);
  RunFor(kSettleMs);
  const std::size_t cleared = ResidentBytes();
  EXPECT_EQ(form_->Memo4->LineCount(), 0);
  EXPECT_GE(static_cast<double>(streamed - std::min(streamed, cleared)),
            kLeastShareFreed * static_cast<double>(streamed - before))
      << "resident " << before / 1000000 << " MB before, " << streamed / 1000000
      << " MB after the stream, " << cleared / 1000000 << " MB after the clear";
}

}  // namespace
}  // namespace app::test
