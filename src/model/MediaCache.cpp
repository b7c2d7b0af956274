#include "model/MediaCache.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kavet {

namespace {

// Closes a descriptor when it goes out of scope.
struct Descriptor {
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

int64_t Nanoseconds(const struct timespec& time)
{
    return static_cast<int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

// Reads what `fd` holds, up to `limit` bytes; `expected` is its size as its
// status gave it.
QByteArray ReadUpTo(int fd, qint64 expected, qsizetype limit)
{
    QByteArray bytes(std::min<qsizetype>(static_cast<qsizetype>(expected) + 1, limit), Qt::Uninitialized);
    qsizetype filled = 0;
    while (filled < limit) {
        if (filled == bytes.size()) {
            bytes.resize(std::min(limit, 2 * filled)); // the file grew since its status
        }
        const qsizetype wanted = bytes.size() - filled;
        const ssize_t got = ::read(fd, bytes.data() + filled, static_cast<size_t>(wanted));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break; // the end, or a read error: what was read so far
        }
        filled += got;
        if (got < wanted) {
            break; // a regular file reads short only at its end
        }
    }
    bytes.truncate(filled);
    return bytes;
}

// The folder `path` names its file in.
QString FolderOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

} // namespace

MediaCache::MediaCache(qsizetype keptBytes, bool watchFolders)
    : maxKeptBytes_(keptBytes)
    , watchFolders_(watchFolders)
{
}

MediaCache::Identity MediaCache::IdentityFrom(const struct stat& status)
{
    return { static_cast<uint64_t>(status.st_dev), static_cast<uint64_t>(status.st_ino),
        static_cast<int64_t>(status.st_size), Nanoseconds(status.st_mtim), Nanoseconds(status.st_ctim) };
}

bool MediaCache::IdentityOf(const QString& path, Identity& identity)
{
    struct stat status { };
    if (::stat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return false;
    }
    identity = IdentityFrom(status);
    return true;
}

MediaCache::File MediaCache::Read(const QString& path)
{
    {
        std::lock_guard lock(mutex_);
        TakeChanges(false);
        const auto known = kept_.find(path);
        Identity now;
        if (known != kept_.end() && (known->watched || (IdentityOf(path, now) && now == known->identity))) {
            known->lastUse = ++uses_;
            return known->file; // shares the bytes read before
        }
    }
    // The folder is watched before the file is read: a change made after
    // the read is told.
    bool watched = false;
    if (watchFolders_) {
        std::lock_guard lock(mutex_);
        watched = watch_.Watch(FolderOf(path));
    }
    // One open, one status and the reads: opened without waiting, so that a
    // pipe cannot block, and read only when it is a regular file.
    File file;
    const QByteArray name = QFile::encodeName(path);
    constexpr int kFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC;
    Descriptor source { ::open(name.constData(), kFlags | O_NOFOLLOW) };
    if (source.fd < 0 && errno == ELOOP) {
        // A link: its target may change in a folder nobody watches.
        watched = false;
        source.fd = ::open(name.constData(), kFlags);
    }
    struct stat status { };
    if (source.fd < 0 || ::fstat(source.fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        Forget(path);
        return file;
    }
    file.isFile = true;
    // A file grown past what the screen data can carry is cut one byte
    // beyond that limit: it is refused all the same, and memory stays bounded.
    const qsizetype limit = kMaxBytes + 1;
    file.bytes = ReadUpTo(source.fd, status.st_size, limit);
    const qsizetype filled = file.bytes.size();
    file.size = filled < limit ? filled : std::max<qint64>(filled, status.st_size);
    // Identified by its status before reading: a change while it was read
    // makes the next compile read it again.
    Keep(path, file, IdentityFrom(status), watched);
    return file;
}

void MediaCache::Keep(const QString& path, const File& file, const Identity& identity, bool watched)
{
    std::lock_guard lock(mutex_);
    const auto old = kept_.constFind(path);
    if (old != kept_.constEnd()) {
        keptBytes_ -= old->file.bytes.size();
    }
    kept_[path] = { file, identity, watched, ++uses_ };
    keptBytes_ += file.bytes.size();
    // The least recently used go first; the file just read stays for the
    // rest of this compile even when it alone is over the bound.
    while (keptBytes_ > maxKeptBytes_ && kept_.size() > 1) {
        auto oldest = kept_.end();
        for (auto it = kept_.begin(); it != kept_.end(); ++it) {
            if (it.key() != path && (oldest == kept_.end() || it->lastUse < oldest->lastUse)) {
                oldest = it;
            }
        }
        Erase(oldest);
    }
}

QHash<QString, MediaCache::Kept>::iterator MediaCache::Erase(QHash<QString, Kept>::iterator kept)
{
    keptBytes_ -= kept->file.bytes.size();
    return kept_.erase(kept);
}

void MediaCache::ForgetFolder(const QString& folder)
{
    for (auto it = kept_.begin(); it != kept_.end();) {
        if (FolderOf(it.key()) == folder) {
            it = Erase(it);
        } else {
            ++it;
        }
    }
}

void MediaCache::Refresh()
{
    std::lock_guard lock(mutex_);
    TakeChanges(true);
}

void MediaCache::TakeChanges(bool checkFolders)
{
    const FolderWatch::Changes changes = watch_.Take(checkFolders);
    if (changes.all) {
        kept_.clear();
        keptBytes_ = 0;
        return;
    }
    for (const QString& file : changes.files) {
        if (const auto kept = kept_.find(file); kept != kept_.end()) {
            Erase(kept);
        }
    }
    for (const QString& folder : changes.folders) {
        ForgetFolder(folder);
    }
}

void MediaCache::Forget(const QString& path)
{
    std::lock_guard lock(mutex_);
    if (const auto known = kept_.find(path); known != kept_.end()) {
        Erase(known);
    }
}

void MediaCache::Clear()
{
    std::lock_guard lock(mutex_);
    kept_.clear();
    keptBytes_ = 0;
}

qsizetype MediaCache::KeptBytes() const
{
    std::lock_guard lock(mutex_);
    return keptBytes_;
}

} // namespace kavet
