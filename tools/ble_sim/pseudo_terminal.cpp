#include "ble_sim/pseudo_terminal.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

namespace sim {
namespace {

// /dev/pts/ptmx first: it belongs to the devpts instance mounted at /dev/pts, so the name
// ptsname() gives exists. /dev/ptmx can lead to another instance stacked under it.
constexpr const char* kMasterPaths[] = {"/dev/pts/ptmx", "/dev/ptmx"};
constexpr int kOpenFlags = O_RDWR | O_NOCTTY | O_CLOEXEC;

std::system_error LastError(const char* what) {
  return std::system_error(errno, std::generic_category(), what);
}

UniqueFd OpenMaster() {
  int last_errno = 0;
  for (const char* path : kMasterPaths) {
    UniqueFd fd(::open(path, kOpenFlags));
    if (fd) return fd;
    last_errno = errno;
  }
  throw std::system_error(last_errno, std::generic_category(), "cannot open a pty master");
}

UniqueFd OpenPeerDirectly(int master) {
#ifdef TIOCGPTPEER
  return UniqueFd(::ioctl(master, TIOCGPTPEER, kOpenFlags));
#else
  (void)master;
  errno = ENOTSUP;
  return UniqueFd();
#endif
}

// So that no byte (0x00, CR, XON/XOFF, DEL...) is translated, swallowed or echoed.
void MakeRaw(int fd) {
  termios settings{};
  if (::tcgetattr(fd, &settings) != 0) throw LastError("tcgetattr on the pty");
  ::cfmakeraw(&settings);
  ::cfsetispeed(&settings, B115200);
  ::cfsetospeed(&settings, B115200);
  settings.c_cc[VMIN] = 1;
  settings.c_cc[VTIME] = 0;
  if (::tcsetattr(fd, TCSANOW, &settings) != 0) throw LastError("tcsetattr on the pty");
}

void MakeNonBlocking(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) {
    throw LastError("cannot make the pty master non-blocking");
  }
}

struct SpeedRow {
  speed_t code;
  std::uint32_t baud;
};
constexpr SpeedRow kSpeeds[] = {
    {B1200, 1200},       {B2400, 2400},       {B4800, 4800},       {B9600, 9600},
    {B19200, 19200},     {B38400, 38400},     {B57600, 57600},     {B115200, 115200},
    {B230400, 230400},   {B460800, 460800},   {B500000, 500000},   {B576000, 576000},
    {B921600, 921600},   {B1000000, 1000000}, {B1500000, 1500000}, {B2000000, 2000000},
};

}  // namespace

std::optional<std::uint32_t> PseudoTerminal::ClientBaud() const {
  termios settings{};
  if (::tcgetattr(slave_.Get(), &settings) != 0) return std::nullopt;
  const speed_t code = ::cfgetispeed(&settings);
  for (const SpeedRow& row : kSpeeds) {
    if (row.code == code) return row.baud;
  }
  return std::nullopt;
}

PseudoTerminal PseudoTerminal::Open() {
  UniqueFd master = OpenMaster();
  if (::grantpt(master.Get()) != 0 || ::unlockpt(master.Get()) != 0) {
    throw LastError("cannot unlock the pty");
  }
  const char* name = ::ptsname(master.Get());
  std::string path = name != nullptr ? name : "";
  UniqueFd slave = path.empty() ? UniqueFd() : UniqueFd(::open(path.c_str(), kOpenFlags));
  if (!slave) {
    // The name points into a devpts instance other than ours: reach the slave without it and
    // hand out our own descriptor's /proc entry, which any process may open.
    slave = OpenPeerDirectly(master.Get());
    if (!slave) throw LastError("cannot open the pty slave");
    path = "/proc/" + std::to_string(::getpid()) + "/fd/" + std::to_string(slave.Get());
    if (!UniqueFd(::open(path.c_str(), kOpenFlags))) throw LastError("no usable path to the pty");
  }
  MakeRaw(slave.Get());
  MakeNonBlocking(master.Get());
  return PseudoTerminal(std::move(master), std::move(slave), std::move(path));
}

std::size_t PseudoTerminal::UnreadByClient() const {
  int pending = 0;
  if (::ioctl(slave_.Get(), TIOCINQ, &pending) != 0 || pending < 0) return 0;
  return static_cast<std::size_t>(pending);
}

}  // namespace sim
