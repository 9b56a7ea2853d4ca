#pragma once
// The serial port of the tool: QSerialPort behind the interface the test logic
// uses. Received bytes are announced on the UI thread and taken straight from
// QSerialPort's own buffer, one at a time or in runs.

#include <QElapsedTimer>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QStringList>
#include <chrono>
#include <cstdint>
#include <string>

#include "commands/comm_port.h"
#include "link/line_pace.h"
#include "serial/port_lock.h"
#include "serial/port_settings.h"
#include "serial/serial_line.h"

class QSocketNotifier;
class QTimer;

class TVaComm : public QObject, public rf::CommPort {
  Q_OBJECT

 public:
  explicit TVaComm(QObject* parent = nullptr);
  ~TVaComm() override;

  bool Active() const override;
  void Open() override;
  void Close() override;
  int WriteBuf(const std::uint8_t* buf, int count) override;
  bool ReadChar(std::uint8_t& ch) override;
  int ReadBuf(std::uint8_t* dst, int max) override;
  std::string PortName() const override;

  // Take effect on the next Open.
  const serial::PortSettings& Settings() const { return settings_; }
  void SetSettings(const serial::PortSettings& settings) { settings_ = settings; }

  // The full system name of the chosen port, as the error messages show it.
  QString SystemLocation() const;

  // Where port locks are looked for before opening (serial::DefaultLockDirectories()).
  void SetLockDirectories(const QStringList& directories) { lock_directories_ = directories; }

  // What the last PortLost was about; kept until the next Open.
  const rf::PortFault& LossFault() const { return loss_fault_; }

  // Hands what WriteBuf queued to the system now, without waiting. False when some of it
  // is still queued: the device holds it back, or is gone (then PortLost follows).
  bool PushOutput();

  // Received bytes wait for a timer of the port's own (DeferredReadPeriod()) instead
  // of being delivered as each piece comes: a program with no use for them sooner is
  // woken a few times a second on a line that never falls silent, not at every write
  // of the device. Ends with ReadPromptly, DeliverWaiting, a write or closing the
  // port, and after a write is refused until the next DeliverWaiting (the end of the
  // burst its answer lands in); the timer's delivery ends it too, so the program asks again after
  // each. Does nothing where QSerialPort's reading cannot be paused, nor while the line brings more
  // at a time than a deferred read may take.
  void DeferReading();
  void ReadPromptly();
  bool ReadingDeferred() const { return deferring_; }
  // The program has taken the answers to what it wrote (a burst closed early, by a
  // full buffer, without DeliverWaiting): reading may be deferred again.
  void AnswersTaken() { answer_awaited_ = false; }
  // Delivers now, before returning (OnRxChar), every byte the device has sent so
  // far, also those the system still holds; reading is prompt afterwards.
  void DeliverWaiting();
  // How long deferred bytes wait at most: short enough on a fast line that the
  // system's buffer never fills meanwhile.
  std::chrono::milliseconds DeferredReadPeriod() const;
  // The line brought more while reading was deferred than its speed allows (a pseudo
  // terminal, a USB board): it is read as it comes until it keeps to its speed again.
  bool LineOutrunsItsSpeed() const { return pace_.Outrunning(); }

 signals:
  // `count` bytes are waiting (at least 1). Not raised again while a handler runs.
  void OnRxChar(QObject* sender, int count);
  // The device vanished or refused bytes while open; the port is already closed.
  void PortLost(QString reason);
  // Closing the port threw away `count` bytes handed to WriteBuf that the device
  // never took (it held them back with XOFF, stopped reading, or vanished).
  void OutputDropped(qint64 count);

 private:
  class RxHold;

  void ApplyLine(const serial::SerialLine& line);
  void ResetSession();
  qint64 DropUnsentOutput();
  // False when the device was lost meanwhile.
  bool WaitForQueueRoom(int count);
  void DeliverReceived();
  void ReleaseRx();
  void ScheduleDelivery();
  // QSerialPort's watch on the line; none where it has no such notifier.
  QSocketNotifier* ReadNotifier() const;
  void OnSerialError(QSerialPort::SerialPortError error);
  void HandleLoss(quint64 session);
  [[noreturn]] void Fail(const rf::PortFault& fault, const QString& location) const;
  // The error number behind the last error QSerialPort reported, or `fallback`.
  int ReportedErrorNumber(int fallback) const;

  // A lock whose owner died and that cannot be removed here ends the open with
  // a text naming the lock file; a lock of a running program, as busy.
  void CheckLock(const QString& location, const QString& device) const;

  serial::PortSettings settings_;
  QStringList lock_directories_;
  QSerialPort* serial_;
  // Bumped by every open and close so that queued work of an earlier session is dropped.
  quint64 session_ = 0;
  bool opening_ = false;
  // Errors raised while closing belong to no session.
  bool closing_ = false;
  // Bytes of writes refused because the device was already lost.
  qint64 refused_ = 0;
  // While set, arriving bytes are only buffered; one delivery follows afterwards.
  bool holding_rx_ = false;
  bool delivery_owed_ = false;
  bool delivery_scheduled_ = false;
  std::chrono::milliseconds Now() const;
  qint64 LineBytesPerSecond() const;

  QTimer* deferred_read_;
  bool deferring_ = false;
  qint64 last_delivery_ = 0;     // bytes the last OnRxChar announced
  qint64 announced_ = 0;         // bytes all OnRxChar announced
  bool answer_awaited_ = false;  // written since the last DeliverWaiting
  // Whether the line keeps to its speed; a line that outruns it is not deferred.
  rf::LinePace pace_;
  QElapsedTimer clock_;
  std::chrono::milliseconds deferred_at_{0};
  bool loss_pending_ = false;
  QString pending_loss_reason_;
  rf::PortFault loss_fault_;
  // errno as QSerialPort's error signal found it: QSerialPort reports the system's error
  // only in words, and the number is read at the moment it is reported instead.
  QSerialPort::SerialPortError reported_error_ = QSerialPort::NoError;
  int reported_error_number_ = 0;
};
