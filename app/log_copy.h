#pragma once
// Copying the whole log without stalling the window. The lines are taken as
// they are at the copy (a copy of the kept lines, raw bytes and all), and
// their text is rendered on the thread pool. The clipboard is given the copy
// at once; whoever pastes gets the text, and waits only if the rendering has
// not finished yet.

#include <QByteArray>
#include <QMimeData>
#include <QStringList>
#include <functional>
#include <future>

#include "link/comm_log.h"

class QObject;

namespace app {

// All lines joined with '\n', as UTF-8: the log's Text(), without a second
// copy of it in another encoding.
QByteArray LogTextUtf8(const rf::CommLog& log);

// Renders `lines` on the global thread pool; `done` runs on the application's
// thread afterwards, unless `context` has gone by then.
std::shared_future<QByteArray> RenderLogText(rf::CommLog lines, QObject* context,
                                             std::function<void()> done);

// Plain text whose rendering may still be running.
class PendingTextMimeData : public QMimeData {
  Q_OBJECT

 public:
  explicit PendingTextMimeData(std::shared_future<QByteArray> text);

  QStringList formats() const override;
  bool hasFormat(const QString& mime_type) const override;

 protected:
  QVariant retrieveData(const QString& mime_type, QMetaType type) const override;

 private:
  std::shared_future<QByteArray> text_;
};

}  // namespace app
