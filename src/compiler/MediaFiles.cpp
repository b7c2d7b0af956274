#include "compiler/MediaFiles.h"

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

} // namespace

MediaFiles::File MediaFiles::Read(const QString& path)
{
    const auto known = files_.constFind(path);
    if (known != files_.constEnd()) {
        return *known; // shares the bytes read before
    }
    File& file = files_[path];
    // One open, one status and the reads: opened without waiting, so that a
    // pipe cannot block, and read only when it is a regular file.
    Descriptor source { ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) };
    struct stat status { };
    if (source.fd < 0 || ::fstat(source.fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        return file;
    }
    file.isFile = true;
    // A file grown past what the screen data can carry is cut one byte
    // beyond that limit: it is refused all the same, and memory stays bounded.
    const qsizetype limit = kMaxBytes + 1;
    QByteArray bytes(
        std::min<qsizetype>(static_cast<qsizetype>(status.st_size) + 1, limit), Qt::Uninitialized);
    qsizetype filled = 0;
    while (filled < limit) {
        if (filled == bytes.size()) {
            bytes.resize(std::min(limit, 2 * filled)); // the file grew since its status
        }
        const qsizetype wanted = bytes.size() - filled;
        const ssize_t got = ::read(source.fd, bytes.data() + filled, static_cast<size_t>(wanted));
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
    file.bytes = bytes;
    file.size = filled < limit ? filled : std::max<qint64>(filled, status.st_size);
    return file;
}

} // namespace kavet
