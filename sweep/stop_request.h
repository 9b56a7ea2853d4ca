#pragma once
// A request to stop a run early, made once (for a termination signal) and seen by every
// board's thread. A board waiting on its line subscribes a waker, so that it stops waiting
// at once instead of at the end of its dwell or its reply timeout.

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace sweep {

class StopRequest {
 public:
  using Waker = std::function<void()>;

  // Keeps a waker subscribed while it lives.
  class Subscription {
   public:
    Subscription(StopRequest* request, int id) : request_(request), id_(id) {}
    ~Subscription();
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;

   private:
    StopRequest* request_;
    int id_;
  };

  // From any thread; the first request's signal is the one kept. Calls every subscribed
  // waker on the calling thread.
  void Request(int signal_number);
  bool Requested() const { return signal_number_.load() != 0; }
  int SignalNumber() const { return signal_number_.load(); }

  // `wake` is called (on the requesting thread) when a stop is requested while the
  // subscription lives, or at once when it already has been. Null `request`: never.
  [[nodiscard]] static Subscription OnRequest(StopRequest* request, Waker wake);

 private:
  std::atomic<int> signal_number_{0};
  std::mutex lock_;  // guards the wakers, so none is called after its subscription ended
  std::map<int, Waker> wakers_;
  int next_id_ = 0;
};

// "SIGINT", "SIGTERM", "SIGHUP"; "signal N" for others.
std::string SignalName(int signal_number);

// How a run stopped by that signal reports it: "stopped by SIGINT".
std::string StoppedReason(int signal_number);

}  // namespace sweep
