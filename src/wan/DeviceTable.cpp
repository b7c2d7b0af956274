/*
 * Stores controller rows in an SQLite file. Open creates the folder and file, refuses read-only
 * files and files with a newer schema, switches to WAL, and creates the table when user_version is
 * behind. OpenReadOnly only opens the file and checks its version. LoadAll reads rows in rowid
 * order; every change goes through Write, which refuses on a read-only table and runs one prepared
 * statement. Failures name the file and carry SQLite's error text.
 */
#include "wan/DeviceTable.h"

#include "delivery/SqliteFile.h"
#include "model/AppPaths.h"
#include "model/MessageKeys.h"
#include "wan/DeviceTexts.h"
#include "wan/WanKeys.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <sqlite3.h>

namespace kavet::wan {

using delivery::SqliteStatement;

namespace {

// Rows keep the order they were added in (the rowid), as the server lists
// them.
const char* const kCreateTable = "CREATE TABLE IF NOT EXISTS devices ("
                                 "sn BLOB PRIMARY KEY NOT NULL CHECK (length(sn) > 0),"
                                 "name TEXT NOT NULL,"
                                 "send_content TEXT NOT NULL,"
                                 "send_status INTEGER NOT NULL CHECK (send_status BETWEEN -1 AND 12),"
                                 "heartbeat INTEGER NOT NULL CHECK (heartbeat BETWEEN 0 AND 255))";

const char* const kSelectAll
    = "SELECT sn, name, send_content, send_status, heartbeat FROM devices ORDER BY rowid";
// A serial number that already exists leaves its row untouched, and the statement still finishes,
// so the call succeeds.
const char* const kInsertIfAbsent = "INSERT INTO devices (sn, name, send_content, send_status, heartbeat) "
                                    "VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT (sn) DO NOTHING";
const char* const kUpdate
    = "UPDATE devices SET name = ?2, send_content = ?3, send_status = ?4, heartbeat = ?5 WHERE sn = ?1";
const char* const kDelete = "DELETE FROM devices WHERE sn = ?1";

// This range matches the CHECK on send_status (-1..12).
constexpr int kFirstStatus = static_cast<int>(SendStatus::None);
constexpr int kLastStatus = static_cast<int>(SendStatus::UpgradeSucceeded);

// Returns false so callers can `return Fail(...)`; with a null `failure`, the message is dropped.
bool Fail(Message* failure, Message message)
{
    if (failure) {
        *failure = std::move(message);
    }
    return false;
}

bool BindSn(sqlite3_stmt* statement, const link::Bytes& sn)
{
    // A zero-length blob would bind as NULL; the schema refuses both.
    return sqlite3_bind_blob(statement, 1, sn.data(), int(sn.size()), SQLITE_TRANSIENT) == SQLITE_OK;
}

// Binds the serial number and the four stored fields as ?1 to ?5.
bool BindRow(sqlite3_stmt* statement, const DeviceRow& row, const QString& name)
{
    return BindSn(statement, row.sn) && delivery::BindSqliteText(statement, 2, name)
        && delivery::BindSqliteText(statement, 3, row.sendContent)
        && sqlite3_bind_int(statement, 4, static_cast<int>(row.sendStatus)) == SQLITE_OK
        && sqlite3_bind_int(statement, 5, row.heartbeatSeconds) == SQLITE_OK;
}

// Codes outside the range read back as None; for example, 13 gives None.
SendStatus StatusOf(int code)
{
    return code >= kFirstStatus && code <= kLastStatus ? static_cast<SendStatus>(code) : SendStatus::None;
}

DeviceRow RowOf(sqlite3_stmt* s)
{
    DeviceRow row;
    const auto* sn = static_cast<const uint8_t*>(sqlite3_column_blob(s, 0));
    row.sn.assign(sn, sn + sqlite3_column_bytes(s, 0));
    row.name = delivery::SqliteColumnText(s, 1);
    row.sendContent = delivery::SqliteColumnText(s, 2);
    row.sendStatus = StatusOf(sqlite3_column_int(s, 3));
    // The value is clamped before narrowing so it cannot wrap; for example, 300 is stored as 255.
    row.heartbeatSeconds = static_cast<uint8_t>(std::clamp(sqlite3_column_int(s, 4), 0, 255));
    return row;
}

} // namespace

// Takes ownership of `db`; the destructor closes it.
DeviceTable::DeviceTable(QString path, sqlite3* db, bool writable, int version)
    : path_(std::move(path))
    , db_(db)
    , writable_(writable)
    , version_(version)
{
}

DeviceTable::~DeviceTable()
{
    delivery::SqliteCloser()(db_);
}

QString DeviceTable::DefaultPath(const AppPaths& paths)
{
    return paths.Home() + QStringLiteral("/Network.sqlite");
}

std::unique_ptr<DeviceTable> DeviceTable::Open(QString path, Message* failure)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        Fail(failure, MessageOf(kavet::keys::kCannotCreateFolder, { folder }));
        return nullptr;
    }
    QString reason;
    delivery::SqliteHandle db
        = delivery::OpenSqliteFile(path, delivery::SqliteAccess::ReadWriteCreate, kBusyTimeoutMs, &reason);
    // Every failure after the folder step is reported as "cannot write" on this path, with the
    // detail attached.
    const auto writeFailure = [&](Message detail) {
        Fail(failure, MessageOf(kavet::keys::kCannotWriteFile, { path }, std::move(detail)));
        return nullptr;
    };
    if (!db) {
        return writeFailure(FixedMessage(reason));
    }
    // SQLite opens a file it may not write read-only without a word; the
    // server must not learn that only at its first registration.
    if (sqlite3_db_readonly(db.get(), "main") == 1) {
        return writeFailure(SystemReason(EACCES));
    }
    const std::optional<int> version = delivery::ReadSqliteUserVersion(db.get(), &reason);
    if (!version) {
        return writeFailure(FixedMessage(reason));
    }
    // A file with a newer schema is refused so this code never writes to a table layout it does
    // not know.
    if (*version > kSchemaVersion) {
        return writeFailure(
            FixedMessage(QStringLiteral("schema %1, newer than %2").arg(*version).arg(kSchemaVersion)));
    }
    // WAL lets a listing read while the server writes; NORMAL syncs at
    // checkpoints rather than at every registration.
    if (!delivery::ExecSqliteScript(
            db.get(), QStringLiteral("PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL"), &reason)) {
        return writeFailure(FixedMessage(reason));
    }
    if (*version < kSchemaVersion) {
        // The table and user_version are set in one immediate transaction, so both change or
        // neither does.
        const QString script = QStringLiteral("BEGIN IMMEDIATE; %1; PRAGMA user_version = %2; COMMIT;")
                                   .arg(QString::fromLatin1(kCreateTable))
                                   .arg(kSchemaVersion);
        if (!delivery::ExecSqliteScript(db.get(), script, &reason)) {
            return writeFailure(FixedMessage(reason));
        }
    }
    // release() hands the handle to the DeviceTable, which records the current schema version.
    return std::unique_ptr<DeviceTable>(new DeviceTable(std::move(path), db.release(), true, kSchemaVersion));
}

std::unique_ptr<DeviceTable> DeviceTable::OpenReadOnly(QString path, Message* failure)
{
    QString reason;
    const auto readFailure = [&](Message detail) {
        Fail(failure, MessageOf(kavet::keys::kCannotReadFile, { path }, std::move(detail)));
        return nullptr;
    };
    // A dangling symbolic link is let through, so the open call reports its own error instead of
    // "not found".
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()) {
        return readFailure(SystemReason(ENOENT));
    }
    delivery::SqliteHandle db
        = delivery::OpenSqliteFile(path, delivery::SqliteAccess::ReadOnly, kBusyTimeoutMs, &reason);
    if (!db) {
        return readFailure(FixedMessage(reason));
    }
    const std::optional<int> version = delivery::ReadSqliteUserVersion(db.get(), &reason);
    if (!version) {
        return readFailure(FixedMessage(reason));
    }
    if (*version > kSchemaVersion) {
        return readFailure(
            FixedMessage(QStringLiteral("schema %1, newer than %2").arg(*version).arg(kSchemaVersion)));
    }
    // The recorded version may be older than kSchemaVersion; at 0, LoadAll returns no rows.
    return std::unique_ptr<DeviceTable>(new DeviceTable(std::move(path), db.release(), false, *version));
}

Message DeviceTable::ReadFailure() const
{
    return MessageOf(kavet::keys::kCannotReadFile, { path_ }, FixedMessage(delivery::SqliteError(db_)));
}

Message DeviceTable::WriteFailure() const
{
    return MessageOf(kavet::keys::kCannotWriteFile, { path_ }, FixedMessage(delivery::SqliteError(db_)));
}

bool DeviceTable::LoadAll(std::vector<DeviceRow>* rows, Message* failure)
{
    std::vector<DeviceRow> loaded;
    if (version_ == 0) {
        // An empty file: the table is made together with the version.
        *rows = std::move(loaded);
        return true;
    }
    QString reason;
    const SqliteStatement select = delivery::PrepareSqlite(db_, kSelectAll, &reason);
    if (!select) {
        return Fail(failure, ReadFailure());
    }
    int step;
    // `rows` is only replaced after every step succeeds, so a failed read leaves the caller's
    // vector as it was.
    while ((step = sqlite3_step(select.get())) == SQLITE_ROW) {
        loaded.push_back(RowOf(select.get()));
    }
    if (step != SQLITE_DONE) {
        return Fail(failure, ReadFailure());
    }
    *rows = std::move(loaded);
    return true;
}

bool DeviceTable::Write(const char* sql, const std::function<bool(sqlite3_stmt*)>& bind, Message* failure)
{
    if (!writable_) {
        return Fail(failure, MessageOf(kavet::keys::kCannotWriteFile, { path_ }, SystemReason(EACCES)));
    }
    QString reason;
    const SqliteStatement statement = delivery::PrepareSqlite(db_, sql, &reason);
    // Binding runs only on a prepared statement, and stepping only after binding succeeds; one
    // step is enough because none of these statements returns rows.
    if (!statement || !bind(statement.get()) || sqlite3_step(statement.get()) != SQLITE_DONE) {
        return Fail(failure, WriteFailure());
    }
    return true;
}

bool DeviceTable::InsertIfAbsent(const DeviceRow& row, Message* failure)
{
    // An empty name is replaced by the serial number's text on insert only; Update stores the name
    // as given.
    const QString name = row.name.isEmpty() ? SerialNumberText(row.sn) : row.name;
    return Write(
        kInsertIfAbsent, [&](sqlite3_stmt* s) { return BindRow(s, row, name); }, failure);
}

bool DeviceTable::Update(const DeviceRow& row, Message* failure)
{
    if (!Write(
            kUpdate, [&](sqlite3_stmt* s) { return BindRow(s, row, row.name); }, failure)) {
        return false;
    }
    // No changed row means no row had this serial number; Remove skips this check, so removing an
    // absent row succeeds.
    if (sqlite3_changes(db_) == 0) {
        return Fail(failure, MessageOf(keys::kNotInDeviceTable, { SerialNumberText(row.sn) }));
    }
    return true;
}

bool DeviceTable::Remove(const link::Bytes& sn, Message* failure)
{
    return Write(
        kDelete, [&](sqlite3_stmt* s) { return BindSn(s, sn); }, failure);
}

} // namespace kavet::wan
