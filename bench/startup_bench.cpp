// (c) time from process start to the first painted window: the tool's window
// against a minimal Qt Widgets window with 40 plain controls, both started
// the same way and measured the same way.

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "app/tform2.h"
#include "bench/clock_and_memory.h"
#include "bench/sections.h"

namespace bench {
namespace {

constexpr int kPlainControls = 40;
constexpr int kGridColumns = 4;

class FirstPaint : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
      std::printf("%lld\n", static_cast<long long>(ns));
      std::fflush(stdout);
      std::_Exit(0);  // the figure is taken; teardown is not part of it
    }
    return false;
  }
};

QWidget* MinimalWindow() {
  auto* w = new QWidget;
  auto* grid = new QGridLayout(w);
  for (int i = 0; i < kPlainControls; ++i) {
    QWidget* c = nullptr;
    switch (i % 3) {
      case 0: c = new QPushButton(QStringLiteral("Button %1").arg(i)); break;
      case 1: c = new QLabel(QStringLiteral("Label %1").arg(i)); break;
      default: c = new QLineEdit(QStringLiteral("Edit %1").arg(i)); break;
    }
    grid->addWidget(c, i / kGridColumns, i % kGridColumns);
  }
  return w;
}

double StartAndTime(const char* self, const char* mode) {
  int out[2];
  if (pipe(out) != 0) return -1;
  const auto t0 = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    ::close(out[0]);
    ::close(out[1]);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    execl(self, self, mode, static_cast<char*>(nullptr));
    _exit(127);
  }
  ::close(out[1]);
  std::string text;
  char c;
  while (::read(out[0], &c, 1) == 1 && c != '\n') text.push_back(c);
  ::close(out[0]);
  waitpid(pid, nullptr, 0);
  if (text.empty()) return -1;
  const Clock::time_point painted{std::chrono::nanoseconds(std::stoll(text))};
  return Millis(painted - t0);
}

}  // namespace

int RunStartupChild(int argc, char** argv, bool minimal) {
  QApplication app(argc, argv);
  FirstPaint probe;
  QWidget* window = minimal ? MinimalWindow() : new TForm2;
  window->installEventFilter(&probe);
  window->show();
  return app.exec();
}

void RunStartupSection(const char* self, int runs) {
  std::vector<double> tool, minimal;
  for (int i = 0; i < runs; ++i) {
    minimal.push_back(StartAndTime(self, "--child-minimal-window"));
    tool.push_back(StartAndTime(self, "--child-tool-window"));
  }
  const double t = Median(tool), m = Median(minimal);
  const double t_best = *std::min_element(tool.begin(), tool.end());
  const double m_best = *std::min_element(minimal.begin(), minimal.end());
  std::printf("\n(c) process start to first painted window (offscreen, %d runs each, interleaved)\n", runs);
  std::printf("  minimal window, 40 plain controls   median %7.1f ms, best %7.1f ms\n", m, m_best);
  std::printf("  the tool's window                   median %7.1f ms, best %7.1f ms\n", t, t_best);
  std::printf("  ratio                               median %.2f, best %.2f\n", t / m, t_best / m_best);
}

}  // namespace bench
