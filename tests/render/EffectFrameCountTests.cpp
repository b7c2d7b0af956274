/*
 * Checks EffectFrameCount against a table of frame counts worked out by hand for every effect code
 * from 1 to 59, on six pairs of area and source size. It also checks that codes outside that range
 * give zero frames, and checks the effect, table-editor and speed name lists from the catalogue.
 * The table test walks every row and every code, and each failure message names the code and both
 * sizes.
 */
#include "render/EffectCatalogue.h"

#include <array>
#include <gtest/gtest.h>

namespace kavet {
namespace {

// One table row: the display area, the content drawn into it, and the expected frame count for
// each code, stored at index code minus one.
struct CountRow {
    Size area;
    Size source;
    std::array<int, 59> frames; // codes 1 to 59
};

// Worked out by hand from the step ranges for areas with odd and even sides,
// areas narrower than tall, and sources wider or taller than their area.
const CountRow kRows[] = {
    { { 64, 16 }, { 64, 16 },
        { 22, 33, 9, 9, 33, 33, 9, 5, 33, 33, 17, 17, 9, 9, 33, 33, 9, 9, 33, 33, 9, 9, 33, 33, 9, 9, 11, 17,
            4, 9, 9, 25, 25, 9, 9, 9, 9, 9, 9, 17, 17, 17, 17, 9, 9, 8, 9, 9, 10, 9, 9, 9, 9, 24, 9, 9, 9, 13,
            60 } },
    { { 60, 16 }, { 120, 16 },
        { 21, 31, 9, 9, 31, 31, 9, 5, 31, 31, 17, 17, 9, 9, 31, 31, 9, 9, 61, 61, 9, 9, 31, 31, 8, 9, 11, 17,
            4, 9, 9, 25, 25, 9, 9, 9, 9, 9, 9, 16, 16, 16, 16, 9, 9, 8, 9, 9, 10, 8, 8, 9, 9, 23, 8, 9, 8, 12,
            60 } },
    { { 63, 31 }, { 63, 62 },
        { 22, 32, 16, 16, 32, 32, 16, 8, 32, 32, 17, 17, 17, 17, 32, 32, 32, 32, 32, 32, 17, 17, 32, 32, 8,
            17, 11, 17, 4, 16, 16, 25, 25, 17, 17, 17, 16, 17, 17, 16, 16, 16, 16, 17, 17, 16, 17, 16, 17, 8,
            9, 16, 16, 23, 8, 16, 9, 16, 60 } },
    { { 16, 64 }, { 16, 64 },
        { 6, 9, 33, 33, 9, 9, 33, 17, 9, 9, 17, 17, 33, 33, 9, 9, 33, 33, 9, 9, 33, 33, 9, 9, 3, 33, 11, 17,
            4, 33, 33, 25, 25, 33, 33, 33, 33, 33, 33, 5, 5, 5, 5, 33, 33, 32, 33, 33, 34, 3, 3, 33, 33, 18,
            3, 33, 3, 19, 60 } },
    { { 7, 9 }, { 14, 18 },
        { 3, 4, 5, 5, 4, 4, 5, 3, 4, 4, 17, 17, 6, 6, 4, 4, 10, 10, 8, 8, 6, 6, 4, 4, 1, 6, 11, 17, 2, 5, 5,
            25, 25, 6, 6, 6, 5, 6, 6, 2, 2, 2, 2, 6, 6, 5, 6, 5, 6, 1, 2, 5, 5, 16, 1, 5, 2, 4, 60 } },
    { { 128, 33 }, { 256, 33 },
        { 43, 65, 17, 17, 65, 65, 17, 9, 65, 65, 17, 17, 18, 18, 65, 65, 18, 18, 129, 129, 18, 18, 65, 65, 17,
            18, 11, 17, 7, 17, 17, 25, 25, 18, 18, 18, 17, 18, 18, 33, 33, 33, 33, 18, 18, 17, 18, 17, 18, 17,
            17, 17, 17, 32, 17, 17, 17, 25, 60 } },
};

TEST(EffectFrameCount, EveryCodeOnATableOfAreas)
{
    for (const CountRow& row : kRows) {
        for (int code = 1; code <= 59; ++code) {
            // Codes start at 1, so code c reads frames[c - 1]. For example, code 59 reads
            // frames[58], which is 60 in every row, so that effect's count does not depend on the
            // sizes.
            EXPECT_EQ(EffectFrameCount(code, row.area, row.source), row.frames[code - 1])
                << "code " << code << " on " << row.area.width << "x" << row.area.height << " source "
                << row.source.width << "x" << row.source.height;
        }
    }
}

TEST(EffectFrameCount, CodesOutsideTheCatalogueHaveNoFrames)
{
    // Zero, a negative code and codes just past or far above 59 must all give 0 rather than a
    // count borrowed from a neighbouring code.
    for (int code : { 0, 60, 61, 200, 255, -1 }) {
        EXPECT_EQ(EffectFrameCount(code, { 64, 16 }, { 64, 16 }), 0) << code;
    }
}

TEST(EffectCatalogue, NamesInCodeOrderAndTheTableEditorsSwap)
{
    const QStringList& names = EffectNames();
    // There is exactly one name per code, so names[i] names code i + 1. For example, names[18] is
    // code 19.
    ASSERT_EQ(names.size(), 59);
    EXPECT_EQ(names[0], QStringLiteral("静止显示"));
    EXPECT_EQ(names[18], QStringLiteral("向左连移")); // the default effect 19
    EXPECT_EQ(names[58], QStringLiteral("闪烁"));
    // Only entries 36 and 37 of the table editor's list are checked here, since they are the pair
    // the test's name says this list swaps.
    const QStringList table = TableEffectNames();
    EXPECT_EQ(table[36], QStringLiteral("左下角展开(直线)"));
    EXPECT_EQ(table[37], QStringLiteral("右上角展开(直线)"));
    // The speed list has 15 entries, and the checks pin the labels at both ends.
    EXPECT_EQ(SpeedNames().size(), 15);
    EXPECT_EQ(SpeedNames().front(), QStringLiteral("1(最快)"));
    EXPECT_EQ(SpeedNames().back(), QStringLiteral("15(最慢)"));
}

} // namespace
} // namespace kavet
