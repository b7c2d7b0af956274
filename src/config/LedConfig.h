#pragma once

#include "config/IniText.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <mutex>
#include <optional>

namespace kavet {

class AppPaths;

// Access to the settings file LedConfig.ini. Every read has a default and a
// missing file reads as an empty one. An installation that keeps the user's
// file apart from the shipped one names the shipped file as a fallback:
// keys the user's file lacks (the product tables) are read from it, and
// writes go to the user's file only. Reads see the file as it is on disk
// now (a parsed copy is kept only while the bytes stay the same); writes
// replace the file atomically, so a crash never leaves half a file. Safe to
// use from several threads.
class LedConfig {
public:
    static constexpr const char* kFileName = "LedConfig.ini";

    explicit LedConfig(QString path, QString fallbackPath = {});
    // The settings of the running program: its LedConfig.ini, falling back
    // to the shipped one of the installation when that is another file.
    explicit LedConfig(const AppPaths& paths);

    const QString& path() const { return files_[0].path; }
    const QString& fallbackPath() const { return files_[1].path; }
    bool Exists() const;

    // The leading decimal number of the value (blanks and a sign allowed,
    // 32-bit wrap-around as the classic reader); `defaultValue` when the
    // key is absent or empty; 0 for a value that starts with no number.
    int ReadIniInt(const QString& section, const QString& key, int defaultValue) const;
    // The value, or `defaultValue` when absent, cut to at most capacity - 1
    // characters (the reader's buffer holds the terminating zero).
    QString ReadIniString(
        const QString& section, const QString& key, const QString& defaultValue, int capacity = 256) const;
    // Sets the key, or removes it for a null value. Creates the file when
    // it is missing (never for a removal). False with `error` set when the
    // name or value is unusable or the file cannot be written.
    bool WriteIniString(const QString& section, const QString& key, const std::optional<QString>& value,
        Message* failure = nullptr);

private:
    std::optional<QString> Lookup(const QString& section, const QString& key) const;

    mutable std::mutex lock_;
    // Identity of the file the cached text was read from: device, inode,
    // size and modification time in nanoseconds. A write by rename gets a
    // new inode, an edit in place a new time.
    struct FileStamp {
        bool exists = false;
        uint64_t device = 0, inode = 0, size = 0;
        int64_t seconds = 0, nanoseconds = 0;
        bool operator==(const FileStamp&) const = default;
    };
    static FileStamp StampOf(const QString& path);

    struct CachedFile {
        QString path;
        FileStamp stamp;
        IniText text;
        bool valid = false;
    };
    // Called with the lock held.
    static std::optional<QString> LookupIn(CachedFile& file, const QString& section, const QString& key);

    mutable std::array<CachedFile, 2> files_; // the user's file, the fallback
};

} // namespace kavet
