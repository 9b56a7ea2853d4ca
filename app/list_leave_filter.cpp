#include "app/list_leave_filter.h"

#include <QEvent>
#include <QComboBox>
#include <QScopedValueRollback>

namespace app {

// The list is its line edit's focus proxy: the focus loss reaches the list,
// which hands it to the line edit past any filter of the line edit's own.
void ListLeaveFilter::Watch(QComboBox* list) { list->installEventFilter(this); }

bool ListLeaveFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::FocusOut || leaving_) return false;
  // The list handles the event here, inside the flag, and the event is
  // not delivered a second time.
  const QScopedValueRollback leaving(leaving_, true);
  watched->event(event);
  return true;
}

}  // namespace app
