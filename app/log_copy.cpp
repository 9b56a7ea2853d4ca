#include "app/log_copy.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <memory>

namespace app {
namespace {
const QString kPlainText = QStringLiteral("text/plain");
const QString kPlainTextUtf8 = QStringLiteral("text/plain;charset=utf-8");
}  // namespace

QByteArray LogTextUtf8(const rf::CommLog& log) {
  const std::size_t count = log.LineCount();
  // Characters are a lower bound of the bytes; only non-ASCII text lines add.
  qsizetype size = count > 0 ? static_cast<qsizetype>(count - 1) : 0;
  for (std::size_t i = 0; i < count; ++i) size += static_cast<qsizetype>(log.LineLength(i));
  QByteArray text;
  text.reserve(size);
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) text.append('\n');
    const std::string line = log.Line(i);
    text.append(line.data(), static_cast<qsizetype>(line.size()));
  }
  return text;
}

std::shared_future<QByteArray> RenderLogText(rf::CommLog lines, QObject* context,
                                             std::function<void()> done) {
  auto promise = std::make_shared<std::promise<QByteArray>>();
  std::shared_future<QByteArray> text = promise->get_future().share();
  QThreadPool::globalInstance()->start([promise, lines = std::move(lines),
                                        guard = QPointer<QObject>(context),
                                        done = std::move(done)]() mutable {
    promise->set_value(LogTextUtf8(lines));
    // Posted to the application object, which outlives every window; the
    // guard is read there, on the thread that deletes windows.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [guard, done = std::move(done)] {
          if (guard) done();
        },
        Qt::QueuedConnection);
  });
  return text;
}

PendingTextMimeData::PendingTextMimeData(std::shared_future<QByteArray> text)
    : text_(std::move(text)) {}

QStringList PendingTextMimeData::formats() const {
  return {kPlainTextUtf8, kPlainText};
}

bool PendingTextMimeData::hasFormat(const QString& mime_type) const {
  return mime_type == kPlainText || mime_type == kPlainTextUtf8;
}

QVariant PendingTextMimeData::retrieveData(const QString& mime_type, QMetaType type) const {
  if (!hasFormat(mime_type)) return {};
  const QByteArray& text = text_.get();
  if (type.id() == QMetaType::QString) return QString::fromUtf8(text);
  return text;
}

}  // namespace app
