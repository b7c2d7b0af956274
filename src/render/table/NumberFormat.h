#pragma once

#include <QString>

namespace kavet {

// The text a spreadsheet shows for a number in a cell with a number format:
// "General", fixed decimals with or without thousands separators, percent,
// scientific, dates and times (with literal text in quotes), and the
// built-in formats by id. Unrecognised parts of a format code are shown as
// literal text; colours, conditions and locale tags in brackets are ignored.
namespace NumberFormat {

// The format code of a built-in format id ("General" for unknown ids).
QString BuiltInCode(int id);
// `value` shown with `code`; `date1904` selects the 1904 date system.
QString Display(double value, const QString& code, bool date1904 = false);
// The "General" display: at most 11 characters, as spreadsheets show.
QString General(double value);

} // namespace NumberFormat

} // namespace kavet
