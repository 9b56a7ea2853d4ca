#pragma once
// A btsnoop capture written to disk as packets arrive, so a session of any
// length is bounded by the disk, not by memory, and nothing is dropped.
//
// Records gather in a buffer that goes to the file in one write when it
// reaches kCaptureFlushBytes and whenever the owner calls Flush (the
// recorder does at the end of every burst, after every frame sent and at
// least once a second of a continuous flood). Only whole records are ever
// in the buffer, so a process killed at any moment leaves a file of whole
// records up to the last flush; a cut inside one (power lost mid-write)
// is still read up to the record before it.
//
// A failed write is kept as an error text and ends the file there: later
// packets are counted as lost, never written after a gap.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "wire/btsnoop.h"
#include "wire/bytes.h"

namespace rf {

// Large enough that a flood costs one write per this many bytes, small
// enough that the buffer is no memory worth counting.
inline constexpr std::size_t kCaptureFlushBytes = 64 * 1024;

class CaptureFile {
 public:
  CaptureFile() = default;
  CaptureFile(const CaptureFile&) = delete;
  CaptureFile& operator=(const CaptureFile&) = delete;
  ~CaptureFile();  // flushes and closes; the file stays

  // Starts a capture at `path`, created or emptied, with the file header
  // written at once. False, with Error() set, when it cannot be.
  bool Create(const std::string& path);
  void Append(wire::Direction direction, wire::ByteView packet,
              std::chrono::microseconds since_unix_epoch);
  // Hands the gathered records to the system.
  void Flush();
  void Close();
  // Closes and deletes the file.
  void Remove();

  bool IsOpen() const { return file_ != nullptr; }
  const std::string& Path() const { return path_; }
  // The whole records in the file (header included) and their number, as
  // of the last flush.
  std::uint64_t FileBytes() const { return file_bytes_; }
  std::uint64_t FilePackets() const { return file_packets_; }
  // Packets not in the file because a write had failed; and why.
  std::uint64_t LostPackets() const { return lost_packets_; }
  const std::string& Error() const { return error_; }

 private:
  struct Closer {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  void Fail(const std::string& what, int error_number);

  std::unique_ptr<std::FILE, Closer> file_;
  std::string path_;
  wire::Bytes pending_;
  std::uint64_t pending_packets_ = 0;
  std::uint64_t file_bytes_ = 0;
  std::uint64_t file_packets_ = 0;
  std::uint64_t lost_packets_ = 0;
  std::string error_;
};

}  // namespace rf
