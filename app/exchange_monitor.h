#pragma once
// Watches the port through rf::ObservedPort and keeps the exchange session:
// decoded lines into the decoded view, the last command's outcome into the
// status line, and a single-shot timer at the next reply deadline, so a
// missing reply is reported without the window ever waiting for it.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <optional>

#include "app/decoded_words.h"
#include "link/exchange_session.h"
#include "link/observed_port.h"
#include "link/two_wire_decoder.h"

class DecodedView;
class QLabel;

class ExchangeMonitor : public QObject, public rf::PortObserver {
  Q_OBJECT

 public:
  explicit ExchangeMonitor(QObject* parent = nullptr);

  void Attach(DecodedView* view, QLabel* status_line);
  // The burst window closed: decode what the parser still holds.
  void EndBurst();
  const rf::ExchangeSession& Session() const { return session_; }
  rf::ExchangeSession& Session() { return session_; }
  // Where each session's capture file is made (app::CaptureDirectory() unless set).
  void SetCaptureDirectory(const QString& directory) { capture_directory_ = directory; }

  // While a 2-wire sweep runs on the port its words are decoded as 2-wire, not as H4 (and
  // stay out of the HCI capture).
  void DecodeTwoWire(bool on);

  void PortOpened() override;
  void PortClosed() override;
  void BytesSent(wire::ByteView bytes) override;
  void BytesReceived(wire::ByteView bytes) override;

 signals:
  // Every byte the window took off the port, as it took it: a sweep on the window's port
  // reads its replies here.
  void Received(const QByteArray& bytes);

 private:
  rf::microseconds Now() const;
  void Show(std::vector<rf::DecodedLine> lines);
  void ArmDeadline();
  void DeadlineReached();

  rf::ExchangeSession session_;
  std::optional<rf::TwoWireDecoder> two_wire_;
  QElapsedTimer since_open_;
  QTimer deadline_;
  DecodedView* view_ = nullptr;
  QLabel* status_line_ = nullptr;
  QString capture_directory_;
  app::DecodedWords words_;
};
