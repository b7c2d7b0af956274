#pragma once

#include "model/MessageSink.h"
#include "render/table/CTable.h"

#include <QString>

namespace kavet {

// The table editor's "open": a spreadsheet (".xlsx", ".csv") is imported and
// rebuilds the table as the new-table command does; any other file is read
// as a ".tab" file. On failure the table is unchanged and `failure` names
// the file and says why.
bool OpenTableFile(const QString& path, CTable& table, Message* failure = nullptr);

// The filter of the editor's open dialog.
QString OpenTableFilter();

} // namespace kavet
