#include "app/window_link.h"

#include <QMetaObject>
#include <algorithm>

#include "serial/serial_error_text.h"
#include "serial/tvacomm.h"
#include "wire/two_wire.h"
#include "wire/value_text.h"

namespace app {
namespace {

using sweep::Micros;
using sweep::Millis;
namespace tw = wire::two_wire;

constexpr const char* kSentPrefix = "send ";
constexpr const char* kSentSuffix = " cmd->";

}  // namespace

WindowLink::WindowLink(rf::CommPort& port, TVaComm& comm, rf::FormView& form,
                       wire::Protocol protocol, std::chrono::steady_clock::time_point run_start,
                       Millis timeout, sweep::StopRequest* stop)
    : port_(port),
      comm_(comm),
      form_(form),
      protocol_(protocol),
      run_start_(run_start),
      timeout_(timeout),
      stop_(stop) {
  // Made in place: a subscription is neither copied nor moved.
  waking_.reset(new sweep::StopRequest::Subscription(sweep::StopRequest::OnRequest(stop_, [this] {
    const std::lock_guard hold(lock_);
    changed_.notify_all();
  })));
}

WindowLink::~WindowLink() {
  // Before the lock and the condition it wakes are gone.
  waking_.reset();
}

Micros WindowLink::SinceStart() const {
  return std::chrono::duration_cast<Micros>(std::chrono::steady_clock::now() - run_start_);
}

bool WindowLink::Stopping(const sweep::StopRequest* stop) const {
  return stop != nullptr && stop->Requested();
}

void WindowLink::Received(wire::ByteView bytes) {
  const Micros at = SinceStart();
  const std::lock_guard hold(lock_);
  inbox_.push_back(Chunk{wire::Bytes(bytes.begin(), bytes.end()), at, std::nullopt});
  changed_.notify_all();
}

void WindowLink::PortGone(const rf::PortFault& fault, const std::string& text) {
  const std::lock_guard hold(lock_);
  FailLocked(fault, text);
}

void WindowLink::FailLocked(const rf::PortFault& fault, const std::string& text) {
  if (!failure_) {
    failure_ = fault;
    failure_text_ = text;
  }
  changed_.notify_all();
}

std::optional<rf::PortFault> WindowLink::PortFault() const {
  const std::lock_guard hold(lock_);
  return failure_;
}

std::string WindowLink::FailureText() const {
  const std::lock_guard hold(lock_);
  return failure_text_;
}

std::size_t WindowLink::Unanswered() const {
  const std::lock_guard hold(lock_);
  return protocol_ == wire::Protocol::kTwoWire ? folder_.Owed() : router_.Unanswered();
}

void WindowLink::DrainLocked() {
  while (!inbox_.empty()) {
    const Chunk& chunk = inbox_.front();
    if (protocol_ == wire::Protocol::kHci) {
      router_.Feed(chunk.bytes, chunk.at);
    } else if (chunk.word_sent) {
      folder_.BeforeWord();
      folder_.WordSent(*chunk.word_sent, chunk.at);
    } else {
      folder_.Take(chunk.bytes, chunk.at);
    }
    inbox_.pop_front();
  }
}

// On the window's thread, as the buttons write: through the observed port, so the decoded
// pane sees the bytes, and into the hex log once they have left.
void WindowLink::WriteNow(const Outgoing& out, WriteDone& done) {
  const int size = static_cast<int>(out.bytes.size());
  bool written = false;
  std::optional<std::pair<rf::PortFault, std::string>> failed;
  const Micros sent_at = SinceStart();
  bool given_up = false;
  {
    // A link given up on (the window ending without the board's reply) sends nothing more.
    const std::lock_guard hold(lock_);
    given_up = failure_.has_value();
  }
  if (!given_up && !comm_.Active()) {
    const rf::PortFault fault{rf::PortFailure::kLost, rf::PortOperation::kWrite, 0};
    failed.emplace(fault, serial::PortFaultText(fault, comm_.SystemLocation()).toStdString());
  } else if (!given_up) {
    try {
      written = port_.WriteBuf(out.bytes.data(), size) == size && comm_.PushOutput();
      // Still queued for a board that holds it back: it leaves when the board takes it.
      if (!written && comm_.Active() && comm_.LossFault().failure != rf::PortFailure::kLost) {
        written = true;
      }
      if (!written) {
        const rf::PortFault fault = comm_.LossFault();
        failed.emplace(fault, serial::PortFaultText(fault, comm_.SystemLocation()).toStdString());
      }
    } catch (const rf::CommError& error) {
      failed.emplace(error.Fault(), error.what());
    }
  }
  if (written) form_.AppendHexLine(rf::MemoId::Memo4, kSentPrefix + out.name + kSentSuffix, out.bytes);
  const std::lock_guard hold(lock_);
  if (failed) FailLocked(failed->first, failed->second);
  // Received runs on this thread too: what is in the inbox now came before the word.
  if (written && out.word) inbox_.push_back(Chunk{{}, sent_at, out.word});
  done.finished = true;
  done.written = written;
  done.sent_at = sent_at;
  changed_.notify_all();
}

bool WindowLink::Write(const Outgoing& out, Micros& sent_at) {
  auto done = std::make_shared<WriteDone>();
  QMetaObject::invokeMethod(
      this, [this, out, done] { WriteNow(out, *done); }, Qt::QueuedConnection);
  std::unique_lock hold(lock_);
  // A port that went meanwhile ends the wait too: the window may be closing.
  changed_.wait(hold, [&] { return done->finished || failure_.has_value(); });
  sent_at = done->sent_at;
  return done->finished && done->written;
}

template <typename Done>
void WindowLink::WaitLocked(std::unique_lock<std::mutex>& hold, Done done,
                            std::chrono::steady_clock::time_point limit,
                            const sweep::StopRequest* stop) {
  for (;;) {
    DrainLocked();
    if (done() || failure_ || Stopping(stop)) return;
    if (changed_.wait_until(hold, limit) == std::cv_status::timeout) {
      // Bytes that came in the same instant as the timeout still count.
      DrainLocked();
      done();
      return;
    }
  }
}

sweep::Exchange WindowLink::Transact(const wire::Bytes& frame, std::uint16_t opcode,
                                     sweep::OnStop on_stop) {
  const sweep::StopRequest* stop = on_stop == sweep::OnStop::kAbandon ? stop_ : nullptr;
  {
    std::lock_guard hold(lock_);
    if (failure_ || Stopping(stop)) {
      sweep::Exchange refused;
      refused.sent = frame;
      refused.at = std::chrono::duration_cast<Millis>(SinceStart());
      refused.fault = failure_ ? sweep::LinkFault::kPortFailed : sweep::LinkFault::kStopped;
      return refused;
    }
  }
  return protocol_ == wire::Protocol::kTwoWire ? TransactTwoWire(frame, opcode, stop)
                                               : TransactHci(frame, opcode, stop);
}

sweep::Exchange WindowLink::TransactHci(const wire::Bytes& frame, std::uint16_t opcode,
                                        const sweep::StopRequest* stop) {
  sweep::Exchange exchange;
  exchange.sent = frame;
  const auto started = std::chrono::steady_clock::now();
  exchange.at = std::chrono::duration_cast<Millis>(SinceStart());
  {
    std::lock_guard hold(lock_);
    exchange.command = router_.NextCommand();
    // What came unasked (during a dwell, say) is part of this step's record, before the reply.
    DrainLocked();
    router_.Route(nullptr);
    exchange.received = router_.TakeUnclaimed();
  }
  exchange.written =
      Write(Outgoing{frame, wire::CommandShortName(opcode), std::nullopt}, exchange.sent_at);
  const auto took = [&] {
    return std::chrono::duration_cast<Millis>(std::chrono::steady_clock::now() - started);
  };
  std::unique_lock hold(lock_);
  if (!exchange.written) {
    exchange.fault = sweep::LinkFault::kPortFailed;
    exchange.took = took();
    return exchange;
  }
  router_.Expect(exchange.command, opcode);
  WaitLocked(
      hold,
      [&] {
        router_.Route(&exchange);
        return exchange.reply.has_value();
      },
      std::chrono::steady_clock::now() + timeout_, stop);
  if (!exchange.reply) {
    // A stray byte that reads as the start of a long packet holds what follows it until the
    // burst ends; the wait running out is that end, and a reply it held still counts.
    router_.Finish(SinceStart());
    router_.Route(&exchange);
  }
  if (!exchange.reply) exchange.answered_at = SinceStart();
  if (!exchange.reply && failure_) {
    exchange.fault = sweep::LinkFault::kPortFailed;
  } else if (!exchange.reply && Stopping(stop)) {
    exchange.fault = sweep::LinkFault::kStopped;
  }
  exchange.late = router_.TakeLate();
  exchange.took = took();
  return exchange;
}

sweep::TwoWireFolder::Answer WindowLink::Ask(std::uint16_t word, const sweep::StopRequest* stop) {
  const tw::WordBytes bytes = tw::BytesOf(word);
  const auto* command = std::ranges::find(tw::kCommands, tw::CodeOf(word), &tw::CommandInfo::code);
  Micros sent_at{0};
  if (!Write(Outgoing{wire::Bytes(bytes.begin(), bytes.end()), std::string(command->short_name),
                      word},
             sent_at)) {
    return {};
  }
  std::unique_lock hold(lock_);
  WaitLocked(
      hold, [&] { return folder_.HasEvent(); }, std::chrono::steady_clock::now() + timeout_, stop);
  return {true, folder_.TakeEvent()};
}

sweep::Exchange WindowLink::TransactTwoWire(const wire::Bytes& frame, std::uint16_t opcode,
                                            const sweep::StopRequest* stop) {
  {
    std::lock_guard hold(lock_);
    DrainLocked();
  }
  sweep::Exchange exchange = folder_.Transact(
      frame, opcode, [this] { return SinceStart(); },
      [&](std::uint16_t word) { return Ask(word, stop); });
  const std::lock_guard hold(lock_);
  if (!exchange.reply && failure_) {
    exchange.fault = sweep::LinkFault::kPortFailed;
  } else if (!exchange.reply && Stopping(stop)) {
    exchange.fault = sweep::LinkFault::kStopped;
  }
  return exchange;
}

sweep::LinkFault WindowLink::Wait(std::chrono::microseconds duration) {
  const auto deadline = std::chrono::steady_clock::now() + duration;
  std::unique_lock hold(lock_);
  const auto fault = [this] {
    if (failure_) return sweep::LinkFault::kPortFailed;
    if (Stopping(stop_)) return sweep::LinkFault::kStopped;
    return sweep::LinkFault::kNone;
  };
  changed_.wait_until(hold, deadline, [&] { return fault() != sweep::LinkFault::kNone; });
  return fault();
}

std::vector<sweep::LateReply> WindowLink::AwaitLateReplies(Millis limit) {
  std::unique_lock hold(lock_);
  const auto limit_at = std::chrono::steady_clock::now() + limit;
  if (protocol_ == wire::Protocol::kTwoWire) {
    // An event owed by a word that timed out: taken when it comes, never counted.
    WaitLocked(hold, [this] { return folder_.DropLate(); }, limit_at, stop_);
    return {};
  }
  WaitLocked(
      hold,
      [this] {
        router_.Route(nullptr);
        return router_.Unanswered() == 0;
      },
      limit_at, stop_);
  return router_.TakeLate();
}

}  // namespace app
