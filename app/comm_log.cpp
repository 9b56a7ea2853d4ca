#include "app/comm_log.h"

#include <algorithm>

#include "commands/frame_text.h"

namespace rf {
namespace {
constexpr std::size_t kHexCharsPerByte = 3;  // "XX "
constexpr unsigned char kUtf8ContinuationMask = 0xC0;
constexpr unsigned char kUtf8Continuation = 0x80;
constexpr unsigned char kUtf8FourByteLead = 0xF0;  // a code point past U+FFFF
constexpr std::size_t kLineBreak = 1;              // the '\n' between two lines
}  // namespace

CommLog::CommLog(std::size_t max_lines) : max_lines_(max_lines == 0 ? 1 : max_lines) {}

std::size_t Utf8Length(std::string_view text) {
  std::size_t n = 0;
  for (unsigned char c : text) n += (c & kUtf8ContinuationMask) != kUtf8Continuation;
  return n;
}

std::size_t Utf16Length(std::string_view text) {
  std::size_t n = 0;
  for (unsigned char c : text) {
    n += (c & kUtf8ContinuationMask) != kUtf8Continuation;
    n += c >= kUtf8FourByteLead;
  }
  return n;
}

std::string CommLog::DroppedLine(std::size_t dropped) {
  return "[" + std::to_string(dropped) + " older lines dropped]";
}

void CommLog::AppendText(std::string_view line) {
  Push({std::string(line), 0, false});
}

void CommLog::AppendBytes(std::string_view prefix, std::span<const std::uint8_t> bytes) {
  const std::uint16_t id = PrefixId(prefix);
  bytes_appended_ += bytes.size();
  Push({std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()), id, true});
}

void CommLog::Clear() {
  std::deque<Entry>().swap(entries_);  // its blocks too, not only the lines
  dropped_ = 0;
  memory_ = 0;
  bytes_appended_ = 0;
  next_start_ = 0;
  ++revision_;
}

std::size_t CommLog::Utf16Length(const Entry& e) const {
  if (!e.hex) return rf::Utf16Length(e.data);
  return rf::Utf16Length(prefixes_[e.prefix]) + kHexCharsPerByte * e.data.size();
}

void CommLog::Push(Entry entry) {
  entry.data.shrink_to_fit();
  entry.start = next_start_;
  next_start_ += Utf16Length(entry) + kLineBreak;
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
  ++lines_rendered_;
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

namespace {
// Blanks of UTF-8 text by character (code point) index.
std::vector<bool> BlankCharacters(std::string_view text) {
  std::vector<bool> blanks;
  blanks.reserve(text.size());
  for (unsigned char c : text) {
    if ((c & kUtf8ContinuationMask) != kUtf8Continuation) blanks.push_back(c == ' ');
  }
  return blanks;
}
}  // namespace

std::vector<std::size_t> CommLog::RowStarts(std::size_t index, std::size_t columns) const {
  if (dropped_) {
    if (index == 0) {
      const std::vector<bool> blanks = BlankCharacters(DroppedLine(dropped_));
      return WrapAtBlanks(blanks.size(), columns, [&](std::size_t i) { return blanks[i]; });
    }
    --index;
  }
  const Entry& e = entries_.at(index);
  const std::vector<bool> blanks = BlankCharacters(e.hex ? prefixes_[e.prefix] : e.data);
  if (!e.hex) return WrapAtBlanks(blanks.size(), columns, [&](std::size_t i) { return blanks[i]; });
  // The prefix, then "XX " for each byte: a blank closes every byte.
  const std::size_t prefix = blanks.size();
  return WrapAtBlanks(prefix + kHexCharsPerByte * e.data.size(), columns, [&](std::size_t i) {
    return i < prefix ? blanks[i] : (i - prefix) % kHexCharsPerByte == kHexCharsPerByte - 1;
  });
}

std::string CommLog::Text() const {
  std::string all;
  for (std::size_t i = 0; i < LineCount(); ++i) {
    if (i) all.push_back('\n');
    all += Line(i);
  }
  return all;
}

std::uint64_t CommLog::KeptOffset() const {
  return dropped_ ? DroppedLine(dropped_).size() + kLineBreak : 0;
}

std::uint64_t CommLog::TextLength() const {
  if (entries_.empty()) return 0;
  return KeptOffset() + (next_start_ - entries_.front().start) - kLineBreak;
}

std::uint64_t CommLog::LineOffset(std::size_t index) const {
  if (dropped_) {
    if (index == 0) return 0;
    --index;
  }
  return KeptOffset() + (entries_.at(index).start - entries_.front().start);
}

std::size_t CommLog::LineAtOffset(std::uint64_t offset) const {
  if (entries_.empty()) return 0;
  const std::uint64_t kept = KeptOffset();
  if (offset < kept) return 0;  // within the "dropped" line
  const std::uint64_t start = entries_.front().start + (offset - kept);
  const auto after =
      std::upper_bound(entries_.begin(), entries_.end(), start,
                       [](std::uint64_t at, const Entry& e) { return at < e.start; });
  const auto index = static_cast<std::size_t>(after - entries_.begin()) - 1;
  return index + (dropped_ ? 1 : 0);
}

}  // namespace rf
