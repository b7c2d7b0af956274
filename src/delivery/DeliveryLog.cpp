#include "delivery/DeliveryLog.h"

#include "delivery/SqliteFile.h"
#include "model/AppPaths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <sqlite3.h>

namespace kavet::delivery {

namespace {

// Schema 2's table in full. It is run only for a file of version 0; a version-1 file gets
// kAddReason instead. The CHECK holds result to the three names ResultName returns.
const char* const kCreateTable = "CREATE TABLE IF NOT EXISTS deliveries ("
                                 "id INTEGER PRIMARY KEY,"
                                 "time TEXT NOT NULL,"
                                 "operation TEXT NOT NULL,"
                                 "screen TEXT NOT NULL,"
                                 "link TEXT NOT NULL,"
                                 "target TEXT NOT NULL,"
                                 "bytes INTEGER NOT NULL,"
                                 "sha256 TEXT NOT NULL,"
                                 "result TEXT NOT NULL CHECK (result IN ('failed', 'sent', 'confirmed')),"
                                 "duration_ms INTEGER NOT NULL,"
                                 "message TEXT NOT NULL,"
                                 "reason TEXT NOT NULL DEFAULT '')";

// From schema 1 to 2: the reason as a language message, empty in old rows.
const char* const kAddReason = "ALTER TABLE deliveries ADD COLUMN reason TEXT NOT NULL DEFAULT ''";

// Parameters ?1 to ?11 follow this column order, and Append binds them by these numbers.
const char* const kInsert = "INSERT INTO deliveries (time, operation, screen, link, target, bytes, sha256, "
                            "result, duration_ms, message, reason) "
                            "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)";

// ORDER BY id gives insertion order, which is how ForEach visits the oldest record first.
const char* const kSelect = "SELECT time, operation, screen, link, target, bytes, sha256, result, "
                            "duration_ms, message, reason FROM deliveries ORDER BY id";
// A log of schema 1, listed without changing it.
const char* const kSelectVersion1 = "SELECT time, operation, screen, link, target, bytes, sha256, result, "
                                    "duration_ms, message, '' FROM deliveries ORDER BY id";

// A message as JSON text: its key, prefix, arguments and details; empty for
// no message.
QJsonObject MessageJson(const Message& message)
{
    // Details are written recursively at any depth; MessageFromJson reads back only
    // kMaxDetailDepth levels of them.
    QJsonArray details;
    for (const Message& detail : message.details) {
        details.append(MessageJson(detail));
    }
    return { { "key", message.key }, { "prefix", message.prefix },
        { "args", QJsonArray::fromStringList(message.args) }, { "details", details } };
}

QString MessageText(const Message& message)
{
    // With neither a key nor a prefix the record stores '' rather than JSON of empty fields, so
    // any args or details are dropped in that case.
    if (message.key.isEmpty() && message.prefix.isEmpty()) {
        return {};
    }
    // QJsonObject sorts its keys, so a message with key "k" and nothing else is stored as
    // {"args":[],"details":[],"key":"k","prefix":""}.
    return QString::fromUtf8(QJsonDocument(MessageJson(message)).toJson(QJsonDocument::Compact));
}

// Nested details are read as deep as a message could have been written;
// anything else in the text gives no message.
constexpr int kMaxDetailDepth = 8;

// Missing or non-string fields read as empty strings, and a non-array reads as no items, so a
// malformed object still gives a Message rather than an error.
Message MessageFromJson(const QJsonObject& object, int depth)
{
    Message message;
    message.key = object["key"].toString();
    message.prefix = object["prefix"].toString();
    for (const QJsonValue& arg : object["args"].toArray()) {
        message.args << arg.toString();
    }
    // The top object is depth 0 and depth 8 reads no details, so at most 8 nested levels below the
    // top are kept.
    if (depth < kMaxDetailDepth) {
        for (const QJsonValue& detail : object["details"].toArray()) {
            message.details.push_back(MessageFromJson(detail.toObject(), depth + 1));
        }
    }
    return message;
}

// Empty text is not valid JSON, so a row with no reason (including every schema-1 row, read as '')
// gives an empty Message. Any text that is not a JSON object does the same.
Message MessageOfText(const QString& text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    return document.isObject() ? MessageFromJson(document.object(), 0) : Message {};
}

// Maps a stored name back to its result; any text other than "sent" or "confirmed" reads as
// Failed.
DeliveryResult ResultOf(const QString& name)
{
    for (DeliveryResult result : { DeliveryResult::Sent, DeliveryResult::Confirmed }) {
        if (name == QLatin1String(ResultName(result))) {
            return result;
        }
    }
    return DeliveryResult::Failed;
}

} // namespace

// Failed and any value outside the enumerators both fall through to "failed".
const char* ResultName(DeliveryResult result)
{
    switch (result) {
    case DeliveryResult::Sent:
        return "sent";
    case DeliveryResult::Confirmed:
        return "confirmed";
    case DeliveryResult::Failed:
        break;
    }
    return "failed";
}

// Fills only what is known before the transfer. result stays Failed, durationMs stays 0 and
// message stays empty until the caller sets them.
DeliveryRecord StartRecord(const QString& operation, const QString& screen, const QString& link,
    const QString& target, std::span<const uint8_t> data)
{
    DeliveryRecord record;
    // Taken in UTC. Append converts with toUTC again, so a time the caller later replaces with a
    // local one is also stored in UTC.
    record.time = QDateTime::currentDateTimeUtc();
    record.operation = operation;
    record.screen = screen;
    record.link = link;
    record.target = target;
    record.bytes = qint64(data.size());
    record.sha256 = Sha256Hex(data);
    return record;
}

// For example, ok false gives Failed whatever awaitsAnswer is. ok true gives Confirmed with
// awaitsAnswer true and Sent with awaitsAnswer false.
DeliveryResult ResultOf(bool ok, bool awaitsAnswer)
{
    return !ok ? DeliveryResult::Failed : awaitsAnswer ? DeliveryResult::Confirmed : DeliveryResult::Sent;
}

QString Sha256Hex(std::span<const uint8_t> bytes)
{
    // A view over the caller's bytes with no copy. toHex gives lower-case digits, 64 of them for a
    // SHA-256 digest.
    const QByteArrayView view(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    return QString::fromLatin1(QCryptographicHash::hash(view, QCryptographicHash::Sha256).toHex());
}

DeliveryLog::DeliveryLog(QString path)
    : path_(std::move(path))
{
}

DeliveryLog::~DeliveryLog()
{
    Close();
}

QString DeliveryLog::DefaultPath(const AppPaths& paths)
{
    return paths.Home() + QStringLiteral("/DeliveryLog.sqlite");
}

// Resets all connection state so that the next Open starts afresh; error_ is kept.
void DeliveryLog::Close()
{
    // sqlite3_close_v2 does nothing for a null handle, so Close may run when nothing is open.
    SqliteCloser()(db_);
    db_ = nullptr;
    writable_ = false;
    version_ = 0;
}

bool DeliveryLog::Fail(const QString& what)
{
    // Gives text such as "<path>: cannot create the folder", with the path in native separators.
    // It returns false so that callers can write return Fail(...).
    error_ = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path_), what);
    return false;
}

bool DeliveryLog::Open(bool create)
{
    // An open connection is reused when it is writable, or when only reading is asked. A read-only
    // connection asked to append is closed and reopened writable.
    if (db_ && (writable_ || !create)) {
        return true;
    }
    Close();
    // Only appending creates the folder; listing never creates anything.
    if (create && !QDir().mkpath(QFileInfo(path_).absolutePath())) {
        return Fail(QStringLiteral("cannot create the folder"));
    }
    // Read and write (creating the file only when appending), never through
    // a symbolic link, one connection used by one thread at a time.
    QString reason;
    // release() hands ownership to db_, which Close frees.
    db_ = OpenSqliteFile(
        path_, create ? SqliteAccess::ReadWriteCreate : SqliteAccess::ReadOnly, kBusyTimeoutMs, &reason)
              .release();
    if (!db_) {
        return Fail(reason);
    }
    writable_ = create;
    // A file that fails the schema check is closed again, so db_ is never left open with an
    // unchecked version.
    if (!Prepare(create)) {
        Close();
        return false;
    }
    return true;
}

// Checks the schema version and, when appending to a new file, makes the
// table. A file of a newer schema is left alone.
bool DeliveryLog::Prepare(bool create)
{
    QString reason;
    // A file that is not a database fails here, before any table is touched.
    const std::optional<int> read = ReadSqliteUserVersion(db_, &reason);
    if (!read) {
        return Fail(reason);
    }
    const int version = *read;
    // Refused for both listing and appending, and nothing is written to such a file.
    if (version > kSchemaVersion) {
        return Fail(QStringLiteral("written by a newer version of the program (schema %1, this one reads %2)")
                        .arg(version)
                        .arg(kSchemaVersion));
    }
    version_ = version;
    // A read-only open accepts an older version as it is, and ForEach then picks its query by
    // version_.
    if (version == kSchemaVersion || !create) {
        return true;
    }
    // Version 0 is a file with no table yet, so the whole table is made; version 1 lacks only the
    // reason column. For example, appending to a schema-1 log runs the ALTER TABLE, then sets
    // user_version to 2.
    const char* change = version == 0 ? kCreateTable : kAddReason;
    // BEGIN IMMEDIATE takes the write lock before the change, and the change and the new
    // user_version commit together. Another connection therefore never sees the table and the
    // version out of step, and on failure ExecSqliteScript rolls back.
    const QString script = QStringLiteral("BEGIN IMMEDIATE; %1; PRAGMA user_version = %2; COMMIT;")
                               .arg(QString::fromLatin1(change))
                               .arg(kSchemaVersion);
    if (!ExecSqliteScript(db_, script, &reason)) {
        return Fail(reason);
    }
    version_ = kSchemaVersion;
    return true;
}

bool DeliveryLog::Append(const DeliveryRecord& record)
{
    // Cleared first so that Error() only describes this call.
    error_.clear();
    if (!Open(true)) {
        return false;
    }
    QString reason;
    // Prepared on each append and finalized when insert goes out of scope.
    const SqliteStatement insert = PrepareSqlite(db_, kInsert, &reason);
    if (!insert) {
        return Fail(reason);
    }
    sqlite3_stmt* s = insert.get();
    // The && chain stops at the first bind that fails. The time is stored as ISO 8601 UTC with
    // milliseconds, the form ForEach parses back, and the reason as MessageText JSON or ''.
    const bool bound = BindSqliteText(s, 1, record.time.toUTC().toString(Qt::ISODateWithMs))
        && BindSqliteText(s, 2, record.operation) && BindSqliteText(s, 3, record.screen)
        && BindSqliteText(s, 4, record.link) && BindSqliteText(s, 5, record.target)
        && sqlite3_bind_int64(s, 6, record.bytes) == SQLITE_OK && BindSqliteText(s, 7, record.sha256)
        && BindSqliteText(s, 8, QString::fromLatin1(ResultName(record.result)))
        && sqlite3_bind_int64(s, 9, record.durationMs) == SQLITE_OK && BindSqliteText(s, 10, record.message)
        && BindSqliteText(s, 11, MessageText(record.reason));
    // A failed bind and a failed step both report the connection's last error message.
    if (!bound || sqlite3_step(s) != SQLITE_DONE) {
        return Fail(SqliteError(db_));
    }
    return true;
}

bool DeliveryLog::ForEach(const std::function<void(const DeliveryRecord&)>& visit)
{
    error_.clear();
    // A log file that does not exist counts as an empty log: the call returns true, visits nothing
    // and makes no file.
    if (!db_ && !QFileInfo::exists(path_)) {
        return true;
    }
    if (!Open(false)) {
        return false;
    }
    // Version 0 on a read-only open means the create script never ran, so there is no table to
    // select from.
    if (version_ == 0) {
        // The table is made together with the version: an empty file.
        return true;
    }
    QString reason;
    // A schema-1 file is read without adding the column, and its rows get an empty reason.
    const SqliteStatement select = PrepareSqlite(db_, version_ == 1 ? kSelectVersion1 : kSelect, &reason);
    if (!select) {
        return Fail(reason);
    }
    int step;
    // Stops at the first result that is not a row. A step error after some rows still returns
    // false, although visit has already seen those rows.
    while ((step = sqlite3_step(select.get())) == SQLITE_ROW) {
        sqlite3_stmt* s = select.get();
        DeliveryRecord record;
        // Parses the form Append writes. Text that does not parse gives an invalid QDateTime
        // rather than failing the listing.
        record.time = QDateTime::fromString(SqliteColumnText(s, 0), Qt::ISODateWithMs);
        record.operation = SqliteColumnText(s, 1);
        record.screen = SqliteColumnText(s, 2);
        record.link = SqliteColumnText(s, 3);
        record.target = SqliteColumnText(s, 4);
        record.bytes = sqlite3_column_int64(s, 5);
        record.sha256 = SqliteColumnText(s, 6);
        record.result = ResultOf(SqliteColumnText(s, 7));
        record.durationMs = sqlite3_column_int64(s, 8);
        record.message = SqliteColumnText(s, 9);
        record.reason = MessageOfText(SqliteColumnText(s, 10));
        visit(record);
    }
    // SQLITE_DONE means every row was read.
    return step == SQLITE_DONE ? true : Fail(SqliteError(db_));
}

} // namespace kavet::delivery
