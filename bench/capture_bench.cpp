// (a) saving a capture of 1,000,000 packets: the longest stall of the event
// loop while "Save capture..." copies the session's file, set beside a copy
// made on the window's thread, and the resident memory the recording of the
// million packets added (the packets go to the file, not to memory).
// (b) a screen reader asking about the log while lines flood in: the longest
// stall of the event loop while a reader's questions (count, a range, the
// line at an offset, the value) run every 50 ms against a full log, set
// beside one build of the whole text, which each question used to cost.

#include <QAccessible>
#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/exchange_monitor.h"
#include "app/log_view.h"
#include "app/log_view_accessible.h"
#include "app/tform2.h"
#include "bench/clock_and_memory.h"
#include "bench/report.h"
#include "bench/sections.h"
#include "bench/thread_schedstat.h"
#include "link/capture_file.h"
#include "link/exchange_recorder.h"

namespace bench {
namespace {

constexpr int kTickMs = 1;                    // how often the loop is asked to answer
constexpr double kAnswerWithinMs = 100;       // the window keeps answering meanwhile
constexpr std::size_t kEventParameters = 16;  // a vendor event of a streaming board
constexpr std::size_t kPacketsPerRead = 200;  // what one read of a busy port holds
constexpr int kQuestionEveryMs = 50;
constexpr int kFloodLinesPerTick = 50;    // lines appended per tick of the flood
constexpr std::size_t kFloodBurst = 330;  // bytes per received line, ~1 KB of text
constexpr double kReaderSeconds = 5;
constexpr std::size_t kEventBytes = 3 + kEventParameters;  // HCI event header and parameters
constexpr double kResidentAfterPacketsMb = 80;

struct Stall {
  double longest_ms = 0;
  double run_queue_ms = 0;  // the window thread runnable but waiting for a processor in it
  double own_ms = 0;        // the longest gap less the wait within it
};

// Runs the event loop with a ticking timer from `start` until `done` holds;
// the longest gap between ticks meanwhile, and how much of it was the
// machine's (a run queue) rather than the tool's.
Stall LongestStall(const std::function<void()>& start, const std::function<bool()>& done) {
  QEventLoop loop;
  QTimer ticker;
  ticker.setTimerType(Qt::PreciseTimer);
  ticker.setInterval(kTickMs);
  const ThreadSchedStat sched;
  Stall stall;
  bool started = false;
  Clock::time_point last = Clock::now();
  double last_queued = sched.RunQueueMs();
  auto gap_ends = [&] {
    const Clock::time_point now = Clock::now();
    const double queued = sched.RunQueueMs();
    const double gap = Millis(now - last), waited = queued - last_queued;
    if (gap > stall.longest_ms) {
      stall.longest_ms = gap;
      stall.run_queue_ms = waited;
    }
    stall.own_ms = std::max(stall.own_ms, gap - waited);
    last = now;
    last_queued = queued;
  };
  QObject::connect(&ticker, &QTimer::timeout, &loop, [&] {
    if (!started) {
      last = Clock::now();
      last_queued = sched.RunQueueMs();
      return;
    }
    gap_ends();
    if (done()) loop.quit();
  });
  QTimer::singleShot(50, &loop, [&] {
    started = true;
    last = Clock::now();
    last_queued = sched.RunQueueMs();
    start();
    gap_ends();
  });
  ticker.start();
  loop.exec();
  return stall;
}

QByteArray Events(std::size_t count, std::size_t first) {
  QByteArray bytes;
  for (std::size_t n = first; n < first + count; ++n) {
    bytes += char(0x04);
    bytes += char(0xFF);
    bytes += char(kEventParameters);
    for (std::size_t k = 0; k < kEventParameters; ++k) bytes += char((n + k) & 0xFF);
  }
  return bytes;
}

std::string Fixed(double value, int decimals = 1) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// Feeds `packets` vendor events to the window's recorder as reads of a busy
// port bring them; the seconds spent inside the recorder's calls only.
double Record(TForm2& form, std::size_t packets) {
  double inside = 0;
  form.Exchange->PortOpened();
  for (std::size_t n = 0; n < packets; n += kPacketsPerRead) {
    const QByteArray read = Events(std::min(kPacketsPerRead, packets - n), n);
    const auto t0 = Clock::now();
    form.Exchange->BytesReceived({reinterpret_cast<const std::uint8_t*>(read.constData()),
                                  static_cast<std::size_t>(read.size())});
    inside += Seconds(Clock::now() - t0);
    if (n % (100 * kPacketsPerRead) == 0) QCoreApplication::processEvents();
  }
  const auto t0 = Clock::now();
  form.Exchange->EndBurst();
  QCoreApplication::processEvents();
  return inside + Seconds(Clock::now() - t0);
}

// The capture file alone: `packets` events appended as a flood brings them
// and flushed; the seconds it took.
double CaptureFileSeconds(std::size_t packets, const std::string& path) {
  std::vector<std::uint8_t> event(kEventBytes);
  event[0] = 0x04;
  event[1] = 0xFF;
  event[2] = static_cast<std::uint8_t>(kEventParameters);
  rf::CaptureFile file;
  const auto t0 = Clock::now();
  if (!file.Create(path)) return 0;
  const auto stamp = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::system_clock::now().time_since_epoch());
  for (std::size_t n = 0; n < packets; ++n) {
    event[3] = static_cast<std::uint8_t>(n);
    file.Append(wire::Direction::Received, event, stamp);
  }
  file.Close();
  const double seconds = Seconds(Clock::now() - t0);
  return file.FilePackets() == packets ? seconds : 0;
}

// The memory of a window that has captured the packets, in a process that
// has done nothing else (this one has run other sections), and how fast the
// recorder writes them, set beside the flood this run measured.
void ReportRecordChild(Report& report, std::size_t packets, const std::string& self) {
  const std::string command = self + " --child-record " + std::to_string(packets);
  FILE* child = popen(command.c_str(), "r");
  double rss = 0, seconds = 0;
  const bool read = child && std::fscanf(child, "%lf %lf", &rss, &seconds) == 2;
  if (child) pclose(child);
  if (!read || seconds <= 0) {
    report.Line("  the recording process gave no figures");
    return;
  }
  report.AddTarget("save.rss_after_packets", "MB", rss / 1e6, Goal::AtMost,
                   kResidentAfterPacketsMb,
                   "a process of its own: the window after " + std::to_string(packets) +
                       " captured packets");
  const double wire = static_cast<double>(packets * kEventBytes);
  const double rate = wire / seconds / 1e6;
  report.Add("save.window_recorder", "MB/s", rate,
             "received bytes through the window's recorder (capture file and decoded pane), " +
                 Fixed(static_cast<double>(packets) / seconds / 1e3, 0) + " k packets/s");
  QTemporaryDir scratch;
  const double file_seconds =
      CaptureFileSeconds(packets, scratch.filePath(QStringLiteral("writer.btsnoop")).toStdString());
  const double file_rate = file_seconds > 0 ? wire / file_seconds / 1e6 : 0;
  report.Add("save.capture_file_writer", "MB/s", file_rate,
             "received bytes into the capture file alone, " +
                 Fixed(file_seconds > 0 ? static_cast<double>(packets) / file_seconds / 1e3 : 0, 0) +
                 " k packets/s of " + std::to_string(kEventBytes) + " bytes");
  if (const auto flood = report.Value("flood.qserialport_discard"); flood && *flood > 0) {
    report.AddTarget("save.capture_file_writer_vs_flood", "x", file_rate / *flood, Goal::AtLeast,
                     1, "capture file writer / this run's flood rate (QSerialPort loop): it keeps up");
    report.Add("save.window_recorder_vs_flood", "x", rate / *flood,
               "the window's whole recorder / the same flood rate");
  } else {
    report.Line("  no flood measured in this run: the writers' rates stand alone");
  }
}

}  // namespace

int RunRecordChild(std::size_t packets) {
  QTemporaryDir scratch;
  TForm2 form;
  form.Exchange->SetCaptureDirectory(scratch.filePath(QStringLiteral("captures")));
  form.show();
  QCoreApplication::processEvents();
  const double seconds = Record(form, packets);
  std::printf("%zu %.6f\n", ResidentBytes(), seconds);
  return 0;
}

void RunSaveCaptureSection(Report& report, std::size_t packets, const std::string& self) {
  report.Heading("save: \"Save capture...\" of " + std::to_string(packets) + " packets (a " +
                 std::to_string(kTickMs) + " ms timer measures the event loop)");
  QTemporaryDir scratch;
  TForm2 form;
  form.Exchange->SetCaptureDirectory(scratch.filePath(QStringLiteral("captures")));
  form.show();
  QCoreApplication::processEvents();

  const std::size_t resident = ResidentBytes();
  const auto record_start = Clock::now();
  Record(form, packets);
  const double record_s = Seconds(Clock::now() - record_start);
  const double growth = static_cast<double>(ResidentBytes()) - static_cast<double>(resident);
  const rf::CaptureFile& capture = form.Exchange->Session().Recorder().Capture();
  const QString source = QString::fromStdString(capture.Path());
  report.Line("  recorded " + std::to_string(capture.FilePackets()) + " packets, " +
              Mb(static_cast<double>(capture.FileBytes())) + " on disk, in " + Fixed(record_s, 2) +
              " s; resident memory +" + Mb(growth));
  report.Add("save.rss_growth_recording", "MB", growth / 1e6,
             "resident memory added by recording the packets");
  ReportRecordChild(report, packets, self);

  const QString on_thread = scratch.filePath(QStringLiteral("on-thread.btsnoop"));
  const Stall before =
      LongestStall([&] { QFile::copy(source, on_thread); }, [] { return true; });
  report.Line("  before: the copy on the window's thread, longest stall " +
              Fixed(before.longest_ms) + " ms");
  report.Add("save.stall_copy_on_window_thread", "ms", before.longest_ms);

  const QString path = scratch.filePath(QStringLiteral("saved.btsnoop"));
  bool saved = false;
  QString error;
  QObject::connect(&form, &TForm2::FileSaved, &form, [&](const QString&, const QString& e) {
    saved = true;
    error = e;
  });
  const Stall now = LongestStall([&] { form.SaveCaptureTo(path); }, [&] { return saved; });
  const bool same =
      error.isEmpty() && QFile(path).size() == static_cast<qint64>(capture.FileBytes());
  report.Line("  now: Save capture on a worker thread, longest stall " + Fixed(now.longest_ms) +
              " ms, " + Fixed(now.run_queue_ms) + " ms of it waiting for a processor" +
              (same ? "" : "  (THE SAVED FILE IS WRONG)"));
  report.Add("save.stall", "ms", now.longest_ms,
             "longest event-loop stall while the capture is saved, the machine's wait included");
  report.Add("save.stall_run_queue", "ms", now.run_queue_ms);
  report.AddTarget("save.stall_own", "ms", now.own_ms, Goal::AtMost, kAnswerWithinMs,
                   "longest stall less the run-queue wait within it");
}

void RunReaderSection(Report& report, std::size_t lines) {
  report.Heading("reader: a screen reader's questions every " + std::to_string(kQuestionEveryMs) +
                 " ms while lines flood a full log of " + std::to_string(lines) + " lines");
  app::InstallLogViewAccessibility();
  LogView view(nullptr, lines);
  view.resize(600, 400);
  view.show();
  std::vector<std::uint8_t> burst(kFloodBurst);
  for (std::size_t i = 0; i < burst.size(); ++i) burst[i] = static_cast<std::uint8_t>(i);
  for (std::size_t i = 0; i < lines; ++i) view.AppendHexLine("Recv:", burst);
  QCoreApplication::processEvents();

  const auto whole_start = Clock::now();
  const qsizetype chars = view.ToPlainText().size();
  const double whole_ms = Millis(Clock::now() - whole_start);
  report.Line("  " + std::to_string(chars) + " characters; before: each question built the " +
              "whole text on the window's thread, " + Fixed(whole_ms) + " ms each");
  report.Add("reader.whole_text_on_window_thread", "ms", whole_ms);

  QAccessibleInterface* log = QAccessible::queryAccessibleInterface(&view);
  QAccessibleTextInterface* text = log->textInterface();
  QTimer flood, questions;
  QObject::connect(&flood, &QTimer::timeout, [&] {
    for (int k = 0; k < kFloodLinesPerTick; ++k) view.AppendHexLine("Recv:", burst);
  });
  int asked = 0;
  double slowest_question_ms = 0;
  QObject::connect(&questions, &QTimer::timeout, [&] {
    const auto start = Clock::now();
    const int count = text->characterCount();
    int from = 0, to = 0;
    text->text(count / 2, count / 2 + 500);
    text->textAtOffset(count / 3, QAccessible::LineBoundary, &from, &to);
    text->textAtOffset(text->cursorPosition(), QAccessible::LineBoundary, &from, &to);
    log->text(QAccessible::Value);
    slowest_question_ms = std::max(slowest_question_ms, Millis(Clock::now() - start));
    ++asked;
  });
  // The flood alone first: what the appends and repaints cost the loop
  // on this machine, without a reader.
  const auto period = std::chrono::milliseconds(static_cast<int>(kReaderSeconds * 1e3));
  auto end = Clock::now() + period;
  const Stall flood_alone =
      LongestStall([&] { flood.start(kTickMs); }, [&] { return Clock::now() >= end; });
  flood.stop();
  report.Line("  the flood alone: longest stall " + Fixed(flood_alone.longest_ms) + " ms");
  report.Add("reader.stall_flood_alone", "ms", flood_alone.longest_ms);
  end = Clock::now() + period;
  const Stall stall = LongestStall(
      [&] {
        flood.start(kTickMs);
        questions.start(kQuestionEveryMs);
      },
      [&] { return Clock::now() >= end; });
  flood.stop();
  questions.stop();
  char line[200];
  std::snprintf(line, sizeof line,
                "  now: %d rounds of questions, slowest %.2f ms; longest stall %.1f ms (%.1f ms"
                " of it waiting for a processor)",
                asked, slowest_question_ms, stall.longest_ms, stall.run_queue_ms);
  report.Line(line);
  report.Add("reader.slowest_question", "ms", slowest_question_ms);
  report.Add("reader.stall", "ms", stall.longest_ms,
             "longest event-loop stall while a reader asks during a flood, the machine's wait "
             "included");
  report.Add("reader.stall_run_queue", "ms", stall.run_queue_ms);
  report.AddTarget("reader.stall_own", "ms", stall.own_ms, Goal::AtMost, kAnswerWithinMs,
                   "longest stall less the run-queue wait within it");
}

}  // namespace bench
