/*
 * Exercises TableCommands on CTable: creating tables, inserting and deleting rows and columns,
 * merging and splitting, font, colour and alignment changes, and text and line sizes. A CTable
 * counts header row 0 and header column 0 in RowCount, ColumnCount, rowHeights and columnWidths.
 * Commands take 1-based CellRange selections written as first row, first column, last row, last
 * column. Merge state is kept per cell: the head cell holds the range and each covered cell
 * records the head's position, so every structural edit must move both together.
 */
#include "render/table/TableCommands.h"

#include <gtest/gtest.h>

using namespace kavet;
using namespace kavet::TableCommands;

namespace {

// An unmerged cell's range is the cell itself, both flags are zero, and mergeCell holds -1 for "no
// head".
void ExpectLone(const CTable& t, int r, int c)
{
    const CGridCell& cell = t.Cell(r, c);
    EXPECT_EQ(cell.mergeRange, (CellRange { r, c, r, c })) << r << "," << c;
    EXPECT_EQ(cell.inMergedRange, 0) << r << "," << c;
    EXPECT_EQ(cell.mergedWithOther, 0) << r << "," << c;
    EXPECT_EQ(cell.mergeCell[0], -1);
}

// Walks every cell of the range. Only the top-left head stores the range and has mergedWithOther
// 0; every other cell points at the head through mergeCell.
void ExpectMerged(const CTable& t, const CellRange& range)
{
    for (int r = range.firstRow; r <= range.lastRow; ++r) {
        for (int c = range.firstColumn; c <= range.lastColumn; ++c) {
            const CGridCell& cell = t.Cell(r, c);
            EXPECT_EQ(cell.inMergedRange, 1) << r << "," << c;
            const bool head = r == range.firstRow && c == range.firstColumn;
            EXPECT_EQ(cell.mergedWithOther, head ? 0 : 1) << r << "," << c;
            if (head) {
                EXPECT_EQ(cell.mergeRange, range);
            } else {
                EXPECT_EQ(cell.mergeCell[0], range.firstRow);
                EXPECT_EQ(cell.mergeCell[1], range.firstColumn);
            }
        }
    }
}

} // namespace

TEST(TableCommands, NewTableDefaults)
{
    CTable t;
    // Four data rows and four data columns plus the header line. The header column is 30 wide and
    // each data column 80.
    EXPECT_EQ(t.RowCount(), 5);
    EXPECT_EQ(t.columnWidths, (std::vector<int32_t> { 30, 80, 80, 80, 80 }));
    EXPECT_EQ(t.rowHeights, std::vector<int32_t>(5, 24));
    const CGridCell& cell = t.Cell(4, 4);
    ASSERT_TRUE(cell.font.has_value());
    EXPECT_EQ(cell.font->height, 16);
    EXPECT_EQ(cell.font->weight, 0);
    EXPECT_EQ(cell.format, 0x2010u);
    EXPECT_EQ(cell.textColor, 0x0000FF);
    ExpectLone(t, 4, 4);

    t.Cell(1, 1).text = QStringLiteral("old");
    t.columnWidths[1] = 5;
    // NewTable(t, 2, 6) rebuilds from scratch: 3 rows and 7 columns including headers, with widths
    // and text reset. A negative count is refused.
    ASSERT_TRUE(NewTable(t, 2, 6));
    EXPECT_EQ(t.RowCount(), 3);
    EXPECT_EQ(t.ColumnCount(), 7);
    EXPECT_EQ(t.columnWidths[1], 80);
    EXPECT_TRUE(t.Cell(1, 1).text.isEmpty());
    EXPECT_FALSE(NewTable(t, -1, 2));
    EXPECT_EQ(CTable::ColumnLabel(1), QStringLiteral("A"));
    EXPECT_EQ(CTable::ColumnLabel(27), QStringLiteral("AA"));
    EXPECT_EQ(CTable::RowLabel(12), QStringLiteral("12"));
}

TEST(TableCommands, InsertAndDeleteLines)
{
    CTable t(3, 3);
    for (int r = 1; r <= 3; ++r) {
        for (int c = 1; c <= 3; ++c) {
            t.Cell(r, c).text = QStringLiteral("%1%2").arg(r).arg(c);
        }
    }
    t.columnWidths[2] = 50;
    // Inserts two rows above row 2. Row 1 stays, rows 2 and 3 are new blank cells that still get a
    // default font, and old row 2 moves to row 4.
    ASSERT_TRUE(InsertRows(t, 2, InsertAt::Selection, { 2, 1, 2, 1 }));
    EXPECT_EQ(t.RowCount(), 6);
    EXPECT_EQ(t.Cell(1, 1).text, QStringLiteral("11"));
    EXPECT_TRUE(t.Cell(2, 1).text.isEmpty());
    EXPECT_TRUE(t.Cell(3, 3).font.has_value());
    EXPECT_EQ(t.Cell(4, 1).text, QStringLiteral("21"));
    ExpectLone(t, 4, 1);

    // Appending a column adds the default width of 80 and keeps the custom 50. Inserting at column
    // 2 then shifts that 50 one place right.
    ASSERT_TRUE(InsertColumns(t, 1, InsertAt::End));
    EXPECT_EQ(t.columnWidths, (std::vector<int32_t> { 30, 80, 50, 80, 80 }));
    ASSERT_TRUE(InsertColumns(t, 1, InsertAt::Selection, { 1, 2, 1, 2 }));
    EXPECT_EQ(t.columnWidths, (std::vector<int32_t> { 30, 80, 80, 50, 80, 80 }));
    EXPECT_EQ(t.Cell(4, 3).text, QStringLiteral("22"));

    // Removes the two blank rows 2 and 3, which brings "21" back to row 2. Removing column 2 then
    // drops the inserted blank column.
    ASSERT_TRUE(DeleteRows(t, { 2, 1, 3, 4 }));
    EXPECT_EQ(t.RowCount(), 4);
    EXPECT_EQ(t.Cell(2, 1).text, QStringLiteral("21"));
    ASSERT_TRUE(DeleteColumns(t, { 1, 2, 1, 2 }));
    EXPECT_EQ(t.Cell(3, 2).text, QStringLiteral("32"));
    EXPECT_EQ(t.columnWidths, (std::vector<int32_t> { 30, 80, 50, 80, 80 }));

    // Refused: a count of zero, a selection past the last row, and a selection touching header
    // column 0.
    EXPECT_FALSE(InsertRows(t, 0, InsertAt::End));
    EXPECT_FALSE(InsertRows(t, 1, InsertAt::Selection, { 9, 1, 9, 1 }));
    EXPECT_FALSE(DeleteColumns(t, { 1, 0, 1, 1 }));
}

TEST(TableCommands, MergeAndSplit)
{
    CTable t;
    // A one-cell selection is not a merge.
    EXPECT_FALSE(Merge(t, { 2, 2, 2, 2 })) << "one cell";
    ASSERT_TRUE(Merge(t, { 1, 1, 2, 2 }));
    ExpectMerged(t, { 1, 1, 2, 2 });
    ExpectLone(t, 3, 3);

    // A selection that cuts a merged range takes it in whole.
    ASSERT_TRUE(Merge(t, { 2, 2, 3, 3 }));
    ExpectMerged(t, { 1, 1, 3, 3 });
    ASSERT_EQ(t.MergedRanges().size(), 1u);

    // Splitting at any cell of a merged range dissolves the whole range.
    ASSERT_TRUE(Split(t, { 3, 3, 3, 3 }));
    for (int r = 1; r <= 4; ++r) {
        for (int c = 1; c <= 4; ++c) {
            ExpectLone(t, r, c);
        }
    }
}

TEST(TableCommands, MergedRangesFollowStructuralEdits)
{
    CTable t;
    ASSERT_TRUE(Merge(t, { 2, 2, 3, 3 }));
    // A row inserted inside the range grows it from rows 2..3 to rows 2..4. The two columns
    // inserted before it then shift it to columns 4..5.
    ASSERT_TRUE(InsertRows(t, 1, InsertAt::Selection, { 3, 1, 3, 1 }));
    ExpectMerged(t, { 2, 2, 4, 3 });
    ASSERT_TRUE(InsertColumns(t, 2, InsertAt::Selection, { 1, 1, 1, 1 }));
    ExpectMerged(t, { 2, 4, 4, 5 });
    // Deleting rows 2 and 3 leaves only the old row 4, now row 2, so the range shrinks to one row.
    ASSERT_TRUE(DeleteRows(t, { 2, 1, 3, 1 }));
    ExpectMerged(t, { 2, 4, 2, 5 });
    // Removing column 5 leaves a single cell, which stops being a merge at all.
    ASSERT_TRUE(DeleteColumns(t, { 1, 5, 1, 5 }));
    ExpectLone(t, 2, 4);
    EXPECT_TRUE(t.MergedRanges().empty());
}

TEST(TableCommands, FontsColoursAndAlignment)
{
    CTable t;
    const CellRange sel { 1, 1, 2, 2 };
    // A cell without a font must receive one when a toggle reaches it.
    t.Cell(2, 2).font.reset();
    t.Cell(1, 1).font->weight = 700;
    // Toggles read the first selected cell. (1,1) is bold, so the first call turns the whole
    // selection normal (400) and the second call turns it bold (700).
    ASSERT_TRUE(ToggleBold(t, sel));
    EXPECT_EQ(t.Cell(2, 2).font->weight, 400) << "first cell bold: all normal";
    ASSERT_TRUE(ToggleBold(t, sel));
    EXPECT_EQ(t.Cell(1, 2).font->weight, 700);

    t.Cell(2, 1).font->italic = 1;
    // (1,1) is not italic, so every selected cell becomes italic and (2,1), already italic, stays
    // so.
    ASSERT_TRUE(ToggleItalic(t, sel));
    EXPECT_EQ(t.Cell(2, 1).font->italic, 1);
    EXPECT_EQ(t.Cell(1, 1).font->italic, 1);
    ASSERT_TRUE(ToggleUnderline(t, sel));
    ASSERT_TRUE(ToggleStrikeout(t, sel));
    // Strikeout toggled twice ends up off, while underline, toggled once, stays on.
    ASSERT_TRUE(ToggleStrikeout(t, sel));
    EXPECT_EQ(t.Cell(2, 2).font->underline, 1);
    EXPECT_EQ(t.Cell(2, 2).font->strikeout, 0);
    EXPECT_EQ(t.Cell(3, 3).font->underline, 0) << "outside the selection";

    ASSERT_TRUE(SetFace(t, sel, QStringLiteral("WenQuanYi Zen Hei Sharp")));
    ASSERT_TRUE(SetFontHeight(t, sel, 5 + 7));
    ASSERT_TRUE(SetTextColor(t, sel, 0x00FF00));
    EXPECT_EQ(t.Cell(2, 2).font->face, QStringLiteral("WenQuanYi Zen Hei Sharp"));
    EXPECT_EQ(t.Cell(2, 2).font->height, 12);
    EXPECT_EQ(t.Cell(2, 2).textColor, 0x00FF00);

    struct Step {
        bool horizontal;
        int choice;
        uint32_t format;
    };
    const Step steps[] = {
        { true, 1, 0x2011 },
        { true, 2, 0x2012 },
        { false, 1, 0x2016 },
        { false, 2, 0x201A },
        { true, 0, 0x2018 },
        { false, 0, 0x2010 },
    };
    // Each step expects the format of (2,1) after the change. Choice 0 on both axes brings it back
    // to the new-cell default 0x2010.
    for (const Step& s : steps) {
        if (s.horizontal) {
            SetHorizontalAlign(t, sel, static_cast<HorizontalAlign>(s.choice));
        } else {
            SetVerticalAlign(t, sel, static_cast<VerticalAlign>(s.choice));
        }
        EXPECT_EQ(t.Cell(2, 1).format, s.format);
    }
    // Row 0 and column 0 are headers, so a selection starting there is refused.
    EXPECT_FALSE(SetTextColor(t, { 0, 0, 1, 1 }, 1)) << "header cells are not selectable";
}

TEST(TableCommands, TextAndLineSizes)
{
    CTable t;
    ASSERT_TRUE(Merge(t, { 1, 1, 2, 2 }));
    struct Case {
        int row;
        int column;
        const char* text;
        int holderRow;
        int holderColumn;
    };
    // A cell covered by a merged range gives its text to the range's head.
    for (const Case& c :
        { Case { 3, 4, "lone", 3, 4 }, Case { 1, 1, "head", 1, 1 }, Case { 2, 2, "covered", 1, 1 } }) {
        ASSERT_TRUE(SetText(t, c.row, c.column, QString::fromLatin1(c.text))) << c.text;
        EXPECT_EQ(t.Cell(c.holderRow, c.holderColumn).text, QString::fromLatin1(c.text));
    }
    // Text given to covered cell (2,2) went to the head (1,1), so (2,2) stays empty.
    EXPECT_TRUE(t.Cell(2, 2).text.isEmpty());
    EXPECT_FALSE(SetText(t, 0, 1, QStringLiteral("header")));

    ASSERT_TRUE(SetRowHeight(t, { 2, 1, 3, 1 }, 40));
    // A width of zero is accepted. The refused cases below are a negative height, a width above
    // kMaxLineSize and the header row.
    ASSERT_TRUE(SetColumnWidth(t, { 1, 4, 1, 4 }, 0));
    EXPECT_EQ(t.rowHeights,
        (std::vector<int32_t> {
            CTable::kDefaultRowHeight, CTable::kDefaultRowHeight, 40, 40, CTable::kDefaultRowHeight }));
    EXPECT_EQ(t.columnWidths, (std::vector<int32_t> { CTable::kHeaderColumnWidth, 80, 80, 80, 0 }));
    EXPECT_FALSE(SetRowHeight(t, { 1, 1, 1, 1 }, -1));
    EXPECT_FALSE(SetColumnWidth(t, { 1, 1, 1, 1 }, kMaxLineSize + 1));
    EXPECT_FALSE(SetRowHeight(t, { 0, 1, 1, 1 }, 20)) << "the header row keeps its size";
}
