#include "app/sweep_panel.h"

#include <QCoreApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QDateTime>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QSysInfo>
#include <QTableWidget>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <csignal>

#include "app/sweep_chart.h"
#include "app/window_link.h"
#include "serial/tvacomm.h"
#include "sweep/board_link.h"
#include "sweep/board_run.h"
#include "sweep/option_values.h"
#include "sweep/plan_run.h"
#include "sweep/record_file.h"
#include "wire/rf_channel.h"

namespace app {
namespace {

constexpr const char* kProgramName = RFTEST_PROGRAM_NAME;
constexpr const char* kVersion = RFTEST_VERSION;
// The Stop button is the operator's interrupt, as Ctrl+C is the runner's: the same ending on
// the board and in the report.
constexpr int kStopSignal = SIGINT;
constexpr int kHighestVersion = 4;
constexpr int kDefaultVersion = 2;
constexpr int kFirstPayload = 0;
constexpr int kLastPayload = 7;
constexpr int kCteVersion = 3;
constexpr int kPowerVersion = 4;
constexpr int kPhyVersion = 2;
// A stop waits for LE Test End on both boards; past that the worker is cut loose.
constexpr int kEndingStepsAllowed = 2;
constexpr std::chrono::milliseconds kEndingSlack{1000};
constexpr QSize kPanelSize{1000, 640};
constexpr QSize kPanelMinimumSize{720, 480};
constexpr int kSettingsWidth = 300;
constexpr int kSettingsMinimumHeight = 120;
constexpr const char* kDefaultChannels = "low,mid,high";
constexpr const char* kAllChannels = "0-39";
constexpr const char* kDefaultDwell = "1s";
constexpr const char* kDefaultLength = "37";
constexpr const char* kDefaultPerLimit = "30.8";
constexpr const char* kAutoExpected = "auto";
constexpr const char* kErrorPrefix = "ble-rf-run: ";

enum Column { kChannel, kMhz, kReceived, kExpected, kPer, kVerdict, kReason, kColumns };

std::string Now() {
  return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString();
}

QString Verdict(const sweep::ChannelResult& r) {
  const QString name = QString::fromUtf8(sweep::OutcomeName(r.outcome));
  if (r.outcome == sweep::ChannelOutcome::kNotRun) return QStringLiteral("- ") + name;
  return (sweep::Failed(r.outcome) ? QStringLiteral("\u2717 ") : QStringLiteral("\u2713 ")) + name;
}

void AddItems(QComboBox* box, const std::vector<std::pair<QString, QString>>& items) {
  for (const auto& [text, data] : items) box->addItem(text, data);
}

}  // namespace

SweepPanel::SweepPanel(rf::CommPort& port, TVaComm& comm, rf::FormView& form, QWidget* parent)
    : QWidget(parent, Qt::Window), port_(port), comm_(comm), form_(form) {
  setWindowTitle(QCoreApplication::translate("SweepPanel", "Channel sweep"));
  auto* settings = new QWidget;
  CreateSettings(settings);
  auto* scroll = new QScrollArea;
  scroll->setWidget(settings);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setFixedWidth(kSettingsWidth);
  scroll->setMinimumHeight(kSettingsMinimumHeight);

  Chart = new SweepChart;
  Table = new QTableWidget(0, kColumns);
  Table->setHorizontalHeaderLabels({QCoreApplication::translate("SweepPanel", "ch"), QCoreApplication::translate("SweepPanel", "MHz"), QCoreApplication::translate("SweepPanel", "received"), QCoreApplication::translate("SweepPanel", "expected"),
                                    QCoreApplication::translate("SweepPanel", "PER"), QCoreApplication::translate("SweepPanel", "verdict"), QCoreApplication::translate("SweepPanel", "reason")});
  Table->verticalHeader()->hide();
  Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  Table->horizontalHeader()->setStretchLastSection(true);
  auto* results = new QSplitter(Qt::Vertical);
  results->addWidget(Chart);
  results->addWidget(Table);

  Progress = new QLabel(QCoreApplication::translate("SweepPanel", "Ready."));
  Progress->setWordWrap(true);
  Refusal = new QLabel;
  Refusal->setWordWrap(true);
  Refusal->setStyleSheet(QStringLiteral("color: #b00000"));
  Refusal->setTextInteractionFlags(Qt::TextSelectableByMouse);
  Refusal->hide();

  auto* right = new QVBoxLayout;
  right->addWidget(results, 1);
  right->addWidget(Progress);
  right->addWidget(Refusal);
  auto* left = new QVBoxLayout;
  left->addWidget(scroll, 1);
  left->addLayout(buttons_);
  auto* row = new QHBoxLayout(this);
  row->addLayout(left);
  row->addLayout(right, 1);
  setMinimumSize(kPanelMinimumSize);
  resize(kPanelSize);
  UpdateFields();
}

SweepPanel::~SweepPanel() {
  EndNow();
}

void SweepPanel::CreateSettings(QWidget* column) {
  auto* form = new QFormLayout;
  form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  Protocol = new QComboBox;
  // The runner's --protocol values; HCI first, as the runner's default.
  AddItems(Protocol, {{QStringLiteral("HCI"), QString::fromUtf8(wire::ProtocolName(wire::Protocol::kHci))},
                      {QCoreApplication::translate("SweepPanel", "2-wire"),
                       QString::fromUtf8(wire::ProtocolName(wire::Protocol::kTwoWire))}});
  Protocol->setToolTip(QCoreApplication::translate(
      "SweepPanel", "How the board is spoken to: HCI commands, or the 2-wire UART interface of "
                    "Direct Test Mode (ble-rf-run --protocol hci|2wire)"));
  Direction = new QComboBox;
  AddItems(Direction, {{QCoreApplication::translate("SweepPanel", "receiver (rx)"), QStringLiteral("rx")},
                       {QCoreApplication::translate("SweepPanel", "transmitter (tx)"), QStringLiteral("tx")}});
  Channels = new QComboBox;
  Channels->setEditable(true);
  Channels->addItems({kDefaultChannels, kAllChannels});
  Channels->setToolTip(QCoreApplication::translate("SweepPanel", "low, mid, high (0, 19, 39), ranges and lists: 0-39, 0,10-12,39"));
  Dwell = new QLineEdit(kDefaultDwell);
  Dwell->setToolTip(QCoreApplication::translate("SweepPanel", "Time on each channel with its unit: 250ms, 1s, 2m"));
  Version = new QComboBox;
  for (int v = 1; v <= kHighestVersion; ++v) Version->addItem(QString::number(v));
  Version->setCurrentIndex(kDefaultVersion - 1);
  Phy = new QComboBox;
  AddItems(Phy, {{QStringLiteral("LE 1M"), QStringLiteral("1m")},
                 {QStringLiteral("LE 2M"), QStringLiteral("2m")},
                 {QStringLiteral("LE Coded S=8"), QStringLiteral("coded-s8")},
                 {QStringLiteral("LE Coded S=2"), QStringLiteral("coded-s2")}});
  Modulation = new QComboBox;
  AddItems(Modulation, {{QCoreApplication::translate("SweepPanel", "standard"), QStringLiteral("standard")},
                        {QCoreApplication::translate("SweepPanel", "stable"), QStringLiteral("stable")}});
  Payload = new QComboBox;
  for (int p = kFirstPayload; p <= kLastPayload; ++p) {
    const auto name = QString::fromUtf8(sweep::PayloadName(static_cast<std::uint8_t>(p)));
    Payload->addItem(QStringLiteral("%1 %2").arg(p).arg(name), name);
  }
  Length = new QLineEdit(kDefaultLength);
  CteLength = new QLineEdit;
  CteLength->setPlaceholderText(QCoreApplication::translate("SweepPanel", "none"));
  CteLength->setToolTip(QCoreApplication::translate("SweepPanel", "2 to 20 units of 8 us; empty: no constant tone extension"));
  CteType = new QComboBox;
  AddItems(CteType, {{QStringLiteral("AoA"), QStringLiteral("aoa")},
                     {QStringLiteral("AoD 1 us"), QStringLiteral("aod1")},
                     {QStringLiteral("AoD 2 us"), QStringLiteral("aod2")}});
  Slots = new QComboBox;
  AddItems(Slots, {{QStringLiteral("1 us"), QStringLiteral("1")},
                   {QStringLiteral("2 us"), QStringLiteral("2")}});
  Antennas = new QLineEdit;
  Antennas->setPlaceholderText(QStringLiteral("0,1,2,3"));
  Power = new QLineEdit;
  Power->setPlaceholderText(QCoreApplication::translate("SweepPanel", "-127 to 20 dBm, min, max"));
  Expected = new QComboBox;
  Expected->setEditable(true);
  Expected->addItem(kAutoExpected);
  Expected->setToolTip(QCoreApplication::translate("SweepPanel", "Packets the tester sends per channel, or auto for a tester that "
                          "sends without pause"));
  PerLimit = new QLineEdit(kDefaultPerLimit);
  TxPort = new QLineEdit;
  TxPort->setPlaceholderText(QCoreApplication::translate("SweepPanel", "none"));
  TxPort->setToolTip(QCoreApplication::translate("SweepPanel", "A second board that transmits while this one receives"));

  form->addRow(QCoreApplication::translate("SweepPanel", "Protocol"), Protocol);
  form->addRow(QCoreApplication::translate("SweepPanel", "Test"), Direction);
  form->addRow(QCoreApplication::translate("SweepPanel", "Channels"), Channels);
  form->addRow(QCoreApplication::translate("SweepPanel", "Dwell"), Dwell);
  form->addRow(QCoreApplication::translate("SweepPanel", "HCI version"), Version);
  form->addRow(QCoreApplication::translate("SweepPanel", "PHY"), Phy);
  form->addRow(QCoreApplication::translate("SweepPanel", "Modulation"), Modulation);
  form->addRow(QCoreApplication::translate("SweepPanel", "Payload"), Payload);
  form->addRow(QCoreApplication::translate("SweepPanel", "Length"), Length);
  form->addRow(QCoreApplication::translate("SweepPanel", "CTE length"), CteLength);
  form->addRow(QCoreApplication::translate("SweepPanel", "CTE type"), CteType);
  form->addRow(QCoreApplication::translate("SweepPanel", "Slots"), Slots);
  form->addRow(QCoreApplication::translate("SweepPanel", "Antennas"), Antennas);
  form->addRow(QCoreApplication::translate("SweepPanel", "TX power"), Power);
  form->addRow(QCoreApplication::translate("SweepPanel", "Expected"), Expected);
  form->addRow(QCoreApplication::translate("SweepPanel", "PER limit (%)"), PerLimit);
  form->addRow(QCoreApplication::translate("SweepPanel", "TX board port"), TxPort);

  StartButton = new QPushButton(QCoreApplication::translate("SweepPanel", "Start"));
  StopButton = new QPushButton(QCoreApplication::translate("SweepPanel", "Stop"));
  PlanButton = new QPushButton(QCoreApplication::translate("SweepPanel", "Run plan..."));
  ReportButton = new QPushButton(QCoreApplication::translate("SweepPanel", "Save report..."));
  auto* buttons = new QGridLayout;
  buttons->addWidget(StartButton, 0, 0);
  buttons->addWidget(StopButton, 0, 1);
  buttons->addWidget(PlanButton, 1, 0);
  buttons->addWidget(ReportButton, 1, 1);

  auto* column_layout = new QVBoxLayout(column);
  column_layout->addLayout(form);
  column_layout->addStretch(1);
  // Below the settings' scroll area: Start and Stop stay in sight at any height.
  buttons_ = buttons;

  connect(Direction, &QComboBox::currentIndexChanged, this, &SweepPanel::UpdateFields);
  connect(Version, &QComboBox::currentIndexChanged, this, &SweepPanel::UpdateFields);
  connect(TxPort, &QLineEdit::textChanged, this, &SweepPanel::UpdateFields);
  connect(CteLength, &QLineEdit::textChanged, this, &SweepPanel::UpdateFields);
  connect(StartButton, &QPushButton::clicked, this, &SweepPanel::StartClicked);
  connect(StopButton, &QPushButton::clicked, this, &SweepPanel::StopClicked);
  connect(PlanButton, &QPushButton::clicked, this, &SweepPanel::PlanClicked);
  connect(ReportButton, &QPushButton::clicked, this, &SweepPanel::ReportClicked);
}

// A field the chosen test does not carry is greyed out and not passed on, so what is sent is
// what the operator sees.
void SweepPanel::UpdateFields() {
  const bool receiver = Direction->currentData().toString() == QLatin1String("rx");
  const int version = Version->currentIndex() + 1;
  const bool cte = version >= kCteVersion;
  const bool idle = !Running();
  Phy->setEnabled(version >= kPhyVersion);
  Modulation->setEnabled(receiver && version >= kPhyVersion);
  Payload->setEnabled(!receiver || !TxPort->text().trimmed().isEmpty());
  CteLength->setEnabled(cte);
  const bool with_cte = cte && !CteLength->text().trimmed().isEmpty();
  CteType->setEnabled(with_cte);
  Antennas->setEnabled(with_cte);
  Slots->setEnabled(with_cte && receiver);
  Power->setEnabled(!receiver && version >= kPowerVersion);
  Expected->setEnabled(receiver);
  PerLimit->setEnabled(receiver);
  TxPort->setEnabled(receiver);
  StartButton->setEnabled(idle);
  PlanButton->setEnabled(idle);
  StopButton->setEnabled(!idle);
  ReportButton->setEnabled(idle && HasReport());
}

// The panel's settings as the runner's options: the one set of checks judges both.
QStringList SweepPanel::Arguments() const {
  QStringList a{QString::fromUtf8(kProgramName), QStringLiteral("sweep"), QStringLiteral("--port"),
                QString::fromStdString(port_.PortName())};
  const auto add = [&a](const char* option, QWidget* field, const QString& value) {
    if (field->isEnabled() && !value.trimmed().isEmpty()) a << option << value.trimmed();
  };
  // HCI is the runner's default and stays unsaid, so an HCI sweep's command line is as before.
  if (ChosenProtocol() != wire::Protocol::kHci) {
    add("--protocol", Protocol, Protocol->currentData().toString());
  }
  add("--direction", Direction, Direction->currentData().toString());
  add("--channels", Channels, Channels->currentText());
  add("--dwell", Dwell, Dwell->text());
  add("--hci-version", Version, Version->currentText());
  add("--phy", Phy, Phy->currentData().toString());
  add("--modulation", Modulation, Modulation->currentData().toString());
  add("--payload", Payload, Payload->currentData().toString());
  add("--length", Length, Length->text());
  add("--cte-length", CteLength, CteLength->text());
  add("--cte-type", CteType, CteType->currentData().toString());
  add("--slots", Slots, Slots->currentData().toString());
  add("--antennas", Antennas, Antennas->text());
  add("--power", Power, Power->text());
  add("--expected", Expected, Expected->currentText());
  add("--per-limit", PerLimit, PerLimit->text());
  add("--tx-port", TxPort, TxPort->text());
  return a;
}

void SweepPanel::Refuse(const QString& why) {
  QString text = why.trimmed();
  if (text.startsWith(QLatin1String(kErrorPrefix))) text.remove(0, int(strlen(kErrorPrefix)));
  Refusal->setText(text);
  Refusal->show();
}

void SweepPanel::StartClicked() {
  if (Running()) return;
  Refusal->hide();
  if (!comm_.Active()) {
    Refuse(QCoreApplication::translate("SweepPanel", "Open the port in the main window first."));
    return;
  }
  const QStringList arguments = Arguments();
  const sweep::CommandLine line = sweep::ParseCommandLine(arguments, kVersion);
  if (!line.request) {
    Refuse(QString::fromStdString(line.text));
    return;
  }
  const sweep::RunRequest request = *line.request;
  plan_report_.reset();
  report_.reset();
  pending_is_plan_ = false;
  pending_report_ = sweep::RunReport{};
  pending_report_.tool_version = kVersion;
  pending_report_.command = request.command;
  pending_report_.arguments = request.arguments;
  pending_report_.host = QSysInfo::machineHostName().toStdString();
  pending_report_.lab = request.lab;
  pending_report_.plan = request.plan;
  Begin(request.plan.channels, request.plan.per_limit);
  Launch(
      [this, request] {
        pending_report_.started = Now();
        sweep::BoardJob job{.port = request.ports.front(),
                            .tx_port = request.tx_ports.empty() ? std::string()
                                                                : request.tx_ports.front(),
                            .baudrate = request.baudrate,
                            .protocol = request.protocol,
                            .plan = request.plan,
                            .run_start = run_start_,
                            .progress = nullptr,
                            .stop = stop_.get()};
        pending_report_.boards = {SweepOnWindow(job)};
        pending_report_.finished = Now();
        const int stopped = stop_->SignalNumber();
        pending_report_.exit_code = stopped != 0 ? sweep::ExitCodeForSignal(stopped)
                                                 : sweep::ExitCodeFor(pending_report_.boards);
        pending_report_.incomplete = sweep::IncompleteReason(pending_report_.boards, stopped);
      },
      request.plan.reply_timeout, request.protocol);
}

void SweepPanel::RunPlanFile(const QString& path) {
  if (Running()) return;
  Refusal->hide();
  if (!comm_.Active()) {
    Refuse(QCoreApplication::translate("SweepPanel", "Open the port in the main window first."));
    return;
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    Refuse(QCoreApplication::translate("SweepPanel", "Cannot read %1: %2").arg(path, file.errorString()));
    return;
  }
  sweep::PlanCheck check = sweep::ParsePlan(file.readAll());
  const QString tx_port = TxPort->text().trimmed();
  if (check.plan) {
    check = sweep::WithBoards(*check.plan, {port_.PortName()},
                              tx_port.isEmpty() ? std::vector<std::string>{}
                                                : std::vector<std::string>{tx_port.toStdString()});
  }
  if (!check.plan) {
    QStringList problems;
    for (const std::string& p : check.problems) problems << QString::fromStdString(p);
    Refuse(path + QStringLiteral(": ") + problems.join(QLatin1Char('\n')));
    return;
  }
  const sweep::CertificationPlan plan = *check.plan;
  report_.reset();
  plan_report_.reset();
  pending_is_plan_ = true;
  std::chrono::milliseconds timeout = sweep::kReplyTimeout;
  for (const sweep::PlanStep& step : plan.steps) timeout = std::max(timeout, step.sweep.reply_timeout);
  const wire::Protocol protocol = ChosenProtocol();
  Launch(
      [this, plan, protocol, file_name = path.toStdString()] {
        sweep::PlanRunOptions options{
            .file = file_name,
            .tool_version = kVersion,
            .arguments = {kProgramName, "plan", file_name},
            .host = QSysInfo::machineHostName().toStdString(),
            .lab = {},
            .quiet = false,
            .protocol = protocol,
            .stop = stop_.get(),
            .progress =
                [this](const std::string& line) {
                  QMetaObject::invokeMethod(
                      this, [this, text = QString::fromStdString(line)] { ShowProgress(text); },
                      Qt::QueuedConnection);
                },
            .run_board = [this](const sweep::BoardJob& job) {
              QMetaObject::invokeMethod(
                  this,
                  [this, channels = job.plan.channels, limit = job.plan.per_limit] {
                    Begin(channels, limit);
                  },
                  Qt::QueuedConnection);
              sweep::BoardOutput out;
              out.result = SweepOnWindow(job);
              return out;
            }};
        pending_plan_ = sweep::RunPlan(plan, options);
      },
      timeout, protocol);
}

sweep::BoardResult SweepPanel::SweepOnWindow(const sweep::BoardJob& job) {
  sweep::BoardJob mine = job;
  if (!mine.progress) {
    mine.progress = [this](const std::string& line) {
      QMetaObject::invokeMethod(
          this, [this, text = QString::fromStdString(line)] { ShowProgress(text); },
          Qt::QueuedConnection);
    };
  }
  mine.on_channel = [this](const sweep::ChannelResult& result) {
    QMetaObject::invokeMethod(
        this, [this, result] { ShowChannel(result); }, Qt::QueuedConnection);
  };
  // The second board is the runner's kind: a port of its own, opened and read on this thread.
  std::unique_ptr<TVaComm> sender;
  std::unique_ptr<sweep::HciLink> tx_link;
  sweep::BoardResult out;
  if (!job.tx_port.empty()) {
    sender = std::make_unique<TVaComm>();
    serial::PortSettings settings = sender->Settings();
    settings.port_name = QString::fromStdString(job.tx_port);
    settings.baudrate = job.baudrate;
    sender->SetSettings(settings);
    try {
      sender->Open();
    } catch (const rf::CommError& error) {
      out.port = job.port;
      out.tx_port = job.tx_port;
      out.port_error = error.what();
      return out;
    }
    // Spoken to as the board under test is: the protocol chosen is the bench's.
    tx_link = sweep::MakeBoardLink(job.protocol, *sender, job.run_start, job.plan.reply_timeout,
                                   {}, job.stop);
  }
  out = sweep::SweepOnLinks(mine, *link_, tx_link.get());
  out.port = job.port;
  out.tx_port = job.tx_port;
  if (link_->PortFault()) {
    out.port_error = link_->FailureText();
  } else if (tx_link && tx_link->PortFault()) {
    out.port_error = sweep::LinkFailureText(*tx_link);
  }
  return out;
}

wire::Protocol SweepPanel::ChosenProtocol() const {
  return wire::ParseProtocol(Protocol->currentData().toString().toStdString())
      .value_or(wire::Protocol::kHci);
}

void SweepPanel::Launch(std::function<void()> work, std::chrono::milliseconds reply_timeout,
                        wire::Protocol protocol) {
  stop_ = std::make_unique<sweep::StopRequest>();
  run_start_ = std::chrono::steady_clock::now();
  reply_timeout_ = reply_timeout;
  link_ = std::make_unique<WindowLink>(port_, comm_, form_, protocol, run_start_, reply_timeout,
                                       stop_.get());
  if (protocol == wire::Protocol::kTwoWire) emit TwoWireRunning(true);
  worker_ = QThread::create(std::move(work));
  connect(worker_, &QThread::finished, this, &SweepPanel::WorkerDone);
  Progress->setText(QCoreApplication::translate("SweepPanel", "Starting..."));
  UpdateFields();
  worker_->start();
}

void SweepPanel::WorkerDone() {
  if (!worker_) return;
  worker_->wait();
  delete worker_;
  worker_ = nullptr;
  link_.reset();
  emit TwoWireRunning(false);
  if (pending_is_plan_) {
    plan_report_ = pending_plan_;
  } else {
    report_ = pending_report_;
  }
  const int code = pending_is_plan_ ? plan_report_->exit_code : report_->exit_code;
  const std::string& incomplete =
      pending_is_plan_ ? plan_report_->incomplete : report_->incomplete;
  QString text = QCoreApplication::translate("SweepPanel", "Done: %1").arg(QString::fromStdString(sweep::VerdictText(code)));
  if (!incomplete.empty()) {
    text += QCoreApplication::translate("SweepPanel", " (incomplete: %1)").arg(QString::fromStdString(incomplete));
  }
  Progress->setText(text);
  UpdateFields();
  emit Finished();
}

void SweepPanel::StopClicked() {
  if (stop_ && Running()) stop_->Request(kStopSignal);
  StopButton->setEnabled(false);
}

void SweepPanel::EndNow() {
  if (!Running()) return;
  stop_->Request(kStopSignal);
  QEventLoop ending;
  connect(worker_, &QThread::finished, &ending, &QEventLoop::quit);
  QTimer::singleShot(reply_timeout_ * kEndingStepsAllowed + kEndingSlack, &ending,
                     &QEventLoop::quit);
  if (worker_->isRunning()) ending.exec();
  if (Running() && worker_->isRunning()) {
    // The board does not answer: nothing more is waited for.
    link_->PortGone(rf::PortFault{rf::PortFailure::kOther, rf::PortOperation::kUse, 0},
                    QCoreApplication::translate("SweepPanel", "the sweep was ended without the board's reply").toStdString());
  }
  WorkerDone();
}

void SweepPanel::closeEvent(QCloseEvent* event) {
  // A sweep nobody sees would go on driving the board.
  EndNow();
  QWidget::closeEvent(event);
}

void SweepPanel::PortLost(const QString& reason) {
  if (link_) link_->PortGone(comm_.LossFault(), reason.toStdString());
}

void SweepPanel::Received(const QByteArray& bytes) {
  if (link_) {
    link_->Received(wire::ByteView(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                   static_cast<std::size_t>(bytes.size())));
  }
}

void SweepPanel::Begin(const std::vector<int>& channels, std::optional<float> per_limit) {
  Chart->Begin(channels, per_limit);
  Table->setRowCount(0);
  for (int channel : channels) {
    const int row = Table->rowCount();
    Table->insertRow(row);
    Table->setItem(row, kChannel, new QTableWidgetItem(QString::number(channel)));
    Table->setItem(row, kMhz, new QTableWidgetItem(QString::number(
                                  rf::ChannelMhz(static_cast<unsigned>(channel)))));
  }
}

void SweepPanel::ShowChannel(const sweep::ChannelResult& r) {
  Chart->Show(r);
  for (int row = 0; row < Table->rowCount(); ++row) {
    if (Table->item(row, kChannel)->text() != QString::number(r.channel)) continue;
    const auto set = [&](int column, const QString& text) {
      auto* item = new QTableWidgetItem(text);
      item->setToolTip(text);
      if (sweep::Failed(r.outcome)) item->setForeground(QColor(0xb0, 0x00, 0x00));
      Table->setItem(row, column, item);
    };
    set(kReceived, QString::number(r.received));
    set(kExpected, r.expected ? QString::number(*r.expected) : QStringLiteral("-"));
    const std::string per = sweep::PerText(r);
    set(kPer, per.empty() ? QStringLiteral("-") : QString::fromStdString(per));
    set(kVerdict, Verdict(r));
    set(kReason, QString::fromStdString(r.reason));
    Table->scrollToItem(Table->item(row, kChannel));
  }
}

void SweepPanel::ShowProgress(const QString& line) {
  if (Running()) Progress->setText(line);
}

void SweepPanel::PlanClicked() {
  const QString path =
      QFileDialog::getOpenFileName(this, QCoreApplication::translate("SweepPanel", "Run plan"), QString(), QCoreApplication::translate("SweepPanel", "Plans (*.json)"));
  if (!path.isEmpty()) RunPlanFile(path);
}

void SweepPanel::ReportClicked() {
  const QString path = QFileDialog::getSaveFileName(
      this, QCoreApplication::translate("SweepPanel", "Save report"), QString(), QCoreApplication::translate("SweepPanel", "Reports (*.html *.json *.csv)"));
  if (path.isEmpty()) return;
  const QString error = SaveReportTo(path);
  if (!error.isEmpty()) Refuse(error);
}

QString SweepPanel::SaveReportTo(const QString& path) {
  const std::string target = path.toStdString();
  QByteArray bytes;
  if (plan_report_) {
    bytes = sweep::PlanReportFor(*plan_report_, target);
  } else if (report_) {
    bytes = sweep::ReportFor(*report_, target);
  } else {
    return QCoreApplication::translate("SweepPanel", "No sweep has run yet.");
  }
  const auto why = sweep::WriteRecord(target, bytes);
  return why ? QString::fromStdString(*why) : QString();
}

}  // namespace app
