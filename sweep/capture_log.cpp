#include "sweep/capture_log.h"

namespace sweep {

wire::Bytes CaptureFile(const CaptureLog& log) {
  wire::Bytes file = wire::BtsnoopFileHeader();
  for (const CapturedPacket& p : log) {
    const wire::Bytes record = wire::BtsnoopRecord(p.direction, p.packet, p.since_unix_epoch);
    file.insert(file.end(), record.begin(), record.end());
  }
  return file;
}

}  // namespace sweep
