#pragma once

#include "model/MessageSink.h"

#include <QByteArrayView>
#include <QString>

namespace kavet {

// Replaces the file at `path` so that it holds either its old content or
// all of the new one, never a part: the bytes go to a temporary file in the
// same folder, every write, the flush to disk and the close are checked,
// and only then is the temporary file renamed over the target. On any
// failure the temporary file is removed, the old file stays as it was and
// `error` says why. A path that names something other than a regular file
// (a device such as /dev/null, a FIFO, a folder) is refused and left
// untouched, so it is never replaced by a file. A symbolic link is followed:
// the file it points to is replaced. A replaced file keeps its permissions.
// `failure` is the message of the language file that says why (a full disk
// has its own).
bool WriteFileAtomically(const QString& path, QByteArrayView bytes, Message* failure = nullptr);

// Copies the regular file `source` to `target` the same way, reading it in
// pieces. A source that is not a regular file is refused.
bool CopyFileAtomically(const QString& source, const QString& target, Message* failure = nullptr);

// Why `path` could not be written: a full disk has its own message, any
// other error number `code` names the system's reason.
Message WriteFailure(const QString& path, int code);
// Why `path` could not be read: the system's reason for the error number
// `code` (errno right after the failed call).
Message ReadFailure(const QString& path, int code);

} // namespace kavet
