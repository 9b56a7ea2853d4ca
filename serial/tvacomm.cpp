#include "serial/tvacomm.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSerialPortInfo>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <limits>

#ifndef _WIN32
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#endif

#include "serial/serial_error_text.h"
#include "serial/serial_line.h"

namespace {

// QSerialPort queues without bound. Frames are a few bytes, so a queue this long
// means the device takes nothing (stopped by XOFF, stuck) and WriteBuf has to wait.
constexpr qint64 kOutputQueueLimit = 4096;
constexpr std::chrono::milliseconds kQueueWait{1000};
// A frame of 8 bytes leaves within this at 600 baud and faster; a device that
// holds the line longer has stopped taking bytes.
constexpr std::chrono::milliseconds kCloseDrainWait{200};
constexpr unsigned long kDrainPollMs = 5;

// Deferred reading: bytes wait at most this long, and on a fast line no longer than
// it takes the line to bring this many, half the 4 KB the system's line discipline
// holds; past that a device would be throttled (RTS) or overrun.
constexpr std::chrono::milliseconds kLongestDeferredRead{100};
constexpr std::chrono::milliseconds kShortestDeferredRead{5};
constexpr qint64 kDeferredReadBytes = 2048;
constexpr int kStartBits = 1;

// open() runs with a line every device accepts, so that a failing open() is about the
// device itself; the real settings follow once it is open and are reported apart.
constexpr qint32 kNeutralBaudrate = 9600;

// Errors of an open that name no system error: a lock held by another program, or
// an exclusive open, which is "busy"; anything else is an I/O error.
constexpr int kBusyErrorNumber = EBUSY;
constexpr int kOtherOpenErrorNumber = EIO;
constexpr int kInvalidSettingErrorNumber = EINVAL;
constexpr int kNotFoundErrorNumber = ENOENT;
constexpr int kWriteRefusedErrorNumber = EIO;

bool DeviceExists(const QString& location) {
#ifdef _WIN32
  // COM devices are not files; the system's list of present ports decides.
  const auto ports = QSerialPortInfo::availablePorts();
  return std::any_of(ports.begin(), ports.end(), [&](const QSerialPortInfo& info) {
    return info.systemLocation().compare(location, Qt::CaseInsensitive) == 0;
  });
#else
  return QFileInfo::exists(location);
#endif
}

// The device a name stands for. QSerialPort holds a port by a lock named after
// the name it opens, so a link (/dev/serial/by-id/..., any symlink) and the
// device behind it would be two ports, both opened, and closing either would
// lift the other's exclusive hold; the device itself has one name.
QString DeviceBehind(const QString& location) {
#ifdef _WIN32
  return location;
#else
  const QString device = QFileInfo(location).canonicalFilePath();
  return device.isEmpty() ? location : device;
#endif
}

// Bytes written to the device but still in the system's output queue.
qint64 SystemOutputQueue(qintptr handle) {
#ifdef _WIN32
  Q_UNUSED(handle);
  return 0;
#else
  int queued = 0;
  if (handle < 0 || ::ioctl(static_cast<int>(handle), TIOCOUTQ, &queued) != 0) return 0;
  return queued;
#endif
}

// Whether the device has sent bytes the system holds for us. poll(), not an ioctl
// counting the line discipline's bytes: it also takes in what the driver has
// received but not yet handed on.
bool HasInput(qintptr handle) {
#ifdef _WIN32
  Q_UNUSED(handle);
  return false;
#else
  if (handle < 0) return false;
  pollfd in{static_cast<int>(handle), POLLIN, 0};
  return ::poll(&in, 1, 0) == 1 && (in.revents & POLLIN) != 0;
#endif
}

// Whether the device takes bytes now, so that handing them over cannot fail
// for want of room.
bool TakesBytesNow(qintptr handle) {
#ifdef _WIN32
  Q_UNUSED(handle);
  return true;
#else
  if (handle < 0) return false;
  pollfd out{static_cast<int>(handle), POLLOUT, 0};
  return ::poll(&out, 1, 0) == 1 && (out.revents & POLLOUT) != 0;
#endif
}

// The permission to open the device, asked of the system directly so that a refusal
// carries its own error number; 0 when it may be opened (or the system cannot tell).
int OpenPermissionError(const QString& device) {
#ifdef _WIN32
  Q_UNUSED(device);
  return 0;
#else
  if (::access(device.toLocal8Bit().constData(), R_OK | W_OK) == 0) return 0;
  return errno == EACCES ? EACCES : 0;
#endif
}

// QSerialPort's errors that come with a system error number.
bool CarriesErrorNumber(QSerialPort::SerialPortError error) {
  switch (error) {
    case QSerialPort::DeviceNotFoundError:
    case QSerialPort::PermissionError:
    case QSerialPort::ResourceError:
    case QSerialPort::ReadError:
    case QSerialPort::WriteError:
    case QSerialPort::UnknownError:
      return true;
    default:
      return false;
  }
}

}  // namespace

// Holds back OnRxChar while the port's owner is busy (inside a handler, or inside a
// wait of WriteBuf) and delivers once afterwards if bytes came in meanwhile.
class TVaComm::RxHold {
 public:
  explicit RxHold(TVaComm& comm) : comm_(comm), outer_(!comm.holding_rx_) {
    comm_.holding_rx_ = true;
  }
  ~RxHold() {
    if (outer_) comm_.ReleaseRx();
  }
  RxHold(const RxHold&) = delete;
  RxHold& operator=(const RxHold&) = delete;

 private:
  TVaComm& comm_;
  bool outer_;
};

TVaComm::TVaComm(QObject* parent)
    : QObject(parent),
      lock_directories_(serial::DefaultLockDirectories()),
      serial_(new QSerialPort(this)),
      deferred_read_(new QTimer(this)) {
  deferred_read_->setSingleShot(true);
  clock_.start();
  connect(deferred_read_, &QTimer::timeout, this, &TVaComm::DeliverWaiting);
  connect(serial_, &QSerialPort::readyRead, this, &TVaComm::DeliverReceived);
  connect(serial_, &QSerialPort::errorOccurred, this, &TVaComm::OnSerialError);
}

TVaComm::~TVaComm() {
  serial_->disconnect(this);
  Close();
}

bool TVaComm::Active() const {
  return serial_->isOpen();
}

std::string TVaComm::PortName() const {
  return serial::ChosenPortName(settings_, serial::kHostPortNaming).toStdString();
}

QString TVaComm::SystemLocation() const {
  return serial::SystemLocation(serial::ChosenPortName(settings_, serial::kHostPortNaming),
                                serial::kHostPortNaming);
}

void TVaComm::Fail(const rf::PortFault& fault, const QString& location) const {
  throw rf::CommError(fault, serial::PortFaultText(fault, location).toStdString());
}

int TVaComm::ReportedErrorNumber(int fallback) const {
  if (!CarriesErrorNumber(reported_error_) || reported_error_number_ == 0) return fallback;
  return reported_error_number_;
}

void TVaComm::Open() {
  if (Active()) return;
  const QString location = SystemLocation();
  if (location.isEmpty() || !DeviceExists(location)) {
    Fail({rf::PortFailure::kNotFound, rf::PortOperation::kOpen, kNotFoundErrorNumber}, location);
  }
  const auto line = serial::ToSerialLine(settings_);
  if (!line) {
    Fail({rf::PortFailure::kOther, rf::PortOperation::kSettings, kInvalidSettingErrorNumber},
         location);
  }
  const int refused = OpenPermissionError(DeviceBehind(location));
  if (refused != 0)
    Fail({rf::PortFailure::kPermission, rf::PortOperation::kOpen, refused}, location);
  CheckLock(location, DeviceBehind(location));

  loss_fault_ = {};
  reported_error_ = QSerialPort::NoError;
  reported_error_number_ = 0;
  serial_->setPortName(DeviceBehind(location));
  serial_->setBaudRate(kNeutralBaudrate);
  serial_->setDataBits(QSerialPort::Data8);
  serial_->setParity(QSerialPort::NoParity);
  serial_->setStopBits(QSerialPort::OneStop);
  serial_->setFlowControl(QSerialPort::NoFlowControl);

  opening_ = true;
  const bool opened = serial_->open(QIODevice::ReadWrite);
  if (!opened) {
    opening_ = false;
    switch (serial_->error()) {
      case QSerialPort::DeviceNotFoundError:  // unplugged since the check above
        Fail({rf::PortFailure::kNotFound, rf::PortOperation::kOpen, kNotFoundErrorNumber},
             location);
      case QSerialPort::PermissionError:
        // Also a lock held by another program, which carries no error number of its own.
        if (ReportedErrorNumber(0) == EACCES) {
          Fail({rf::PortFailure::kPermission, rf::PortOperation::kOpen, EACCES}, location);
        }
        [[fallthrough]];
      case QSerialPort::OpenError:
        Fail({rf::PortFailure::kBusy, rf::PortOperation::kOpen, kBusyErrorNumber}, location);
      default:
        Fail({rf::PortFailure::kOther, rf::PortOperation::kOpen,
              ReportedErrorNumber(kOtherOpenErrorNumber)},
             location);
    }
  }
  ResetSession();
  ApplyLine(*line);
  // What the device sent while no one listened (a late reply to the last
  // session's command) would be taken for the start of the next reply and
  // merge with it into one burst.
  serial_->clear(QSerialPort::Input);
  opening_ = false;
}

void TVaComm::CheckLock(const QString& location, const QString& device) const {
  const auto lock = serial::FindPortLock(lock_directories_, device);
  // This process's own lock (the port open under another name) is
  // QSerialPort's to judge.
  if (!lock || lock->owner == QCoreApplication::applicationPid()) return;
  const rf::PortFault busy{rf::PortFailure::kBusy, rf::PortOperation::kOpen, kBusyErrorNumber};
  if (!lock->owner_gone) Fail(busy, location);
  // QSerialPort would remove it too, silently; when it cannot (another
  // user's lock in a shared lock directory) it said only "busy".
  if (!QFile::remove(lock->file)) {
    throw rf::CommError(busy, serial::StaleLockText(location, *lock).toStdString());
  }
}

void TVaComm::ApplyLine(const serial::SerialLine& line) {
  const bool applied = serial_->setBaudRate(line.baudrate) && serial_->setDataBits(line.databits) &&
                       serial_->setParity(line.parity) && serial_->setStopBits(line.stopbits) &&
                       serial_->setFlowControl(line.flow);
  if (!applied) {
    const rf::PortFault fault{rf::PortFailure::kOther, rf::PortOperation::kSettings,
                              ReportedErrorNumber(kInvalidSettingErrorNumber)};
    opening_ = false;
    Close();
    Fail(fault, SystemLocation());
  }
  // Not every device has modem lines (a pseudo terminal refuses them with ENOTTY). The
  // line carries data all the same, so a refusal here does not fail the open.
  serial_->setDataTerminalReady(line.dtr);
  serial_->setRequestToSend(line.rts);
}

void TVaComm::Close() {
  if (!Active()) return;
  closing_ = true;
  const qint64 unsent = DropUnsentOutput();
  serial_->close();
  closing_ = false;
  // After close(): restoring the settings of a vanished device reports errors that
  // must not count against the next session.
  ResetSession();
  if (unsent > 0) emit OutputDropped(unsent);
}

qint64 TVaComm::DropUnsentOutput() {
  // What the device takes goes out: handed over now, and given the time a frame
  // needs on the line. What it holds back would be thrown away by the close
  // unseen (or keep a real port's close waiting for a device that never takes
  // it); it is thrown away here, and counted.
  const qintptr handle = serial_->handle();
  if (serial_->bytesToWrite() > 0 && TakesBytesNow(handle)) serial_->flush();
  QElapsedTimer draining;
  draining.start();
  while (SystemOutputQueue(handle) > 0 && draining.elapsed() < kCloseDrainWait.count()) {
    QThread::msleep(kDrainPollMs);
  }
  const qint64 unsent = serial_->bytesToWrite() + SystemOutputQueue(handle) + refused_;
  // Only then: on a pseudo terminal, discarding output also discards what the
  // other side has not read yet, though it was sent.
  if (unsent > 0) serial_->clear(QSerialPort::Output);
  return unsent;
}

void TVaComm::ResetSession() {
  ++session_;
  delivery_owed_ = false;
  delivery_scheduled_ = false;
  // The notifier of a closed port goes with it; a new one watches from the open on.
  deferred_read_->stop();
  deferring_ = false;
  last_delivery_ = 0;
  answer_awaited_ = false;
  pace_.Reset();
  loss_pending_ = false;
  pending_loss_reason_.clear();
  refused_ = 0;
}

int TVaComm::WriteBuf(const std::uint8_t* buf, int count) {
  if (!Active() || count <= 0) return 0;
  // A frame may be answered at once, and whoever sent it waits for the answer, in
  // whatever pieces it comes: prompt until the burst it lands in has been taken.
  ReadPromptly();
  answer_awaited_ = true;
  // Once the device is known to be lost, the loss alone is reported (PortLost, one
  // error box); these bytes are counted among those never sent.
  if (loss_pending_ || !WaitForQueueRoom(count)) {
    refused_ += count;
    return 0;
  }
  const qint64 queued = serial_->write(reinterpret_cast<const char*>(buf), count);
  if (queued != count) {
    Fail({rf::PortFailure::kOther, rf::PortOperation::kWrite, kWriteRefusedErrorNumber},
         SystemLocation());
  }
  return count;
}

bool TVaComm::PushOutput() {
  if (!Active() || loss_pending_) return false;
  if (serial_->bytesToWrite() > 0) serial_->flush();
  return !loss_pending_ && serial_->bytesToWrite() == 0;
}

bool TVaComm::WaitForQueueRoom(int count) {
  if (serial_->bytesToWrite() + count <= kOutputQueueLimit) return true;
  // waitForBytesWritten() reads too and raises readyRead; the hold keeps that from
  // reaching the program's handler while it is still inside WriteBuf.
  const RxHold hold(*this);
  QElapsedTimer waited;
  waited.start();
  while (serial_->bytesToWrite() + count > kOutputQueueLimit) {
    const qint64 left = kQueueWait.count() - waited.elapsed();
    if (left <= 0) {
      Fail({rf::PortFailure::kOther, rf::PortOperation::kWrite, serial::kOutputFullErrorNumber},
           SystemLocation());
    }
    serial_->waitForBytesWritten(static_cast<int>(left));
    if (loss_pending_) return false;
  }
  return true;
}

// Received bytes stay in QSerialPort's buffer until taken: copying them out
// once, into the caller's memory, is all a read costs (no buffer per read).
bool TVaComm::ReadChar(std::uint8_t& ch) {
  if (!Active()) return false;
  return serial_->getChar(reinterpret_cast<char*>(&ch));
}

int TVaComm::ReadBuf(std::uint8_t* dst, int max) {
  if (!Active() || max <= 0) return 0;
  const qint64 taken = serial_->read(reinterpret_cast<char*>(dst), max);
  return taken > 0 ? static_cast<int>(taken) : 0;
}

void TVaComm::DeliverReceived() {
  if (!Active()) return;
  if (holding_rx_) {
    delivery_owed_ = true;
    return;
  }
  const qint64 waiting = serial_->bytesAvailable();
  if (waiting <= 0) return;
  last_delivery_ = waiting;
  announced_ += waiting;
  pace_.Delivered(waiting, Now(), DeferredReadPeriod());
  const RxHold hold(*this);
  emit OnRxChar(this, static_cast<int>(std::min<qint64>(waiting, std::numeric_limits<int>::max())));
}

void TVaComm::ReleaseRx() {
  holding_rx_ = false;
  // QSerialPort raises no readyRead for bytes that came while its own readyRead was
  // being handled, so what it still holds is owed an event as well.
  const bool owed = delivery_owed_ || (Active() && serial_->bytesAvailable() > 0);
  delivery_owed_ = false;
  if (owed && Active()) ScheduleDelivery();
}

void TVaComm::ScheduleDelivery() {
  if (delivery_scheduled_) return;
  delivery_scheduled_ = true;
  QMetaObject::invokeMethod(
      this,
      [this, session = session_] {
        if (session != session_) return;
        delivery_scheduled_ = false;
        DeliverReceived();
      },
      Qt::QueuedConnection);
}

QSocketNotifier* TVaComm::ReadNotifier() const {
  const qintptr handle = serial_->handle();
  const auto notifiers = serial_->findChildren<QSocketNotifier*>(Qt::FindDirectChildrenOnly);
  for (QSocketNotifier* notifier : notifiers) {
    // A closed port's notifier may linger until deleted; it watches another descriptor.
    if (notifier->type() == QSocketNotifier::Read && notifier->socket() == handle) return notifier;
  }
  return nullptr;
}

std::chrono::milliseconds TVaComm::Now() const {
  return std::chrono::milliseconds(clock_.elapsed());
}

qint64 TVaComm::LineBytesPerSecond() const {
  const int bits = kStartBits + serial_->dataBits() +
                   (serial_->parity() == QSerialPort::NoParity ? 0 : 1) +
                   (serial_->stopBits() == QSerialPort::TwoStop ? 2 : 1);
  return std::max<qint64>(1, serial_->baudRate() / bits);
}

std::chrono::milliseconds TVaComm::DeferredReadPeriod() const {
  const std::chrono::milliseconds filling{kDeferredReadBytes * 1000 / LineBytesPerSecond()};
  return std::clamp(filling, kShortestDeferredRead, kLongestDeferredRead);
}

void TVaComm::DeferReading() {
  if (deferring_ || !Active() || loss_pending_) return;
  // A line faster than the period allows for (a flood, a pseudo terminal, which
  // no baud rate paces) would wait on the system's buffer, which gives a few KB
  // a read: it is read as it comes, as long as it keeps that pace.
  if (last_delivery_ >= kDeferredReadBytes || answer_awaited_ || pace_.Outrunning()) return;
  QSocketNotifier* notifier = ReadNotifier();
  // A notifier QSerialPort turned off itself (its buffer full, the device failing)
  // stays as it set it.
  if (notifier == nullptr || !notifier->isEnabled()) return;
  notifier->setEnabled(false);
  deferring_ = true;
  pace_.SetSpeed(LineBytesPerSecond());
  deferred_at_ = Now();
  deferred_read_->start(DeferredReadPeriod());
}

void TVaComm::ReadPromptly() {
  deferred_read_->stop();
  if (!deferring_) return;
  deferring_ = false;
  if (QSocketNotifier* notifier = ReadNotifier()) notifier->setEnabled(true);
}

void TVaComm::DeliverWaiting() {
  const bool deferred = deferring_;
  // Taken now: a handler run by this delivery may defer reading anew.
  const std::chrono::milliseconds waited = Now() - deferred_at_;
  ReadPromptly();
  answer_awaited_ = false;
  if (!Active()) return;
  // QSerialPort takes bytes from the system only when its notifier fires; this is
  // that read, made now. Its readyRead delivers them, unless a handler is running.
  const qint64 announced_before = announced_;
  if (HasInput(serial_->handle())) serial_->waitForReadyRead(0);
  DeliverReceived();
  if (deferred) pace_.WaitedRead(announced_ - announced_before, waited, Now());
}

void TVaComm::OnSerialError(QSerialPort::SerialPortError error) {
  // First, before anything else can overwrite it: QSerialPort has just read it.
  const int error_number = errno;
  if (error != QSerialPort::NoError) {
    reported_error_ = error;
    reported_error_number_ = error_number;
  }
  if (opening_ || closing_ || loss_pending_ || !Active() || !serial::IsDeviceLoss(error)) return;
  loss_pending_ = true;
  loss_fault_ = serial::LossFault(error, error_number);
  pending_loss_reason_ = serial::PortFaultText(loss_fault_, SystemLocation());
  // Queued: closing from inside QSerialPort's own signal, or running the program's
  // handler there, would re-enter code that is still on the stack.
  QMetaObject::invokeMethod(
      this, [this, session = session_] { HandleLoss(session); }, Qt::QueuedConnection);
}

void TVaComm::HandleLoss(quint64 session) {
  if (session != session_ || !Active()) return;
  const QString reason = pending_loss_reason_;
  Close();
  emit PortLost(reason);
}
