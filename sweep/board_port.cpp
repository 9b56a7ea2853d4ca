/*
 * Opens a board's port, writes to it and waits on it by running a local QEventLoop on the calling
 * thread. A failed open throws, while a failed write comes back as a value. The waits end on a
 * timer, PortLost or a stop without telling which; LinkState tells a failed port from a stop.
 */
#include "sweep/board_port.h"

#include <QEventLoop>
#include <QTimer>

#include "commands/comm_port.h"
#include "serial/serial_error_text.h"
#include "serial/tvacomm.h"

namespace sweep {

std::unique_ptr<TVaComm> OpenBoardPort(const std::string& port, int baud) {
  auto comm = std::make_unique<TVaComm>();
  serial::PortSettings settings = comm->Settings();
  settings.port_name = QString::fromStdString(port);
  settings.baudrate = baud;
  comm->SetSettings(settings);
  comm->Open();
  return comm;
}

std::optional<WriteFailure> WriteToBoard(TVaComm& comm, std::span<const std::uint8_t> bytes) {
  const int size = static_cast<int>(bytes.size());
  try {
    // 0: the port is closed or known to be lost, and took nothing.
    if (comm.WriteBuf(bytes.data(), size) != size || !comm.PushOutput()) {
      // PushOutput is also false when bytes are merely still queued, so only a closed port or a
      // recorded loss counts as failure. The recorded fault is preferred; without one, error
      // number 0 is reported.
      const bool known = comm.LossFault().failure == rf::PortFailure::kLost;
      if (!comm.Active() || known) {
        const rf::PortFault fault =
            known ? comm.LossFault()
                  : rf::PortFault{rf::PortFailure::kLost, rf::PortOperation::kWrite, 0};
        return WriteFailure{fault,
                            serial::PortFaultText(fault, comm.SystemLocation()).toStdString()};
      }
    }
  } catch (const rf::CommError& error) {
    return WriteFailure{error.Fault(), error.what()};
  }
  return std::nullopt;
}

LinkFault LinkState(bool failed, const TVaComm* watched, const StopRequest* stop) {
  // Tested before the stop: when both hold, the port failure is reported.
  if (failed || (watched && !watched->Active())) return LinkFault::kPortFailed;
  if (stop && stop->Requested()) return LinkFault::kStopped;
  return LinkFault::kNone;
}

void WaitForBytes(TVaComm& comm, const std::function<bool()>& done, Millis limit,
                  StopRequest* stop) {
  QEventLoop loop;
  QTimer timeout;
  timeout.setSingleShot(true);
  timeout.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
  const auto waiting = QObject::connect(&comm, &TVaComm::OnRxChar, &loop, [&] {
    if (done()) loop.quit();
  });
  const auto lost = QObject::connect(&comm, &TVaComm::PortLost, &loop, &QEventLoop::quit);
  {
    // Ends before the loop does: no wake-up reaches a loop that is gone.
    const auto stopping = StopRequest::OnRequest(stop, [&loop] {
      // Queued because quit() has no effect on a loop not yet running; the queued call is handled
      // once exec() runs.
      QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    timeout.start(static_cast<int>(limit.count()));
    loop.exec();
  }
  QObject::disconnect(waiting);
  QObject::disconnect(lost);
  done();
}

void WaitOnPorts(TVaComm& comm, TVaComm* watched, std::chrono::microseconds duration,
                 StopRequest* stop) {
  QEventLoop loop;
  // Rounded up so the wait is not cut short: 1250 us becomes 2 ms.
  QTimer::singleShot(std::chrono::ceil<Millis>(duration), Qt::PreciseTimer, &loop,
                     &QEventLoop::quit);
  const auto lost = QObject::connect(&comm, &TVaComm::PortLost, &loop, &QEventLoop::quit);
  QMetaObject::Connection other_lost;
  if (watched) {
    other_lost = QObject::connect(watched, &TVaComm::PortLost, &loop, &QEventLoop::quit);
  }
  {
    const auto stopping = StopRequest::OnRequest(stop, [&loop] {
      QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
  }
  QObject::disconnect(lost);
  // Without a watched port this is a default Connection, and disconnecting it does nothing.
  QObject::disconnect(other_lost);
}

}  // namespace sweep
