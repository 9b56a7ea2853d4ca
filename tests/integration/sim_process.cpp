/*
 * Starts the simulator, blocks until its first output line gives the pty path, and ends it by
 * request first, by force only if that takes too long.
 */
#include "sim_process.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

namespace app::test {

namespace {
constexpr int kStartMs = 5000;
constexpr int kStopMs = 2000;
}  // namespace

SimProcess::SimProcess(const QStringList& options) {
  process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process_.start(QStringLiteral(BLE_SIM_PATH), options);
  QElapsedTimer clock;
  clock.start();
  // Output may arrive before its line is complete, so one wakeup is not enough; a simulator that
  // exits early ends the wait without using up the time limit.
  while (!process_.canReadLine() && clock.elapsed() < kStartMs &&
         process_.state() != QProcess::NotRunning) {
    process_.waitForReadyRead(kStartMs - static_cast<int>(clock.elapsed()));
  }
  if (!process_.canReadLine()) {
    ADD_FAILURE() << "ble-sim gave no pty path: " << process_.errorString().toStdString();
    return;
  }
  path_ = QString::fromLocal8Bit(process_.readLine()).trimmed();
}

SimProcess::~SimProcess() {
  Stop();
}

void SimProcess::Stop() {
  if (process_.state() == QProcess::NotRunning) return;
  process_.terminate();
  if (!process_.waitForFinished(kStopMs)) {
    process_.kill();
    process_.waitForFinished(kStopMs);
  }
}

}  // namespace app::test
