#pragma once
// The exchange in words: every item on the line becomes one decoded line,
// and every reply or timeout sets the outcome the status line shows. Times
// come from the caller (since the port opened), so tests drive it with a
// fake clock.

#include <chrono>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "link/command_tracker.h"
#include "link/exchange_recorder.h"

namespace rf {

// What a line says: words given with it (the tool's notes, a command gone
// unanswered, 2-wire words), or an item of the exchange, worded only when the
// line is read. A flood gives far more lines than anyone reads, and wording
// every one was most of what decoding cost. Items longer than
// kLazyWordingLimit are worded at once, so that kept lines stay small.
using DecodedContent = std::variant<std::string, ExchangeItem>;
inline constexpr std::size_t kLazyWordingLimit = 512;

struct DecodedLine {
  microseconds at;
  std::optional<wire::Direction> direction;  // none for the tool's own notes
  Severity severity;
  DecodedContent content;
  friend bool operator==(const DecodedLine&, const DecodedLine&) = default;
};

// The line's words, without its time and direction.
std::string DecodedText(const DecodedLine& line);

// "    1234 ms  → HCI_Reset (0x0C03)"; rejected, unanswered and notable lines
// carry a symbol, so they stand out without colour.
std::string FormatDecodedLine(const DecodedLine& line);
// The symbol of a severity ("✖", "⊘", "⚠"), empty for normal lines.
std::string SeveritySymbol(Severity severity);

// What a sent frame or received item means, the vendor single-carrier frames
// included.
std::string DescribeItem(const ExchangeItem& item);

class ExchangeSession {
 public:
  // `capture_path`: where the session's capture file goes (see ExchangeRecorder::Start).
  void Open(microseconds unix_time, const std::string& capture_path = {});
  void Close();

  std::vector<DecodedLine> Sent(wire::ByteView frame, microseconds at);
  std::vector<DecodedLine> Received(wire::ByteView chunk, microseconds at);
  std::vector<DecodedLine> EndBurst(microseconds at);
  // Notes for the commands whose time ran out by `now`.
  std::vector<DecodedLine> Tick(microseconds now);

  std::optional<microseconds> NextDeadline() const { return tracker_.NextDeadline(); }
  // The outcome of the last command replied to or given up on.
  const std::optional<CommandOutcome>& LastOutcome() const { return last_; }
  const CommandTracker& Tracker() const { return tracker_; }
  const ExchangeRecorder& Recorder() const { return recorder_; }
  ExchangeRecorder& Recorder() { return recorder_; }

 private:
  std::vector<DecodedLine> Decode(std::vector<ExchangeItem> items);
  // Once per session: a note, and the status line, when the capture stopped.
  void NoteCaptureFailure(std::vector<DecodedLine>& lines, microseconds at);
  // What a received packet means for the status line, if anything.
  std::optional<CommandOutcome> ReceivedOutcome(wire::ByteView packet);

  ExchangeRecorder recorder_;
  CommandTracker tracker_;
  std::optional<CommandOutcome> last_;
  bool capture_failure_noted_ = false;
};

// "capture stopped after 1234 packets: writing ... failed: No space left on
// device", or "no capture of this session: cannot create ...".
std::string CaptureFailureText(const CaptureFile& capture);

}  // namespace rf
