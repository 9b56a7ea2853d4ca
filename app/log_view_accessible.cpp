#include "app/log_view_accessible.h"

#include <QTextBoundaryFinder>
#include <algorithm>
#include <cstdint>
#include <limits>

#include "app/log_view.h"

namespace app {
namespace {

// Offsets are ints in the interface; a longer log is read up to here.
constexpr std::uint64_t kMaxOffset = std::numeric_limits<int>::max();
// The offset a reader passes for "where the caret is".
constexpr int kCaretOffset = -2;

QAccessibleInterface* LogViewFactory(const QString& class_name, QObject* object) {
  if (class_name == QLatin1String("LogView") && object != nullptr && object->isWidgetType()) {
    return new LogViewAccessible(static_cast<LogView*>(object));
  }
  return nullptr;
}

}  // namespace

LogViewAccessible::LogViewAccessible(LogView* view)
    : QAccessibleWidget(view, QAccessible::EditableText) {}

void* LogViewAccessible::interface_cast(QAccessible::InterfaceType type) {
  if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
  return QAccessibleWidget::interface_cast(type);
}

const LogView* LogViewAccessible::View() const {
  return static_cast<const LogView*>(widget());
}

QAccessible::State LogViewAccessible::state() const {
  QAccessible::State state = QAccessibleWidget::state();
  state.readOnly = true;
  state.multiLine = true;
  state.editable = false;
  return state;
}

// A reader reading the control's value gets what is on screen.
QString LogViewAccessible::text(QAccessible::Text kind) const {
  if (kind != QAccessible::Value) return QAccessibleWidget::text(kind);
  const auto [first, last] = View()->VisibleLines();
  QString lines;
  for (std::size_t i = first; i < last; ++i) lines += LineWithBreak(i);
  if (lines.endsWith(QLatin1Char('\n'))) lines.chop(1);
  return lines;
}

QString LogViewAccessible::LineWithBreak(std::size_t index) const {
  const rf::CommLog& log = View()->Log();
  QString line = QString::fromStdString(log.Line(index));
  if (index + 1 < log.LineCount()) line += QLatin1Char('\n');
  return line;
}

void LogViewAccessible::selection(int, int* startOffset, int* endOffset) const {
  *startOffset = 0;
  *endOffset = 0;
}
int LogViewAccessible::selectionCount() const {
  return 0;
}
void LogViewAccessible::addSelection(int, int) {}
void LogViewAccessible::removeSelection(int) {}
void LogViewAccessible::setSelection(int, int, int) {}

// The newest line is where the operator's attention is; a reader starts there.
int LogViewAccessible::cursorPosition() const {
  const rf::CommLog& log = View()->Log();
  if (log.LineCount() == 0) return 0;
  return static_cast<int>(std::min<std::uint64_t>(log.LineOffset(log.LineCount() - 1), kMaxOffset));
}
void LogViewAccessible::setCursorPosition(int) {}

int LogViewAccessible::characterCount() const {
  return static_cast<int>(std::min<std::uint64_t>(View()->Log().TextLength(), kMaxOffset));
}

QString LogViewAccessible::text(int startOffset, int endOffset) const {
  const int count = characterCount();
  const int start = std::clamp(startOffset, 0, count);
  const int end = endOffset < 0 ? count : std::clamp(endOffset, start, count);
  const rf::CommLog& log = View()->Log();
  QString text;
  if (start == end) return text;
  std::size_t line = log.LineAtOffset(static_cast<std::uint64_t>(start));
  auto line_start = static_cast<qint64>(log.LineOffset(line));
  while (line_start < end && line < log.LineCount()) {
    const QString piece = LineWithBreak(line++);
    const qint64 from = std::max<qint64>(start, line_start) - line_start;
    const qint64 to = std::min<qint64>(end, line_start + piece.size()) - line_start;
    text += piece.mid(from, to - from);
    line_start += piece.size();
  }
  return text;
}

QString LogViewAccessible::Segment(int offset, QAccessible::TextBoundaryType boundary, int* start,
                                   int* end) const {
  const rf::CommLog& log = View()->Log();
  const std::size_t line = log.LineAtOffset(static_cast<std::uint64_t>(offset));
  const auto line_start = static_cast<int>(log.LineOffset(line));
  const QString text = LineWithBreak(line);
  int from = 0, to = static_cast<int>(text.size());
  const int at = offset - line_start;
  switch (boundary) {
    case QAccessible::CharBoundary:
      from = at;
      to = at + (text.at(at).isHighSurrogate() && at + 1 < text.size() ? 2 : 1);
      break;
    case QAccessible::WordBoundary:
    case QAccessible::SentenceBoundary: {
      // Words and sentences of a log never run across its lines.
      QTextBoundaryFinder finder(boundary == QAccessible::WordBoundary
                                     ? QTextBoundaryFinder::Word
                                     : QTextBoundaryFinder::Sentence,
                                 text);
      finder.setPosition(at);
      from = finder.isAtBoundary() ? at : static_cast<int>(finder.toPreviousBoundary());
      finder.setPosition(at);
      const qsizetype next = finder.toNextBoundary();
      to = next < 0 ? static_cast<int>(text.size()) : static_cast<int>(next);
      if (from < 0) from = 0;
      break;
    }
    case QAccessible::LineBoundary:
    case QAccessible::ParagraphBoundary:
      break;
    case QAccessible::NoBoundary:
      *start = 0;
      *end = characterCount();
      return this->text(*start, *end);
  }
  *start = line_start + from;
  *end = std::min(line_start + to, characterCount());
  return text.mid(from, *end - *start);
}

QString LogViewAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                        int* startOffset, int* endOffset) const {
  if (offset == kCaretOffset) offset = cursorPosition();
  const int count = characterCount();
  *startOffset = *endOffset = -1;
  if (offset < 0 || offset > count || count == 0) return {};
  // At the very end: the last piece, as a reader at the end of a line asks.
  return Segment(std::min(offset, count - 1), boundaryType, startOffset, endOffset);
}

QString LogViewAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                            int* startOffset, int* endOffset) const {
  if (offset == kCaretOffset) offset = cursorPosition();
  const int count = characterCount();
  *startOffset = *endOffset = -1;
  if (offset <= 0 || offset > count) return {};
  int start = 0, end = 0;
  Segment(offset - 1, boundaryType, &start, &end);
  // The piece holding the character before the offset, unless the offset
  // lies inside it: then the one before that.
  if (end > offset) {
    if (start == 0) return {};
    Segment(start - 1, boundaryType, &start, &end);
  }
  return Segment(start, boundaryType, startOffset, endOffset);
}

QString LogViewAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                           int* startOffset, int* endOffset) const {
  if (offset == kCaretOffset) offset = cursorPosition();
  const int count = characterCount();
  *startOffset = *endOffset = -1;
  if (offset < 0 || offset >= count) return {};
  int start = 0, end = 0;
  Segment(offset, boundaryType, &start, &end);
  if (end >= count) return {};
  return Segment(end, boundaryType, startOffset, endOffset);
}

QRect LogViewAccessible::characterRect(int) const {
  return {};
}
int LogViewAccessible::offsetAtPoint(const QPoint&) const {
  return -1;
}
void LogViewAccessible::scrollToSubstring(int, int) {}

QString LogViewAccessible::attributes(int, int* startOffset, int* endOffset) const {
  *startOffset = 0;
  *endOffset = characterCount();
  return {};
}

void InstallLogViewAccessibility() {
  static const bool installed = [] {
    QAccessible::installFactory(LogViewFactory);
    return true;
  }();
  (void)installed;
}

}  // namespace app
