// Throughput of a long flood from the simulated controller, four ways in one
// run on the same kind of pty: a plain read() loop (the floor), a QSerialPort
// read-and-discard loop (the baseline the targets are ratios of), the tool's
// port and capture without a log, and the full path (port, capture,
// evaluation, the shown log) in the tool's real window. Every byte is checked
// once and in order; the full-path clock stops when the X server has the
// pixels of the log's last paint (its damage reports, watched from a
// connection of its own), less the burst window that the last burst idles
// through. When the toolkit finished that paint is reported beside it.

#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QSerialPort>
#include <QTimer>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "app/log_view.h"
#include "app/qt_timer.h"
#include "app/tform2.h"
#include "serial/tvacomm.h"
#include "bench/clock_and_memory.h"
#include "bench/flood_check.h"
#include "bench/pty_pair.h"
#include "bench/report.h"
#include "bench/sections.h"
#include "bench/window_probe.h"
#include "bench/x_display.h"
#include "commands/bench.h"
#include "commands/shared_state.h"
#include "link/receive_capture.h"

namespace bench {
namespace {

constexpr std::uint8_t kTrigger = 0x00;  // not a packet start: the controller only counts it
constexpr std::size_t kReadChunk = 1 << 16;
constexpr int kNeverHangMs = 300'000;
constexpr double kCaptureTarget = 0.5;
constexpr double kFullPathTarget = 0.5;
// After the log's last paint, how long the server must report no further
// damage to it, and how long to wait for the paint to arrive at all.
constexpr auto kScreenQuiet = std::chrono::milliseconds(100);
constexpr auto kScreenGiveUp = std::chrono::milliseconds(5000);

std::string SimArgs(std::size_t flood_bytes) {
  return "--flood " + std::to_string(flood_bytes) + " --lifetime-s 600";
}

struct Throughput {
  double seconds = 0;
  double cpu_seconds = 0;  // this process, every thread, over the same span
  std::size_t events = 0;  // read-ready events handled
  bool intact = false;
  double Mbps(std::size_t bytes) const {
    return seconds > 0 ? static_cast<double>(bytes) / seconds / 1e6 : 0;
  }
};

// The floor: read() into memory that is already mapped; the bytes are checked
// after the clock has stopped.
Throughput PlainRead(std::size_t flood_bytes) {
  SimProcess sim(SimArgs(flood_bytes));
  const int fd = OpenRaw(sim.Path());
  std::vector<std::uint8_t> all(flood_bytes + kReadChunk, 1);  // filled: every page touched
  ::write(fd, &kTrigger, 1);
  const auto t0 = Clock::now();
  const double cpu0 = CpuSeconds();
  std::size_t got = 0;
  while (got < flood_bytes) {
    const ssize_t n = ::read(fd, all.data() + got, kReadChunk);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  Throughput t;
  t.seconds = Seconds(Clock::now() - t0);
  t.cpu_seconds = CpuSeconds() - cpu0;
  ::close(fd);
  FloodCheck check(flood_bytes);
  check.Piece({all.data(), got});
  t.intact = check.Intact(flood_bytes);
  return t;
}

// The baseline: what any Qt program reading this port has to do at least.
// It reads into one reused buffer, the cheapest way QSerialPort offers.
Throughput QSerialPortDiscard(std::size_t flood_bytes) {
  SimProcess sim(SimArgs(flood_bytes));
  QSerialPort port;
  port.setPortName(QString::fromStdString(sim.Path()));
  Throughput t;
  if (!port.open(QIODevice::ReadWrite)) return t;
  std::vector<char> buf(kReadChunk);
  std::size_t got = 0;
  QEventLoop loop;
  Clock::time_point last{};
  QObject::connect(&port, &QSerialPort::readyRead, [&] {
    ++t.events;
    qint64 n = 0;
    while ((n = port.read(buf.data(), static_cast<qint64>(buf.size()))) > 0)
      got += static_cast<std::size_t>(n);
    if (got >= flood_bytes) {
      last = Clock::now();
      loop.quit();
    }
  });
  QTimer::singleShot(kNeverHangMs, &loop, &QEventLoop::quit);
  port.write(reinterpret_cast<const char*>(&kTrigger), 1);
  const auto t0 = Clock::now();
  const double cpu0 = CpuSeconds();
  loop.exec();
  t.cpu_seconds = CpuSeconds() - cpu0;
  t.seconds = Seconds((last == Clock::time_point{} ? Clock::now() : last) - t0);
  t.intact = got == flood_bytes;  // counted only: the floor checks the same source byte by byte
  return t;
}

// A window that shows nothing: capture and evaluation without a log.
class NoForm : public rf::FormView {
 public:
  explicit NoForm(std::size_t longest) : check(longest) {}
  std::string Text(rf::TextField) const override { return {}; }
  void SetText(rf::TextField, std::string_view) override {}
  void AppendLine(rf::MemoId, std::string_view) override {}
  void AppendHexLine(rf::MemoId, std::string_view, std::span<const std::uint8_t> bytes) override {
    check.Piece(bytes);
  }
  void ClearLines(rf::MemoId) override {}
  int ItemIndex(rf::RadioGroupId) const override { return 0; }
  void SetEnabled(rf::RadioGroupId, bool) override {}
  FloodCheck check;
};

class NoDialog : public rf::ConfigDialog {
 public:
  int Execute() override { return rf::kDialogCancel; }
};

Throughput CaptureOnly(std::size_t flood_bytes) {
  SimProcess sim(SimArgs(flood_bytes));
  rf::SharedStateRecord state{};
  NoForm form(rf::kReceiveBufferSize);
  TVaComm comm;
  NoDialog dialog;
  app::QtTimer timer1(rf::kBurstWindowMs, false);
  app::QtTimer timer2(rf::kProbePeriodMs, false);
  rf::Bench bench{state, form, comm, dialog, timer1, timer2};
  auto settings = comm.Settings();
  settings.port_name = QString::fromStdString(sim.Path());
  comm.SetSettings(settings);
  comm.Open();
  QEventLoop loop;
  Clock::time_point last{};
  std::size_t events = 0;
  QObject::connect(&comm, &TVaComm::OnRxChar, [&](QObject*, int count) {
    ++events;
    rf::VaComm1RxChar(bench, count);
    if (form.check.Offset() + state.ReceiveCount >= flood_bytes) {
      last = Clock::now();
      loop.quit();
    }
  });
  QObject::connect(&timer1, &app::QtTimer::OnTimer, [&] { rf::Timer1Timer(bench); });
  QTimer::singleShot(kNeverHangMs, &loop, &QEventLoop::quit);
  comm.WriteBuf(&kTrigger, 1);
  const auto t0 = Clock::now();
  const double cpu0 = CpuSeconds();
  loop.exec();
  Throughput t;
  t.events = events;
  t.cpu_seconds = CpuSeconds() - cpu0;
  t.seconds = Seconds((last == Clock::time_point{} ? Clock::now() : last) - t0);
  rf::Timer1Timer(bench);  // the last burst, after the clock
  t.intact = form.check.Intact(flood_bytes);
  comm.Close();
  return t;
}

// Notes the end of each paint of the log, once the paint is through and
// handed to the server, with the time the paint began.
class PaintEnds : public QObject {
 public:
  std::function<void(Clock::time_point began)> on_paint;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint && on_paint) {
      const auto began = Clock::now();
      QTimer::singleShot(0, this, [this, began] { on_paint(began); });
    }
    return false;
  }
};

struct FullPath {
  Throughput shown;              // to the server's pixels of the last paint
  double qt_painted_seconds = 0;  // to the toolkit's end of that paint
  bool on_screen = false;         // the server reported the paint
  std::size_t damage_reports = 0;
  double capture_seconds = 0;
  double window_idle_seconds = 0;
  std::size_t paints = 0;
};

FullPath ToolWindow(std::size_t flood_bytes) {
  FullPath run;
  rf::SharedState = {};
  TForm2 form;
  form.show();
  Spin(200);  // mapped and first painted before the clock starts
  const QPoint log_at = form.Memo4->viewport()->mapTo(&form, QPoint(0, 0));
  const DamageWatch screen(form.winId(), {log_at.x(), log_at.y(), form.Memo4->viewport()->width(),
                                          form.Memo4->viewport()->height()});
  SimProcess sim(SimArgs(flood_bytes));
  OpenOn(form, sim.Path());
  const rf::CommLog& log = form.Memo4->Log();
  FloodCheck check(rf::kReceiveBufferSize);

  Clock::time_point captured{}, evaluated{}, painted{}, last_paint_began{};
  QEventLoop loop;
  // Connected after the window's own handlers, so these run once they are through.
  QObject::connect(form.VaComm1, &TVaComm::OnRxChar, &form, [&] {
    ++run.shown.events;
    check.NewLines(log);  // early evaluations of full buffers
    if (captured == Clock::time_point{} &&
        log.BytesAppended() + rf::SharedState.ReceiveCount >= flood_bytes) {
      captured = Clock::now();
    }
  });
  QObject::connect(form.Timer1, &app::QtTimer::OnTimer, &form, [&] {
    check.NewLines(log);
    if (evaluated == Clock::time_point{} && log.BytesAppended() >= flood_bytes)
      evaluated = Clock::now();
  });
  PaintEnds paints;
  paints.on_paint = [&](Clock::time_point began) {
    ++run.paints;
    // Shown means painted after the last line came, nothing left for a
    // later refresh, with the newest line among the lines on screen:
    // whatever the line height and the view's size.
    if (evaluated != Clock::time_point{} && painted == Clock::time_point{} && began > evaluated &&
        !form.Memo4->RefreshPending() &&
        form.Memo4->VisibleLines().second == static_cast<std::size_t>(form.Memo4->LineCount())) {
      painted = Clock::now();
      last_paint_began = began;
      loop.quit();
    }
  };
  form.Memo4->viewport()->installEventFilter(&paints);
  QTimer::singleShot(kNeverHangMs, &loop, &QEventLoop::quit);
  form.VaComm1->WriteBuf(&kTrigger, 1);
  const auto t0 = Clock::now();
  const double cpu0 = CpuSeconds();
  loop.exec();
  run.shown.cpu_seconds = CpuSeconds() - cpu0;
  if (painted == Clock::time_point{}) painted = Clock::now();
  std::optional<Clock::time_point> on_screen;
  if (screen.Ok() && last_paint_began != Clock::time_point{})
    on_screen = screen.LastDamageAfter(last_paint_began, kScreenQuiet, kScreenGiveUp);
  run.on_screen = on_screen.has_value();
  run.damage_reports = screen.Reports();
  if (captured == Clock::time_point{}) captured = painted;
  if (evaluated == Clock::time_point{}) evaluated = painted;
  // The last burst sits out the rest of its 300 ms window after its last byte:
  // waiting, not work, and no part of the path's speed.
  run.window_idle_seconds = Seconds(evaluated - captured);
  run.capture_seconds = Seconds(captured - t0);
  run.qt_painted_seconds = Seconds(painted - t0) - run.window_idle_seconds;
  run.shown.seconds = Seconds(on_screen.value_or(painted) - t0) - run.window_idle_seconds;
  run.shown.intact = check.Intact(flood_bytes) && log.BytesAppended() == flood_bytes;
  form.Memo4->viewport()->removeEventFilter(&paints);
  form.VaComm1->Close();
  return run;
}

}  // namespace

void RunThroughputSection(Report& report, std::size_t flood_bytes) {
  report.Heading("flood: " + Mb(static_cast<double>(flood_bytes)) +
                 " from the simulated controller, every byte checked once and in order");
  const Throughput floor = PlainRead(flood_bytes);
  const Throughput baseline = QSerialPortDiscard(flood_bytes);
  const Throughput capture = CaptureOnly(flood_bytes);
  const FullPath full = ToolWindow(flood_bytes);
  const double base = baseline.Mbps(flood_bytes);
  auto status = [](bool intact) {
    return intact ? "all bytes once, in order" : "BYTES MISSING OR OUT OF ORDER";
  };
  report.Add("flood.bytes", "MB", static_cast<double>(flood_bytes) / 1e6);
  report.Add("flood.floor_read", "MB/s", floor.Mbps(flood_bytes),
             std::string("plain read(), ") + status(floor.intact));
  report.Add("flood.qserialport_discard", "MB/s", base,
             std::string("QSerialPort read-and-discard, ") +
                 (baseline.intact ? "all bytes counted" : "BYTES MISSING"));
  report.Add("flood.capture", "MB/s", capture.Mbps(flood_bytes),
             std::string("port + capture + evaluation, no log, ") + status(capture.intact));
  report.Add("flood.full_path", "MB/s", full.shown.Mbps(flood_bytes),
             std::string("port + capture + evaluation + log in the real window, to the X "
                         "server's pixels of the last paint (DAMAGE), ") +
                 (full.on_screen ? "" : "NO DAMAGE SEEN: the toolkit's paint stands in, ") +
                 status(full.shown.intact));
  report.Add("flood.full_path_qt_painted", "MB/s",
             full.qt_painted_seconds > 0
                 ? static_cast<double>(flood_bytes) / full.qt_painted_seconds / 1e6
                 : 0.0,
             "the same run, to the end of the toolkit's last paint of the log");
  report.Add("flood.full_path_screen_after_qt", "ms",
             (full.shown.seconds - full.qt_painted_seconds) * 1e3,
             "the server's last damage of the log less the toolkit's end of its paint; " +
                 std::to_string(full.damage_reports) + " damage reports in the log's area");
  report.Add("flood.full_path_seconds", "s", full.shown.seconds,
             "to the server's pixels of the newest line, less " +
                 std::to_string(static_cast<int>(full.window_idle_seconds * 1000)) +
                 " ms the last burst waited for its window; " + std::to_string(full.paints) +
                 " paints");
  report.AddTarget("flood.capture_ratio", "x", base > 0 ? capture.Mbps(flood_bytes) / base : 0,
                   Goal::AtLeast, kCaptureTarget, "capture / QSerialPort baseline");
  report.AddTarget("flood.full_path_ratio", "x", base > 0 ? full.shown.Mbps(flood_bytes) / base : 0,
                   Goal::AtLeast, kFullPathTarget, "full path / QSerialPort baseline");
  auto per_byte = [&](const Throughput& t) {
    return t.cpu_seconds * 1e9 / static_cast<double>(flood_bytes);
  };
  report.Add("flood.cpu_floor_read", "ns/B", per_byte(floor), "CPU of this process, every thread");
  report.Add("flood.cpu_qserialport_discard", "ns/B", per_byte(baseline));
  report.Add("flood.cpu_capture", "ns/B", per_byte(capture));
  report.Add("flood.cpu_full_path", "ns/B", per_byte(full.shown),
             "up to the last paint, burst window included");
  auto per_event = [&](const Throughput& t) {
    return t.events ? static_cast<double>(flood_bytes) / static_cast<double>(t.events) : 0.0;
  };
  report.Add("flood.bytes_per_event_qserialport", "B", per_event(baseline), "readyRead");
  report.Add("flood.bytes_per_event_capture", "B", per_event(capture), "OnRxChar");
  report.Add("flood.bytes_per_event_full_path", "B", per_event(full.shown), "OnRxChar");
  report.Add("flood.intact", "bool",
             floor.intact && baseline.intact && capture.intact && full.shown.intact ? 1 : 0);
}

}  // namespace bench
