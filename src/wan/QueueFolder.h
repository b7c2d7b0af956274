#pragma once

#include "link/Bytes.h"
#include "model/MessageSink.h"

#include <QString>
#include <optional>

namespace kavet::wan {

// The folder of data waiting for controllers: one file per controller,
// named by the hex of its serial number, so that no serial number becomes a
// path of its own.
class QueueFolder {
public:
    explicit QueueFolder(QString folder);

    QString PathOf(const link::Bytes& sn) const;
    // Replaces the file of `sn` atomically (the folder is made when missing).
    bool Write(const link::Bytes& sn, link::ByteView data, Message* failure) const;
    // The whole file of `sn`; nothing when it is missing or unreadable.
    std::optional<link::Bytes> Read(const link::Bytes& sn, Message* failure) const;

private:
    QString folder_;
};

} // namespace kavet::wan
