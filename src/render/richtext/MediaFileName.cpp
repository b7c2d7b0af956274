#include "render/richtext/MediaFileName.h"

#include "model/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <cerrno>

namespace kavet::MediaFileName {

namespace {

constexpr int kMaxNumber = 100000;

QString Candidate(const QString& folder, const QString& stem, int number, const QString& extension)
{
    const QString name = number == 0 ? QStringLiteral("%1.%2").arg(stem, extension)
                                     : QStringLiteral("%1(%2).%3").arg(stem).arg(number).arg(extension);
    return QDir(folder).filePath(name);
}

} // namespace

QString Stem(const QDateTime& when)
{
    const QDate d = when.date();
    return QStringLiteral("%1%2%3%4").arg(d.year()).arg(d.month()).arg(d.day()).arg(when.time().hour());
}

QString NextFree(const QString& folder, const QDateTime& when, const QString& extension)
{
    const QString stem = Stem(when);
    for (int n = 0; n <= kMaxNumber; ++n) {
        const QString path = Candidate(folder, stem, n, extension);
        if (!QFile::exists(path)) {
            return path;
        }
    }
    return {};
}

QString CreateEmpty(const QString& folder, const QDateTime& when, const QString& extension, Message* failure)
{
    const auto fail = [failure](Message reason) {
        if (failure) {
            *failure = std::move(reason);
        }
        return QString();
    };
    const QString stem = Stem(when);
    errno = 0;
    if (!QDir().mkpath(folder)) {
        // The first name says where, the system's reason why; something
        // that exists but is no folder stands in the way of the folder.
        const int code = errno != 0 && errno != EEXIST ? errno : ENOTDIR;
        return fail(WriteFailure(Candidate(folder, stem, 0, extension), code));
    }
    for (int n = 0; n <= kMaxNumber; ++n) {
        const QString path = Candidate(folder, stem, n, extension);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            return path;
        }
        const int code = errno;
        if (!file.exists()) {
            return fail(WriteFailure(path, code));
        }
    }
    return fail(WriteFailure(Candidate(folder, stem, kMaxNumber, extension), EEXIST));
}

} // namespace kavet::MediaFileName
