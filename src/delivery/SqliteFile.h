#pragma once

#include <QString>
#include <memory>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

namespace kavet::delivery {

// The small pieces every SQLite file of the program shares: how it is
// opened, how its schema version is read, how text crosses the boundary.

struct SqliteCloser {
    void operator()(sqlite3* db) const;
};
using SqliteHandle = std::unique_ptr<sqlite3, SqliteCloser>;

struct SqliteStatementDeleter {
    void operator()(sqlite3_stmt* statement) const;
};
using SqliteStatement = std::unique_ptr<sqlite3_stmt, SqliteStatementDeleter>;

enum class SqliteAccess { ReadOnly, ReadWriteCreate };

// Opens `path` for one thread at a time, never through a symbolic link,
// read-only or read-write (creating the file, not its folder), with extended
// result codes and a busy timeout of `busyTimeoutMs`. Nothing, with the
// database's reason in `reason`, when it cannot be opened.
SqliteHandle OpenSqliteFile(const QString& path, SqliteAccess access, int busyTimeoutMs, QString* reason);

// The database's words for its last error.
QString SqliteError(sqlite3* db);

// The statement, or nothing with the reason.
SqliteStatement PrepareSqlite(sqlite3* db, const char* sql, QString* reason);

// PRAGMA user_version; nothing, with the reason, when the file is no
// database or cannot be read.
std::optional<int> ReadSqliteUserVersion(sqlite3* db, QString* reason);

// Runs `script` (several statements) and rolls back an open transaction
// when it fails.
bool ExecSqliteScript(sqlite3* db, const QString& script, QString* reason);

bool BindSqliteText(sqlite3_stmt* statement, int index, const QString& text);
QString SqliteColumnText(sqlite3_stmt* statement, int column);

} // namespace kavet::delivery
