#include "config/LedConfig.h"

#include <QFile>
#include <QSaveFile>
#include <sys/stat.h>

namespace kavet {

namespace {

std::optional<QByteArray> ReadAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return file.readAll();
}

} // namespace

LedConfig::LedConfig(QString path)
    : path_(std::move(path))
{
}

bool LedConfig::Exists() const
{
    return QFile::exists(path_);
}

LedConfig::FileStamp LedConfig::StampOf(const QString& path)
{
    struct stat info { };
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        return {};
    }
    return { true, static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino),
        static_cast<uint64_t>(info.st_size), static_cast<int64_t>(info.st_mtim.tv_sec),
        static_cast<int64_t>(info.st_mtim.tv_nsec) };
}

std::optional<QString> LedConfig::Lookup(const QString& section, const QString& key) const
{
    std::lock_guard guard(lock_);
    const FileStamp stamp = StampOf(path_);
    if (!cacheValid_ || !(stamp == cachedStamp_)) {
        cached_ = IniText::FromBytes(ReadAll(path_).value_or(QByteArray()));
        cachedStamp_ = stamp;
        cacheValid_ = true;
    }
    return cached_.Value(section, key);
}

int LedConfig::ParseLeadingInt(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace()) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    uint32_t value = 0; // unsigned arithmetic wraps like the 32-bit original
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') {
        value = value * 10u + static_cast<uint32_t>(text[i].unicode() - u'0');
        ++i;
    }
    if (negative) {
        value = 0u - value;
    }
    return static_cast<int>(value);
}

int LedConfig::ReadIniInt(const QString& section, const QString& key, int defaultValue) const
{
    const std::optional<QString> value = Lookup(section, key);
    if (!value || value->isEmpty()) {
        return defaultValue;
    }
    return ParseLeadingInt(*value);
}

QString LedConfig::ReadIniString(
    const QString& section, const QString& key, const QString& defaultValue, int capacity) const
{
    QString value = Lookup(section, key).value_or(defaultValue);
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
    const QString& section, const QString& key, const std::optional<QString>& value, QString* error)
{
    // One writer at a time: the read-modify-write must not interleave.
    static std::mutex writeLock;
    std::lock_guard writing(writeLock);
    const std::optional<QByteArray> old = ReadAll(path_);
    if (!old && !value) {
        return true; // nothing to remove from a missing file
    }
    IniText ini = IniText::FromBytes(old.value_or(QByteArray()));
    if (!ini.SetValue(section, key, value, error)) {
        return false;
    }
    const std::optional<QByteArray> bytes = ini.ToBytes(error);
    if (!bytes) {
        return false;
    }
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size() || !file.commit()) {
        if (error) {
            *error = QStringLiteral("cannot write %1: %2").arg(path_, file.errorString());
        }
        return false;
    }
    return true;
}

} // namespace kavet
