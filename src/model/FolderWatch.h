#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace kavet {

// Tells which files of some folders changed, so that what was read of them
// can be trusted without asking the file system about each file again.
// A folder on a network or user-space file system is not watched (changes
// made elsewhere would not be told). Not thread-safe: its owner locks.
class FolderWatch {
public:
    FolderWatch();
    ~FolderWatch();
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    // Watches `folder` from now on; false when it cannot be watched.
    bool Watch(const QString& folder);
    bool IsWatched(const QString& folder) const { return byPath_.contains(folder); }

    struct Changes {
        QStringList files; // changed, created, removed or renamed
        QStringList folders; // no longer watched: removed, renamed or replaced under their path
        bool all = false; // changes were lost: nothing seen before can be trusted
    };
    // What changed since the last call; with `checkFolders`, also whether
    // each folder still stands under its path (a look at each folder).
    Changes Take(bool checkFolders = true);

private:
    struct Folder {
        QString path;
        uint64_t device = 0;
        uint64_t inode = 0;
    };
    void Drop(int watch, Changes& changes);

    int fd_ = -1;
    QHash<int, Folder> folders_;
    QHash<QString, int> byPath_;
};

} // namespace kavet
