#pragma once

#include "model/MessageSink.h"
#include "render/table/SheetCells.h"

#include <QByteArrayView>

namespace kavet {

// Reads comma-separated values: fields in double quotes may hold commas,
// line breaks and doubled quotes; lines end in LF or CR LF. The bytes are
// UTF-8 when they start with a byte order mark or are valid UTF-8, else
// they are in the 8-bit code page (GBK unless configured otherwise).
// Trailing empty lines are dropped. False with a reason on failure.
bool ReadCsv(QByteArrayView bytes, SheetCells& sheet, Message* failure = nullptr);

// The text of `bytes` as ReadCsv decodes it.
QString DecodeCsvText(QByteArrayView bytes);

} // namespace kavet
