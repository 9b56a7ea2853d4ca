// The session's capture on disk: every packet of a session longer than the
// old in-memory cap reaches the file in order, a file cut where a crash
// would cut it still reads back whole records, and a failed write says so
// instead of dropping packets in silence.
#include "link/capture_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "link/exchange_recorder.h"
#include "link/exchange_session.h"
#include "support/scratch_dir.h"
#include "wire/btsnoop.h"

namespace rf {
namespace {

using namespace std::chrono_literals;
using wire::Bytes;
using wire::Direction;

// The old capture kept this many packets and dropped every later one.
constexpr std::size_t kOldCaptureCap = 1'000'000;
constexpr microseconds kOpened = 1'700'000'000s;

using test::ScratchDir;

Bytes ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The n-th vendor event a streaming board sends: lengths from 0 to 40, so
// records of every size cross the flush boundaries.
Bytes VendorEvent(std::size_t n) {
  const auto length = static_cast<std::uint8_t>(n % 41);
  Bytes event{wire::kH4Event, 0xFF, length};
  for (std::uint8_t k = 0; k < length; ++k) event.push_back(static_cast<std::uint8_t>(n + k));
  return event;
}

// A command the operator sends now and then between the events.
const Bytes kTestEnd{0x01, 0x1F, 0x20, 0x00};
constexpr std::size_t kCommandEvery = 10'000;

// Feeds `events` vendor events as a tester's line delivers them: in reads of
// uneven sizes that cut packets anywhere, 1 µs apart, with a command sent
// every kCommandEvery events. With `expected`, every packet as the capture
// must hold it: an event is stamped with the read that completed it.
void Flood(ExchangeRecorder& recorder, std::size_t events,
           std::vector<wire::BtsnoopPacket>* expected = nullptr) {
  Bytes line;
  std::vector<std::size_t> ends;  // where each event of `line` ends
  std::size_t stamped = 0;        // events of `line` already in `expected`
  microseconds at{0};
  std::mt19937 cuts(7);
  auto deliver = [&] {
    for (std::size_t from = 0; from < line.size();) {
      const std::size_t take = std::min<std::size_t>(line.size() - from, 1 + cuts() % 4096);
      at += 1us;
      recorder.Received(wire::ByteView(line).subspan(from, take), at);
      from += take;
      for (; expected && stamped < ends.size() && ends[stamped] <= from; ++stamped) {
        const std::size_t begin = stamped == 0 ? 0 : ends[stamped - 1];
        expected->push_back({Direction::Received,
                             Bytes(line.begin() + static_cast<std::ptrdiff_t>(begin),
                                   line.begin() + static_cast<std::ptrdiff_t>(ends[stamped])),
                             kOpened + at});
      }
    }
    line.clear();
    ends.clear();
    stamped = 0;
  };
  for (std::size_t n = 0; n < events; ++n) {
    if (n % kCommandEvery == 0) {
      deliver();
      at += 1us;
      recorder.Sent(kTestEnd, at);
      if (expected) expected->push_back({Direction::Sent, kTestEnd, kOpened + at});
    }
    const Bytes event = VendorEvent(n);
    line.insert(line.end(), event.begin(), event.end());
    ends.push_back(line.size());
  }
  deliver();
  recorder.EndBurst(at + 300ms);
}

// The packets Flood sends, in order: a command before every kCommandEvery
// events, the events themselves.
void ExpectFloodOrder(const std::vector<wire::BtsnoopPacket>& packets, std::size_t events) {
  std::size_t i = 0;
  for (std::size_t n = 0; n < events; ++n) {
    if (n % kCommandEvery == 0) {
      ASSERT_LT(i, packets.size());
      ASSERT_EQ(packets[i].direction, Direction::Sent) << "record " << i;
      ASSERT_EQ(packets[i++].packet, kTestEnd) << "record " << i;
    }
    ASSERT_LT(i, packets.size());
    ASSERT_EQ(packets[i].direction, Direction::Received) << "record " << i;
    ASSERT_EQ(packets[i++].packet, VendorEvent(n)) << "record " << i;
  }
  EXPECT_EQ(i, packets.size());
}

TEST(CaptureFile, ASessionPastTheOldCapIsInTheFileWholeAndInOrder) {
  ScratchDir dir;
  const std::string path = dir.File("session.btsnoop");
  ExchangeRecorder recorder;
  recorder.Start(kOpened, path);
  constexpr std::size_t kEvents = kOldCaptureCap + 1'234;
  Flood(recorder, kEvents);
  const std::size_t packets = kEvents + (kEvents + kCommandEvery - 1) / kCommandEvery;

  const Bytes file = ReadAll(path);
  EXPECT_EQ(recorder.Capture().FileBytes(), file.size());
  EXPECT_EQ(recorder.Capture().FilePackets(), packets);
  EXPECT_EQ(recorder.Capture().LostPackets(), 0U);
  EXPECT_TRUE(recorder.Capture().Error().empty()) << recorder.Capture().Error();
  const wire::BtsnoopContents read = wire::ReadBtsnoop(file);
  ASSERT_TRUE(read.header_ok);
  EXPECT_EQ(read.whole_bytes, file.size());
  ExpectFloodOrder(read.packets, kEvents);
  EXPECT_TRUE(std::is_sorted(
      read.packets.begin(), read.packets.end(),
      [](const auto& a, const auto& b) { return a.since_unix_epoch < b.since_unix_epoch; }));
}

TEST(CaptureFile, AFileCutAnywhereReadsBackItsWholeRecords) {
  ScratchDir dir;
  const std::string path = dir.File("session.btsnoop");
  ExchangeRecorder recorder;
  recorder.Start(kOpened, path);
  std::vector<wire::BtsnoopPacket> sent;
  Flood(recorder, 25'000, &sent);
  ASSERT_EQ(sent.size(), 25'000U + 3);
  const Bytes file = ReadAll(path);
  // Where each record ends, to know how many a cut leaves whole.
  std::vector<std::size_t> ends;
  std::size_t end = wire::kBtsnoopHeaderSize;
  for (const auto& p : sent)
    ends.push_back(end += wire::kBtsnoopRecordHeaderSize + p.packet.size());
  ASSERT_EQ(ends.back(), file.size());

  std::mt19937 random(2026);
  for (int trial = 0; trial < 300; ++trial) {
    const std::size_t cut =
        wire::kBtsnoopHeaderSize + random() % (file.size() - wire::kBtsnoopHeaderSize);
    const auto read = wire::ReadBtsnoop(wire::ByteView(file).first(cut));
    const auto whole =
        static_cast<std::size_t>(std::upper_bound(ends.begin(), ends.end(), cut) - ends.begin());
    ASSERT_TRUE(read.header_ok);
    ASSERT_EQ(read.packets.size(), whole) << "cut at byte " << cut;
    EXPECT_EQ(read.whole_bytes, whole == 0 ? wire::kBtsnoopHeaderSize : ends[whole - 1]);
    EXPECT_TRUE(std::equal(read.packets.begin(), read.packets.end(), sent.begin()));
  }
}

// A child process killed and reaped when the test ends, however it ends.
class KilledChild {
 public:
  explicit KilledChild(pid_t pid) : pid_(pid) {}
  KilledChild(const KilledChild&) = delete;
  KilledChild& operator=(const KilledChild&) = delete;
  ~KilledChild() {
    if (pid_ > 0) Kill();
  }
  // The child's wait status.
  int Kill() {
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return status;
  }

 private:
  pid_t pid_;
};

// A real crash: a child process floods its recorder until it is killed. The
// file it leaves holds whole records only, each the packet that was sent.
TEST(CaptureFile, AProcessKilledMidFloodLeavesOnlyWholeRecords) {
  ScratchDir dir;
  const std::string path = dir.File("session.btsnoop");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ExchangeRecorder recorder;
    recorder.Start(kOpened, path);
    for (;;) Flood(recorder, 1'000'000);
  }
  KilledChild killed(child);
  // Let it write several flushes' worth, then pull the plug.
  auto size = [&] {
    std::error_code not_yet;
    const auto bytes = std::filesystem::file_size(path, not_yet);
    return not_yet ? 0 : bytes;
  };
  for (int wait = 0; wait < 500 && size() < 4 * kCaptureFlushBytes; ++wait) ::usleep(10'000);
  ASSERT_TRUE(WIFSIGNALED(killed.Kill()));

  const Bytes file = ReadAll(path);
  ASSERT_GE(file.size(), 4 * kCaptureFlushBytes);
  auto read = wire::ReadBtsnoop(file);
  ASSERT_TRUE(read.header_ok);
  EXPECT_EQ(read.whole_bytes, file.size()) << "a record was cut";
  // What was read is the start of the flood, to the last record; a command
  // goes to the file at once, so it may be the last one.
  if (!read.packets.empty() && read.packets.back().direction == Direction::Sent) {
    EXPECT_EQ(read.packets.back().packet, kTestEnd);
    read.packets.pop_back();
  }
  std::size_t events = 0;
  for (const auto& p : read.packets) events += p.direction == Direction::Received;
  ExpectFloodOrder(read.packets, events);
}

// The file may grow only so far, as on a full disk: the process's file size
// limit, with the signal it raises ignored so the write fails instead.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    old_handler_ = ::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved_;
    limited.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    ::signal(SIGXFSZ, old_handler_);
  }

 private:
  rlimit saved_{};
  sighandler_t old_handler_;
};

TEST(CaptureFile, AFailedWriteStopsTheFileAtAWholeRecordAndTheSessionSaysSo) {
  ScratchDir dir;
  const std::string path = dir.File("session.btsnoop");
  constexpr rlim_t kRoom = 3 * kCaptureFlushBytes + 1000;  // cuts a record in two
  ExchangeSession session;
  std::vector<DecodedLine> notes;
  std::size_t packets = 0;
  {
    const FileSizeLimit limit(kRoom);
    session.Open(kOpened, path);
    for (std::size_t n = 0; n < 20'000; ++n) {
      for (DecodedLine& line : session.Received(VendorEvent(n), microseconds(n))) {
        if (!line.direction) notes.push_back(std::move(line));
      }
      ++packets;
    }
    session.EndBurst(microseconds(packets));
  }
  const CaptureFile& capture = session.Recorder().Capture();
  ASSERT_FALSE(capture.Error().empty());
  EXPECT_NE(capture.Error().find("File too large"), std::string::npos) << capture.Error();
  EXPECT_EQ(capture.FilePackets() + capture.LostPackets(), packets);

  ASSERT_EQ(notes.size(), 1U) << "told once, not per lost packet";
  EXPECT_EQ(notes[0].severity, Severity::Notice);
  EXPECT_EQ(DecodedText(notes[0]), "capture stopped after " +
                                       std::to_string(capture.FilePackets()) +
                                       " packets: " + capture.Error());
  ASSERT_TRUE(session.LastOutcome());
  EXPECT_EQ(session.LastOutcome()->text, DecodedText(notes[0])) << "the status line shows it";

  const Bytes file = ReadAll(path);
  EXPECT_EQ(file.size(), kRoom) << "the limit cut the last write";
  const auto read = wire::ReadBtsnoop(wire::ByteView(file).first(capture.FileBytes()));
  ASSERT_EQ(read.packets.size(), capture.FilePackets());
  for (std::size_t i = 0; i < read.packets.size(); ++i) {
    ASSERT_EQ(read.packets[i].packet, VendorEvent(i));
  }
}

TEST(CaptureFile, ACaptureThatCannotBeCreatedSaysWhyAndCountsWhatItMisses) {
  ExchangeSession session;
  session.Open(kOpened, "/nonexistent-dir/session.btsnoop");
  const auto lines = session.Sent(kTestEnd, 1ms);
  ASSERT_EQ(lines.size(), 2U);
  EXPECT_EQ(DecodedText(lines[1]),
            "no capture of this session: cannot create /nonexistent-dir/session.btsnoop: "
            "No such file or directory");
  EXPECT_EQ(session.Recorder().Capture().LostPackets(), 1U);
}

TEST(ExchangeRecorder, TheFileHoldsTheH4PacketsWithTheirDirectionAndTime) {
  ScratchDir dir;
  const std::string path = dir.File("session.btsnoop");
  ExchangeRecorder recorder;
  recorder.Start(kOpened, path);
  recorder.Sent(Bytes{0x01, 0x1F, 0x20, 0x00}, 1ms);
  recorder.Sent(Bytes{0xCE, 0x13, 0x00, 0xE1}, 2ms);  // no H4 packet: not in the capture
  recorder.Received(Bytes{0xFF, 0x04, 0x0E, 0x06, 0x01, 0x1F, 0x20, 0x00, 0x07, 0x00}, 7ms);
  recorder.EndBurst(307ms);

  Bytes expected = wire::BtsnoopFileHeader();
  for (const Bytes& record :
       {wire::BtsnoopRecord(Direction::Sent, Bytes{0x01, 0x1F, 0x20, 0x00}, kOpened + 1ms),
        wire::BtsnoopRecord(Direction::Received,
                            Bytes{0x04, 0x0E, 0x06, 0x01, 0x1F, 0x20, 0x00, 0x07, 0x00},
                            kOpened + 7ms)}) {
    expected.insert(expected.end(), record.begin(), record.end());
  }
  EXPECT_EQ(ReadAll(path), expected) << "in the file at the burst's end, without a flush asked for";
}

TEST(ExchangeRecorder, TheCaptureFileGoesWithTheSession) {
  ScratchDir dir;
  const std::string first = dir.File("first.btsnoop"), second = dir.File("second.btsnoop");
  {
    ExchangeRecorder recorder;
    recorder.Start(kOpened, first);
    recorder.Sent(kTestEnd, 1ms);
    EXPECT_TRUE(std::filesystem::exists(first));
    recorder.Start(kOpened + 1h, second);
    EXPECT_FALSE(std::filesystem::exists(first)) << "a new opening starts a new capture";
    EXPECT_EQ(ReadAll(second), wire::BtsnoopFileHeader());
  }
  EXPECT_FALSE(std::filesystem::exists(second)) << "a normal end leaves no scratch file";
}

}  // namespace
}  // namespace rf
