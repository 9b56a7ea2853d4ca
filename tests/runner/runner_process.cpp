#include "runner_process.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>
#include <fstream>
#include <iterator>

namespace runner::test {
namespace {

constexpr std::size_t kFileHeader = 16;
constexpr std::size_t kRecordHeader = 24;

std::uint32_t Be32(const std::string& data, std::size_t at) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<std::uint8_t>(data[at + i]);
  return v;
}

}  // namespace

RunOutput RunRunner(const std::vector<std::string>& args, std::chrono::milliseconds limit,
                    const RunHooks& hooks) {
  QStringList arguments;
  for (const std::string& a : args) arguments << QString::fromStdString(a);
  QProcess process;
  if (hooks.in_child) process.setChildProcessModifier(hooks.in_child);
  QElapsedTimer timer;
  timer.start();
  process.start(QStringLiteral(RUNNER_EXECUTABLE), arguments);
  if (hooks.while_running && process.waitForStarted()) hooks.while_running();
  RunOutput output;
  if (!process.waitForFinished(static_cast<int>(limit.count()))) {
    process.kill();
    process.waitForFinished();
  } else if (process.exitStatus() == QProcess::NormalExit) {
    output.exit_code = process.exitCode();
  }
  output.took = std::chrono::milliseconds(timer.elapsed());
  output.out = process.readAllStandardOutput().toStdString();
  output.err = process.readAllStandardError().toStdString();
  return output;
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<CapturedFrame> ReadCapture(const std::string& path) {
  const std::string data = ReadText(path);
  std::vector<CapturedFrame> frames;
  std::size_t at = kFileHeader;
  while (at + kRecordHeader <= data.size()) {
    const std::uint32_t included = Be32(data, at + 4);
    const std::uint32_t flags = Be32(data, at + 8);
    at += kRecordHeader;
    if (at + included > data.size()) break;
    frames.push_back(
        CapturedFrame{(flags & 1U) == 0,
                      std::vector<std::uint8_t>(data.begin() + static_cast<long>(at),
                                                data.begin() + static_cast<long>(at + included))});
    at += included;
  }
  return frames;
}

}  // namespace runner::test
