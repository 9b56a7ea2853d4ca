#include "app/exchange_monitor.h"

#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <algorithm>

#include "app/decoded_view.h"
#include "app/handler_guard.h"
#include "app/session_capture.h"

namespace {

QString StatusText(const rf::CommandOutcome& outcome, const app::DecodedWords& words) {
  const std::string symbol = rf::SeveritySymbol(outcome.severity);
  return words(symbol.empty() ? outcome.text : symbol + " " + outcome.text);
}

}  // namespace

ExchangeMonitor::ExchangeMonitor(QObject* parent)
    : QObject(parent), capture_directory_(app::CaptureDirectory()) {
  deadline_.setSingleShot(true);
  deadline_.setTimerType(Qt::PreciseTimer);
  connect(&deadline_, &QTimer::timeout, this,
          [this] { app::RunGuarded([this] { DeadlineReached(); }); });
}

void ExchangeMonitor::Attach(DecodedView* view, QLabel* status_line) {
  view_ = view;
  status_line_ = status_line;
}

rf::microseconds ExchangeMonitor::Now() const {
  if (!since_open_.isValid()) return rf::microseconds{0};
  return std::chrono::duration_cast<rf::microseconds>(
      std::chrono::nanoseconds(since_open_.nsecsElapsed()));
}

void ExchangeMonitor::Show(std::vector<rf::DecodedLine> lines) {
  // Most received bytes complete nothing; they must cost next to nothing.
  if (lines.empty()) return;
  if (view_ != nullptr) {
    for (rf::DecodedLine& line : lines) view_->Append(std::move(line));
  }
  if (status_line_ != nullptr && session_.LastOutcome()) {
    const rf::CommandOutcome& outcome = *session_.LastOutcome();
    const QString text = StatusText(outcome, words_);
    if (status_line_->text() != text) {
      status_line_->setText(text);
      status_line_->setToolTip(text);
      const QColor color = SeverityColor(outcome.severity);
      status_line_->setStyleSheet(
          color.isValid() ? QStringLiteral("color: %1; font-weight: bold;").arg(color.name())
                          : QString());
    }
  }
  ArmDeadline();
}

void ExchangeMonitor::ArmDeadline() {
  const auto due = session_.NextDeadline();
  if (!due) {
    deadline_.stop();
    return;
  }
  const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(*due - Now()).count();
  // Rounded up, so the tick never comes before the deadline it is for.
  deadline_.start(static_cast<int>(std::max<long long>(0, wait + 1)));
}

void ExchangeMonitor::DeadlineReached() {
  Show(session_.Tick(Now()));
}

void ExchangeMonitor::PortOpened() {
  since_open_.start();
  const auto unix_us = std::chrono::microseconds(QDateTime::currentMSecsSinceEpoch() * 1000);
  session_.Open(unix_us, QFile::encodeName(app::NewCapturePath(capture_directory_)).toStdString());
}

void ExchangeMonitor::PortClosed() {
  Show(session_.EndBurst(Now()));
  session_.Close();
  deadline_.stop();
}

void ExchangeMonitor::DecodeTwoWire(bool on) {
  if (on) {
    two_wire_.emplace();
  } else {
    two_wire_.reset();
  }
}

void ExchangeMonitor::BytesSent(wire::ByteView bytes) {
  Show(two_wire_ ? two_wire_->Sent(bytes, Now()) : session_.Sent(bytes, Now()));
}

void ExchangeMonitor::BytesReceived(wire::ByteView bytes) {
  Show(two_wire_ ? two_wire_->Received(bytes, Now()) : session_.Received(bytes, Now()));
  emit Received(QByteArray(reinterpret_cast<const char*>(bytes.data()),
                           static_cast<qsizetype>(bytes.size())));
}

void ExchangeMonitor::EndBurst() {
  Show(session_.EndBurst(Now()));
}
