#pragma once
// The device end of a pseudo terminal: the window's port opens Path() as its
// serial device; the test plays the device under test here.

#include <QByteArray>
#include <QString>
#include <chrono>

namespace apptest {

class PtyDevice {
 public:
  PtyDevice();  // fails the current test when no pty can be had
  ~PtyDevice();
  PtyDevice(const PtyDevice&) = delete;
  PtyDevice& operator=(const PtyDevice&) = delete;

  QString Path() const { return path_; }
  void Write(const QByteArray& bytes);
  // Runs the event loop while waiting, since the port writes from it.
  QByteArray Read(int count, std::chrono::milliseconds timeout);

 private:
  int fd_ = -1;
  QString path_;
};

}  // namespace apptest
