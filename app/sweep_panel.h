#pragma once
// The window's sweep: a window of its own beside the main one, with the runner's settings,
// Start and Stop, a live chart and table, plans and reports. It runs the runner's engine on
// the port the main window has open (app::WindowLink), on a worker thread, so the main
// window stays as it is and keeps answering while a sweep runs.

#include <QString>
#include <QStringList>
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "commands/comm_port.h"
#include "commands/form_view.h"
#include "sweep/board_run.h"
#include "sweep/cli.h"
#include "sweep/plan_file.h"
#include "sweep/plan_report.h"
#include "sweep/run_report.h"
#include "sweep/stop_request.h"
#include "wire/protocol.h"

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QThread;
class TVaComm;

namespace app {

class SweepChart;
class WindowLink;

class SweepPanel : public QWidget {
  Q_OBJECT

 public:
  // `port` is the main window's port as its handlers see it, `comm` the device behind it,
  // `form` the main window's view (the hex log).
  SweepPanel(rf::CommPort& port, TVaComm& comm, rf::FormView& form, QWidget* parent);
  ~SweepPanel() override;

  // The controls, for the tests and the shortcuts.
  QComboBox* Protocol = nullptr;
  QComboBox* Direction = nullptr;
  QComboBox* Channels = nullptr;
  QLineEdit* Dwell = nullptr;
  QComboBox* Version = nullptr;
  QComboBox* Phy = nullptr;
  QComboBox* Modulation = nullptr;
  QComboBox* Payload = nullptr;
  QLineEdit* Length = nullptr;
  QLineEdit* CteLength = nullptr;
  QComboBox* CteType = nullptr;
  QComboBox* Slots = nullptr;
  QLineEdit* Antennas = nullptr;
  QLineEdit* Power = nullptr;
  QComboBox* Expected = nullptr;
  QLineEdit* PerLimit = nullptr;
  QLineEdit* TxPort = nullptr;
  QPushButton* StartButton = nullptr;
  QPushButton* StopButton = nullptr;
  QPushButton* PlanButton = nullptr;
  QPushButton* ReportButton = nullptr;
  QLabel* Progress = nullptr;
  QLabel* Refusal = nullptr;
  SweepChart* Chart = nullptr;
  QTableWidget* Table = nullptr;

  bool Running() const { return worker_ != nullptr; }
  // Ends a running sweep on the board (LE Test End) and waits for the worker, with the
  // window's events still served: before the port closes or the window goes. What was
  // measured is kept.
  void EndNow();
  // Runs a plan file of the runner on the window's port.
  void RunPlanFile(const QString& path);
  // Writes the last run's report, in the format the extension names; the error, or empty.
  QString SaveReportTo(const QString& path);
  // The last run's report as it would be saved (JSON), for a look without a file.
  bool HasReport() const { return report_.has_value() || plan_report_.has_value(); }

  // From the port's owner: the port went away under the sweep.
  void PortLost(const QString& reason);
  // From the port's owner: bytes taken off the port, in order.
  void Received(const QByteArray& bytes);

 signals:
  void Finished();
  // A 2-wire sweep starts (true) or ends (false) on the window's port: the decoded pane reads
  // its words as 2-wire meanwhile.
  void TwoWireRunning(bool running);

 private:
  void CreateSettings(QWidget* column);
  void UpdateFields();
  QStringList Arguments() const;
  void StartClicked();
  void StopClicked();
  void PlanClicked();
  void ReportClicked();
  void Refuse(const QString& why);
  void Begin(const std::vector<int>& channels, std::optional<float> per_limit);
  void ShowChannel(const sweep::ChannelResult& result);
  void ShowProgress(const QString& line);
  // Starts `work` on the worker thread with a fresh link and stop request.
  void Launch(std::function<void()> work, std::chrono::milliseconds reply_timeout,
              wire::Protocol protocol);
  wire::Protocol ChosenProtocol() const;
  void WorkerDone();
  void closeEvent(QCloseEvent* event) override;
  // On the worker: the sweep with the window's link (and the second board's, if any).
  sweep::BoardResult SweepOnWindow(const sweep::BoardJob& job);

  QGridLayout* buttons_ = nullptr;  // made with the settings, placed below them
  rf::CommPort& port_;
  TVaComm& comm_;
  rf::FormView& form_;
  std::unique_ptr<sweep::StopRequest> stop_;
  std::unique_ptr<WindowLink> link_;
  QThread* worker_ = nullptr;
  std::chrono::milliseconds reply_timeout_{0};
  std::chrono::steady_clock::time_point run_start_;
  std::optional<sweep::RunReport> report_;
  std::optional<sweep::PlanReport> plan_report_;
  // Filled on the worker, read on the window's thread once it has finished.
  sweep::RunReport pending_report_;
  sweep::PlanReport pending_plan_;
  bool pending_is_plan_ = false;
};

}  // namespace app
