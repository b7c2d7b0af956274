#include "model/AtomicFile.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kavet {

namespace {

constexpr qsizetype kCopyChunk = 64 * 1024;

bool Fail(QString* error, const QString& text)
{
    if (error) {
        *error = text;
    }
    return false;
}

QString SystemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// The permission bits a newly created file gets: 0666 less the process's
// file mode mask, read from the process status so the mask is not changed.
mode_t NewFileMode()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> lines = status.readAll().split('\n');
        for (const QByteArray& line : lines) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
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

    bool Open(const QString& path, QString* error)
    {
        path_ = path;
        QFileInfo info(path);
        if (info.isSymLink() && info.exists()) {
            info = QFileInfo(info.canonicalFilePath());
        }
        target_ = QFile::encodeName(info.absoluteFilePath());
        struct stat st { };
        mode_t mode = 0;
        if (::stat(target_.constData(), &st) == 0) {
            if (!S_ISREG(st.st_mode)) {
                return Fail(error, QStringLiteral("cannot write %1: not a regular file").arg(path));
            }
            mode = st.st_mode & 07777;
        } else if (errno != ENOENT) {
            return Fail(error, QStringLiteral("cannot write %1: %2").arg(path, SystemError(errno)));
        } else {
            mode = NewFileMode();
        }
        QByteArray name
            = QFile::encodeName(info.absolutePath()) + "/." + QFile::encodeName(info.fileName()) + ".XXXXXX";
        fd_ = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd_ < 0) {
            return Fail(error, QStringLiteral("cannot write %1: %2").arg(path, SystemError(errno)));
        }
        temp_ = name;
        if (::fchmod(fd_, mode) != 0) {
            return Fail(error, QStringLiteral("cannot write %1: %2").arg(path, SystemError(errno)));
        }
        return true;
    }

    bool Write(QByteArrayView bytes, QString* error)
    {
        const char* p = bytes.data();
        qsizetype left = bytes.size();
        while (left > 0) {
            const ssize_t n = ::write(fd_, p, static_cast<size_t>(left));
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                const int code = n < 0 ? errno : ENOSPC;
                return Fail(error, QStringLiteral("cannot write %1: %2").arg(path_, SystemError(code)));
            }
            p += n;
            left -= n;
        }
        return true;
    }

    // Flushes to disk, closes and renames over the target.
    bool Commit(QString* error)
    {
        if (::fsync(fd_) != 0) {
            return Fail(error, QStringLiteral("cannot write %1: %2").arg(path_, SystemError(errno)));
        }
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0) {
            return Fail(error, QStringLiteral("cannot write %1: %2").arg(path_, SystemError(errno)));
        }
        if (::rename(temp_.constData(), target_.constData()) != 0) {
            return Fail(error, QStringLiteral("cannot write %1: %2").arg(path_, SystemError(errno)));
        }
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

bool WriteFileAtomically(const QString& path, QByteArrayView bytes, QString* error)
{
    if (path.isEmpty()) {
        return Fail(error, QStringLiteral("cannot write a file without a name"));
    }
    PendingFile file;
    return file.Open(path, error) && file.Write(bytes, error) && file.Commit(error);
}

bool CopyFileAtomically(const QString& source, const QString& target, QString* error)
{
    if (!QFileInfo(source).isFile()) {
        return Fail(error, QStringLiteral("cannot copy %1: not a regular file").arg(source));
    }
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        return Fail(error, QStringLiteral("cannot read %1: %2").arg(source, in.errorString()));
    }
    if (target.isEmpty()) {
        return Fail(error, QStringLiteral("cannot write a file without a name"));
    }
    PendingFile out;
    if (!out.Open(target, error)) {
        return false;
    }
    QByteArray chunk(kCopyChunk, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(chunk.data(), chunk.size());
        if (n < 0) {
            return Fail(error, QStringLiteral("cannot read %1: %2").arg(source, in.errorString()));
        }
        if (n == 0) {
            break;
        }
        if (!out.Write(QByteArrayView(chunk.constData(), n), error)) {
            return false;
        }
    }
    return out.Commit(error);
}

} // namespace kavet
