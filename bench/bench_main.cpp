// Every figure of the benchmark in one run, side by side:
//   rf-bench                     full run (200 MB flood, 30 s flood in the window, ...)
//   rf-bench --quick             smaller figures for a smoke run (not for comparison)
//   rf-bench --json              the figures as JSON on stdout, the text on stderr
//   rf-bench [...] NAME...       only the named sections:
//                                startup flood responsive quiet log copy save reader timers
//                                bridge memory sweep
//   rf-bench --flood-mb N        flood size of the flood section
// The window sections run on $DISPLAY, or on an Xvfb started for the run.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "bench/report.h"
#include "bench/sections.h"
#include "bench/x_display.h"

namespace {

constexpr int kExitUsage = 2;
constexpr const char* kSections[] = {"startup", "flood",  "responsive", "quiet",
                                     "log",     "copy",   "save",       "reader",
                                     "timers",  "bridge", "memory",     "sweep"};

constexpr const char* kUsage =
    "usage: rf-bench [--quick] [--json] [--flood-mb N] [SECTION...]\n"
    "Every figure of the benchmark in one run, side by side.\n"
    "  --quick        smaller figures for a smoke run (not for comparison)\n"
    "  --json         the figures as JSON on stdout, the text on stderr\n"
    "  --flood-mb N   flood size of the flood section (default 200)\n"
    "  --help         show this text\n"
    "  SECTION        only these: startup flood responsive quiet log copy save reader timers\n"
    "                 bridge memory sweep\n"
    "The window sections run on $DISPLAY, or on an Xvfb started for the run.\n";

bool IsSection(const char* name) {
  for (const char* section : kSections) {
    if (std::strcmp(section, name) == 0) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2 && std::strcmp(argv[1], "--child-writer") == 0)
    return bench::RunWriterChild(std::atol(argv[2]));
  if (argc > 2 && std::strcmp(argv[1], "--child-record") == 0) {
    int qt_argc = 1;
    QApplication app(qt_argc, argv);
    return bench::RunRecordChild(static_cast<std::size_t>(std::atol(argv[2])));
  }
  bool quick = false, json = false;
  std::size_t flood_mb = 0;
  std::set<std::string> only;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--quick") == 0) {
      quick = true;
    } else if (std::strcmp(argv[i], "--json") == 0) {
      json = true;
    } else if (std::strcmp(argv[i], "--flood-mb") == 0 && i + 1 < argc) {
      flood_mb = static_cast<std::size_t>(std::atol(argv[++i]));
    } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (IsSection(argv[i])) {
      only.insert(argv[i]);
    } else {
      // A typo must not start a whole run that measures something else.
      std::fprintf(stderr, "rf-bench: unknown option or section '%s'\n%s", argv[i], kUsage);
      return kExitUsage;
    }
  }
  auto wanted = [&](const char* name) { return only.empty() || only.count(name) > 0; };

  bench::XServer x;
  qputenv("QT_QPA_PLATFORM", "xcb");
  bench::Report report(json ? stderr : stdout);
  const std::string machine = bench::MachineSummary();
  const std::string load_before = bench::LoadAverage();
  std::fprintf(report.Text(), "rf-bench: %s; load %s; display %s%s%s\n", machine.c_str(),
               load_before.c_str(), x.Display().c_str(),
               x.Started() ? " (Xvfb started for this run)" : "",
               quick ? "; QUICK RUN, not for comparison" : "");
  const std::string self = argv[0];
  if (wanted("startup")) bench::RunStartupSection(report, quick ? 3 : 11);
  int qt_argc = 1;
  QApplication app(qt_argc, argv);
  const std::size_t flood = flood_mb ? flood_mb * 1'000'000 : (quick ? 20'000'000 : 200'000'000);
  if (wanted("flood")) bench::RunThroughputSection(report, flood);
  if (wanted("responsive")) bench::RunResponsivenessSection(report, self, quick ? 5 : 30);
  if (wanted("quiet")) bench::RunQuietLineSection(report, self, quick ? 3 : 8, quick ? 2 : 5);
  if (wanted("log")) bench::RunLogSection(report, quick ? 100'000 : 1'000'000);
  if (wanted("copy")) bench::RunCopySection(report, 100'000);
  if (wanted("save")) bench::RunSaveCaptureSection(report, quick ? 100'000 : 1'000'000, self);
  if (wanted("reader")) bench::RunReaderSection(report, 100'000);
  if (wanted("timers")) bench::RunTimerSection(report, quick ? 5 : 20, quick ? 5 : 20);
  if (wanted("sweep")) bench::RunSweepSection(report, quick ? 1 : 3);
  if (wanted("bridge")) bench::RunBridgeSection(report, quick ? 100 : 1000);
  if (wanted("memory")) bench::RunMemorySection(report, quick);
  const std::string load_after = bench::LoadAverage();
  std::fprintf(report.Text(), "\nload %s before, %s after\n", load_before.c_str(),
               load_after.c_str());
  if (json)
    std::fputs(report.Json(machine + (quick ? "; quick run" : ""), load_before, load_after).c_str(),
               stdout);
  return 0;
}
