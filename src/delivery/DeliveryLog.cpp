#include "delivery/DeliveryLog.h"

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

struct StatementDeleter {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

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

const char* const kInsert = "INSERT INTO deliveries (time, operation, screen, link, target, bytes, sha256, "
                            "result, duration_ms, message, reason) "
                            "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)";

const char* const kSelect = "SELECT time, operation, screen, link, target, bytes, sha256, result, "
                            "duration_ms, message, reason FROM deliveries ORDER BY id";
// A log of schema 1, listed without changing it.
const char* const kSelectVersion1 = "SELECT time, operation, screen, link, target, bytes, sha256, result, "
                                    "duration_ms, message, '' FROM deliveries ORDER BY id";

// A message as JSON text: its key, prefix, arguments and details; empty for
// no message.
QJsonObject MessageJson(const Message& message)
{
    QJsonArray details;
    for (const Message& detail : message.details) {
        details.append(MessageJson(detail));
    }
    return { { "key", message.key }, { "prefix", message.prefix },
        { "args", QJsonArray::fromStringList(message.args) }, { "details", details } };
}

QString MessageText(const Message& message)
{
    if (message.key.isEmpty() && message.prefix.isEmpty()) {
        return {};
    }
    return QString::fromUtf8(QJsonDocument(MessageJson(message)).toJson(QJsonDocument::Compact));
}

// Nested details are read as deep as a message could have been written;
// anything else in the text gives no message.
constexpr int kMaxDetailDepth = 8;

Message MessageFromJson(const QJsonObject& object, int depth)
{
    Message message;
    message.key = object["key"].toString();
    message.prefix = object["prefix"].toString();
    for (const QJsonValue& arg : object["args"].toArray()) {
        message.args << arg.toString();
    }
    if (depth < kMaxDetailDepth) {
        for (const QJsonValue& detail : object["details"].toArray()) {
            message.details.push_back(MessageFromJson(detail.toObject(), depth + 1));
        }
    }
    return message;
}

Message MessageOfText(const QString& text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    return document.isObject() ? MessageFromJson(document.object(), 0) : Message {};
}

bool BindText(sqlite3_stmt* statement, int index, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    return sqlite3_bind_text(statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT)
        == SQLITE_OK;
}

QString ColumnText(sqlite3_stmt* statement, int column)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? QString::fromUtf8(text, sqlite3_column_bytes(statement, column)) : QString();
}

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

QString Sha256Hex(std::span<const uint8_t> bytes)
{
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

void DeliveryLog::Close()
{
    if (db_) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
    writable_ = false;
    version_ = 0;
}

bool DeliveryLog::Fail(const QString& what)
{
    error_ = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path_), what);
    return false;
}

bool DeliveryLog::Open(bool create)
{
    if (db_ && (writable_ || !create)) {
        return true;
    }
    Close();
    if (create && !QDir().mkpath(QFileInfo(path_).absolutePath())) {
        return Fail(QStringLiteral("cannot create the folder"));
    }
    // Read and write (creating the file only when appending), never through
    // a symbolic link, one connection used by one thread at a time.
    const int flags = (create ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY)
        | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_NOMUTEX;
    const QByteArray name = QFile::encodeName(path_);
    if (sqlite3_open_v2(name.constData(), &db_, flags, nullptr) != SQLITE_OK) {
        const QString reason = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("out of memory");
        Close();
        return Fail(reason);
    }
    writable_ = create;
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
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
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db_, "PRAGMA user_version", -1, &raw, nullptr) != SQLITE_OK) {
        return Fail(QString::fromUtf8(sqlite3_errmsg(db_)));
    }
    Statement pragma(raw);
    if (sqlite3_step(pragma.get()) != SQLITE_ROW) {
        return Fail(QString::fromUtf8(sqlite3_errmsg(db_)));
    }
    const int version = sqlite3_column_int(pragma.get(), 0);
    pragma.reset();
    if (version > kSchemaVersion) {
        return Fail(QStringLiteral("written by a newer version of the program (schema %1, this one reads %2)")
                        .arg(version)
                        .arg(kSchemaVersion));
    }
    version_ = version;
    if (version == kSchemaVersion || !create) {
        return true;
    }
    const char* change = version == 0 ? kCreateTable : kAddReason;
    const QString script = QStringLiteral("BEGIN IMMEDIATE; %1; PRAGMA user_version = %2; COMMIT;")
                               .arg(QString::fromLatin1(change))
                               .arg(kSchemaVersion);
    if (sqlite3_exec(db_, script.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        const QString reason = QString::fromUtf8(sqlite3_errmsg(db_));
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return Fail(reason);
    }
    version_ = kSchemaVersion;
    return true;
}

bool DeliveryLog::Append(const DeliveryRecord& record)
{
    error_.clear();
    if (!Open(true)) {
        return false;
    }
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db_, kInsert, -1, &raw, nullptr) != SQLITE_OK) {
        return Fail(QString::fromUtf8(sqlite3_errmsg(db_)));
    }
    Statement insert(raw);
    sqlite3_stmt* s = insert.get();
    const bool bound = BindText(s, 1, record.time.toUTC().toString(Qt::ISODateWithMs))
        && BindText(s, 2, record.operation) && BindText(s, 3, record.screen) && BindText(s, 4, record.link)
        && BindText(s, 5, record.target) && sqlite3_bind_int64(s, 6, record.bytes) == SQLITE_OK
        && BindText(s, 7, record.sha256) && BindText(s, 8, QString::fromLatin1(ResultName(record.result)))
        && sqlite3_bind_int64(s, 9, record.durationMs) == SQLITE_OK && BindText(s, 10, record.message)
        && BindText(s, 11, MessageText(record.reason));
    if (!bound || sqlite3_step(s) != SQLITE_DONE) {
        return Fail(QString::fromUtf8(sqlite3_errmsg(db_)));
    }
    return true;
}

bool DeliveryLog::ForEach(const std::function<void(const DeliveryRecord&)>& visit)
{
    error_.clear();
    if (!db_ && !QFileInfo::exists(path_)) {
        return true;
    }
    if (!Open(false)) {
        return false;
    }
    if (version_ == 0) {
        // The table is made together with the version: an empty file.
        return true;
    }
    sqlite3_stmt* raw = nullptr;
    const int prepared
        = sqlite3_prepare_v2(db_, version_ == 1 ? kSelectVersion1 : kSelect, -1, &raw, nullptr);
    Statement select(raw);
    if (prepared != SQLITE_OK) {
        return Fail(QString::fromUtf8(sqlite3_errmsg(db_)));
    }
    int step;
    while ((step = sqlite3_step(select.get())) == SQLITE_ROW) {
        sqlite3_stmt* s = select.get();
        DeliveryRecord record;
        record.time = QDateTime::fromString(ColumnText(s, 0), Qt::ISODateWithMs);
        record.operation = ColumnText(s, 1);
        record.screen = ColumnText(s, 2);
        record.link = ColumnText(s, 3);
        record.target = ColumnText(s, 4);
        record.bytes = sqlite3_column_int64(s, 5);
        record.sha256 = ColumnText(s, 6);
        record.result = ResultOf(ColumnText(s, 7));
        record.durationMs = sqlite3_column_int64(s, 8);
        record.message = ColumnText(s, 9);
        record.reason = MessageOfText(ColumnText(s, 10));
        visit(record);
    }
    return step == SQLITE_DONE ? true : Fail(QString::fromUtf8(sqlite3_errmsg(db_)));
}

} // namespace kavet::delivery
