#include "render/table/TableImport.h"

#include "render/table/CsvImport.h"
#include "render/table/TableFile.h"
#include "render/table/XlsxImport.h"

#include <QFile>
#include <QFileInfo>

namespace kavet {

namespace {

// Spreadsheets are small; a larger file is not read into memory at all.
constexpr qint64 kMaxSpreadsheetBytes = 64 * 1024 * 1024;

} // namespace

QString OpenTableFilter()
{
    return QStringLiteral("Table Files(*.tab;*.xlsx;*.csv)|*.tab;*.xlsx;*.csv||");
}

bool OpenTableFile(const QString& path, CTable& table, QString* error)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix != u"xlsx" && suffix != u"csv") {
        return LoadTable(path, table, error);
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) {
            *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        }
        return false;
    }
    if (file.size() > kMaxSpreadsheetBytes) {
        if (error) {
            *error = QStringLiteral("%1 is larger than 64 MiB").arg(path);
        }
        return false;
    }
    const QByteArray bytes = file.readAll();
    SheetCells sheet;
    const bool read = suffix == u"xlsx" ? ReadXlsx(QByteArrayView(bytes), sheet, error)
                                        : ReadCsv(QByteArrayView(bytes), sheet, error);
    return read && TableFromSheet(sheet, table, error);
}

} // namespace kavet
