#pragma once
// A fresh window per test, shown offscreen, beside a simulated controller that
// records what it receives. The port is opened the way an operator opens it:
// Button2, the settings dialog, a typed device path, OK. Error boxes become a
// list the test reads, so none blocks the run.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <ostream>
#include <string>

#include "app/tform2.h"
#include "sim_process.h"

class QAbstractButton;
class QComboBox;

// Failure messages show texts, not UTF-16 code units.
void PrintTo(const QString& text, std::ostream* os);

namespace app::test {

// The presenter while no test expects an error: a box nobody asked for fails the test.
void FailOnErrorBox(const QString& text);

class OperatorTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Starts the simulated controller with `options` (a record file is always kept).
  void StartDevice(const QStringList& options);
  // Button2, then the dialog: `path` typed into the port field, the flow
  // control `flow` clicked unless empty, OK pressed.
  void OpenThroughDialog(const QString& path, const QString& flow = {});
  // The same, with "Check board" clicked after typing and its answer waited for before OK.
  void CheckBoardThenOpen(const QString& path);
  // The simulated controller's device path.
  QString DevicePath() const;
  // Opens the simulated controller's port and checks that it is open.
  void OpenDevice();
  // The probe timer's first tick after start-up writes a probe when the port is open
  // by then; tests that compare the bytes sent let it pass with the port closed.
  void LetStartUpProbeTickPass();

  QStringList LogLines() const;
  // Waits until the log holds at least `count` lines.
  bool WaitForLogLines(int count, int timeout_ms) const;
  // Every byte the simulated controller has received so far.
  QByteArray Recorded() const;
  // The texts the error box showed since the last call.
  QStringList TakeErrors();

  std::unique_ptr<TForm2> form_;

 private:
  QTemporaryDir dir_;
  QStringList errors_;
  std::unique_ptr<app::test::SimProcess> sim_;
};

// Bytes as spaced lower-case hex, for readable failure messages.
std::string Hex(const QByteArray& bytes);

// Operator actions.
void Click(QAbstractButton* button);
// Opens the list's popup and clicks the item that reads `item`.
void Choose(QComboBox* box, const QString& item);

}  // namespace app::test
