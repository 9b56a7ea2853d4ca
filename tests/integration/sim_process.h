#pragma once
// The simulated controller as a child process: started with options, its pty path read
// from its first line, stopped (and killed if need be) when the object goes.

#include <QProcess>
#include <QString>
#include <QStringList>

namespace app::test {

class SimProcess {
 public:
  // Fails the current test (and leaves Path() empty) when the simulator does not start.
  explicit SimProcess(const QStringList& options);
  ~SimProcess();
  SimProcess(const SimProcess&) = delete;
  SimProcess& operator=(const SimProcess&) = delete;

  QString Path() const { return path_; }
  // Ends the simulator; its pty goes with it, like an unplugged device.
  void Stop();

 private:
  QProcess process_;
  QString path_;
};

}  // namespace app::test
