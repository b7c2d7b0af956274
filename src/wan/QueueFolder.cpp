#include "wan/QueueFolder.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace kavet::wan {

QueueFolder::QueueFolder(QString folder)
    : folder_(std::move(folder))
{
}

QString QueueFolder::PathOf(const link::Bytes& sn) const
{
    if (sn.empty()) {
        return {};
    }
    const QByteArray raw(reinterpret_cast<const char*>(sn.data()), qsizetype(sn.size()));
    return QDir(folder_).filePath(QString::fromLatin1(raw.toHex()));
}

bool QueueFolder::Write(const link::Bytes& sn, link::ByteView data, Message* failure) const
{
    const QString path = PathOf(sn);
    QSaveFile file(path);
    if (path.isEmpty() || !QDir().mkpath(folder_) || !file.open(QIODevice::WriteOnly)
        || file.write(reinterpret_cast<const char*>(data.data()), qint64(data.size())) != qint64(data.size())
        || !file.commit()) {
        if (failure) {
            *failure = MessageOf("FailedToWriteFile", { path });
        }
        return false;
    }
    return true;
}

std::optional<link::Bytes> QueueFolder::Read(const link::Bytes& sn, Message* failure) const
{
    QFile file(PathOf(sn));
    if (sn.empty() || !file.open(QIODevice::ReadOnly)) {
        if (failure) {
            *failure = MessageOf("FailedToReadFile", { file.fileName() });
        }
        return std::nullopt;
    }
    const QByteArray all = file.readAll();
    return link::Bytes(all.begin(), all.end());
}

} // namespace kavet::wan
