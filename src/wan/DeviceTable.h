#pragma once

#include "wan/DeviceStore.h"

#include <QString>
#include <functional>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace kavet {
class AppPaths;
}

namespace kavet::wan {

// The device table in an SQLite file: one row per controller that has ever
// registered, keyed by its serial number's bytes. The file and its table are
// made when missing (unless opened read-only); the status is kept as its
// code. Every value reaches SQL as a bound parameter, so no serial number
// or name can alter a statement. A failed write changes nothing and gives
// the database's reason as the message's detail.
class DeviceTable : public DeviceStore {
public:
    // The schema this build writes (PRAGMA user_version).
    static constexpr int kSchemaVersion = 1;
    // How long a statement waits for another process that holds the file.
    static constexpr int kBusyTimeoutMs = 5000;

    ~DeviceTable() override;
    DeviceTable(const DeviceTable&) = delete;
    DeviceTable& operator=(const DeviceTable&) = delete;

    // "<data folder>/Network.sqlite".
    static QString DefaultPath(const AppPaths& paths);

    // Opens the table for reading and writing, making the file, its folder
    // and the table when missing. A symbolic link, a file that is no
    // database, of a newer schema or that cannot be written is refused.
    static std::unique_ptr<DeviceTable> Open(QString path, Message* failure);
    // Opens an existing table for reading only; never creates anything.
    static std::unique_ptr<DeviceTable> OpenReadOnly(QString path, Message* failure);

    const QString& Path() const { return path_; }

    bool LoadAll(std::vector<DeviceRow>* rows, Message* failure) override;
    // A row without a name is stored with the serial number's text as its
    // name.
    bool InsertIfAbsent(const DeviceRow& row, Message* failure) override;
    bool Update(const DeviceRow& row, Message* failure) override;
    bool Remove(const link::Bytes& sn, Message* failure) override;

private:
    DeviceTable(QString path, sqlite3* db, bool writable, int version);
    // Runs one writing statement after `bind` has set its parameters.
    bool Write(const char* sql, const std::function<bool(sqlite3_stmt*)>& bind, Message* failure);
    Message ReadFailure() const;
    Message WriteFailure() const;

    QString path_;
    sqlite3* db_;
    bool writable_;
    int version_;
};

} // namespace kavet::wan
