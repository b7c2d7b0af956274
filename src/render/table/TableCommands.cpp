/*
 * Carries out the table editor's commands on a CTable. Most commands check the selection with
 * IsValidSelection and then walk its cells row by row. Font edits go through EditFonts, and
 * alignment goes through SetFormatBits, which replaces only the bits under one mask. Toggles read
 * the top left cell once and write the same value to every cell; Merge first widens the selection
 * over touched merged ranges and splits them.
 */
#include "render/table/TableCommands.h"

#include <algorithm>
#include <functional>
#include <tuple>
#include <utility>

namespace kavet::TableCommands {

namespace {

bool CountFits(int32_t existing, int32_t count)
{
    // Written as a subtraction so existing + count is never formed and cannot overflow; zero and
    // negative counts are refused.
    return count >= 1 && count <= CTable::kMaxLines - existing;
}

// Applies `edit` to every selected cell's font, giving a cell without font
// the new-cell font first.
bool EditFonts(CTable& table, const CellRange& selection, const std::function<void(GridCellFont&)>& edit)
{
    if (!IsValidSelection(table, selection)) {
        return false;
    }
    for (int32_t r = selection.firstRow; r <= selection.lastRow; ++r) {
        for (int32_t c = selection.firstColumn; c <= selection.lastColumn; ++c) {
            CGridCell& cell = table.Cell(r, c);
            if (!cell.font) {
                cell.font = CTable::NewCellFont();
            }
            edit(*cell.font);
        }
    }
    return true;
}

GridCellFont FirstFont(const CTable& table, const CellRange& selection)
{
    const CGridCell& first = table.Cell(selection.firstRow, selection.firstColumn);
    // A top left cell without a font reads as the new-cell font, so toggles decide from what a new
    // cell would have.
    return first.font ? *first.font : CTable::NewCellFont();
}

bool ToggleFlag(CTable& table, const CellRange& selection, uint8_t GridCellFont::*flag)
{
    if (!IsValidSelection(table, selection)) {
        return false;
    }
    // The new value is fixed once from the top left cell, so a mixed selection ends uniform: if
    // that cell is italic and another is not, both become not italic.
    const uint8_t value = FirstFont(table, selection).*flag ? 0 : 1;
    return EditFonts(table, selection, [&](GridCellFont& f) { f.*flag = value; });
}

bool SetFormatBits(CTable& table, const CellRange& selection, uint32_t mask, uint32_t bits)
{
    if (!IsValidSelection(table, selection)) {
        return false;
    }
    for (int32_t r = selection.firstRow; r <= selection.lastRow; ++r) {
        for (int32_t c = selection.firstColumn; c <= selection.lastColumn; ++c) {
            CGridCell& cell = table.Cell(r, c);
            cell.format = (cell.format & ~mask) | bits;
        }
    }
    return true;
}

// The selection grown until it cuts no merged range.
CellRange CoverMergedRanges(const CTable& table, CellRange selection)
{
    const std::vector<CellRange> ranges = table.MergedRanges();
    bool grown = true;
    // Repeats until a whole pass grows nothing, because growing over one range can make the
    // selection reach a range already passed over in the list.
    while (grown) {
        grown = false;
        for (const CellRange& range : ranges) {
            if (!range.Intersects(selection)) {
                continue;
            }
            const CellRange before = selection;
            selection.firstRow = std::min(selection.firstRow, range.firstRow);
            selection.firstColumn = std::min(selection.firstColumn, range.firstColumn);
            selection.lastRow = std::max(selection.lastRow, range.lastRow);
            selection.lastColumn = std::max(selection.lastColumn, range.lastColumn);
            grown = grown || !(before == selection);
        }
    }
    return selection;
}

} // namespace

bool IsValidSelection(const CTable& table, const CellRange& selection)
{
    // Both corners must be data cells and in order; a selection given with swapped corners is
    // refused, not reordered.
    return table.IsDataCell(selection.firstRow, selection.firstColumn)
        && table.IsDataCell(selection.lastRow, selection.lastColumn)
        && selection.firstRow <= selection.lastRow && selection.firstColumn <= selection.lastColumn;
}

bool NewTable(CTable& table, int32_t dataRows, int32_t dataColumns)
{
    // Zero rows or columns are accepted; each count must stay below kMaxLines.
    if (dataRows < 0 || dataColumns < 0 || dataRows >= CTable::kMaxLines
        || dataColumns >= CTable::kMaxLines) {
        return false;
    }
    table = CTable(dataRows, dataColumns);
    return true;
}

bool InsertRows(CTable& table, int32_t count, InsertAt where, const CellRange& selection)
{
    if (!CountFits(table.RowCount(), count)) {
        return false;
    }
    // At End the selection is never looked at, so the default one serves.
    if (where == InsertAt::End) {
        table.InsertRows(table.RowCount(), count, CTable::kDefaultRowHeight);
        return true;
    }
    if (!IsValidSelection(table, selection)) {
        return false;
    }
    table.InsertRows(selection.firstRow, count, CTable::kDefaultRowHeight);
    return true;
}

bool InsertColumns(CTable& table, int32_t count, InsertAt where, const CellRange& selection)
{
    if (!CountFits(table.ColumnCount(), count)) {
        return false;
    }
    if (where == InsertAt::End) {
        table.InsertColumns(table.ColumnCount(), count, CTable::kNewColumnWidth);
        return true;
    }
    if (!IsValidSelection(table, selection)) {
        return false;
    }
    table.InsertColumns(selection.firstColumn, count, CTable::kNewColumnWidth);
    return true;
}

bool DeleteRows(CTable& table, const CellRange& selection)
{
    if (!IsValidSelection(table, selection)) {
        return false;
    }
    // The selection was checked, so every removed row, from firstRow for RowCount rows, is a data
    // row.
    table.RemoveRows(selection.firstRow, selection.RowCount());
    return true;
}

bool DeleteColumns(CTable& table, const CellRange& selection)
{
    if (!IsValidSelection(table, selection)) {
        return false;
    }
    table.RemoveColumns(selection.firstColumn, selection.ColumnCount());
    return true;
}

bool Merge(CTable& table, const CellRange& selection)
{
    if (!IsValidSelection(table, selection) || selection.IsSingleCell()) {
        return false;
    }
    // The range is widened over touched merged ranges and everything merged inside it is split
    // first, so the new range overlaps no old one.
    const CellRange range = CoverMergedRanges(table, selection);
    Split(table, range);
    table.Merge(range);
    return true;
}

bool Split(CTable& table, const CellRange& selection)
{
    if (!IsValidSelection(table, selection)) {
        return false;
    }
    // Each touched range is cleared in whole, including its cells outside the selection, so no
    // part of it stays merged.
    for (const CellRange& range : table.MergedRanges()) {
        if (!range.Intersects(selection)) {
            continue;
        }
        for (int32_t r = range.firstRow; r <= range.lastRow; ++r) {
            for (int32_t c = range.firstColumn; c <= range.lastColumn; ++c) {
                table.Cell(r, c).ClearMerge(r, c);
            }
        }
    }
    // Cells of the selection left pointing at a head that no longer heads them.
    for (int32_t r = selection.firstRow; r <= selection.lastRow; ++r) {
        for (int32_t c = selection.firstColumn; c <= selection.lastColumn; ++c) {
            CGridCell& cell = table.Cell(r, c);
            if (cell.inMergedRange && !cell.HeadsMergedRange()) {
                const int32_t hr = cell.mergeCell[0];
                const int32_t hc = cell.mergeCell[1];
                // A cell counts as still headed only when its head is a data cell that heads a
                // range containing it; any other merge pointer is cleared.
                const bool headed = table.IsDataCell(hr, hc) && table.Cell(hr, hc).HeadsMergedRange()
                    && table.Cell(hr, hc).mergeRange.Contains(r, c);
                if (!headed) {
                    cell.ClearMerge(r, c);
                }
            }
        }
    }
    return true;
}

bool SetFace(CTable& table, const CellRange& selection, const QString& face)
{
    if (face.isEmpty()) {
        return false;
    }
    return EditFonts(table, selection, [&](GridCellFont& f) { f.face = face; });
}

bool SetFontHeight(CTable& table, const CellRange& selection, int32_t height)
{
    // Heights below 1 are refused here; EditFonts checks the selection.
    if (height < 1) {
        return false;
    }
    return EditFonts(table, selection, [&](GridCellFont& f) { f.height = height; });
}

bool SetTextColor(CTable& table, const CellRange& selection, int32_t rgb)
{
    if (!IsValidSelection(table, selection)) {
        return false;
    }
    for (int32_t r = selection.firstRow; r <= selection.lastRow; ++r) {
        for (int32_t c = selection.firstColumn; c <= selection.lastColumn; ++c) {
            table.Cell(r, c).textColor = rgb;
        }
    }
    return true;
}

bool ToggleBold(CTable& table, const CellRange& selection)
{
    if (!IsValidSelection(table, selection)) {
        return false;
    }
    const int32_t weight = FirstFont(table, selection).IsBold() ? 400 : 700;
    return EditFonts(table, selection, [&](GridCellFont& f) { f.weight = weight; });
}

bool ToggleItalic(CTable& table, const CellRange& selection)
{
    // Italic, underline and strikeout share ToggleFlag through a pointer to the GridCellFont
    // field.
    return ToggleFlag(table, selection, &GridCellFont::italic);
}

bool ToggleUnderline(CTable& table, const CellRange& selection)
{
    return ToggleFlag(table, selection, &GridCellFont::underline);
}

bool ToggleStrikeout(CTable& table, const CellRange& selection)
{
    return ToggleFlag(table, selection, &GridCellFont::strikeout);
}

bool SetHorizontalAlign(CTable& table, const CellRange& selection, HorizontalAlign align)
{
    // Left maps to no bits, so choosing it only clears the horizontal bits; Top in
    // SetVerticalAlign does the same for the vertical ones.
    const uint32_t bits = align == HorizontalAlign::Center ? CellFormat::kCenter
        : align == HorizontalAlign::Right                  ? CellFormat::kRight
                                                           : 0;
    return SetFormatBits(table, selection, CellFormat::kHorizontalMask, bits);
}

bool SetVerticalAlign(CTable& table, const CellRange& selection, VerticalAlign align)
{
    const uint32_t bits = align == VerticalAlign::Middle ? CellFormat::kVCenter
        : align == VerticalAlign::Bottom                 ? CellFormat::kBottom
                                                         : 0;
    return SetFormatBits(table, selection, CellFormat::kVerticalMask, bits);
}

bool SetText(CTable& table, int32_t row, int32_t column, const QString& text)
{
    if (!table.IsDataCell(row, column)) {
        return false;
    }
    const CGridCell& cell = table.Cell(row, column);
    // When the recorded head is not a data cell, the text stays in the cell that was given.
    if (cell.mergedWithOther && table.IsDataCell(cell.mergeCell[0], cell.mergeCell[1])) {
        std::tie(row, column) = std::pair { cell.mergeCell[0], cell.mergeCell[1] };
    }
    table.Cell(row, column).text = text;
    return true;
}

bool SetRowHeight(CTable& table, const CellRange& selection, int32_t height)
{
    if (!IsValidSelection(table, selection) || height < 0 || height > kMaxLineSize) {
        return false;
    }
    // rowHeights is indexed by row number, so the fill covers firstRow through lastRow inclusive;
    // a height of 0 is accepted.
    std::fill(table.rowHeights.begin() + selection.firstRow, table.rowHeights.begin() + selection.lastRow + 1,
        height);
    return true;
}

bool SetColumnWidth(CTable& table, const CellRange& selection, int32_t width)
{
    if (!IsValidSelection(table, selection) || width < 0 || width > kMaxLineSize) {
        return false;
    }
    // columnWidths is indexed by column number in the same way, so the fill covers firstColumn
    // through lastColumn inclusive.
    std::fill(table.columnWidths.begin() + selection.firstColumn,
        table.columnWidths.begin() + selection.lastColumn + 1, width);
    return true;
}

} // namespace kavet::TableCommands
