#include "link/capture_file.h"

#include <cerrno>
#include <system_error>

namespace rf {

CaptureFile::~CaptureFile() {
  Close();
}

void CaptureFile::Fail(const std::string& what, int error_number) {
  error_ = what + ": " + std::generic_category().message(error_number);
}

bool CaptureFile::Create(const std::string& path) {
  Close();
  path_ = path;
  pending_.clear();
  pending_packets_ = file_bytes_ = file_packets_ = lost_packets_ = 0;
  error_.clear();
  errno = 0;
  file_.reset(std::fopen(path.c_str(), "wb"));
  if (!file_) {
    Fail("cannot create " + path, errno);
    return false;
  }
  // Unbuffered: each Flush is one write of whole records, never a part of
  // the stream's own buffer.
  std::setvbuf(file_.get(), nullptr, _IONBF, 0);
  pending_ = wire::BtsnoopFileHeader();
  Flush();
  return error_.empty();
}

void CaptureFile::Append(wire::Direction direction, wire::ByteView packet,
                         std::chrono::microseconds since_unix_epoch) {
  if (!file_) {
    // Created and failed, or failed since: the operator has been told.
    if (!error_.empty()) ++lost_packets_;
    return;
  }
  wire::AppendBtsnoopRecord(pending_, direction, packet, since_unix_epoch);
  ++pending_packets_;
  if (pending_.size() >= kCaptureFlushBytes) Flush();
}

void CaptureFile::Flush() {
  if (!file_ || pending_.empty()) return;
  errno = 0;
  const std::size_t written = std::fwrite(pending_.data(), 1, pending_.size(), file_.get());
  if (written != pending_.size()) {
    // What reached the file of this write is a cut record at most; the
    // whole records before it are what the file holds.
    Fail("writing " + path_ + " failed", errno);
    lost_packets_ += pending_packets_;
    file_.reset();
  } else {
    file_bytes_ += written;
    file_packets_ += pending_packets_;
  }
  pending_.clear();
  pending_packets_ = 0;
  // A flood's burst can be a large record; the buffer goes back to its usual size.
  if (pending_.capacity() > 2 * kCaptureFlushBytes) wire::Bytes().swap(pending_);
}

void CaptureFile::Close() {
  Flush();
  file_.reset();
}

void CaptureFile::Remove() {
  Close();
  if (!path_.empty()) std::remove(path_.c_str());
  path_.clear();
}

}  // namespace rf
