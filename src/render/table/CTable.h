#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace kavet {

// Text layout flags of a cell, as stored in the ".tab" file.
namespace CellFormat {
inline constexpr uint32_t kCenter = 0x1;
inline constexpr uint32_t kRight = 0x2;
inline constexpr uint32_t kVCenter = 0x4;
inline constexpr uint32_t kBottom = 0x8;
inline constexpr uint32_t kWordBreak = 0x10;
inline constexpr uint32_t kNoPrefix = 0x800;
inline constexpr uint32_t kEditControl = 0x2000; // break long words, drop a clipped last line
inline constexpr uint32_t kHorizontalMask = kCenter | kRight;
inline constexpr uint32_t kVerticalMask = kVCenter | kBottom;
inline constexpr uint32_t kNewCell = kEditControl | kWordBreak; // 0x2010: word wrap, top left
} // namespace CellFormat

// The font of a cell: what the ".tab" file keeps of it.
struct GridCellFont {
    QString face;
    int32_t height = 16; // pixels
    int32_t weight = 0; // 0 normal, 700 bold
    uint8_t italic = 0;
    uint8_t underline = 0;
    uint8_t strikeout = 0;

    bool IsBold() const { return weight >= 700; }
    bool operator==(const GridCellFont&) const = default;
};

// A range of cells by its first and last row and column (inclusive).
struct CellRange {
    int32_t firstRow = 0;
    int32_t firstColumn = 0;
    int32_t lastRow = 0;
    int32_t lastColumn = 0;

    int32_t RowCount() const { return lastRow - firstRow + 1; }
    int32_t ColumnCount() const { return lastColumn - firstColumn + 1; }
    bool IsSingleCell() const { return firstRow == lastRow && firstColumn == lastColumn; }
    bool Contains(int32_t row, int32_t column) const
    {
        return row >= firstRow && row <= lastRow && column >= firstColumn && column <= lastColumn;
    }
    bool Intersects(const CellRange& o) const
    {
        return firstRow <= o.lastRow && o.firstRow <= lastRow && firstColumn <= o.lastColumn
            && o.firstColumn <= lastColumn;
    }
    bool operator==(const CellRange&) const = default;
};

// One data cell of a table.
struct CGridCell {
    CellRange mergeRange; // the range this cell heads; itself when it heads none
    uint8_t mergedWithOther = 0; // belongs to a range headed by another cell
    int32_t mergeCell[2] = { -1, -1 }; // row, column of the heading cell; -1 when none
    uint8_t inMergedRange = 0; // every cell of a merged range, the head included
    QString text;
    int32_t textColor = 0x0000FF; // RGB, red in the low byte
    std::optional<GridCellFont> font; // none: drawn with the table's default cell font
    uint32_t format = CellFormat::kNewCell;

    // True when the cell heads a range of two or more cells.
    bool HeadsMergedRange() const { return inMergedRange && !mergedWithOther && !mergeRange.IsSingleCell(); }
    // Back to a lone cell at (row, column).
    void ClearMerge(int32_t row, int32_t column);
    bool operator==(const CGridCell&) const;
};

// A grid of text cells. Row 0 and column 0 are the header row and column:
// they have sizes but no stored cells and are never drawn. Data cells are
// (1, 1) to (rowCount - 1, columnCount - 1).
class CTable {
public:
    static constexpr int32_t kHeaderColumnWidth = 30;
    static constexpr int32_t kNewColumnWidth = 80;
    static constexpr int32_t kDefaultFontHeight = 16;
    // One and a half lines of the default cell font.
    static constexpr int32_t kDefaultRowHeight = kDefaultFontHeight * 3 / 2;
    static constexpr uint32_t kGridLineColor = 0x0000FF;
    static constexpr uint32_t kDefaultTextColor = 0x0000FF;
    // Upper bound for rows and columns (headers included): no image may be
    // more than 65536 pixels in either direction anyway.
    static constexpr int32_t kMaxLines = 65536;

    // A new table: 4 x 4 data cells with the new-cell defaults.
    CTable();
    // `dataRows` x `dataColumns` data cells, all with the new-cell defaults.
    CTable(int32_t dataRows, int32_t dataColumns);

    int32_t RowCount() const { return static_cast<int32_t>(rowHeights.size()); }
    int32_t ColumnCount() const { return static_cast<int32_t>(columnWidths.size()); }
    bool IsDataCell(int32_t row, int32_t column) const
    {
        return row >= 1 && row < RowCount() && column >= 1 && column < ColumnCount();
    }

    // Only for data cells (IsDataCell).
    CGridCell& Cell(int32_t row, int32_t column);
    const CGridCell& Cell(int32_t row, int32_t column) const;

    // The header labels the editor shows: row numbers from 1, column letters
    // from "A" ("AA" after "Z").
    static QString RowLabel(int32_t row);
    static QString ColumnLabel(int32_t column);

    // The font every new cell gets, with `face` the application's default.
    static GridCellFont NewCellFont();
    // A cell with the new-cell defaults at (row, column).
    static CGridCell NewCell(int32_t row, int32_t column);
    // The application's default face for new cells (set once at start-up).
    static void SetDefaultFace(const QString& face);
    static QString DefaultFace();

    // Structural edits; the caller has checked the bounds. Merged ranges
    // follow: a range grows when lines are inserted inside it, shrinks when
    // some of its lines are removed and goes when all are.
    void InsertRows(int32_t at, int32_t count, int32_t height);
    void InsertColumns(int32_t at, int32_t count, int32_t width);
    void RemoveRows(int32_t first, int32_t count);
    void RemoveColumns(int32_t first, int32_t count);

    // The ranges of two or more cells headed by a cell, clipped to the data cells.
    std::vector<CellRange> MergedRanges() const;
    // Merges `range` (data cells, two or more): the head takes the range,
    // the others point at the head.
    void Merge(const CellRange& range);
    // Every cell back to a lone cell.
    void ClearAllMerges();

    std::vector<int32_t> rowHeights;
    std::vector<int32_t> columnWidths;

private:
    // Row-major over all rows and columns; header cells stay unused.
    std::vector<CGridCell> cells_;
    size_t IndexOf(int32_t row, int32_t column) const;
    void Reshape(const std::vector<int32_t>& rowSource, const std::vector<int32_t>& columnSource);
};

} // namespace kavet
