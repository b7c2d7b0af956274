#pragma once

#include "model/MessageSink.h"
#include "render/table/CTable.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace kavet {

// The displayed text of a sheet's used range: rows of cell texts, from the
// range's top left cell. Rows may be shorter than the widest one.
using SheetCells = QList<QStringList>;

// The largest sheet an import accepts, in cells of its used range.
inline constexpr qsizetype kMaxImportCells = 65536;

// Rebuilds `table` as the new-table command does, with one data row per
// sheet row and one data column per column of the widest row, and copies
// the texts into the cells. False (table unchanged) when the sheet is too large.
bool TableFromSheet(const SheetCells& sheet, CTable& table, Message* failure = nullptr);

} // namespace kavet
