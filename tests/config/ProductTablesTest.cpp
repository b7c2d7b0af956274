/*
 * Checks the field-splitting helpers and the card, communication, scan and size lookups that
 * ProductTables answers from the cards.ini fixture. Each fixture test builds a LedConfig on that
 * file and a ProductTables over it. It then compares lookups by card code, colour count, scan mode
 * and requested size against the values the fixture holds. A config built on a file that does not
 * exist shows what the same lookups give when nothing can be read.
 */
#include "config/ProductTables.h"

#include "config/FieldList.h"

#include <gtest/gtest.h>

namespace kavet {
namespace {

// config is declared before tables, so it is constructed first and is ready when tables is built
// from it.
class ProductTablesTest : public testing::Test {
protected:
    LedConfig config { QStringLiteral(KAVET_FIXTURES_DIR "/config/cards.ini") };
    ProductTables tables { config };
};

// Fields are counted from zero. An index past the last field, or any index into an empty string,
// gives nullopt, while an empty field between two separators is an empty string. SplitNumbers
// reads " 0" with its space as 0 and yields four numbers from the five fields of "4, 0,,x,5".
TEST(FieldListTest, ExtractsTheNthFieldBetweenSeparators)
{
    EXPECT_EQ(ExtractField("4,0,5", 1, ','), "0");
    EXPECT_EQ(ExtractField("4,0,5", 3, ','), std::nullopt);
    EXPECT_EQ(ExtractField("", 0, ','), std::nullopt) << "an empty list has no fields";
    EXPECT_EQ(ExtractField("a,,b", 1, ','), "");
    EXPECT_EQ(ExtractField("128*512", 1, '*'), "512");
    EXPECT_EQ(SplitFields("1,2;3,4", ';'), QStringList({ "1,2", "3,4" }));
    EXPECT_EQ(SplitNumbers("4, 0,,x,5", ','), QList<int>({ 4, 0, 0, 5 }));
}

// Card sections are listed in file order. Codes match on their low byte: 263 is 0x107, whose low
// byte 7 picks CardB, and Tiny's Num 264 is 0x108, so code 8 finds it.
TEST_F(ProductTablesTest, CardCodesMapToTheFirstSectionWithThatNonZeroNum)
{
    EXPECT_EQ(tables.CardSections(), QStringList({ "CardA", "CardB", "Tiny", "Unknown", "NoComm" }));
    EXPECT_EQ(tables.CardTypeSection(7), "CardB");
    EXPECT_EQ(tables.CardTypeSection(0), std::nullopt) << "CardA has no Num and is never chosen";
    // Codes and Num compare as 8-bit values.
    EXPECT_EQ(tables.CardTypeSection(263), "CardB");
    EXPECT_EQ(tables.CardTypeSection(8), "Tiny") << "Num 264";
    // No section's Num has 42 as its low byte.
    EXPECT_EQ(tables.CardTypeSection(42), std::nullopt);

    // A config on a file that does not exist offers no sections, so even code 7 finds nothing.
    LedConfig missing(QStringLiteral(KAVET_FIXTURES_DIR "/config/no-such.ini"));
    EXPECT_EQ(ProductTables(missing).CardTypeSection(7), std::nullopt);
}

// Codes 0 and 99 match no section and both get the full list 0, 4, 5, 2, 3, 6. A matched card
// without CommMode (code 10) gets a different default of five modes, without 6.
TEST_F(ProductTablesTest, ListsCommunicationAndScanModesOfACard)
{
    EXPECT_EQ(tables.CommModes(7), QList<int>({ 4, 0, 2 }));
    EXPECT_EQ(tables.CommModes(0), QList<int>({ 0, 4, 5, 2, 3, 6 }));
    EXPECT_EQ(tables.CommModes(99), QList<int>({ 0, 4, 5, 2, 3, 6 }));
    EXPECT_EQ(tables.CommModes(10), QList<int>({ 4, 0, 5, 2, 3 })) << "CommMode absent";

    // Scan mode 15 of CardB has no name and 3 is named "Error": hidden.
    const auto cardB = tables.ScanModes(7);
    ASSERT_EQ(cardB.size(), 2u);
    EXPECT_EQ(cardB[0].name, "单色 1/16");
    EXPECT_EQ(cardB[1].mode, 2);
    // Code 0 has its own list of two scan modes, separate from any card section.
    const auto adaptive = tables.ScanModes(0);
    ASSERT_EQ(adaptive.size(), 2u);
    EXPECT_EQ(adaptive[0].name, "通用");
    EXPECT_EQ(adaptive[1].mode, 1);
}

// Each case names the rule it pins down, and the fixture's MaxWH lists decide the numbers. If no
// pair fits, the last pair is returned. A zero last pair, a missing entry or an unknown card gives
// ok false. For card 0 the width limit halves from colour index 0 to 1 (20000 to 10000).
TEST_F(ProductTablesTest, MaxSizeTakesTheLargestFittingHeightAndWidth)
{
    struct Case {
        const char* name;
        int card, colors, scan, width, height;
        SizeLimits expected;
    };
    const Case cases[] = {
        { "adaptive one colour", 0, 0, 1, 320, 64, { true, 20000, 512 } },
        { "adaptive two colours", 0, 1, 1, 320, 64, { true, 10000, 512 } },
        { "pairs from different entries", 7, 0, 1, 200, 100, { true, 512, 256 } },
        { "nothing fits: the last pair", 7, 0, 1, 600, 100, { true, 256, 256 } },
        { "first entry of the scan mode", 7, 0, 2, 10, 10, { true, 64, 64 } },
        { "no entry for the scan mode", 7, 0, 3, 10, 10, { false, 0, 0 } },
        { "last pair is zero", 8, 0, 1, 100, 100, { false, 0, 0 } },
        { "limits unknown", 9, 0, 1, 10, 10, { false, 0, 0 } },
        { "unknown card", 42, 0, 1, 10, 10, { false, 0, 0 } },
    };
    // Each expectation streams the case name, so a failure points at its case.
    for (const Case& c : cases) {
        const SizeLimits got = tables.MaxSize(c.card, c.colors, c.scan, c.width, c.height);
        EXPECT_EQ(got.ok, c.expected.ok) << c.name;
        EXPECT_EQ(got.maxWidth, c.expected.maxWidth) << c.name;
        EXPECT_EQ(got.maxHeight, c.expected.maxHeight) << c.name;
    }
}

TEST_F(ProductTablesTest, CompatibleCardsSupportTheModeAndHoldTheSize)
{
    EXPECT_EQ(tables.CompatibleCardTypes(0, 1, 200, 100), QStringList({ "CardB" }));
    EXPECT_EQ(tables.CompatibleCardTypes(2, 1, 256, 256), QStringList({ "CardB" }));
    EXPECT_EQ(tables.CompatibleCardTypes(5, 1, 64, 32), QStringList({ "Tiny" }));
    // At 600 x 300 no fixture card both supports the mode and holds the size, so the list is
    // empty.
    EXPECT_EQ(tables.CompatibleCardTypes(0, 1, 600, 300), QStringList());
    // NoComm has room but its communication list is absent.
    EXPECT_EQ(tables.CompatibleCardTypes(4, 1, 1000, 400), QStringList());

    LedConfig missing(QStringLiteral(KAVET_FIXTURES_DIR "/config/no-such.ini"));
    // With no config file the text form gives a fixed message instead of card names.
    EXPECT_EQ(ProductTables(missing).CompatibleCardTypesText(0, 1, 64, 32), "配置文件不存在");
}

// ROMSize can be fractional (8.5 MB for code 7). An unmatched code or an absent key gives 4.0.
// bitWay is a fixed array of eight. rowWay and unitWay have four and two entries here, and save is
// empty. Scan mode 2 has no table, so its len is 0 and its module height falls back to the default
// of 16.
TEST_F(ProductTablesTest, StorageSizeAndScanSections)
{
    EXPECT_DOUBLE_EQ(tables.RomSizeMegabytes(7), 8.5);
    EXPECT_DOUBLE_EQ(tables.RomSizeMegabytes(0), 4.0);
    EXPECT_DOUBLE_EQ(tables.RomSizeMegabytes(9), 4.0) << "ROMSize absent";

    const ScanTable table = tables.ReadScanTable(1);
    EXPECT_EQ(table.len, 40);
    EXPECT_EQ(table.bitWay, (std::array<int, 8> { 1, 0, 0, 0, 0, 0, 0, 8 }));
    EXPECT_EQ(table.rowWay, (std::vector<int> { 3, 0, 0, 6 }));
    EXPECT_EQ(table.unitWay, (std::vector<int> { 0, 5 }));
    EXPECT_TRUE(table.save.empty());
    EXPECT_EQ(tables.ModuleWidth(1), 32);
    EXPECT_EQ(tables.ModuleHeight(2), 16) << "default module size";
    EXPECT_EQ(tables.ReadScanTable(2).len, 0);
}

} // namespace
} // namespace kavet
