#pragma once

#include "model/MessageSink.h"
#include "render/table/SheetCells.h"

#include <QByteArrayView>

namespace kavet {

// Reads the displayed text of the first sheet of an Office Open XML
// workbook (".xlsx"): shared and inline strings, numbers shown with their
// cell's number format, booleans and error values. The used range runs from
// the first to the last row and column that hold a value. Entries larger
// than 32 MiB, or parts larger than 64 MiB
// together, are refused. False with a reason on failure.
bool ReadXlsx(QByteArrayView bytes, SheetCells& sheet, Message* failure = nullptr);

} // namespace kavet
