#include "render/richtext/RtfFile.h"

#include "model/AtomicFile.h"
#include "render/richtext/RtfReader.h"
#include "render/richtext/RtfWriter.h"

#include <QFile>

namespace kavet {

namespace {

// Documents of LED texts are small; larger files are refused unread.
constexpr qint64 kMaxRtfBytes = 64 * 1024 * 1024;

bool Fail(QString* error, const QString& text)
{
    if (error) {
        *error = text;
    }
    return false;
}

} // namespace

QString RtfFileFilter()
{
    return QStringLiteral("Rtf Files(*.rtf)|*.rtf||");
}

bool LoadRtfFile(const QString& path, QTextDocument& doc, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return Fail(error, QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    }
    if (file.size() > kMaxRtfBytes) {
        return Fail(error, QStringLiteral("%1 is larger than 64 MiB").arg(path));
    }
    const QByteArray bytes = file.readAll();
    QString reason;
    if (!ReadRtf(QByteArrayView(bytes), doc, &reason)) {
        return Fail(error, QStringLiteral("%1: %2").arg(path, reason));
    }
    return true;
}

bool SaveRtfFile(const QString& path, const QTextDocument& doc, Message* failure)
{
    return WriteFileAtomically(path, WriteRtf(doc), failure);
}

} // namespace kavet
