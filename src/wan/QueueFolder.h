#pragma once

#include "link/Bytes.h"
#include "model/MessageSink.h"

#include <QString>
#include <QtGlobal>
#include <optional>

namespace kavet {
class AppPaths;
class LedConfig;
} // namespace kavet

namespace kavet::wan {

// The largest queued file read back (the controllers' own limit for screen
// data and firmware).
inline constexpr qint64 kDefaultQueuedFileSizeCap = qint64(16) << 20;

// [Wan] "QueuedFileSizeCap" in bytes; an unusable value gives the default.
qint64 ReadQueuedFileSizeCap(const LedConfig& config);

// The folder of screen data waiting for controllers: one file per
// controller, named after its serial number. A serial number comes from the
// network and may hold any bytes, so it only becomes a file name as it
// stands when it is made of letters, digits, "_" and "-"; any other is
// written as "%" and the lower-case hex of its bytes. Plain names have no
// "%", so two serial numbers never share a file. Nothing outside the folder
// is touched: a symbolic link in it is neither read through nor written
// through.
class QueueFolder {
public:
    explicit QueueFolder(QString folder, qint64 sizeCap = kDefaultQueuedFileSizeCap);

    // "<program's directory>/Project/WAN".
    static QString DefaultFolder(const AppPaths& paths);

    const QString& Folder() const { return folder_; }

    // The file of the serial number `sn`; empty for an empty serial number.
    QString PathOf(const link::Bytes& sn) const;

    // Replaces the file of `sn` with `data` atomically (the folder is made
    // when missing). Something other than a regular file in its place is
    // refused and left alone.
    bool Write(const link::Bytes& sn, link::ByteView data, Message* failure) const;

    // The whole file of `sn`; nothing, with the reason, when it is missing,
    // is not a regular file (a symbolic link included) or holds more than
    // the size cap, which is checked before a byte is read.
    std::optional<link::Bytes> Read(const link::Bytes& sn, Message* failure) const;

private:
    QString folder_;
    qint64 sizeCap_;
};

} // namespace kavet::wan
