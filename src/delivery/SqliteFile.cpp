/*
 * Thin wrappers over the SQLite C API that make handles into unique_ptr owners and failures into a
 * QString reason. OpenSqliteFile and PrepareSqlite return owning pointers whose deleters close or
 * finalize. The other helpers take the raw pointer from .get() and report the connection's last
 * error through SqliteError.
 */
#include "delivery/SqliteFile.h"

#include <QFile>
#include <sqlite3.h>

namespace kavet::delivery {

void SqliteCloser::operator()(sqlite3* db) const
{
    sqlite3_close_v2(db);
}

void SqliteStatementDeleter::operator()(sqlite3_stmt* statement) const
{
    sqlite3_finalize(statement);
}

QString SqliteError(sqlite3* db)
{
    // A null handle means sqlite3_open_v2 could not allocate a connection, so there is no error
    // message to read and a fixed text is used.
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
}

SqliteHandle OpenSqliteFile(const QString& path, SqliteAccess access, int busyTimeoutMs, QString* reason)
{
    const int flags = (access == SqliteAccess::ReadWriteCreate ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE
                                                               : SQLITE_OPEN_READONLY)
        | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_NOMUTEX;
    const QByteArray name = QFile::encodeName(path);
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(name.constData(), &raw, flags, nullptr);
    // Wrapped before the result is checked: a failed open may still return a handle, and the
    // deleter closes it when db goes out of scope.
    SqliteHandle db(raw);
    if (opened != SQLITE_OK) {
        *reason = SqliteError(raw);
        return nullptr;
    }
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, busyTimeoutMs);
    return db;
}

SqliteStatement PrepareSqlite(sqlite3* db, const char* sql, QString* reason)
{
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) {
        // The statement is finalized even on failure, and finalizing a null statement does
        // nothing.
        sqlite3_finalize(raw);
        *reason = SqliteError(db);
        return nullptr;
    }
    return SqliteStatement(raw);
}

std::optional<int> ReadSqliteUserVersion(sqlite3* db, QString* reason)
{
    const SqliteStatement pragma = PrepareSqlite(db, "PRAGMA user_version", reason);
    if (!pragma) {
        return std::nullopt;
    }
    if (sqlite3_step(pragma.get()) != SQLITE_ROW) {
        *reason = SqliteError(db);
        return std::nullopt;
    }
    return sqlite3_column_int(pragma.get(), 0);
}

bool ExecSqliteScript(sqlite3* db, const QString& script, QString* reason)
{
    if (sqlite3_exec(db, script.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK) {
        return true;
    }
    *reason = SqliteError(db);
    // After a failure inside BEGIN ... COMMIT the transaction can still be open; rolling it back
    // releases the write lock.
    if (!sqlite3_get_autocommit(db)) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    return false;
}

bool BindSqliteText(sqlite3_stmt* statement, int index, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the text, which is needed because utf8 is destroyed when
    // this function returns.
    return sqlite3_bind_text(statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT)
        == SQLITE_OK;
}

QString SqliteColumnText(sqlite3_stmt* statement, int column)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    // A NULL column gives a null QString. column_bytes is called after column_text so that it
    // counts the UTF-8 form just produced.
    return text ? QString::fromUtf8(text, sqlite3_column_bytes(statement, column)) : QString();
}

} // namespace kavet::delivery
