// The yardstick for steady traffic: what any Qt program reading this port
// costs at least. A QSerialPort read-and-drop loop with no window, started
// by the benchmark on the same kind of stream as the tool's window and timed
// over the same span after the same warm-up:
//   rf-bench-serial-drain PORT WARM_UP_MS SECONDS
// prints "CPU_SECONDS WALL_SECONDS BYTES" of the timed span and exits.

#include <sys/resource.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSerialPort>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr qint64 kReadChunk = 1 << 16;
constexpr char kTrigger = 0x00;  // the writer starts at the first byte it reads
constexpr qint32 kBaudRate = 115200;

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  auto secs = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return secs(u.ru_utime) + secs(u.ru_stime);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: rf-bench-serial-drain PORT WARM_UP_MS SECONDS\n");
    return 2;
  }
  QCoreApplication app(argc, argv);
  const int warm_up_ms = std::atoi(argv[2]);
  const int span_ms = static_cast<int>(std::atof(argv[3]) * 1000);
  QSerialPort port;
  port.setPortName(QString::fromLocal8Bit(argv[1]));
  port.setBaudRate(kBaudRate);
  if (!port.open(QIODevice::ReadWrite)) {
    std::fprintf(stderr, "rf-bench-serial-drain: cannot open %s\n", argv[1]);
    return 1;
  }
  std::vector<char> buf(kReadChunk);
  long long bytes = 0;
  QObject::connect(&port, &QSerialPort::readyRead, [&] {
    qint64 n = 0;
    while ((n = port.read(buf.data(), kReadChunk)) > 0) bytes += n;
  });
  double cpu0 = 0;
  long long bytes0 = 0;
  QElapsedTimer wall;
  QTimer::singleShot(warm_up_ms, [&] {
    cpu0 = CpuSeconds();
    bytes0 = bytes;
    wall.start();
    QTimer::singleShot(span_ms, [&] {
      std::printf("%.6f %.6f %lld\n", CpuSeconds() - cpu0,
                  static_cast<double>(wall.nsecsElapsed()) / 1e9, bytes - bytes0);
      std::fflush(stdout);
      app.quit();
    });
  });
  port.write(&kTrigger, 1);
  return app.exec();
}
