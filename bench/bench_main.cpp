// Prints every figure of the benchmark in one run:
//   rf-bench                    full run (20 MB flood, log up to 1e6 lines, 20 probes)
//   rf-bench --quick            smaller figures for a smoke run
//   rf-bench [--quick] NAME...  only the named sections: startup flood quiet log copy timers
#include <QApplication>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <thread>

#include "bench/sections.h"

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--child-tool-window") == 0) return bench::RunStartupChild(argc, argv, false);
  if (argc > 1 && std::strcmp(argv[1], "--child-minimal-window") == 0) return bench::RunStartupChild(argc, argv, true);
  bool quick = false;
  std::set<std::string> only;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--quick") == 0) {
      quick = true;
    } else {
      only.insert(argv[i]);
    }
  }
  auto wanted = [&](const char* name) { return only.empty() || only.count(name) > 0; };

  qputenv("QT_QPA_PLATFORM", "offscreen");
  std::printf("rf-bench: %u hardware threads%s\n", std::thread::hardware_concurrency(), quick ? ", quick run" : "");
  if (wanted("startup")) bench::RunStartupSection(argv[0], quick ? 3 : 21);
  int qt_argc = 1;
  QApplication app(qt_argc, argv);
  if (wanted("flood")) bench::RunFloodSection(quick ? 4'000'000 : 20'000'000);
  if (wanted("quiet")) bench::RunQuietLineSection(quick ? 2 : 5);
  if (wanted("log")) bench::RunLogSection(quick ? 100'000 : 1'000'000);
  if (wanted("copy")) bench::RunCopySection(100'000);
  if (wanted("timers")) bench::RunTimerSection(quick ? 5 : 20);
  return 0;
}
