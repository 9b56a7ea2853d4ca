#pragma once
// The other end of a pseudo terminal, held by the test: TVaComm opens Path() like a
// serial device, the test reads and writes the bytes of the device side here.

#include <QByteArray>
#include <QString>
#include <chrono>

namespace app::test {

class PtyPeer {
 public:
  // Fails the current test (and leaves Path() empty) when no pty can be had.
  PtyPeer();
  ~PtyPeer();
  PtyPeer(const PtyPeer&) = delete;
  PtyPeer& operator=(const PtyPeer&) = delete;

  QString Path() const { return path_; }
  bool IsOpen() const { return fd_ >= 0; }

  // Raw line settings on the port's side. The line keeps what is written while no
  // one has the port open (as a USB serial adapter keeps what its device sent);
  // raw, it keeps it byte for byte, without echo or line editing.
  void MakeLineRaw();
  void Write(const QByteArray& bytes);
  // Reads until `count` bytes have come or `timeout` has passed; returns what came.
  QByteArray ReadExactly(int count, std::chrono::milliseconds timeout);
  // Vanishes, as an unplugged device does: the port's end hangs up.
  void Close();

 private:
  int fd_ = -1;
  QString path_;
};

}  // namespace app::test
