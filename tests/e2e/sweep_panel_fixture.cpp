#include "sweep_panel_fixture.h"

#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include "app/sweep_chart.h"
#include "event_loop_wait.h"

namespace app::test {

void SweepPanelTest::OpenPanel() {
  Click(form_->SweepButton);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Panel()));
}

void SweepPanelTest::Type(QLineEdit* field, const QString& text) {
  field->selectAll();
  QTest::keyClick(field, Qt::Key_Delete);
  QTest::keyClicks(field, text);
}

void SweepPanelTest::TypeInList(QComboBox* box, const QString& text) {
  Type(box->lineEdit(), text);
}

void SweepPanelTest::StartUntilThirdDwell(const QString& dwell) {
  TypeInList(Panel().Channels, QStringLiteral("0-5"));
  Type(Panel().Dwell, dwell);
  TypeInList(Panel().Expected, QStringLiteral("50"));
  Click(Panel().StartButton);
  ASSERT_TRUE(Panel().Running()) << Panel().Refusal->text().toStdString();
  ASSERT_TRUE(RunUntil([this] { return Cell(1, kVerdict).contains(QStringLiteral("passed")); },
                       kSweepDoneMs));
  RunFor(kIntoDwellMs);
  ASSERT_TRUE(Panel().Running());
}

bool SweepPanelTest::WaitForSweepEnd(int timeout_ms) {
  return RunUntil([this] { return !Panel().Running(); }, timeout_ms);
}

QString SweepPanelTest::Cell(int row, int column) const {
  const QTableWidgetItem* item = form_->SweepWindow->Table->item(row, column);
  return item ? item->text() : QString();
}

QJsonDocument SweepPanelTest::SavedReport() {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("sweep.json"));
  EXPECT_EQ(Panel().SaveReportTo(path), QString());
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  return QJsonDocument::fromJson(file.readAll());
}

void SweepPanelTest::ExpectBarsEqualTable() {
  const auto& bars = Panel().Chart->Bars();
  ASSERT_EQ(static_cast<int>(bars.size()), Panel().Table->rowCount());
  for (int row = 0; row < Panel().Table->rowCount(); ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(QString::number(bars[row].channel), Cell(row, kChannel));
    ASSERT_TRUE(bars[row].value.has_value());
    const QString per = Cell(row, kPer);
    if (per == QLatin1String("-")) {
      EXPECT_EQ(*bars[row].value, 0.0);
    } else {
      EXPECT_EQ(QString::number(*bars[row].value, 'f', 2) + QLatin1Char('%'), per);
    }
    EXPECT_EQ(bars[row].failed, Cell(row, kVerdict).startsWith(QStringLiteral("\u2717")));
  }
}

}  // namespace app::test
