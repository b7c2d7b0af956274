/*
 * Opens a table file for the editor by its suffix. ".xlsx" and ".csv" files are read whole and
 * passed to ReadXlsx or ReadCsv, then to TableFromSheet, and every failure is wrapped in a message
 * naming the file. Every other suffix goes to LoadTable.
 */
#include "render/table/TableImport.h"

#include "model/AtomicFile.h"
#include "render/table/CsvImport.h"
#include "render/table/TableFile.h"
#include "render/table/XlsxImport.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>

namespace kavet {

namespace {

// Spreadsheets are small; a larger file is not read into memory at all.
constexpr qint64 kMaxSpreadsheetBytes = 64 * 1024 * 1024;
constexpr const char* kCannotImport = "TheSpreadsheetCannotBeImported";
constexpr const char* kFileTooLarge = "TheFileIsLargerThanMiB";

} // namespace

QString OpenTableFilter()
{
    return QStringLiteral("Table Files(*.tab;*.xlsx;*.csv)|*.tab;*.xlsx;*.csv||");
}

bool OpenTableFile(const QString& path, CTable& table, Message* failure)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    // The comparison ignores case. A missing or unknown suffix is read as ".tab", without a media
    // cache.
    if (suffix != u"xlsx" && suffix != u"csv") {
        return LoadTable(path, table, failure);
    }
    QFile file(path);
    errno = 0;
    if (!file.open(QIODevice::ReadOnly)) {
        return FailWith(failure, ReadFailure(path, errno));
    }
    const auto refused = [&](Message found) {
        return FailWith(failure, MessageOf(kCannotImport, { path }, std::move(found)));
    };
    // The size is checked before readAll, so a huge file is refused without ever being loaded into
    // memory.
    if (file.size() > kMaxSpreadsheetBytes) {
        return refused(MessageOf(kFileTooLarge, { QString::number(kMaxSpreadsheetBytes / (1024 * 1024)) }));
    }
    const QByteArray bytes = file.readAll();
    SheetCells sheet;
    Message found;
    // Both readers fill the same SheetCells, and TableFromSheet then rebuilds `table` from it. Any
    // failure message is collected in `found`.
    const bool read = suffix == u"xlsx" ? ReadXlsx(QByteArrayView(bytes), sheet, &found)
                                        : ReadCsv(QByteArrayView(bytes), sheet, &found);
    if (!read || !TableFromSheet(sheet, table, &found)) {
        return refused(std::move(found));
    }
    return true;
}

} // namespace kavet
