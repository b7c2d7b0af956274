#include "render/richtext/RtfFile.h"

#include "model/AtomicFile.h"
#include "model/MediaCache.h"
#include "render/richtext/RtfReader.h"
#include "render/richtext/RtfWriter.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>

namespace kavet {

namespace {

// Documents of LED texts are small; larger files are refused unread.
constexpr qint64 kMaxRtfBytes = 64 * 1024 * 1024;

constexpr const char* kRichTextFileDamaged = "TheRichTextFileIsDamaged";

bool ParseRtf(const QString& path, const QByteArray& bytes, QTextDocument& doc, Message* failure)
{
    Message found;
    if (!ReadRtf(QByteArrayView(bytes), doc, &found)) {
        return FailWith(failure, MessageOf(kRichTextFileDamaged, { path }, std::move(found)));
    }
    return true;
}

} // namespace

bool LoadRtfFile(const QString& path, QTextDocument& doc, Message* failure, MediaCache* media)
{
    if (media != nullptr) {
        const MediaCache::File kept = media->Read(path);
        if (kept.isFile && kept.size <= MediaCache::kMaxBytes) {
            return ParseRtf(path, kept.bytes, doc, failure);
        }
        if (!QFileInfo(path).isFile()) {
            return FailWith(failure, ReadFailure(path, ENOENT));
        }
        // A regular file that could not be opened, or too large to keep:
        // read as without a cache, for its own reason.
    }
    QFile file(path);
    errno = 0;
    if (!file.open(QIODevice::ReadOnly)) {
        return FailWith(failure, ReadFailure(path, errno));
    }
    if (file.size() > kMaxRtfBytes) {
        return FailWith(failure,
            MessageOf(kRichTextFileDamaged, { path },
                MessageOf("TheFileIsLargerThanMiB", { QString::number(kMaxRtfBytes / (1024 * 1024)) })));
    }
    return ParseRtf(path, file.readAll(), doc, failure);
}

QString RtfFileFilter()
{
    return QStringLiteral("Rtf Files(*.rtf)|*.rtf||");
}

bool SaveRtfFile(const QString& path, const QTextDocument& doc, Message* failure)
{
    return WriteFileAtomically(path, WriteRtf(doc), failure);
}

} // namespace kavet
