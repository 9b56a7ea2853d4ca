// The exchange in words against a simulated controller that refuses, stays
// silent or sends noise: the status line says what happened, the decoded
// view marks it, a stray byte does not cost the result, and the saved
// capture reads back in tshark as the tool showed it.
#include <QBrush>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "app/decoded_view.h"
#include "app/labeled_edit.h"
#include "event_loop_wait.h"
#include "operator_fixture.h"

namespace app::test {
namespace {

constexpr int kReplyMs = 2000;
// The reply timeout plus room for a loaded machine.
constexpr int kTimeoutWaitMs = 5000;
constexpr qint64 kReplyTimeoutMs = 2000;

class DecodedExchange : public OperatorTest {
 protected:
  QString Status() const { return form_->StatusLine->text(); }

  QStringList DecodedLines() const {
    form_->Decoded->Flush();
    QStringList lines;
    for (int row = 0; row < form_->Decoded->count(); ++row) lines << form_->Decoded->LineText(row);
    return lines;
  }

  // The decoded line that ends with `text`; empty when there is none.
  QString DecodedLineEndingWith(const QString& text) const {
    for (const QString& line : DecodedLines()) {
      if (line.endsWith(text)) return line;
    }
    return {};
  }

  bool WaitForStatus(const QString& status, int timeout_ms) const {
    return RunUntil([&] { return Status() == status; }, timeout_ms);
  }

  void StartReceiverTest() {
    ASSERT_NO_FATAL_FAILURE(Choose(form_->ComboBox5, QStringLiteral("0x13 :Fixed 2440Mhz")));
    Click(form_->Button4);
  }

  QStringList Figures() const {
    return {form_->LabeledEdit2->text(), form_->LabeledEdit4->text(), form_->LabeledEdit3->text(),
            form_->LabeledEdit5->text()};
  }
};

TEST_F(DecodedExchange, ARejectedReceiverTestIsSaidInWordsAndItsResultIsNoMeasurement) {
  ASSERT_NO_FATAL_FAILURE(StartDevice({QStringLiteral("--reject"), QStringLiteral("0x201D:0x12")}));
  ASSERT_NO_FATAL_FAILURE(LetStartUpProbeTickPass());
  ASSERT_NO_FATAL_FAILURE(OpenDevice());
  ASSERT_NO_FATAL_FAILURE(StartReceiverTest());
  ASSERT_TRUE(WaitForStatus(
      QStringLiteral("✖ LE Receiver Test rejected: 0x12 Invalid HCI Command Parameters"), kReplyMs))
      << Status().toStdString();

  const QString reply = DecodedLineEndingWith(
      QStringLiteral("← HCI_Command_Complete for HCI_LE_Receiver_Test [v1] (0x201D): "
                     "0x12 Invalid HCI Command Parameters"));
  ASSERT_FALSE(reply.isEmpty()) << DecodedLines().join('\n').toStdString();
  EXPECT_TRUE(reply.contains(QStringLiteral("✖")));
  const QModelIndex last = form_->Decoded->model()->index(form_->Decoded->count() - 1, 0);
  EXPECT_EQ(last.data(Qt::ForegroundRole).value<QBrush>().color(),
            SeverityColor(rf::Severity::Rejected));
  // The log shows a burst once its window closes, later than the decoded view.
  EXPECT_TRUE(RunUntil(
      [&] { return LogLines().contains(QStringLiteral("Recv:04 0E 04 01 1D 20 12 ")); }, kReplyMs))
      << "the hex log stays as it was";

  Click(form_->Button3);
  EXPECT_TRUE(WaitForStatus(QStringLiteral("⚠ no receiver test was running: nothing was measured"),
                            kReplyMs))
      << Status().toStdString();
}

TEST_F(DecodedExchange, AnUnansweredTestEndShowsTheTimeoutWhileTheWindowGoesOn) {
  ASSERT_NO_FATAL_FAILURE(
      StartDevice({QStringLiteral("--mute"), QStringLiteral("0x201F"), QStringLiteral("--bdaddr"),
                   QStringLiteral("C0:FF:EE:12:34:56")}));
  ASSERT_NO_FATAL_FAILURE(LetStartUpProbeTickPass());
  ASSERT_NO_FATAL_FAILURE(OpenDevice());
  QElapsedTimer since_stop;
  Click(form_->Button3);
  since_stop.start();
  // The window is not waiting for the reply: the next command is answered.
  Click(form_->Button6);
  EXPECT_TRUE(WaitForStatus(QStringLiteral("Read BD_ADDR: C0:FF:EE:12:34:56"), kReplyMs))
      << Status().toStdString();
  ASSERT_TRUE(WaitForStatus(QStringLiteral("⊘ no reply to LE Test End after 2 s"), kTimeoutWaitMs))
      << Status().toStdString();
  EXPECT_GE(since_stop.elapsed(), kReplyTimeoutMs);
  EXPECT_FALSE(
      DecodedLineEndingWith(QStringLiteral("⊘ · no reply to LE Test End after 2 s")).isEmpty())
      << DecodedLines().join('\n').toStdString();
}

TEST_F(DecodedExchange, JunkBeforeTheTestEndReplyStillFillsTheFourFields) {
  ASSERT_NO_FATAL_FAILURE(
      StartDevice({QStringLiteral("--packets"), QStringLiteral("7"),
                   QStringLiteral("--junk-before"), QStringLiteral("0x201F:FF0013")}));
  ASSERT_NO_FATAL_FAILURE(LetStartUpProbeTickPass());
  ASSERT_NO_FATAL_FAILURE(OpenDevice());
  ASSERT_NO_FATAL_FAILURE(StartReceiverTest());
  ASSERT_TRUE(WaitForStatus(QStringLiteral("LE Receiver Test running"), kReplyMs));
  ASSERT_TRUE(WaitForLogLines(2, kReplyMs)) << "the receiver test's reply is logged first";
  Click(form_->Button3);
  ASSERT_TRUE(
      RunUntil([&] { return form_->LabeledEdit2->text() == QStringLiteral("7"); }, kReplyMs))
      << Figures().join(' ').toStdString();
  EXPECT_EQ(Figures(), (QStringList{"7", "3", "30.00%", "70.00%"}));
  EXPECT_TRUE(LogLines().contains(QStringLiteral("Recv:FF 00 13 04 0E 06 01 1F 20 00 07 00 ")))
      << LogLines().join('\n').toStdString();
  EXPECT_FALSE(
      DecodedLineEndingWith(QStringLiteral("← 3 bytes skipped (not H4): FF 00 13")).isEmpty())
      << DecodedLines().join('\n').toStdString();
  EXPECT_EQ(Status(), QStringLiteral("receiver test ended: 7 packets received"));
}

// One row per packet: direction (0 sent, 1 received), command opcode, event
// opcode, status, LE Test End count; as tshark prints its fields.
QStringList RowsTheToolShowed(const QStringList& decoded) {
  const QRegularExpression opcode(QStringLiteral("\\((0x[0-9A-F]{4})\\)"));
  const QRegularExpression status(QStringLiteral("\\): (0x[0-9A-F]{2}) "));
  const QRegularExpression count(QStringLiteral("Num_Packets (\\d+)"));
  QStringList rows;
  for (const QString& line : decoded) {
    const bool sent = line.contains(QStringLiteral(" → "));
    const bool received = line.contains(QStringLiteral(" ← HCI_Command_"));
    if (!sent && !received) continue;
    const QString op = opcode.match(line).captured(1).toLower();
    rows << QStringList{sent ? QStringLiteral("0") : QStringLiteral("1"), sent ? op : QString(),
                        received ? op : QString(), status.match(line).captured(1).toLower(),
                        count.match(line).captured(1)}
                .join(',');
  }
  return rows;
}

TEST_F(DecodedExchange, TheSavedCaptureReadsBackInTsharkAsTheToolShowedIt) {
  const QString tshark = QStandardPaths::findExecutable(QStringLiteral("tshark"));
  ASSERT_FALSE(tshark.isEmpty()) << "tshark is missing: run scripts/setup.sh";
  ASSERT_NO_FATAL_FAILURE(StartDevice({QStringLiteral("--packets"), QStringLiteral("7"),
                                       QStringLiteral("--reject"), QStringLiteral("0x0C03:0x0C")}));
  ASSERT_NO_FATAL_FAILURE(LetStartUpProbeTickPass());
  ASSERT_NO_FATAL_FAILURE(OpenDevice());
  const std::pair<const char*, std::function<void()>> steps[] = {
      {"✖ Reset rejected: 0x0C Command Disallowed", [&] { Click(form_->Button1); }},
      {"Read BD_ADDR: ", [&] { Click(form_->Button6); }},
      {"LE Receiver Test running", [&] { StartReceiverTest(); }},
      {"receiver test ended: 7 packets received", [&] { Click(form_->Button3); }},
  };
  for (const auto& [status, press] : steps) {
    press();
    ASSERT_TRUE(RunUntil([&] { return Status().startsWith(QString::fromUtf8(status)); }, kReplyMs))
        << status << " / " << Status().toStdString();
  }

  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("session.btsnoop"));
  QSignalSpy saved(form_.get(), &TForm2::FileSaved);
  form_->SaveCaptureTo(path);
  ASSERT_TRUE(saved.wait(kReplyMs));
  ASSERT_EQ(saved.at(0).at(1).toString(), QString());

  QProcess reader;
  reader.start(tshark, {QStringLiteral("-r"), path, QStringLiteral("-T"), QStringLiteral("fields"),
                        QStringLiteral("-E"), QStringLiteral("separator=,"), QStringLiteral("-e"),
                        QStringLiteral("frame.p2p_dir"), QStringLiteral("-e"),
                        QStringLiteral("bthci_cmd.opcode"), QStringLiteral("-e"),
                        QStringLiteral("bthci_evt.opcode"), QStringLiteral("-e"),
                        QStringLiteral("bthci_evt.status"), QStringLiteral("-e"),
                        QStringLiteral("bthci_evt.le_num_packets")});
  ASSERT_TRUE(reader.waitForFinished(30000));
  ASSERT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
  const QStringList read_back = QString::fromUtf8(reader.readAllStandardOutput())
                                    .split(QLatin1Char('\n'), Qt::SkipEmptyParts);

  const QStringList shown = RowsTheToolShowed(DecodedLines());
  EXPECT_EQ(shown.size(), 8) << shown.join('\n').toStdString();
  EXPECT_EQ(read_back, shown) << "tshark:\n"
                              << read_back.join('\n').toStdString() << "\ntool:\n"
                              << DecodedLines().join('\n').toStdString();
  EXPECT_TRUE(shown.contains(QStringLiteral("1,,0x201f,0x00,7")));
  EXPECT_TRUE(shown.contains(QStringLiteral("1,,0x0c03,0x0c,")));
}

// A busy board's credits, buffer overflow, ACL and ISO data and a Connectionless IQ Report in
// front of its Reset reply: the window names each and saves each, and tshark reads each whole.
TEST_F(DecodedExchange, PacketsInFrontOfTheReplyAreNamedSavedAndReadWholeByTshark) {
  const QString tshark = QStandardPaths::findExecutable(QStringLiteral("tshark"));
  ASSERT_FALSE(tshark.isEmpty()) << "tshark is missing: run scripts/setup.sh";
  ASSERT_NO_FATAL_FAILURE(StartDevice(
      {QStringLiteral("--junk-before"),
       QStringLiteral("0x0C03:0413050101000100041A01010201200600020040"
                      "00AABB050120060001000200CCDD043E0D15FF0F133AFE000001FF000000")}));
  ASSERT_NO_FATAL_FAILURE(LetStartUpProbeTickPass());
  ASSERT_NO_FATAL_FAILURE(OpenDevice());
  Click(form_->Button1);
  ASSERT_TRUE(WaitForStatus(QStringLiteral("Reset done"), kReplyMs)) << Status().toStdString();
  for (const char* name :
       {"← HCI_Number_Of_Completed_Packets: Num_Handles 1",
        "← HCI_Data_Buffer_Overflow: ", "← HCI ACL Data packet: ", "← HCI ISO Data packet: ",
        "← HCI_LE_Connectionless_IQ_Report: ", "← HCI_Command_Complete for HCI_Reset"}) {
    EXPECT_TRUE(DecodedLines().filter(QString::fromUtf8(name)).size() == 1)
        << name << "\n"
        << DecodedLines().join('\n').toStdString();
  }

  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("busy.btsnoop"));
  QSignalSpy saved(form_.get(), &TForm2::FileSaved);
  form_->SaveCaptureTo(path);
  ASSERT_TRUE(saved.wait(kReplyMs));
  const auto read = [&](const QStringList& args) {
    QProcess reader;
    reader.start(tshark, QStringList{QStringLiteral("-r"), path} + args);
    EXPECT_TRUE(reader.waitForFinished(30000));
    return QString::fromUtf8(reader.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  };
  const QStringList rows =
      read({QStringLiteral("-T"), QStringLiteral("fields"), QStringLiteral("-E"),
            QStringLiteral("separator=,"), QStringLiteral("-e"), QStringLiteral("frame.p2p_dir"),
            QStringLiteral("-e"), QStringLiteral("hci_h4.type")});
  // The start-up probe is no H4 packet and stays out; Reset, five packets, its reply.
  EXPECT_EQ(rows,
            (QStringList{"0,0x01", "1,0x04", "1,0x04", "1,0x02", "1,0x05", "1,0x04", "1,0x04"}));
  EXPECT_TRUE(read({QStringLiteral("-Y"), QStringLiteral("_ws.malformed")}).isEmpty());
}

}  // namespace
}  // namespace app::test
