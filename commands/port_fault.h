#pragma once
// What went wrong with the port, as values: the kind of failure, what the port was doing,
// and the system's error number. The operator's text is made from these by the shell; a
// program that must act on a failure (the runner ending a board's run when its port is
// lost) looks at the kind, never at the text.

namespace rf {

enum class PortFailure {
  kNotFound,    // no such device
  kBusy,        // held by another program (its lock, or an exclusive open)
  kPermission,  // the user may not open it
  kLost,        // it went away or stopped working while open
  kOther,
};

enum class PortOperation {
  kOpen,
  kSettings,  // applying the line settings
  kRead,
  kWrite,
  kUse,  // neither reading nor writing: the device itself reported the failure
};

struct PortFault {
  PortFailure failure = PortFailure::kOther;
  PortOperation operation = PortOperation::kOpen;
  int error_number = 0;  // errno, 0 when the failure carries none

  bool operator==(const PortFault&) const = default;
};

}  // namespace rf
