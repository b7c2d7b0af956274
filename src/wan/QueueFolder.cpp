/*
 * Keeps one queued file per serial number in a folder. It turns the serial number into a file
 * name, replaces the file atomically and reads it back under a size cap. Write and Read both
 * derive the file through PathOf, so a file written is the file read. Both refuse anything that is
 * not a regular file: Write checks with lstat before the atomic replace, and Read opens with
 * O_NOFOLLOW and checks fstat on that same descriptor. ReadQueuedFileSizeCap reads the cap from
 * the configuration, and the caller passes it to the constructor.
 */
#include "wan/QueueFolder.h"

#include "config/LedConfig.h"
#include "model/AppPaths.h"
#include "model/AtomicFile.h"
#include "model/MessageKeys.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kavet::wan {

namespace {

// Stores the message only when a failure slot was given, and always returns false so callers can
// write `return Fail(...)`.
bool Fail(Message* failure, Message message)
{
    if (failure) {
        *failure = std::move(message);
    }
    return false;
}

// The allowed set holds no '/', '.' or '%', so a plain name can never hold a path separator, be
// "." or "..", or look like an escaped name.
bool IsPlainNameByte(uint8_t byte)
{
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9')
        || byte == '_' || byte == '-';
}

// Closes a descriptor when it goes out of scope.
class Descriptor {
public:
    // Takes ownership of fd. A negative value from a failed open is kept but never closed.
    explicit Descriptor(int fd)
        : fd_(fd)
    {
    }
    ~Descriptor()
    {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    // Copying is deleted so that only one object closes the descriptor.
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

} // namespace

qint64 ReadQueuedFileSizeCap(const LedConfig& config)
{
    // A missing key, text that is not a number, zero or a negative value all give the default of
    // 16 MiB. Surrounding spaces are trimmed first, so " 1000 " gives 1000.
    bool ok = false;
    const qint64 cap
        = config.ReadIniString(QStringLiteral("Wan"), QStringLiteral("QueuedFileSizeCap"), QString())
              .trimmed()
              .toLongLong(&ok);
    return ok && cap > 0 ? cap : kDefaultQueuedFileSizeCap;
}

QueueFolder::QueueFolder(QString folder, qint64 sizeCap)
    : folder_(std::move(folder))
    , sizeCap_(sizeCap)
{
}

QString QueueFolder::DefaultFolder(const AppPaths& paths)
{
    return paths.ProjectFolder() + QStringLiteral("/WAN");
}

QString QueueFolder::PathOf(const link::Bytes& sn) const
{
    if (sn.empty()) {
        return {};
    }
    // For example, bytes "ab-1" give "<folder>/ab-1", while bytes "a/b" give "<folder>/%612f62".
    const bool plain = std::all_of(sn.begin(), sn.end(), IsPlainNameByte);
    const QByteArray raw(reinterpret_cast<const char*>(sn.data()), qsizetype(sn.size()));
    const QString name
        = plain ? QString::fromLatin1(raw) : QLatin1Char('%') + QString::fromLatin1(raw.toHex());
    return folder_ + QLatin1Char('/') + name;
}

bool QueueFolder::Write(const link::Bytes& sn, link::ByteView data, Message* failure) const
{
    const QString path = PathOf(sn);
    if (path.isEmpty()) {
        return Fail(failure, MessageOf(keys::kEmptyFileName));
    }
    // QDir::mkpath also succeeds when the folder already exists, so this step fails only when the
    // folder cannot be made.
    if (!QDir().mkpath(folder_)) {
        return Fail(failure, MessageOf(keys::kCannotCreateFolder, { folder_ }));
    }
    // The atomic write replaces the file a link points to; a link here would
    // let the queue write outside its folder.
    struct stat st { };
    const QByteArray name = QFile::encodeName(path);
    // An lstat failure, such as a missing file, lets the write go ahead. An existing link,
    // directory or FIFO at the path is refused.
    if (::lstat(name.constData(), &st) == 0 && !S_ISREG(st.st_mode)) {
        return Fail(failure, MessageOf(keys::kNotRegularFile, { path }));
    }
    const QByteArrayView bytes(reinterpret_cast<const char*>(data.data()), qsizetype(data.size()));
    return WriteFileAtomically(path, bytes, failure);
}

std::optional<link::Bytes> QueueFolder::Read(const link::Bytes& sn, Message* failure) const
{
    const QString path = PathOf(sn);
    if (path.isEmpty()) {
        Fail(failure, MessageOf(keys::kEmptyFileName));
        return std::nullopt;
    }
    // Not through a link, and without blocking on a FIFO put in its place.
    const QByteArray name = QFile::encodeName(path);
    const Descriptor file(::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0) {
        // errno is saved before building the message, since later calls may change it. O_NOFOLLOW
        // on a link fails with ELOOP, which is reported as not a regular file.
        const int code = errno;
        Fail(failure, code == ELOOP ? MessageOf(keys::kNotRegularFile, { path }) : ReadFailure(path, code));
        return std::nullopt;
    }
    struct stat st { };
    if (::fstat(file.get(), &st) != 0) {
        Fail(failure, ReadFailure(path, errno));
        return std::nullopt;
    }
    // Checking the open descriptor tests the very file that will be read, not a name that could be
    // swapped in between.
    if (!S_ISREG(st.st_mode)) {
        Fail(failure, MessageOf(keys::kNotRegularFile, { path }));
        return std::nullopt;
    }
    // The size is checked as it was at open, before the buffer is allocated, so an oversized file
    // never causes a large allocation.
    if (st.st_size > sizeCap_) {
        Fail(failure, MessageOf(keys::kCannotReadFile, { path }, MessageOf(keys::kFileTooLarge)));
        return std::nullopt;
    }
    link::Bytes data(static_cast<size_t>(st.st_size));
    size_t done = 0;
    // A file that grows while it is read is cut at its size when opened;
    // one that shrinks is a failed read.
    while (done < data.size()) {
        // A read interrupted by a signal is retried. A return of 0 before the buffer is full means
        // the file shrank, and is reported as EIO.
        const ssize_t n = ::read(file.get(), data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            Fail(failure, ReadFailure(path, n < 0 ? errno : EIO));
            return std::nullopt;
        }
        done += static_cast<size_t>(n);
    }
    return data;
}

} // namespace kavet::wan
