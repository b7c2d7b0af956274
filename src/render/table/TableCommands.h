#pragma once

#include "render/table/CTable.h"

#include <QString>

namespace kavet {

// The table editor's commands as operations on a table. A selection is a
// range of data cells; commands that get an invalid selection or count
// change nothing and return false. The caller renders the table afterwards.
namespace TableCommands {

// Whether `selection` lies within the data cells of `table`.
bool IsValidSelection(const CTable& table, const CellRange& selection);

// Rebuilds `table` with `dataRows` x `dataColumns` new cells.
bool NewTable(CTable& table, int32_t dataRows, int32_t dataColumns);

enum class InsertAt { Selection, End };
// Inserts `count` rows before the selection's first row, or at the end.
bool InsertRows(CTable& table, int32_t count, InsertAt where, const CellRange& selection = {});
// Inserts `count` columns (80 pixels wide) before the selection's first
// column, or at the end.
bool InsertColumns(CTable& table, int32_t count, InsertAt where, const CellRange& selection = {});
// Removes the rows, or the columns, that the selection spans.
bool DeleteRows(CTable& table, const CellRange& selection);
bool DeleteColumns(CTable& table, const CellRange& selection);

// Merges two or more cells. A merged range that the selection touches is
// taken in whole, so ranges never overlap.
bool Merge(CTable& table, const CellRange& selection);
// Splits every merged range that the selection touches.
bool Split(CTable& table, const CellRange& selection);

bool SetFace(CTable& table, const CellRange& selection, const QString& face);
// Font height in pixels; the editor's size list sets list position + 5.
bool SetFontHeight(CTable& table, const CellRange& selection, int32_t height);
bool SetTextColor(CTable& table, const CellRange& selection, int32_t rgb);
// Toggled for every selected cell from the state of the first (top left) one:
// bold gives weight 700 when that cell is not bold, else 400.
bool ToggleBold(CTable& table, const CellRange& selection);
bool ToggleItalic(CTable& table, const CellRange& selection);
bool ToggleUnderline(CTable& table, const CellRange& selection);
bool ToggleStrikeout(CTable& table, const CellRange& selection);

enum class HorizontalAlign { Left, Center, Right };
enum class VerticalAlign { Top, Middle, Bottom };
bool SetHorizontalAlign(CTable& table, const CellRange& selection, HorizontalAlign align);
bool SetVerticalAlign(CTable& table, const CellRange& selection, VerticalAlign align);

// The text of one data cell; a cell inside a merged range that another
// cell heads is never drawn, so its text goes to the heading cell.
bool SetText(CTable& table, int32_t row, int32_t column, const QString& text);

// Row heights and column widths the editor accepts, in pixels: 0 hides
// a line; no sign is wider or higher than the upper bound.
inline constexpr int32_t kMaxLineSize = 4096;
// Sets the height of every row, or the width of every column, that the
// selection spans.
bool SetRowHeight(CTable& table, const CellRange& selection, int32_t height);
bool SetColumnWidth(CTable& table, const CellRange& selection, int32_t width);

} // namespace TableCommands

} // namespace kavet
