#pragma once
// Fakes of the window, the port, the settings dialog and the timers, with a
// clock that only moves when a test advances it.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "commands/bench.h"

namespace rf::test {

using Bytes = std::vector<std::uint8_t>;

class FakeForm : public FormView {
 public:
  FakeForm();

  std::string Text(TextField field) const override;
  void SetText(TextField field, std::string_view text) override;
  void AppendLine(MemoId memo, std::string_view line) override;
  void ClearLines(MemoId memo) override;
  int ItemIndex(RadioGroupId group) const override;
  void SetEnabled(RadioGroupId group, bool enabled) override;
  std::string DecimalSeparator() const override { return separator; }

  const std::vector<std::string>& Lines(MemoId memo) const { return memos_[memo]; }
  bool Enabled(RadioGroupId group) const { return enabled_.at(group); }
  void Select(RadioGroupId group, int index) { radio_[group] = index; }
  // What the operator types or picks; raises no event (the test calls the handler).
  void Type(TextField field, std::string text) { texts_[field] = std::move(text); }
  int ChangeCount(TextField field) const;

  std::string separator = ".";
  // Runs on a change of a field's text, as the window's change event would.
  std::function<void(TextField)> on_change;

 private:
  std::map<TextField, std::string> texts_;
  std::map<TextField, int> changes_;
  mutable std::map<MemoId, std::vector<std::string>> memos_;
  std::map<RadioGroupId, int> radio_;
  std::map<RadioGroupId, bool> enabled_;
};

class FakePort : public CommPort {
 public:
  bool Active() const override { return active; }
  void Open() override;
  void Close() override { active = false; }
  int WriteBuf(const std::uint8_t* buf, int count) override;
  bool ReadChar(std::uint8_t& ch) override;
  // Serves at most `read_chunk` bytes a call (all that wait when 0), as a
  // port whose buffer holds the bytes in pieces would.
  int ReadBuf(std::uint8_t* dst, int max) override;
  std::string PortName() const override { return name; }

  // Queues bytes as if the device had sent them; returns their count.
  int Receive(const Bytes& bytes);
  Bytes AllWritten() const;

  bool active = false;
  std::string name;
  std::vector<Bytes> writes;
  std::deque<std::uint8_t> incoming;
  int read_chunk = 0;
  int bulk_reads = 0;
  std::optional<std::string> open_error;
  std::optional<std::string> write_error;
  int open_calls = 0;
};

class FakeDialog : public ConfigDialog {
 public:
  explicit FakeDialog(FakePort& port) : port_(port) {}
  int Execute() override;

  int result = kDialogOk;
  std::string choose;  // the port name OK writes back
  int executions = 0;

 private:
  FakePort& port_;
};

class FakeClock;

class FakeTimer : public Timer {
 public:
  FakeTimer(FakeClock& clock, bool enabled, int interval_ms);
  bool Enabled() const override { return enabled_; }
  void SetEnabled(bool enabled) override;
  int Interval() const override { return interval_; }
  void SetInterval(int milliseconds) override;

  long long due() const { return due_; }
  std::function<void()> on_tick;

 private:
  friend class FakeClock;
  FakeClock& clock_;
  bool enabled_;
  int interval_;
  long long due_ = 0;
};

class FakeClock {
 public:
  long long now() const { return now_; }
  // Moves time forward, firing every tick that falls due, in time order.
  void AdvanceTo(long long ms);
  void Advance(long long ms) { AdvanceTo(now_ + ms); }

 private:
  friend class FakeTimer;
  std::vector<FakeTimer*> timers_;
  long long now_ = 0;
};

// A whole set of fakes wired as the window wires the real controls.
struct FakeBench {
  FakeBench();

  SharedStateRecord state;
  FakeForm form;
  FakePort port;
  FakeDialog dialog{port};
  FakeClock clock;
  FakeTimer timer1{clock, false, kBurstWindowMs};
  FakeTimer timer2{clock, true, kProbePeriodMs};
  Bench bench{state, form, port, dialog, timer1, timer2};

  void OpenPort(const std::string& name = "ttyUSB0");
  // Delivers bytes as one received-data event.
  void Deliver(const Bytes& bytes);
};

}  // namespace rf::test
