// Feeds arbitrary bytes to the ".tab" reader. A file it accepts must save
// back to a file that loads to the same table, and the editor commands must
// keep working on whatever merge state it holds.
#include "render/table/TableCommands.h"
#include "render/table/TableFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kavet::CTable table;
    if (!kavet::LoadTable(
            QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)), table)) {
        return 0;
    }
    const QByteArray saved = kavet::SaveTable(table);
    kavet::CTable again;
    if (!kavet::LoadTable(QByteArrayView(saved), again) || kavet::SaveTable(again) != saved) {
        std::abort();
    }
    if (table.RowCount() * table.ColumnCount() > 4096) {
        return 0; // structural edits copy the whole grid; keep each run quick
    }
    using namespace kavet::TableCommands;
    const kavet::CellRange all { 1, 1, table.RowCount() - 1, table.ColumnCount() - 1 };
    Split(table, { 1, 1, 1, 1 });
    Merge(table, all);
    InsertRows(table, 2, InsertAt::Selection, { 1, 1, 1, 1 });
    DeleteColumns(table, { 1, 1, 1, 1 });
    ToggleBold(table, all);
    kavet::SaveTable(table);
    return 0;
}
