#include "render/table/CTable.h"

#include <algorithm>

namespace kavet {

namespace {

QString& DefaultFaceStorage()
{
    static QString face = QStringLiteral("宋体");
    return face;
}

// The new index of line `line` after `count` lines were inserted at `at`.
// The old line numbers 0 .. size - 1 in their new order, with `count` new
// lines (-1) before line `at`, or at the end when `at` is past the last.
std::vector<int32_t> LinesWithNew(int32_t size, int32_t at, int32_t count)
{
    std::vector<int32_t> lines;
    for (int32_t line = 0; line < size; ++line) {
        if (line == at) {
            lines.insert(lines.end(), static_cast<size_t>(count), -1);
        }
        lines.push_back(line);
    }
    if (at >= size) {
        lines.insert(lines.end(), static_cast<size_t>(count), -1);
    }
    return lines;
}

int32_t Shifted(int32_t line, int32_t at, int32_t count)
{
    return line >= at ? line + count : line;
}

} // namespace

void CGridCell::ClearMerge(int32_t row, int32_t column)
{
    mergeRange = { row, column, row, column };
    mergedWithOther = 0;
    mergeCell[0] = -1;
    mergeCell[1] = -1;
    inMergedRange = 0;
}

bool CGridCell::operator==(const CGridCell& o) const
{
    return mergeRange == o.mergeRange && mergedWithOther == o.mergedWithOther
        && mergeCell[0] == o.mergeCell[0] && mergeCell[1] == o.mergeCell[1]
        && inMergedRange == o.inMergedRange && text == o.text && textColor == o.textColor && font == o.font
        && format == o.format;
}

CTable::CTable()
    : CTable(4, 4)
{
}

CTable::CTable(int32_t dataRows, int32_t dataColumns)
{
    dataRows = std::clamp(dataRows, 0, kMaxLines - 1);
    dataColumns = std::clamp(dataColumns, 0, kMaxLines - 1);
    rowHeights.assign(static_cast<size_t>(dataRows) + 1, kDefaultRowHeight);
    columnWidths.assign(static_cast<size_t>(dataColumns) + 1, kNewColumnWidth);
    columnWidths[0] = kHeaderColumnWidth;
    cells_.resize(rowHeights.size() * columnWidths.size());
    for (int32_t r = 1; r < RowCount(); ++r) {
        for (int32_t c = 1; c < ColumnCount(); ++c) {
            Cell(r, c) = NewCell(r, c);
        }
    }
}

size_t CTable::IndexOf(int32_t row, int32_t column) const
{
    return static_cast<size_t>(row) * columnWidths.size() + static_cast<size_t>(column);
}

CGridCell& CTable::Cell(int32_t row, int32_t column)
{
    return cells_[IndexOf(row, column)];
}

const CGridCell& CTable::Cell(int32_t row, int32_t column) const
{
    return cells_[IndexOf(row, column)];
}

QString CTable::RowLabel(int32_t row)
{
    return QString::number(row);
}

QString CTable::ColumnLabel(int32_t column)
{
    QString label;
    for (int32_t n = column; n > 0; n = (n - 1) / 26) {
        label.prepend(QChar(u'A' + (n - 1) % 26));
    }
    return label;
}

void CTable::SetDefaultFace(const QString& face)
{
    DefaultFaceStorage() = face;
}

QString CTable::DefaultFace()
{
    return DefaultFaceStorage();
}

GridCellFont CTable::NewCellFont()
{
    GridCellFont font;
    font.face = DefaultFace();
    font.height = kDefaultFontHeight;
    font.weight = 0;
    return font;
}

CGridCell CTable::NewCell(int32_t row, int32_t column)
{
    CGridCell cell;
    cell.ClearMerge(row, column);
    cell.textColor = static_cast<int32_t>(kDefaultTextColor);
    cell.font = NewCellFont();
    cell.format = CellFormat::kNewCell;
    return cell;
}

std::vector<CellRange> CTable::MergedRanges() const
{
    std::vector<CellRange> ranges;
    for (int32_t r = 1; r < RowCount(); ++r) {
        for (int32_t c = 1; c < ColumnCount(); ++c) {
            const CGridCell& cell = Cell(r, c);
            if (!cell.HeadsMergedRange()) {
                continue;
            }
            CellRange range = cell.mergeRange;
            range.firstRow = r;
            range.firstColumn = c;
            range.lastRow = std::clamp(range.lastRow, r, RowCount() - 1);
            range.lastColumn = std::clamp(range.lastColumn, c, ColumnCount() - 1);
            if (!range.IsSingleCell()) {
                ranges.push_back(range);
            }
        }
    }
    return ranges;
}

void CTable::ClearAllMerges()
{
    for (int32_t r = 1; r < RowCount(); ++r) {
        for (int32_t c = 1; c < ColumnCount(); ++c) {
            Cell(r, c).ClearMerge(r, c);
        }
    }
}

void CTable::Merge(const CellRange& range)
{
    for (int32_t r = range.firstRow; r <= range.lastRow; ++r) {
        for (int32_t c = range.firstColumn; c <= range.lastColumn; ++c) {
            CGridCell& cell = Cell(r, c);
            cell.inMergedRange = 1;
            if (r == range.firstRow && c == range.firstColumn) {
                cell.mergeRange = range;
                cell.mergedWithOther = 0;
                cell.mergeCell[0] = -1;
                cell.mergeCell[1] = -1;
            } else {
                cell.mergeRange = { r, c, r, c };
                cell.mergedWithOther = 1;
                cell.mergeCell[0] = range.firstRow;
                cell.mergeCell[1] = range.firstColumn;
            }
        }
    }
}

// Rebuilds the cell grid from the old one: new row i takes old row
// rowSource[i] (-1: a new line with new cells), likewise for columns.
void CTable::Reshape(const std::vector<int32_t>& rowSource, const std::vector<int32_t>& columnSource)
{
    std::vector<CGridCell> old = std::move(cells_);
    const size_t oldColumns = columnWidths.size();
    cells_.assign(rowSource.size() * columnSource.size(), CGridCell());
    std::vector<int32_t> heights(rowSource.size());
    std::vector<int32_t> widths(columnSource.size());
    for (size_t r = 0; r < rowSource.size(); ++r) {
        heights[r] = rowSource[r] >= 0 ? rowHeights[static_cast<size_t>(rowSource[r])] : kDefaultRowHeight;
    }
    for (size_t c = 0; c < columnSource.size(); ++c) {
        widths[c]
            = columnSource[c] >= 0 ? columnWidths[static_cast<size_t>(columnSource[c])] : kNewColumnWidth;
    }
    rowHeights = std::move(heights);
    columnWidths = std::move(widths);
    for (int32_t r = 1; r < RowCount(); ++r) {
        for (int32_t c = 1; c < ColumnCount(); ++c) {
            const int32_t sr = rowSource[static_cast<size_t>(r)];
            const int32_t sc = columnSource[static_cast<size_t>(c)];
            CGridCell& cell = Cell(r, c);
            if (sr >= 1 && sc >= 1) {
                cell = std::move(old[static_cast<size_t>(sr) * oldColumns + static_cast<size_t>(sc)]);
            } else {
                cell = NewCell(r, c);
            }
            cell.ClearMerge(r, c);
        }
    }
}

void CTable::InsertRows(int32_t at, int32_t count, int32_t height)
{
    std::vector<CellRange> ranges = MergedRanges();
    const std::vector<int32_t> rows = LinesWithNew(RowCount(), at, count);
    Reshape(rows, LinesWithNew(ColumnCount(), 0, 0));
    for (size_t r = 0; r < rows.size(); ++r) {
        if (rows[r] < 0) {
            rowHeights[r] = height;
        }
    }
    for (CellRange range : ranges) {
        range.firstRow = Shifted(range.firstRow, at, count);
        range.lastRow = range.lastRow >= at ? range.lastRow + count : range.lastRow;
        Merge(range);
    }
}

void CTable::InsertColumns(int32_t at, int32_t count, int32_t width)
{
    std::vector<CellRange> ranges = MergedRanges();
    const std::vector<int32_t> columns = LinesWithNew(ColumnCount(), at, count);
    Reshape(LinesWithNew(RowCount(), 0, 0), columns);
    for (size_t c = 0; c < columns.size(); ++c) {
        if (columns[c] < 0) {
            columnWidths[c] = width;
        }
    }
    for (CellRange range : ranges) {
        range.firstColumn = Shifted(range.firstColumn, at, count);
        range.lastColumn = range.lastColumn >= at ? range.lastColumn + count : range.lastColumn;
        Merge(range);
    }
}

namespace {

// The range of lines [a, b] after lines [first, first + count) went; false
// when nothing of it is left.
bool Shrunk(int32_t& a, int32_t& b, int32_t first, int32_t count)
{
    const int32_t last = first + count - 1;
    const auto map = [&](int32_t line) { return line > last ? line - count : line; };
    int32_t newA = a;
    if (a >= first && a <= last) {
        newA = last + 1;
    }
    int32_t newB = b;
    if (b >= first && b <= last) {
        newB = first - 1;
    }
    if (newA > b || newB < a || (a >= first && b <= last)) {
        return false;
    }
    a = map(newA);
    b = map(newB);
    return a <= b;
}

} // namespace

void CTable::RemoveRows(int32_t first, int32_t count)
{
    std::vector<CellRange> ranges = MergedRanges();
    std::vector<int32_t> rows;
    std::vector<int32_t> columns;
    for (int32_t r = 0; r < RowCount(); ++r) {
        if (r < first || r >= first + count) {
            rows.push_back(r);
        }
    }
    for (int32_t c = 0; c < ColumnCount(); ++c) {
        columns.push_back(c);
    }
    Reshape(rows, columns);
    for (CellRange range : ranges) {
        if (Shrunk(range.firstRow, range.lastRow, first, count) && !range.IsSingleCell()) {
            Merge(range);
        }
    }
}

void CTable::RemoveColumns(int32_t first, int32_t count)
{
    std::vector<CellRange> ranges = MergedRanges();
    std::vector<int32_t> rows;
    std::vector<int32_t> columns;
    for (int32_t r = 0; r < RowCount(); ++r) {
        rows.push_back(r);
    }
    for (int32_t c = 0; c < ColumnCount(); ++c) {
        if (c < first || c >= first + count) {
            columns.push_back(c);
        }
    }
    Reshape(rows, columns);
    for (CellRange range : ranges) {
        if (Shrunk(range.firstColumn, range.lastColumn, first, count) && !range.IsSingleCell()) {
            Merge(range);
        }
    }
}

} // namespace kavet
