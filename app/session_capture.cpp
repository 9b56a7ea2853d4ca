#include "app/session_capture.h"

#include <QDir>
#include <QMetaObject>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <cstdio>
#include <memory>

#include "app/log_file.h"
#include "app/translation.h"
#include "app/window_texts.h"
#include "link/capture_file.h"
#include "wire/btsnoop.h"

namespace app {
namespace {

// The copy goes through memory a piece at a time, whatever the capture's size.
constexpr qint64 kCopyPieceBytes = 1 << 20;

using SharedFile = std::shared_ptr<std::FILE>;

// The outcome comes from the event loop as a worker's would, never from
// inside the call that asked.
void Fail(QObject* owner, const QString& error, std::function<void(const QString&)> done) {
  QMetaObject::invokeMethod(
      owner, [error, done = std::move(done)] { done(error); }, Qt::QueuedConnection);
}

QString CopyPieces(std::FILE* source, qint64 bytes, QSaveFile& target) {
  QByteArray piece(static_cast<qsizetype>(std::min(bytes, kCopyPieceBytes)), Qt::Uninitialized);
  for (qint64 left = bytes; left > 0;) {
    const auto want = static_cast<std::size_t>(std::min(left, kCopyPieceBytes));
    if (std::fread(piece.data(), 1, want, source) != want) {
      return Tr(kCaptureEndedEarly);
    }
    if (target.write(piece.constData(), static_cast<qint64>(want)) != static_cast<qint64>(want)) {
      return target.errorString();
    }
    left -= static_cast<qint64>(want);
  }
  return {};
}

}  // namespace

QString CaptureDirectory() {
  return QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation))
      .filePath(QStringLiteral("captures"));
}

QString NewCapturePath(const QString& directory) {
  QDir().mkpath(directory);
  QTemporaryFile file(QDir(directory).filePath(QStringLiteral("session-XXXXXX.btsnoop")));
  file.setAutoRemove(false);
  if (!file.open()) return QDir(directory).filePath(QStringLiteral("session.btsnoop"));
  return file.fileName();
}

void CopyCaptureInBackground(QObject* owner, const rf::CaptureFile& capture, const QString& path,
                             std::function<void(const QString&)> done) {
  const auto bytes = static_cast<qint64>(capture.FileBytes());
  if (bytes == 0) {
    if (!capture.Error().empty()) {
      Fail(owner, QString::fromStdString(capture.Error()), std::move(done));
      return;
    }
    WriteInBackground(
        owner, path,
        [] {
          const wire::Bytes header = wire::BtsnoopFileHeader();
          return QByteArray(reinterpret_cast<const char*>(header.data()),
                            static_cast<qsizetype>(header.size()));
        },
        std::move(done));
    return;
  }
  const SharedFile source(std::fopen(capture.Path().c_str(), "rb"), [](std::FILE* file) {
    if (file != nullptr) std::fclose(file);
  });
  if (!source) {
    Fail(owner, Tr(kCaptureUnreadable).arg(QString::fromStdString(capture.Path())),
         std::move(done));
    return;
  }
  WriteFileInBackground(
      owner, path,
      [source, bytes](QSaveFile& target) { return CopyPieces(source.get(), bytes, target); },
      std::move(done));
}

}  // namespace app
