/*
 * Writes and copies files so that a target is either untouched or fully replaced, using
 * PendingFile. Calls must go Open, then any number of Write, then Commit. Open checks the target
 * and creates a hidden temporary file beside it, Write loops until every byte is out, and Commit
 * syncs, closes and renames. A PendingFile destroyed before a successful Commit closes and unlinks
 * its temporary file, so every early return cleans up. WriteFailure and ReadFailure turn error
 * numbers into language-file messages.
 */
#include "model/AtomicFile.h"

#include "model/MessageKeys.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kavet {

namespace {

constexpr qsizetype kCopyChunk = 64 * 1024;

// The permission bits a newly created file gets: 0666 less the process's
// file mode mask, read from the process status so the mask is not changed.
mode_t NewFileMode()
{
    // The mask is read rather than queried with umask, which would have to set it to learn it.
    // Without the file or its Umask line, 0644 is used.
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> lines = status.readAll().split('\n');
        for (const QByteArray& line : lines) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                // The value after "Umask:" is octal: 0022 gives 0666 & ~0022 = 0644.
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok) {
                    return static_cast<mode_t>(0666 & ~mask);
                }
            }
        }
    }
    return 0644;
}

// A temporary file beside the target that becomes the target on Commit and
// is removed otherwise.
class PendingFile {
public:
    PendingFile() = default;
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    ~PendingFile()
    {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        if (!temp_.isEmpty()) {
            ::unlink(temp_.constData());
        }
    }

    bool Open(const QString& path, Message* failure)
    {
        path_ = path;
        QFileInfo info(path);
        // A link to an existing file is resolved, so the rename replaces the file it points to and
        // the link itself stays. A dangling link is not resolved; it is replaced by the new file.
        if (info.isSymLink() && info.exists()) {
            info = QFileInfo(info.canonicalFilePath());
        }
        target_ = QFile::encodeName(info.absoluteFilePath());
        struct stat st { };
        mode_t mode = 0;
        // An existing target that is not a regular file is refused. An existing regular file's
        // permission bits are carried over to its replacement.
        if (::stat(target_.constData(), &st) == 0) {
            if (!S_ISREG(st.st_mode)) {
                return FailWith(failure, MessageOf(keys::kNotRegularFile, { path }));
            }
            mode = st.st_mode & 07777;
        } else if (errno != ENOENT) {
            return FailWith(failure, WriteFailure(path, errno));
        } else {
            mode = NewFileMode();
        }
        // The temporary name starts with a dot and lies in the target's own folder, so the later
        // rename stays on one file system. mkostemp fills in the six X characters.
        QByteArray name
            = QFile::encodeName(info.absolutePath()) + "/." + QFile::encodeName(info.fileName()) + ".XXXXXX";
        fd_ = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd_ < 0) {
            return FailWith(failure, WriteFailure(path, errno));
        }
        temp_ = name;
        // mkostemp creates the file with mode 0600, so the intended mode is set explicitly.
        if (::fchmod(fd_, mode) != 0) {
            return FailWith(failure, WriteFailure(path, errno));
        }
        return true;
    }

    bool Write(QByteArrayView bytes, Message* failure)
    {
        const char* p = bytes.data();
        qsizetype left = bytes.size();
        while (left > 0) {
            const ssize_t n = ::write(fd_, p, static_cast<size_t>(left));
            if (n < 0 && errno == EINTR) {
                continue;
            }
            // A write that returns 0 bytes is reported as a full disk.
            if (n <= 0) {
                const int code = n < 0 ? errno : ENOSPC;
                return FailWith(failure, WriteFailure(path_, code));
            }
            p += n;
            left -= n;
        }
        return true;
    }

    // Flushes to disk, closes and renames over the target.
    bool Commit(Message* failure)
    {
        if (::fsync(fd_) != 0) {
            return FailWith(failure, WriteFailure(path_, errno));
        }
        // fd_ is cleared before close, so the destructor never closes the descriptor a second
        // time, even when close fails.
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0) {
            return FailWith(failure, WriteFailure(path_, errno));
        }
        if (::rename(temp_.constData(), target_.constData()) != 0) {
            return FailWith(failure, WriteFailure(path_, errno));
        }
        // Clearing temp_ after the rename stops the destructor from unlinking the file that now
        // carries the target's name.
        temp_.clear();
        SyncFolder();
        return true;
    }

private:
    // Makes the rename itself durable; a folder that cannot be synced does
    // not undo a complete write.
    void SyncFolder() const
    {
        const QByteArray folder = QFile::encodeName(QFileInfo(QFile::decodeName(target_)).absolutePath());
        const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
    }

    QString path_;
    QByteArray target_;
    QByteArray temp_;
    int fd_ = -1;
};

} // namespace

Message WriteFailure(const QString& path, int code)
{
    // EDQUOT (quota exceeded) gets the same full-disk message as ENOSPC.
    if (code == ENOSPC || code == EDQUOT) {
        return MessageOf(keys::kDiskFull, { path });
    }
    return MessageOf(keys::kCannotWriteFile, { path }, SystemReason(code));
}

Message ReadFailure(const QString& path, int code)
{
    return MessageOf(keys::kCannotReadFile, { path }, SystemReason(code));
}

bool WriteFileAtomically(const QString& path, QByteArrayView bytes, Message* failure)
{
    if (path.isEmpty()) {
        return FailWith(failure, MessageOf(keys::kEmptyFileName));
    }
    PendingFile file;
    return file.Open(path, failure) && file.Write(bytes, failure) && file.Commit(failure);
}

bool CopyFileAtomically(const QString& source, const QString& target, Message* failure)
{
    const QFileInfo info(source);
    if (!info.exists()) {
        return FailWith(failure, ReadFailure(source, ENOENT));
    }
    if (!info.isFile()) {
        return FailWith(failure, MessageOf(keys::kNotRegularFile, { source }));
    }
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        return FailWith(failure, ReadFailure(source, errno));
    }
    if (target.isEmpty()) {
        return FailWith(failure, MessageOf(keys::kEmptyFileName));
    }
    PendingFile out;
    if (!out.Open(target, failure)) {
        return false;
    }
    // The source is streamed in 64 KiB pieces, so memory use does not grow with its size. A read
    // or write error returns early, and the destructor discards the partial temporary file.
    QByteArray chunk(kCopyChunk, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(chunk.data(), chunk.size());
        if (n < 0) {
            return FailWith(failure, ReadFailure(source, errno));
        }
        if (n == 0) {
            break;
        }
        if (!out.Write(QByteArrayView(chunk.constData(), n), failure)) {
            return false;
        }
    }
    return out.Commit(failure);
}

} // namespace kavet
