/*
 * Copies sheet texts into a newly built table. The widest row sets the column count, and a sheet
 * that reaches kMaxLines either way or exceeds kMaxImportCells is refused. The table is built
 * apart and moved in only on success; sheet cell (r, c) lands in table cell (r+1, c+1).
 */
#include "render/table/SheetCells.h"

#include "render/table/TableCommands.h"

#include <algorithm>

namespace kavet {

bool TableFromSheet(const SheetCells& sheet, CTable& table, Message* failure)
{
    qsizetype columns = 0;
    for (const QStringList& row : sheet) {
        columns = std::max(columns, row.size());
    }
    const qsizetype rows = sheet.size();
    if (rows >= CTable::kMaxLines || columns >= CTable::kMaxLines || rows * columns > kMaxImportCells) {
        return FailWith(failure,
            MessageOf("SpreadsheetSheetTooLarge", { QString::number(rows), QString::number(columns) }));
    }
    CTable built;
    TableCommands::NewTable(built, static_cast<int32_t>(rows), static_cast<int32_t>(columns));
    for (qsizetype r = 0; r < rows; ++r) {
        const QStringList& row = sheet[r];
        for (qsizetype c = 0; c < row.size(); ++c) {
            built.Cell(static_cast<int32_t>(r + 1), static_cast<int32_t>(c + 1)).text = row[c];
        }
    }
    table = std::move(built);
    return true;
}

} // namespace kavet
