/*
 * Renders CTable values to QImage and checks the result pixel by pixel. A new table must show only
 * red grid lines on a dark background, and vertical placement must follow the cell's format flags.
 * A merged range must lose its inner lines and hide its covered cells, and text lines that do not
 * fit must be left out. Lit, IsGridRed and LitIn read the image; each test builds a table, calls
 * RenderTable and tests chosen regions.
 */
#include "render/table/TableRenderer.h"

#include "render/table/TableCommands.h"

#include <gtest/gtest.h>

using namespace kavet;

namespace {

class TableImage : public ::testing::Test { };

// Treats a pixel as lit when any channel is above 1, so a background of 0 or 1 in every channel
// counts as dark.
bool Lit(const QImage& image, int x, int y)
{
    const QRgb p = image.pixel(x, y);
    return qRed(p) > 1 || qGreen(p) > 1 || qBlue(p) > 1;
}

bool IsGridRed(const QImage& image, int x, int y)
{
    return image.pixel(x, y) == qRgb(255, 0, 0);
}

// Pixels lit inside [x0, x1] x [y0, y1] (inclusive).
int LitIn(const QImage& image, int x0, int y0, int x1, int y1)
{
    int n = 0;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            n += Lit(image, x, y) ? 1 : 0;
        }
    }
    return n;
}

} // namespace

TEST_F(TableImage, NewTableHasOnlyItsGridLines)
{
    const QImage image = RenderTable(CTable());
    const int h = CTable::kDefaultRowHeight;
    // The default table is four 80-pixel columns wide plus one extra pixel column, and four rows
    // of the default height tall.
    ASSERT_EQ(image.width(), 4 * 80 + 1);
    ASSERT_EQ(image.height(), 4 * h);
    EXPECT_EQ(image.format(), QImage::Format_RGB32);
    // For width 321 the vertical lines are at x 1, 80, 160, 240 and 320; a horizontal line is at y
    // 0 and on the last pixel row of each row band.
    const auto onVertical = [](int x) { return x == 1 || (x > 0 && x % 80 == 0); };
    const auto onHorizontal = [h](int y) { return y == 0 || (y + 1) % h == 0; };
    int wrong = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Column 0 is expected dark even where a horizontal line crosses it, because lines are
            // only checked from x 1 on.
            const bool line = x >= 1 && (onVertical(x) || onHorizontal(y));
            if (line ? !IsGridRed(image, x, y) : Lit(image, x, y)) {
                ADD_FAILURE() << "pixel " << x << "," << y << (line ? " should be red" : " should be dark");
                // Stops after 11 wrong pixels so one bad render does not flood the output.
                if (++wrong > 10) {
                    return;
                }
            }
        }
    }
}

TEST(TableRenderer, VerticalPlacement)
{
    // Each case gives a format value, a text height, the expected band as top and exclusive
    // bottom, and the format after placement.
    struct Case {
        uint32_t format;
        int textHeight;
        int top;
        int bottom; // exclusive
        uint32_t formatAfter;
    };
    // A 30-pixel row gives a 29-pixel text rectangle from y 100.
    const Case cases[] = {
        { 0x2014, 16, 106, 123, 0x2010 }, // centred: (29 - 16) / 2 = 6 below the top
        { 0x2018, 16, 113, 129, 0x2010 }, // bottom
        { 0x2010, 16, 100, 129, 0x2010 }, // top: unchanged
        { 0x2014, 29, 100, 129, 0x2014 }, // no room to place: the flag stays
        { 0x2018, 40, 100, 129, 0x2018 },
    };
    for (const Case& c : cases) {
        // Copied because PlaceVertically takes the format by reference and may rewrite it.
        uint32_t format = c.format;
        const QRect placed
            = TableRenderer::PlaceVertically(QRect(QPoint(10, 100), QPoint(69, 128)), format, c.textHeight);
        EXPECT_EQ(placed.top(), c.top) << std::hex << c.format;
        EXPECT_EQ(placed.bottom() + 1, c.bottom) << std::hex << c.format;
        // In the placed cases the format comes back as 0x2010; when the text is 29 or more pixels
        // high the rectangle is returned unchanged and the format keeps its flag.
        EXPECT_EQ(format, c.formatAfter) << std::hex << c.format;
    }
}

TEST_F(TableImage, CentredTextSitsInThePlacedBand)
{
    CTable table(1, 1);
    // Row and column indices start at 1 here, so this sets the height of the only row.
    table.rowHeights[1] = 30;
    table.Cell(1, 1).text = QStringLiteral("W");
    table.Cell(1, 1).format = 0x2014;
    table.Cell(1, 1).textColor = 0x00FF00;
    const QImage image = RenderTable(table);
    const QFont font = TableRenderer::FontOf(*table.Cell(1, 1).font);
    // Measures the text at the width the cell leaves after a margin on each side, so the expected
    // band matches the height the renderer wraps to.
    const int h
        = TableRenderer::TextHeight(QStringLiteral("W"), font, 80 - 2 * TableRenderer::CellMargin(), true);
    ASSERT_LT(h, 29);
    // With the 29-pixel text rectangle, a text of height 13 would start at (29 - 13) / 2 = 6.
    const int top = (29 - h) / 2;
    int green = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == qRgb(0, 255, 0)) {
                ++green;
                EXPECT_GE(y, top) << x << "," << y;
                EXPECT_LT(y, top + h) << x << "," << y;
                // The left grid line is at x 1, so text must start at least one margin to its
                // right.
                EXPECT_GE(x, 1 + TableRenderer::CellMargin());
            }
        }
    }
    // Without this check the test would pass even if no text were drawn at all.
    EXPECT_GT(green, 0) << "the text is drawn in its colour";
}

TEST_F(TableImage, MergedRangeIsOneCell)
{
    CTable table;
    // Merges the range given as {1, 1, 2, 2}; Merge returns false when it refuses a range.
    ASSERT_TRUE(TableCommands::Merge(table, { 1, 1, 2, 2 }));
    table.Cell(2, 2).text = QStringLiteral("hidden"); // belongs to the range: not drawn
    const int h = CTable::kDefaultRowHeight;
    const QImage plain = RenderTable(table);
    // No inner lines: column 1's right line and row 1's bottom line stop at the range.
    EXPECT_EQ(LitIn(plain, 80, 1, 80, 2 * h - 2), 0);
    // y h - 1 is row 1's bottom line, checked across the range's interior from x 2 to 159.
    EXPECT_EQ(LitIn(plain, 2, h - 1, 159, h - 1), 0);
    EXPECT_EQ(LitIn(plain, 2, 1, 159, 2 * h - 2), 0) << "the other cells' text stays hidden";
    // Its outer lines and the lines outside it stay.
    EXPECT_TRUE(IsGridRed(plain, 160, 10));
    // Bottom edge of the range on the last pixel row of row 2.
    EXPECT_TRUE(IsGridRed(plain, 100, 2 * h - 1));
    EXPECT_TRUE(IsGridRed(plain, 1, 30));
    EXPECT_TRUE(IsGridRed(plain, 50, 0));
    // Below the range, in row 3, column 1's right line at x 80 is drawn again.
    EXPECT_TRUE(IsGridRed(plain, 80, 2 * h + 5));

    table.Cell(1, 1).text = QStringLiteral("两行文字 across the range");
    table.Cell(1, 1).format = 0x2011; // centred horizontally, word wrap
    const QImage text = RenderTable(table);
    EXPECT_GT(LitIn(text, 2, 1, 159, 2 * h - 2), 0);
    // Lit pixels right of x 80 show the anchor cell's text is laid out over both merged columns,
    // not clipped to the first.
    EXPECT_GT(LitIn(text, 81, 1, 159, 2 * h - 2), 0) << "the text spans the merged width";
}

TEST_F(TableImage, LinesThatDoNotFitAreNotDrawn)
{
    CTable table(1, 1);
    // A 20-pixel row leaves a 19-pixel text rectangle.
    table.rowHeights[1] = 20;
    table.Cell(1, 1).text = QStringLiteral("one\ntwo\nthree");
    const QImage image = RenderTable(table);
    const QFont font = TableRenderer::FontOf(*table.Cell(1, 1).font);
    const int lineHeight = TableRenderer::TextHeight(QStringLiteral("x"), font, 60, true);
    // Two lines are taller than 19 pixels, so only the first of the three can be drawn.
    ASSERT_GT(lineHeight * 2, 19);
    // Everything from the second line's top to the bottom of the rectangle stays dark: a partly
    // fitting line is dropped, not cut.
    EXPECT_EQ(LitIn(image, 2, lineHeight, 79, 18), 0) << "only whole lines are drawn";
    EXPECT_GT(LitIn(image, 2, 1, 79, lineHeight - 1), 0);
    // A table with a zero dimension renders to a null image.
    EXPECT_TRUE(RenderTable(CTable(0, 3)).isNull());
}
