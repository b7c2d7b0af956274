/*
 * Reads keys from up to two INI files, the user's and a fallback, and writes keys into the user's
 * file only. Each file keeps a parsed copy that Lookup reuses while the file's stat stamp stays
 * the same, so changes made on disk by another writer are seen on the next read. Reads go through
 * Lookup under lock_. Writes read, edit and replace the file under a separate static lock.
 */
#include "config/LedConfig.h"

#include "model/AppPaths.h"
#include "model/AtomicFile.h"
#include "model/LeadingInt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

namespace kavet {

namespace {

// Nothing when the file cannot be opened, so a missing file is told apart from an empty one.
std::optional<QByteArray> ReadAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return file.readAll();
}

} // namespace

LedConfig::LedConfig(QString path, QString fallbackPath)
{
    files_[0].path = std::move(path);
    // A fallback that resolves to the user's own file is dropped, so the same file is not cached
    // and searched twice; with an empty fallback path, files_[1] keeps an empty path and LookupIn
    // returns nothing for it.
    if (QFileInfo(fallbackPath).absoluteFilePath() != QFileInfo(files_[0].path).absoluteFilePath()) {
        files_[1].path = std::move(fallbackPath);
    }
}

LedConfig::LedConfig(const AppPaths& paths)
    : LedConfig(paths.ConfigFile(), QDir(paths.SharedDataDir()).filePath(QString::fromLatin1(kFileName)))
{
}

bool LedConfig::Exists() const
{
    return QFile::exists(path()) || (!fallbackPath().isEmpty() && QFile::exists(fallbackPath()));
}

LedConfig::FileStamp LedConfig::StampOf(const QString& path)
{
    struct stat info { };
    // A file that cannot be stat'ed gets the default stamp with exists false, so any two missing
    // files compare equal.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        return {};
    }
    return { true, static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino),
        static_cast<uint64_t>(info.st_size), static_cast<int64_t>(info.st_mtim.tv_sec),
        static_cast<int64_t>(info.st_mtim.tv_nsec) };
}

std::optional<QString> LedConfig::LookupIn(CachedFile& file, const QString& section, const QString& key)
{
    if (file.path.isEmpty()) {
        return std::nullopt;
    }
    const FileStamp stamp = StampOf(file.path);
    // Reparse on first use or when the stamp changed. A vanished or unopenable file parses as
    // empty text, and that empty copy is reused until the stamp changes again.
    if (!file.valid || !(stamp == file.stamp)) {
        file.text = IniText::FromBytes(ReadAll(file.path).value_or(QByteArray()));
        file.stamp = stamp;
        file.valid = true;
    }
    return file.text.Value(section, key);
}

std::optional<QString> LedConfig::Lookup(const QString& section, const QString& key) const
{
    std::lock_guard guard(lock_);
    // Any value the user's file yields, whatever its text, hides the fallback's.
    if (std::optional<QString> value = LookupIn(files_[0], section, key)) {
        return value;
    }
    return LookupIn(files_[1], section, key);
}

int LedConfig::ReadIniInt(const QString& section, const QString& key, int defaultValue) const
{
    const std::optional<QString> value = Lookup(section, key);
    // An empty value gives the default, not 0.
    if (!value || value->isEmpty()) {
        return defaultValue;
    }
    return ParseLeadingInt(*value);
}

QString LedConfig::ReadIniString(
    const QString& section, const QString& key, const QString& defaultValue, int capacity) const
{
    QString value = Lookup(section, key).value_or(defaultValue);
    // Example: capacity 256 keeps at most 255 characters; capacity 0 or 1 yields an empty string.
    const qsizetype limit = std::max(capacity - 1, 0);
    if (value.size() > limit) {
        qsizetype cut = limit;
        // Never leave half of a surrogate pair at the end.
        if (cut > 0 && value[cut - 1].isHighSurrogate()) {
            --cut;
        }
        value.truncate(cut);
    }
    return value;
}

bool LedConfig::WriteIniString(
    const QString& section, const QString& key, const std::optional<QString>& value, Message* failure)
{
    // One writer at a time: the read-modify-write must not interleave.
    static std::mutex writeLock;
    // The mutex is static, so it serialises writers across every LedConfig instance; readers do
    // not take it and pick up the new file through its changed stamp.
    std::lock_guard writing(writeLock);
    const std::optional<QByteArray> old = ReadAll(path());
    if (!old && !value) {
        return true; // nothing to remove from a missing file
    }
    IniText ini = IniText::FromBytes(old.value_or(QByteArray()));
    if (!ini.SetValue(section, key, value, failure)) {
        return false;
    }
    const std::optional<QByteArray> bytes = ini.ToBytes(failure);
    if (!bytes) {
        return false;
    }
    // Only the user's file is written; the fallback is never changed.
    return WriteFileAtomically(path(), *bytes, failure);
}

} // namespace kavet
