#pragma once
// Where the session's capture file lives while the port is open, and saving
// a copy of it. The file itself is written by rf::ExchangeRecorder as packets
// arrive; the window only names it and copies it.

#include <QObject>
#include <QString>
#include <functional>

namespace rf {
class CaptureFile;
}

namespace app {

// "<the user's cache directory>/captures": a crash leaves the last
// session's capture there.
QString CaptureDirectory();

// A fresh file name in `directory` (made if missing), reserved so that two
// windows never share one. When nothing can be made there, a name in it all
// the same: creating the file fails again and the session says so.
QString NewCapturePath(const QString& directory);

// Copies the capture's whole records as of now (the caller has flushed it)
// to `path` on a worker thread; then `done` runs on `owner`'s thread with an
// error text, empty when saved. A capture that never began is saved as an
// empty btsnoop file. The source is opened here, so a new session that
// deletes it meanwhile does not spoil the copy.
void CopyCaptureInBackground(QObject* owner, const rf::CaptureFile& capture, const QString& path,
                             std::function<void(const QString&)> done);

}  // namespace app
