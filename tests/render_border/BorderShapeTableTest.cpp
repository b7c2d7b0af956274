// Every catalogue entry drawn into its strips must show, over one pattern
// length of each strip, exactly the pieces of the shape table.
#include "ShapeRows.inc"
#include "model/CProgramInfo.h"
#include "model/CScreenInfo.h"
#include "model/ModelEnvironment.h"
#include "render/border/BorderDrawer.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace kavet;

namespace {

// Splits a table row such as "| 1 | red |" at the bars into {"1", "red"}. The empty texts before
// the first bar and after the last bar are dropped, and each cell is trimmed.
QStringList Cells(const char* row)
{
    QStringList cells = QString::fromUtf8(row).split(u'|');
    cells.removeFirst();
    cells.removeLast();
    for (QString& cell : cells) {
        cell = cell.trimmed();
    }
    return cells;
}

// Rows of one side of a shape, "same as ..." and "(both rows)" resolved.
std::vector<QString> SideRows(const QStringList& cells, int side, int height)
{
    // Side columns start at cell 2, one per side in the order top, bottom and two more. "same as"
    // recurses to the named side, and any name other than top or bottom resolves to side 2.
    QString text = cells[2 + side];
    if (text.startsWith(u"same as ")) {
        const QString other = text.mid(8);
        return SideRows(cells, other == u"top" ? 0 : other == u"bottom" ? 1 : 2, height);
    }
    text.remove(QStringLiteral("(both rows)"));
    std::vector<QString> rows;
    for (const QString& row : text.split(u'/')) {
        rows.push_back(row.trimmed());
    }
    // A side written with fewer rows than the entry's height repeats its last row. A one-row
    // pattern therefore covers every line.
    while (static_cast<int>(rows.size()) < height) {
        rows.push_back(rows.back());
    }
    return rows;
}

// Black is '.'. A single-colour entry gives 'X' for its own colour and '?' otherwise. A mixed
// entry is lettered by value, using the same values the test gives red and green, with 0x00FFFF as
// Y.
QChar LetterOf(uint32_t rgb, uint32_t entryColor, bool mixed)
{
    if (rgb == 0) {
        return u'.';
    }
    if (!mixed) {
        return rgb == entryColor ? u'X' : u'?';
    }
    return rgb == 0x0000FF ? u'R' : rgb == 0x00FF00 ? u'G' : rgb == 0x00FFFF ? u'Y' : u'?';
}

} // namespace

TEST(BorderShapeTable, EveryEntryDrawsItsShape)
{
    ModelEnvironment env;
    CScreenInfo screen(env);
    // The catalogue table must list all 48 entries, and shape numbers index into 24 shape rows.
    ASSERT_EQ(std::size(kCatalogueRows), 48u);
    ASSERT_EQ(std::size(kShapeRows), 24u);
    for (const char* row : kCatalogueRows) {
        const QStringList entry = Cells(row);
        // Columns: entry index, scan-mode-15 index or "-", 1-based shape number (hence shape - 1
        // below), colour, height and pattern length.
        const int index = entry[0].toInt();
        const int shape = entry[2].toInt();
        const int height = entry[4].toInt();
        const int length = entry[5].toInt();
        const uint32_t color = entry[3] == u"red" ? 0x0000FF : entry[3] == u"green" ? 0x00FF00 : 0x00FFFF;
        const bool mixed = entry[3] == u"several";

        const BorderEntry& drawn = BorderCatalogue::Entry(index);
        EXPECT_EQ(drawn.height, height) << index;
        EXPECT_EQ(drawn.patternLength, length) << index;
        EXPECT_EQ(drawn.scan15Index, entry[1] == u"-" ? -1 : entry[1].toInt()) << index;

        CProgramInfo program;
        program.Show = 1;
        program.Border = static_cast<uint8_t>(index);
        BorderDrawer drawer;
        ASSERT_TRUE(drawer.PrepareStrips(program, screen, 64, 32));
        const QStringList shapeCells = Cells(kShapeRows[shape - 1]);
        for (int side = 0; side < 4; ++side) {
            const std::vector<QString> expected = SideRows(shapeCells, side, height);
            const StripBitmap& strip = drawer.Strip(static_cast<BorderSide>(side));
            for (int line = 0; line < height; ++line) {
                QString got;
                for (int pos = 0; pos < length; ++pos) {
                    // Top and bottom strips are read along x, with the line as y. The other two
                    // are read down their length, with the line as x.
                    const bool horizontal = side < 2;
                    got += LetterOf(horizontal ? strip.At(pos, line) : strip.At(line, pos), color, mixed);
                }
                EXPECT_EQ(got, expected[line]) << "entry " << index << " side " << side << " line " << line;
            }
        }
    }
}
