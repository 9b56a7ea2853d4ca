#include "support/fakes.h"

#include <algorithm>

#include "link/device_detection.h"
#include "link/per_statistics.h"
#include "link/receive_capture.h"

namespace rf::test {

FakeForm::FakeForm() {
  texts_[TextField::ComboBox1] = "0x01 :Fixed 2404Mhz";
  texts_[TextField::ComboBox3] = "0x00: Pseudo-Random bit sequence 9";
  texts_[TextField::ComboBox4] = "0x10: Carrier mode";
  texts_[TextField::ComboBox5] = "0x01 :Fixed 2404Mhz";
  texts_[TextField::LabeledEdit1] = "10";
  texts_[TextField::Button2] = "打开串口";
  texts_[TextField::Button7] = "检测4730A/D 单载波模式";
  radio_[RadioGroupId::RadioGroup_Test_Type] = 1;
  radio_[RadioGroupId::RadioGroup1] = 0;
  radio_[RadioGroupId::RadioGroup2] = 1;
  enabled_[RadioGroupId::RadioGroup_Test_Type] = true;
  enabled_[RadioGroupId::RadioGroup1] = true;
  enabled_[RadioGroupId::RadioGroup2] = false;
}

std::string FakeForm::Text(TextField field) const {
  const auto it = texts_.find(field);
  return it == texts_.end() ? std::string() : it->second;
}

void FakeForm::SetText(TextField field, std::string_view text) {
  if (Text(field) == text) return;
  texts_[field] = std::string(text);
  ++changes_[field];
  if (on_change) on_change(field);
}

int FakeForm::ChangeCount(TextField field) const {
  const auto it = changes_.find(field);
  return it == changes_.end() ? 0 : it->second;
}

void FakeForm::AppendLine(MemoId memo, std::string_view line) {
  memos_[memo].emplace_back(line);
}

void FakeForm::ClearLines(MemoId memo) {
  memos_[memo].clear();
}

int FakeForm::ItemIndex(RadioGroupId group) const {
  return radio_.at(group);
}

void FakeForm::SetEnabled(RadioGroupId group, bool enabled) {
  enabled_[group] = enabled;
}

void FakePort::Open() {
  ++open_calls;
  if (open_error) throw CommError(*open_error);
  active = true;
}

int FakePort::WriteBuf(const std::uint8_t* buf, int count) {
  if (!active) return 0;
  if (write_error) throw CommError(*write_error);
  writes.emplace_back(buf, buf + count);
  return count;
}

bool FakePort::ReadChar(std::uint8_t& ch) {
  if (incoming.empty()) return false;
  ch = incoming.front();
  incoming.pop_front();
  return true;
}

int FakePort::ReadBuf(std::uint8_t* dst, int max) {
  ++bulk_reads;
  int limit = read_chunk > 0 ? std::min(max, read_chunk) : max;
  limit = std::min(limit, static_cast<int>(incoming.size()));
  std::copy_n(incoming.begin(), limit, dst);
  incoming.erase(incoming.begin(), incoming.begin() + limit);
  return limit;
}

int FakePort::Receive(const Bytes& bytes) {
  incoming.insert(incoming.end(), bytes.begin(), bytes.end());
  return static_cast<int>(bytes.size());
}

Bytes FakePort::AllWritten() const {
  Bytes all;
  for (const auto& w : writes) all.insert(all.end(), w.begin(), w.end());
  return all;
}

int FakeDialog::Execute() {
  ++executions;
  if (result == kDialogOk) port_.name = choose;
  return result;
}

FakeTimer::FakeTimer(FakeClock& clock, bool enabled, int interval_ms)
    : clock_(clock), enabled_(enabled), interval_(interval_ms) {
  clock_.timers_.push_back(this);
  due_ = clock_.now() + interval_;
}

void FakeTimer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (enabled_) due_ = clock_.now() + interval_;
}

void FakeTimer::SetInterval(int milliseconds) {
  if (milliseconds == interval_) return;
  interval_ = milliseconds;
  if (enabled_) due_ = clock_.now() + interval_;
}

void FakeClock::AdvanceTo(long long ms) {
  for (;;) {
    FakeTimer* next = nullptr;
    for (auto* t : timers_) {
      if (t->enabled_ && t->due_ <= ms && (!next || t->due_ < next->due_)) next = t;
    }
    if (!next) break;
    now_ = next->due_;
    next->due_ += next->interval_;
    if (next->on_tick) next->on_tick();
  }
  now_ = ms;
}

FakeBench::FakeBench() {
  timer1.on_tick = [this] { Timer1Timer(bench); };
  timer2.on_tick = [this] { Timer2Timer(bench); };
  form.on_change = [this](TextField f) {
    if (f == TextField::LabeledEdit1) LabeledEdit1Change(bench);
  };
}

void FakeBench::OpenPort(const std::string& name) {
  port.name = name;
  port.active = true;
}

void FakeBench::Deliver(const Bytes& bytes) {
  VaComm1RxChar(bench, port.Receive(bytes));
}

}  // namespace rf::test
