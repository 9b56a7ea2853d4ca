#include "app/log_view_accessible.h"

#include <algorithm>

#include "app/log_view.h"

namespace app {
namespace {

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

QString LogViewAccessible::text(QAccessible::Text kind) const {
  if (kind == QAccessible::Value) return LogText();
  return QAccessibleWidget::text(kind);
}

const QString& LogViewAccessible::LogText() const {
  const std::uint64_t revision = View()->Log().Revision();
  if (!text_valid_ || revision != text_revision_) {
    text_ = View()->ToPlainText();
    text_revision_ = revision;
    text_valid_ = true;
  }
  return text_;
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
  const QString& text = LogText();
  const qsizetype last_line = text.lastIndexOf(QLatin1Char('\n'));
  return static_cast<int>(last_line < 0 ? 0 : last_line + 1);
}
void LogViewAccessible::setCursorPosition(int) {}

QString LogViewAccessible::text(int startOffset, int endOffset) const {
  const QString& text = LogText();
  const qsizetype start = std::clamp<qsizetype>(startOffset, 0, text.size());
  const qsizetype end =
      endOffset < 0 ? text.size() : std::clamp<qsizetype>(endOffset, start, text.size());
  return text.mid(start, end - start);
}

int LogViewAccessible::characterCount() const {
  return static_cast<int>(LogText().size());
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
