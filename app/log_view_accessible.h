#pragma once
// What a screen reader gets from the communication log: it draws its lines
// itself, so without this interface it would expose no text at all. The text
// is the log's, read-only, built again only after the log has changed.

#include <QAccessibleWidget>
#include <QString>
#include <cstdint>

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
  QRect characterRect(int offset) const override;
  int offsetAtPoint(const QPoint& point) const override;
  void scrollToSubstring(int startIndex, int endIndex) override;
  QString attributes(int offset, int* startOffset, int* endOffset) const override;

 private:
  const LogView* View() const;
  const QString& LogText() const;

  mutable QString text_;
  mutable std::uint64_t text_revision_ = 0;
  mutable bool text_valid_ = false;
};

// Makes every LogView answer with a LogViewAccessible. Installing twice adds nothing.
void InstallLogViewAccessibility();

}  // namespace app
