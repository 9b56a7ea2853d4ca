#pragma once
// Keyboard shortcuts of the main window's commands. They work wherever the
// focus is inside the window, the memos included.

#include <QKeySequence>
#include <QList>

namespace app::shortcuts {

inline const QKeySequence kPort{Qt::CTRL | Qt::Key_O};
inline const QKeySequence kSend{Qt::Key_F5};
inline const QKeySequence kStop{Qt::SHIFT | Qt::Key_F5};
inline const QKeySequence kReset{Qt::CTRL | Qt::Key_R};
inline const QKeySequence kReadMac{Qt::CTRL | Qt::Key_M};
inline const QKeySequence kClearLog{Qt::CTRL | Qt::Key_L};
inline const QKeySequence kSaveLog{Qt::CTRL | Qt::Key_S};

// The desktop's quit keys; Ctrl+Q where the platform names none (a bare X
// server, the offscreen platform), as every Linux desktop binds it.
inline QList<QKeySequence> QuitKeys() {
  QList<QKeySequence> keys = QKeySequence::keyBindings(QKeySequence::Quit);
  if (keys.isEmpty()) keys << QKeySequence(Qt::CTRL | Qt::Key_Q);
  return keys;
}

}  // namespace app::shortcuts
