#pragma once
// The communication log as it is kept: sent frames and other messages as
// text, received bursts as their raw bytes, rendered as hex only when a line
// is shown. A burst thus costs about one byte per byte instead of the three
// characters (and a text layout) of its hex form. The number of kept lines is
// capped; the oldest go first and one leading line says how many went.
//
// Every line also knows where it starts in Text(), counted in UTF-16 units
// as a QString holds it, from a running count kept as lines come and go: a
// screen reader's question about a range or an offset costs a search and the
// lines it touches, never the whole text.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rf {

inline constexpr std::size_t kLogLineCap = 100'000;

class CommLog {
 public:
  explicit CommLog(std::size_t max_lines = kLogLineCap);

  void AppendText(std::string_view line);
  // A line of the prefix and the bytes in log form ("XX " each).
  void AppendBytes(std::string_view prefix, std::span<const std::uint8_t> bytes);
  void Clear();

  // Lines as shown, counting the leading "dropped" line when there is one.
  std::size_t LineCount() const { return entries_.size() + (dropped_ ? 1 : 0); }
  std::string Line(std::size_t index) const;
  // Length in characters (code points) of Line(index), without rendering it.
  std::size_t LineLength(std::size_t index) const;
  // Where the screen rows of Line(index) start when wrapped at `columns`
  // (see WrapAtBlanks), in characters, without rendering it.
  std::vector<std::size_t> RowStarts(std::size_t index, std::size_t columns) const;
  std::size_t Dropped() const { return dropped_; }
  // All lines joined with '\n', as a plain-text memo would hand them out.
  std::string Text() const;
  // Text()'s length and where a line starts in it, in UTF-16 units.
  std::uint64_t TextLength() const;
  std::uint64_t LineOffset(std::size_t index) const;
  // The line that holds `offset` of Text(); a line's '\n' belongs to it. The
  // last line for an offset at or past the end; 0 in an empty log.
  std::size_t LineAtOffset(std::uint64_t offset) const;
  // Lines turned into text so far (Line, and Text through it): what reading
  // the log has cost.
  std::uint64_t LinesRendered() const { return lines_rendered_; }
  // Bytes of memory the kept lines occupy (payloads and bookkeeping).
  std::size_t MemoryBytes() const { return memory_ + entries_.size() * sizeof(Entry); }
  // The raw bytes of a byte line; empty for text lines.
  std::span<const std::uint8_t> LineBytes(std::size_t index) const;
  // Bytes appended through AppendBytes since construction or Clear, dropped lines included.
  std::uint64_t BytesAppended() const { return bytes_appended_; }
  // Changes on every append or clear, so views know when to refresh.
  std::uint64_t Revision() const { return revision_; }

  static std::string DroppedLine(std::size_t dropped);

 private:
  struct Entry {
    std::string data;      // text, or the raw bytes of a hex line
    std::uint16_t prefix;  // index into prefixes_ for hex lines
    bool hex;
    std::uint64_t start = 0;  // in the text of every line since Clear, dropped ones too
  };

  void Push(Entry entry);
  std::size_t Utf16Length(const Entry& e) const;
  // Where the kept lines begin in Text(): after the "dropped" line, if any.
  std::uint64_t KeptOffset() const;
  std::uint16_t PrefixId(std::string_view prefix);
  static std::size_t Payload(const Entry& e) { return e.data.capacity(); }

  std::size_t max_lines_;
  std::deque<Entry> entries_;
  std::vector<std::string> prefixes_;
  std::size_t dropped_ = 0;
  std::size_t memory_ = 0;
  std::uint64_t revision_ = 0;
  std::uint64_t bytes_appended_ = 0;
  std::uint64_t next_start_ = 0;  // where the next line will start, as Entry::start
  mutable std::uint64_t lines_rendered_ = 0;
};

// Code points in UTF-8 text.
std::size_t Utf8Length(std::string_view text);
// UTF-16 units of UTF-8 text: a code point past U+FFFF takes two.
std::size_t Utf16Length(std::string_view text);

// Where each screen row of a line of `length` characters starts when it is
// wrapped at `columns`: after the last blank that the row holds (a blank may
// hang past the edge), so that "XX " bytes are never cut in two; a run
// without a blank longer than a row is cut at the row's end. `is_blank(i)`
// tells whether character i is a blank.
template <typename IsBlank>
std::vector<std::size_t> WrapAtBlanks(std::size_t length, std::size_t columns, IsBlank is_blank) {
  std::vector<std::size_t> starts{0};
  if (columns == 0) return starts;
  for (std::size_t start = 0; length - start > columns;) {
    std::size_t end = start + columns;
    for (std::size_t k = std::min(length, start + columns + 1); k > start + 1; --k) {
      if (is_blank(k - 1)) {
        end = k;
        break;
      }
    }
    if (end >= length) break;
    starts.push_back(end);
    start = end;
  }
  return starts;
}

}  // namespace rf
