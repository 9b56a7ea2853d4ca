// (c) copying a full log (100,000 lines): the longest stall of the event loop
// while it is copied, the CPU time the window's thread spends in the copy
// itself (which a loaded machine does not inflate), the time until its text is
// ready, the memory the copy takes at its peak, and the time a paste takes
// afterwards. The copy the
// operator makes (Ctrl+C on the view) is set beside the synchronous copy the
// view used to make: the whole text built on the window's thread and handed
// to the clipboard as one string.

#include <QApplication>
#include <QClipboard>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMimeData>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/log_view.h"
#include "bench/clock_and_memory.h"
#include "bench/report.h"
#include "bench/sections.h"
#include "bench/thread_schedstat.h"

namespace bench {
namespace {

constexpr int kTickMs = 1;               // how often the loop is asked to answer
constexpr int kSettleMs = 200;           // ticks before the copy starts
constexpr std::size_t kShortReply = 7;   // a command's reply
constexpr std::size_t kLongBurst = 330;  // a burst of a device streaming, ~1 KB of text
constexpr double kAnswerWithinMs = 100;  // the window keeps answering while it copies

// Peak resident memory since the last reset (VmHWM), and its reset.
std::size_t PeakResidentBytes() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmHWM:") {
      std::size_t kb = 0;
      status >> kb;
      return kb * 1024;
    }
  }
  return 0;
}
void ResetPeakResident() {
  std::ofstream("/proc/self/clear_refs") << "5";
}

struct CopyFigures {
  double longest_stall_ms = 0;
  double longest_stall_run_queue_ms = 0;  // the window thread's wait for a processor in it
  double longest_own_stall_ms = 0;        // the longest stall less that wait
  double ready_ms = 0;
  double peak_growth = 0;
  double paste_ms = 0;
  double handler_cpu_ms = 0;  // the window thread's CPU time inside the copy itself
};

// Runs the event loop with a ticking timer, starts `copy` from inside it and
// goes on until `ready` holds; then reads the clipboard's text as a paste does.
CopyFigures Measure(const std::function<void()>& copy, const std::function<bool()>& ready,
                    qsizetype expected_chars) {
  QApplication::clipboard()->clear();
  QCoreApplication::processEvents();
  const std::size_t resident = ResidentBytes();
  ResetPeakResident();

  CopyFigures figures;
  QEventLoop loop;
  QTimer ticker;
  ticker.setTimerType(Qt::PreciseTimer);
  ticker.setInterval(kTickMs);
  const ThreadSchedStat sched;
  Clock::time_point last = Clock::now();
  double last_queued = sched.RunQueueMs();
  Clock::time_point started{};
  QObject::connect(&ticker, &QTimer::timeout, &loop, [&] {
    const Clock::time_point now = Clock::now();
    const double queued = sched.RunQueueMs();
    if (started != Clock::time_point{}) {
      const double gap = Millis(now - last), waited = queued - last_queued;
      if (gap > figures.longest_stall_ms) {
        figures.longest_stall_ms = gap;
        figures.longest_stall_run_queue_ms = waited;
      }
      figures.longest_own_stall_ms = std::max(figures.longest_own_stall_ms, gap - waited);
      if (ready()) {
        figures.ready_ms = Millis(now - started);
        loop.quit();
      }
    }
    last = now;
    last_queued = queued;
  });
  QTimer::singleShot(kSettleMs, &loop, [&] {
    started = Clock::now();
    const double cpu = ThreadCpuSeconds();
    copy();
    figures.handler_cpu_ms = (ThreadCpuSeconds() - cpu) * 1e3;
  });
  ticker.start();
  loop.exec();

  const auto paste_start = Clock::now();
  const QString text = QApplication::clipboard()->mimeData()->text();
  figures.paste_ms = Millis(Clock::now() - paste_start);
  figures.peak_growth = static_cast<double>(PeakResidentBytes()) - static_cast<double>(resident);
  if (text.size() != expected_chars) {
    std::fprintf(stderr, "  the copy is wrong: %lld characters instead of %lld\n",
                 static_cast<long long>(text.size()), static_cast<long long>(expected_chars));
  }
  return figures;
}

void Print(Report& report, const char* what, const CopyFigures& f) {
  char line[400];
  std::snprintf(
      line, sizeof line,
      "  %-42s longest stall %7.1f ms (%.1f ms of it waiting for a processor; window thread busy"
      " %6.1f ms), text ready after %7.1f ms, peak memory +%s, paste %6.1f ms",
      what, f.longest_stall_ms, f.longest_stall_run_queue_ms, f.handler_cpu_ms, f.ready_ms, Mb(f.peak_growth).c_str(),
      f.paste_ms);
  report.Line(line);
}

void Fill(LogView& view, std::size_t lines, std::size_t burst) {
  const std::string sent = "send Rx cmd->01 1D 20 01 13 ";
  std::vector<std::uint8_t> reply(burst);
  for (std::size_t i = 0; i < burst; ++i) reply[i] = static_cast<std::uint8_t>(i);
  for (std::size_t i = 0; i < lines; ++i) {
    if (i % 2) {
      view.AppendHexLine("Recv:", reply);
    } else {
      view.AppendLine(sent);
    }
  }
  QCoreApplication::processEvents();
}

}  // namespace

void RunCopySection(Report& report, std::size_t lines) {
  report.Heading("copy: the whole log of " + std::to_string(lines) + " lines (a " +
                 std::to_string(kTickMs) + " ms timer measures the event loop)");
  for (const std::size_t burst : {kShortReply, kLongBurst}) {
    LogView view(nullptr, lines);
    view.resize(600, 400);
    view.show();
    Fill(view, lines, burst);
    const qsizetype chars = view.ToPlainText().size();
    report.Line(" received lines of " + std::to_string(burst) + " bytes, " + std::to_string(chars) +
                " characters of text:");
    const std::string key = "copy." + std::to_string(burst) + "_byte_lines.";

    const CopyFigures before =
        Measure([&] { QApplication::clipboard()->setText(view.ToPlainText()); },
                [] { return true; }, chars);
    Print(report, "before: text built on the window's thread", before);
    report.Add(key + "stall_text_on_window_thread", "ms", before.longest_stall_ms);

    bool rendered = false;
    QObject::connect(&view, &LogView::CopyRendered, &view, [&] { rendered = true; });
    const CopyFigures now = Measure(
        [&] {
          QKeyEvent press(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
          QCoreApplication::sendEvent(&view, &press);
        },
        [&] { return rendered; }, chars);
    Print(report, "now: Ctrl+C on the view", now);
    report.Add(key + "stall", "ms", now.longest_stall_ms,
               "longest event-loop stall while the copy is made, the machine's wait included");
    report.Add(key + "stall_run_queue", "ms", now.longest_stall_run_queue_ms,
               "the window thread runnable but waiting for a processor in that stall");
    report.AddTarget(key + "stall_own", "ms", now.longest_own_stall_ms, Goal::AtMost,
                     kAnswerWithinMs, "longest stall less the run-queue wait within it");
    report.Add(key + "window_thread_cpu", "ms", now.handler_cpu_ms);
  }
  QApplication::clipboard()->clear();
}

}  // namespace bench
