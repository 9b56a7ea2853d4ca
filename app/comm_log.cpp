#include "app/comm_log.h"

#include "commands/frame_text.h"

namespace rf {
namespace {
constexpr std::size_t kHexCharsPerByte = 3;  // "XX "
constexpr unsigned char kUtf8ContinuationMask = 0xC0;
constexpr unsigned char kUtf8Continuation = 0x80;
}  // namespace

CommLog::CommLog(std::size_t max_lines) : max_lines_(max_lines == 0 ? 1 : max_lines) {}

std::size_t Utf8Length(std::string_view text) {
  std::size_t n = 0;
  for (unsigned char c : text) n += (c & kUtf8ContinuationMask) != kUtf8Continuation;
  return n;
}

std::string CommLog::DroppedLine(std::size_t dropped) {
  return "[" + std::to_string(dropped) + " older lines dropped]";
}

void CommLog::AppendText(std::string_view line) { Push({std::string(line), 0, false}); }

void CommLog::AppendBytes(std::string_view prefix, std::span<const std::uint8_t> bytes) {
  const std::uint16_t id = PrefixId(prefix);
  bytes_appended_ += bytes.size();
  Push({std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()), id, true});
}

void CommLog::Clear() {
  entries_.clear();
  dropped_ = 0;
  memory_ = 0;
  bytes_appended_ = 0;
  ++revision_;
}

void CommLog::Push(Entry entry) {
  entry.data.shrink_to_fit();
  memory_ += Payload(entry);
  entries_.push_back(std::move(entry));
  if (entries_.size() > max_lines_) {
    memory_ -= Payload(entries_.front());
    entries_.pop_front();
    ++dropped_;
  }
  ++revision_;
}

std::uint16_t CommLog::PrefixId(std::string_view prefix) {
  for (std::size_t i = 0; i < prefixes_.size(); ++i) {
    if (prefixes_[i] == prefix) return static_cast<std::uint16_t>(i);
  }
  prefixes_.emplace_back(prefix);
  return static_cast<std::uint16_t>(prefixes_.size() - 1);
}

std::string CommLog::Line(std::size_t index) const {
  if (dropped_) {
    if (index == 0) return DroppedLine(dropped_);
    --index;
  }
  const Entry& e = entries_.at(index);
  if (!e.hex) return e.data;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(e.data.data());
  return LogLine(prefixes_[e.prefix], {bytes, e.data.size()});
}

std::span<const std::uint8_t> CommLog::LineBytes(std::size_t index) const {
  if (dropped_) {
    if (index == 0) return {};
    --index;
  }
  const Entry& e = entries_.at(index);
  if (!e.hex) return {};
  return {reinterpret_cast<const std::uint8_t*>(e.data.data()), e.data.size()};
}

std::size_t CommLog::LineLength(std::size_t index) const {
  if (dropped_) {
    if (index == 0) return DroppedLine(dropped_).size();
    --index;
  }
  const Entry& e = entries_.at(index);
  if (!e.hex) return Utf8Length(e.data);
  return Utf8Length(prefixes_[e.prefix]) + kHexCharsPerByte * e.data.size();
}

std::string CommLog::Text() const {
  std::string all;
  for (std::size_t i = 0; i < LineCount(); ++i) {
    if (i) all.push_back('\n');
    all += Line(i);
  }
  return all;
}

}  // namespace rf
