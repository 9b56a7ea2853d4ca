#include "sweep/stop_request.h"

#include <csignal>
#include <utility>

namespace sweep {

StopRequest::Subscription::~Subscription() {
  if (!request_) return;
  const std::lock_guard guard(request_->lock_);
  request_->wakers_.erase(id_);
}

void StopRequest::Request(int signal_number) {
  int none = 0;
  signal_number_.compare_exchange_strong(none, signal_number);
  const std::lock_guard guard(lock_);
  for (auto& [id, wake] : wakers_) wake();
}

StopRequest::Subscription StopRequest::OnRequest(StopRequest* request, Waker wake) {
  if (!request) return Subscription(nullptr, 0);
  const std::lock_guard guard(request->lock_);
  if (request->Requested()) {
    wake();
    return Subscription(nullptr, 0);
  }
  const int id = request->next_id_++;
  request->wakers_.emplace(id, std::move(wake));
  return Subscription(request, id);
}

std::string SignalName(int signal_number) {
  switch (signal_number) {
    case SIGINT:
      return "SIGINT";
    case SIGTERM:
      return "SIGTERM";
    case SIGHUP:
      return "SIGHUP";
    default:
      return "signal " + std::to_string(signal_number);
  }
}

std::string StoppedReason(int signal_number) {
  return "stopped by " + SignalName(signal_number);
}

}  // namespace sweep
