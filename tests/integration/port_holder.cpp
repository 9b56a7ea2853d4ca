// Holds a port the way the tool does, until a signal ends it: the same port
// class and the same termination handling as the tool's main. Prints "open"
// once the port is open and "closed" after the port has gone with its owner.
//   port-holder DEVICE
#include <QCoreApplication>
#include <cstdio>
#include <exception>

#include "app/termination_signals.h"
#include "serial/tvacomm.h"

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: port-holder DEVICE\n");
    return 2;
  }
  app::QuitOnTerminationSignals();
  {
    TVaComm port;
    serial::PortSettings settings;
    settings.port_name = QString::fromLocal8Bit(argv[1]);
    port.SetSettings(settings);
    try {
      port.Open();
    } catch (const std::exception& error) {
      std::fprintf(stderr, "%s\n", error.what());
      return 1;
    }
    std::printf("open\n");
    std::fflush(stdout);
    QCoreApplication::exec();
  }
  std::printf("closed\n");
  return 0;
}
