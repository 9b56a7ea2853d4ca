#pragma once
// The sweep's window driven as an operator drives it: opened with the Sweep button, fields
// typed, Start clicked; its table read back cell by cell.

#include <QJsonDocument>
#include <QString>

#include "app/sweep_panel.h"
#include "operator_fixture.h"

class QComboBox;
class QLineEdit;

namespace app::test {

inline constexpr int kSweepDoneMs = 30000;
inline constexpr int kIntoDwellMs = 300;

enum SweepColumn { kChannel, kMhz, kReceived, kExpected, kPer, kVerdict, kReason };

class SweepPanelTest : public OperatorTest {
 protected:
  SweepPanel& Panel() { return *form_->SweepWindow; }

  void OpenPanel();
  static void Type(QLineEdit* field, const QString& text);
  static void TypeInList(QComboBox* box, const QString& text);
  // Channel, dwell and count typed; with a board that reports `packets` on every channel the
  // first two rows pass, the third channel is then in its dwell.
  void StartUntilThirdDwell(const QString& dwell);
  bool WaitForSweepEnd(int timeout_ms = kSweepDoneMs);
  QString Cell(int row, int column) const;
  // The last run's report as the Save report button writes it (JSON).
  QJsonDocument SavedReport();
  // The chart's bar of each row equals the table's PER (both from the same result).
  void ExpectBarsEqualTable();
};

}  // namespace app::test
