// Feeds arbitrary bytes to the workbook import (zip container, XML parts,
// number formats) and the CSV import, then builds the table from the result.
#include "render/table/CsvImport.h"
#include "render/table/XlsxImport.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    kavet::SheetCells sheet;
    kavet::CTable table;
    if (kavet::ReadXlsx(bytes, sheet)) {
        kavet::TableFromSheet(sheet, table);
    }
    if (kavet::ReadCsv(bytes, sheet)) {
        kavet::TableFromSheet(sheet, table);
    }
    return 0;
}
