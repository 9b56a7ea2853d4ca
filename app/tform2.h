#pragma once
// The main window: every control the operator uses, the serial port with its
// settings dialog, the two timers, and one handler per control event. Each
// handler hands the window's bench to the test logic.

#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

#include "app/log_file.h"
#include "app/refresh_pacer.h"
#include "app/status_label.h"
#include "commands/bench.h"
#include "commands/form_view.h"
#include "wire/protocol.h"

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class LogView;
class DecodedView;
class ExchangeMonitor;
class QSplitter;
class QToolButton;
namespace rf {
class ObservedPort;
}
class TVaComm;
class TVaConfigDialog;

namespace app {
class ListLeaveFilter;
class SessionLog;
class LabeledEdit;
class QtTimer;
class RadioGroup;
class SweepPanel;
}  // namespace app

class TForm2 : public QWidget, public rf::FormView {
  Q_OBJECT

 public:
  explicit TForm2(QWidget* parent = nullptr);
  ~TForm2() override;

  // Non-visual parts.
  TVaComm* VaComm1 = nullptr;
  TVaConfigDialog* VaConfigDialog1 = nullptr;
  app::QtTimer* Timer1 = nullptr;  // burst window
  app::QtTimer* Timer2 = nullptr;  // detection probe period
  QAction* Action1 = nullptr;      // the transmitter builder, linked to no control

  // Band 1: headline.
  QLabel* Panel1 = nullptr;

  // Band 2: transmitter test settings and their preview.
  QGroupBox* GroupBox1 = nullptr;
  QWidget* Panel3 = nullptr;
  app::RadioGroup* RadioGroup_Test_Type = nullptr;
  QComboBox* ComboBox1 = nullptr;  // transmit channel
  QComboBox* ComboBox3 = nullptr;  // payload pattern
  QComboBox* ComboBox4 = nullptr;  // transmitter mode
  QComboBox* ComboBox_TxPower = nullptr;
  QPlainTextEdit* Memo1 = nullptr;

  // Band 3: receiver test settings and their preview.
  QGroupBox* GroupBox2 = nullptr;
  QWidget* Panel4 = nullptr;
  QComboBox* ComboBox5 = nullptr;  // receive channel
  QPlainTextEdit* Memo2 = nullptr;

  // Band 4: packet error rate and reference replies.
  QGroupBox* GroupBox3 = nullptr;
  QGroupBox* GroupBox4 = nullptr;
  app::LabeledEdit* LabeledEdit1 = nullptr;  // total packets sent
  app::LabeledEdit* LabeledEdit2 = nullptr;  // received
  app::LabeledEdit* LabeledEdit4 = nullptr;  // lost
  app::LabeledEdit* LabeledEdit3 = nullptr;  // PER
  app::LabeledEdit* LabeledEdit5 = nullptr;  // success rate
  QPlainTextEdit* Memo3 = nullptr;

  // Band 5: command buttons and the communication log.
  QWidget* Panel2 = nullptr;
  QWidget* Panel5 = nullptr;
  QPushButton* Button2 = nullptr;          // open / close port
  QPushButton* Button1 = nullptr;          // reset
  QPushButton* Button6 = nullptr;          // read MAC
  QPushButton* Button3 = nullptr;          // stop
  QPushButton* Button5 = nullptr;          // clear log
  QPushButton* Button4 = nullptr;          // send
  app::RadioGroup* RadioGroup1 = nullptr;  // HCI version
  app::RadioGroup* RadioGroup2 = nullptr;  // PHY
  QPushButton* Button7 = nullptr;          // single-carrier detection
  QWidget* Panel6 = nullptr;
  LogView* Memo4 = nullptr;    // communication log
  QLineEdit* Edit1 = nullptr;  // last frame sent

  // Beside the log: the outcome of the last command, the exchange in words
  // (hideable), and saving the session.
  QSplitter* LogSplitter = nullptr;
  StatusLabel* StatusLine = nullptr;
  QToolButton* SessionButton = nullptr;    // its menu holds the actions below
  QToolButton* HelpButton = nullptr;       // first steps and the About box
  QToolButton* SweepButton = nullptr;      // shows the channel sweep's window
  app::SweepPanel* SweepWindow = nullptr;  // null until first shown
  QAction* DecodedAction = nullptr;        // shows or hides the decoded pane
  QAction* SaveLogAction = nullptr;
  QAction* SaveCaptureAction = nullptr;
  QAction* LogToFileAction = nullptr;  // checked while the session log is written
  DecodedView* Decoded = nullptr;
  ExchangeMonitor* Exchange = nullptr;

  // Write in the background; FileSaved follows with an empty error on
  // success. The log is written as shown, each line after its time.
  void SaveLogTo(const QString& path);
  void SaveCaptureTo(const QString& path);

  // Event handlers. `Sender` is the control that raised the event; no
  // handler uses it.
  void Action1Execute(QObject* Sender);
  void ComboBox1Change(QObject* Sender);
  void ComboBox3Change(QObject* Sender);
  void ComboBox4Change(QObject* Sender);
  void ComboBox5Change(QObject* Sender);
  void RadioGroup_Test_TypeClick(QObject* Sender);
  void RadioGroup1Click(QObject* Sender);
  void RadioGroup2Click(QObject* Sender);
  void Memo1Change(QObject* Sender);
  void Button1Click(QObject* Sender);
  void Button2Click(QObject* Sender);
  void Button3Click(QObject* Sender);
  void Button4Click(QObject* Sender);
  void Button5Click(QObject* Sender);
  void Button6Click(QObject* Sender);
  void Button7Click(QObject* Sender);
  void LabeledEdit1Change(QObject* Sender);
  void VaComm1RxChar(QObject* Sender, int Count);
  void VaComm1PortLost(const QString& Reason);
  void Timer1Timer(QObject* Sender);
  void Timer2Timer(QObject* Sender);

  // rf::FormView
  std::string Text(rf::TextField field) const override;
  void SetText(rf::TextField field, std::string_view text) override;
  void AppendLine(rf::MemoId memo, std::string_view line) override;
  void AppendHexLine(rf::MemoId memo, std::string_view prefix,
                     std::span<const std::uint8_t> bytes) override;
  void ClearLines(rf::MemoId memo) override;
  int ItemIndex(rf::RadioGroupId group) const override;
  void SetEnabled(rf::RadioGroupId group, bool enabled) override;
  std::string DecimalSeparator() const override;

  // Asks where to save the communication log and writes it there.
  void SaveLog();

  // The session log: from now on every log line also goes to `path`.
  // False, with the reason in the status line, when it cannot be opened.
  bool StartSessionLog(const QString& path);
  void StopSessionLog();
  QString SessionLogPath() const;

 signals:
  void FileSaved(const QString& path, const QString& error);
  // The session log started (its file) or stopped (empty).
  void SessionLogChanged(const QString& path);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  // A sweep running on the port ends on the board before the window goes.
  void closeEvent(QCloseEvent* event) override;

 private:
  void ShowSweepWindow();
  // Ends a running sweep on the board, if the sweep window was ever opened.
  void EndSweep();
  void SaveCaptureClick();
  void LogToFileClick();
  // Writes the log's newest line to the session log, if one is kept.
  void WriteSessionLogLine();
  void ReportSaved(const QString& path, const QString& error, const QString& failed);

  void SetWindowFont();
  void CreateHeadline();
  void CreateTransmitterBand();
  void CreateReceiverBand();
  void CreateResultBand();
  void CreateCommandBand();
  void CreateShortcuts();
  void ConnectEvents();

  // Timer1's tick: the burst it closes takes what came before it first.
  void CloseBurst();
  // Reads the port as each piece comes only while the window has a use for the
  // bytes before the next tick: no burst open, or a reply awaited.
  void PaceReading();

  // Runs the logic's handler on the window's bench, guarded.
  template <auto Handler, typename... Args>
  void Forward(Args&&... args);

  QWidget* FieldControl(rf::TextField field) const;
  QPlainTextEdit* MemoControl(rf::MemoId memo) const;
  app::RadioGroup* GroupControl(rf::RadioGroupId group) const;

  app::ListLeaveFilter* ListLeave_ = nullptr;  // tells focus losses from picks
  // What the board check found on the port last confirmed; the sweep window follows it.
  std::optional<wire::Protocol> BoardProtocol_;
  std::unique_ptr<rf::ObservedPort> ObservedPort_;  // the port as the handlers see it
  LogTimes LogTimes_;
  // The log and the decoded pane beside it redraw together: one paint of the
  // window and one trip to the display for both.
  RefreshPacer ViewPacer_;
  std::unique_ptr<app::SessionLog> SessionLog_;
  // When the received-data event being handled came, and when the first byte
  // of the burst being collected did: a burst is logged a burst window after
  // its first byte, and its saved time is that byte's.
  qint64 RxEventMs_ = 0;
  qint64 BurstStartMs_ = 0;
  // Received bursts logged so far: a burst closed early, by a full buffer, shows here.
  std::uint64_t ReceivedBursts_ = 0;
  std::uint64_t PacedBursts_ = 0;  // ReceivedBursts_ when reading was last paced
  rf::Bench Bench_;
};
