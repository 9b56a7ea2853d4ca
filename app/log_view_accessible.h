#pragma once
// What a screen reader gets from the communication log: it draws its lines
// itself, so without this interface it would expose no text at all. The text
// is the log's, read-only, and never built whole to answer a question: the
// length is the log's running count, a range or an offset is found by the
// log's line index and only the lines it touches are rendered, so a reader
// asking while a flood comes in costs the window next to nothing.

#include <QAccessibleWidget>
#include <QString>
#include <cstddef>

class LogView;

namespace app {

class LogViewAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit LogViewAccessible(LogView* view);

  void* interface_cast(QAccessible::InterfaceType type) override;
  QAccessible::State state() const override;
  QString text(QAccessible::Text kind) const override;

  // QAccessibleTextInterface: the whole log, nothing selectable by a reader.
  void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
  int selectionCount() const override;
  void addSelection(int startOffset, int endOffset) override;
  void removeSelection(int selectionIndex) override;
  void setSelection(int selectionIndex, int startOffset, int endOffset) override;
  int cursorPosition() const override;
  void setCursorPosition(int position) override;
  QString text(int startOffset, int endOffset) const override;
  int characterCount() const override;
  // Qt's own versions of these three read the whole text first.
  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                           int* endOffset) const override;
  QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                       int* endOffset) const override;
  QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                          int* endOffset) const override;
  QRect characterRect(int offset) const override;
  int offsetAtPoint(const QPoint& point) const override;
  void scrollToSubstring(int startIndex, int endIndex) override;
  QString attributes(int offset, int* startOffset, int* endOffset) const override;

 private:
  const LogView* View() const;
  // A line as the text holds it: with its '\n', unless it is the last.
  QString LineWithBreak(std::size_t index) const;
  // The piece of `boundary` kind that holds `offset` (0 <= offset < count).
  QString Segment(int offset, QAccessible::TextBoundaryType boundary, int* start, int* end) const;
};

// Makes every LogView answer with a LogViewAccessible. Installing twice adds nothing.
void InstallLogViewAccessibility();

}  // namespace app
