#include "app/board_check.h"

#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QStringList>
#include <QThread>
#include <csignal>

#include "sweep/probe.h"
#include "sweep/stop_request.h"

namespace {

// A stop request carries a signal; closing the dialog ends the check as a termination would.
constexpr int kClosedSignal = SIGTERM;
constexpr double kMsPerSecond = 1000.0;
constexpr int kSecondsDecimals = 1;
constexpr sweep::Millis kSecondsStep{100};  // one decimal

QString Seconds(sweep::Millis span) {
  return QLocale().toString(static_cast<double>(span.count()) / kMsPerSecond, 'f',
                            kSecondsDecimals);
}

// A limit is stated rounded up, so that it is never less than the check may take.
QString SecondsAtMost(sweep::Millis span) {
  return Seconds(((span + kSecondsStep - sweep::Millis{1}) / kSecondsStep) * kSecondsStep);
}

QString SpeedsText() {
  QStringList speeds;
  for (const int baud : sweep::kProbeSpeeds) speeds << QString::number(baud);
  return speeds.join(QStringLiteral(", "));
}

QString TwoWireValues(const sweep::ProbeFound& found) {
  QStringList values;
  for (const sweep::ProbeFound::Maximum& m : found.maxima) {
    values << QStringLiteral("%1 %2").arg(
        QString::fromStdString(m.name),
        m.value ? QString::number(*m.value) + QString::fromStdString(m.unit)
                : BoardCheck::tr("not read"));
  }
  return values.join(QStringLiteral(", "));
}

}  // namespace

// What the worker thread and the window share: the thread writes the result before it
// ends, the window reads it only after the thread's finished signal.
struct BoardCheck::Run {
  std::string port;
  sweep::StopRequest stop;
  sweep::ProbeResult result;
};

BoardCheck::BoardCheck(std::function<QString()> port, QWidget* parent)
    : QObject(parent),
      port_(std::move(port)),
      button_(new QPushButton(tr("Check board"), parent)),
      result_(new QLabel(parent)) {
  result_->setWordWrap(true);
  result_->setVisible(false);
  result_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  button_->setAutoDefault(false);
  connect(button_, &QPushButton::clicked, this, &BoardCheck::Start);
}

BoardCheck::~BoardCheck() {
  Stop();
}

void BoardCheck::Stop() {
  if (thread_ == nullptr) return;
  run_->stop.Request(kClosedSignal);
  thread_->wait();
  delete thread_;
  thread_ = nullptr;
}

void BoardCheck::Start() {
  const QString port = port_().trimmed();
  if (port.isEmpty()) {
    result_->setText(tr("No port chosen: pick one from the list or type its path."));
    result_->setToolTip(QString());
    result_->setVisible(true);
    return;
  }
  run_ = std::make_shared<Run>();
  run_->port = port.toStdString();
  button_->setEnabled(false);
  result_->setText(
      tr("Checking the board on %1 (at most %2 s)…").arg(port, SecondsAtMost(sweep::ProbeLimit())));
  result_->setToolTip(QString());
  result_->setVisible(true);
  // The run is held by the thread's own copy, so the thread never reads a freed one.
  thread_ = QThread::create([run = run_] {
    run->result = sweep::ProbeBoard(run->port, sweep::kProbeSpeeds, &run->stop);
  });
  connect(thread_, &QThread::finished, this, [this, port, run = run_] {
    if (run != run_ || thread_ == nullptr) return;
    thread_->wait();
    thread_->deleteLater();
    thread_ = nullptr;
    button_->setEnabled(true);
    Show(port, run->result);
  });
  thread_->start();
}

void BoardCheck::Show(const QString& port, const sweep::ProbeResult& result) {
  result_->setToolTip(
      QString::fromStdString(sweep::ProbeText(port.toStdString(), result)).trimmed());
  if (!result.port_error.empty()) {
    result_->setText(
        tr("The port could not be opened: %1").arg(QString::fromStdString(result.port_error)));
    return;
  }
  if (!result.found) {
    result_->setText(tr("Nothing answered in %1 s: tried HCI Reset and the 2-wire reset "
                        "at %2 baud.")
                         .arg(Seconds(result.took), SpeedsText()));
    return;
  }
  const sweep::ProbeFound& found = *result.found;
  if (found.protocol == wire::Protocol::kHci) {
    result_->setText(
        tr("HCI board at %1 baud, BD_ADDR %2")
            .arg(found.baud)
            .arg(found.address.empty() ? tr("not read") : QString::fromStdString(found.address)));
  } else {
    result_->setText(tr("2-wire board at %1 baud, features %2; %3")
                         .arg(found.baud)
                         .arg(found.features ? QStringLiteral("0x%1").arg(*found.features, 4, 16,
                                                                          QLatin1Char('0'))
                                             : tr("not read"))
                         .arg(TwoWireValues(found)));
  }
  emit Found(found.baud, found.protocol);
}
