#include "render/richtext/RtfFile.h"

#include "model/AtomicFile.h"
#include "render/richtext/RtfReader.h"
#include "render/richtext/RtfWriter.h"

#include <QFile>
#include <cerrno>

namespace kavet {

namespace {

// Documents of LED texts are small; larger files are refused unread.
constexpr qint64 kMaxRtfBytes = 64 * 1024 * 1024;

constexpr const char* kRichTextFileDamaged = "TheRichTextFileIsDamaged";

} // namespace

QString RtfFileFilter()
{
    return QStringLiteral("Rtf Files(*.rtf)|*.rtf||");
}

bool LoadRtfFile(const QString& path, QTextDocument& doc, Message* failure)
{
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
    const QByteArray bytes = file.readAll();
    Message found;
    if (!ReadRtf(QByteArrayView(bytes), doc, &found)) {
        return FailWith(failure, MessageOf(kRichTextFileDamaged, { path }, std::move(found)));
    }
    return true;
}

bool SaveRtfFile(const QString& path, const QTextDocument& doc, Message* failure)
{
    return WriteFileAtomically(path, WriteRtf(doc), failure);
}

} // namespace kavet
