#pragma once

#include "model/FolderWatch.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <cstdint>
#include <mutex>

struct stat;

namespace kavet {

// The media files compiles read. A file is read once and its bytes kept:
// the size estimate and the archive section of one compile share them, and
// a later compile takes them again while the file on disk is still the one
// read, so that sending again reads nothing. A file in a folder the system
// watches is known unchanged until a change is told (see Refresh); any other
// is checked by its status (the same file, size and change times) at each
// read. What is kept across compiles is bounded; the least recently used
// files are let go first. Safe to use from several threads.
class MediaCache {
public:
    struct File {
        bool isFile = false; // a regular file (it may still fail to open)
        QByteArray bytes; // empty when it cannot be read
        qint64 size = 0; // the whole file's size, even when `bytes` was cut
    };

    // More than the screen data can carry of one file (its length field has
    // three bytes).
    static constexpr qsizetype kMaxBytes = 0xFFFFFF;
    // Bytes kept for later compiles by default: a few screens' worth.
    static constexpr qsizetype kDefaultKeptBytes = qsizetype { 64 } << 20;

    // `watchFolders` false: every kept file is checked by its status.
    explicit MediaCache(qsizetype keptBytes = kDefaultKeptBytes, bool watchFolders = true);
    MediaCache(const MediaCache&) = delete;
    MediaCache& operator=(const MediaCache&) = delete;

    // The file at `path` (an absolute path): the bytes kept of it while the
    // file is unchanged (a change the watch told is seen at once), else read
    // now; a file larger than kMaxBytes gives its first kMaxBytes + 1 bytes.
    File Read(const QString& path);
    // Takes in the changes told since the last refresh and checks that each
    // watched folder still stands under its path: a compile starts with it,
    // so that it sees every file as it is now.
    void Refresh();
    // Drops what was read of `path`, after a compile wrote the file.
    void Forget(const QString& path);
    // Drops everything kept.
    void Clear();
    // Bytes kept now.
    qsizetype KeptBytes() const;

private:
    // What tells one version of a file from another without reading it.
    struct Identity {
        uint64_t device = 0;
        uint64_t inode = 0;
        int64_t size = 0;
        int64_t modified = 0; // nanoseconds
        int64_t changed = 0; // nanoseconds
        bool operator==(const Identity&) const = default;
    };
    struct Kept {
        File file;
        Identity identity;
        bool watched = false; // its folder tells of its changes
        uint64_t lastUse = 0;
    };

    static Identity IdentityFrom(const struct stat& status);
    static bool IdentityOf(const QString& path, Identity& identity);
    void Keep(const QString& path, const File& file, const Identity& identity, bool watched);
    QHash<QString, Kept>::iterator Erase(QHash<QString, Kept>::iterator kept);
    void ForgetFolder(const QString& folder);
    // Drops what the watch told changed; with `checkFolders`, also what lies
    // in folders no longer under their paths. The caller locks.
    void TakeChanges(bool checkFolders);

    mutable std::mutex mutex_;
    QHash<QString, Kept> kept_;
    qsizetype keptBytes_ = 0;
    qsizetype maxKeptBytes_;
    uint64_t uses_ = 0;
    bool watchFolders_;
    FolderWatch watch_;
};

} // namespace kavet
