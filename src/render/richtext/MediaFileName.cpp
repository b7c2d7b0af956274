#include "render/richtext/MediaFileName.h"

#include <QDir>
#include <QFile>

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

QString CreateEmpty(const QString& folder, const QDateTime& when, const QString& extension, QString* error)
{
    if (!QDir().mkpath(folder)) {
        if (error) {
            *error = QStringLiteral("cannot create folder %1").arg(folder);
        }
        return {};
    }
    const QString stem = Stem(when);
    for (int n = 0; n <= kMaxNumber; ++n) {
        const QString path = Candidate(folder, stem, n, extension);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            return path;
        }
        if (!file.exists()) {
            if (error) {
                *error = QStringLiteral("cannot create %1: %2").arg(path, file.errorString());
            }
            return {};
        }
    }
    if (error) {
        *error = QStringLiteral("no free file name in %1").arg(folder);
    }
    return {};
}

} // namespace kavet::MediaFileName
