#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

namespace kavet {

// The media files one compile reads, each read once: the size estimate
// before the build and the archive section take their bytes from here.
class MediaFiles {
public:
    struct File {
        bool isFile = false; // a regular file (it may still fail to open)
        QByteArray bytes; // empty when it cannot be read
        qint64 size = 0; // the whole file's size, even when `bytes` was cut
    };

    // More than the screen data can carry of one file (its length field has
    // three bytes).
    static constexpr qsizetype kMaxBytes = 0xFFFFFF;

    // The file at `path` (an absolute path), read on its first request; a
    // file larger than kMaxBytes gives its first kMaxBytes + 1 bytes.
    File Read(const QString& path);
    // Drops what was read of `path`, after the compile wrote the file.
    void Forget(const QString& path) { files_.remove(path); }

private:
    QHash<QString, File> files_;
};

} // namespace kavet
