/*
 * Checks fixed facts the model reads from tables: what each scan mode changes, how effect codes
 * split into families, and each item kind's row of traits. Each table is walked case by case and
 * every property is compared, with SCOPED_TRACE naming the failing mode, code or kind.
 */
#include "model/AreaGeometry.h"
#include "model/EffectCodes.h"
#include "model/ItemKind.h"
#include "model/ModelEnvironment.h"
#include "model/ScanMode.h"

#include <gtest/gtest.h>
#include <set>

namespace kavet {
namespace {

TEST(ScanModeTest, AnswersWhatEachModeChanges)
{
    struct Case {
        int mode;
        scanmode::Packing packing;
        bool halves;
        int scale;
        bool rgb;
        bool allColors;
    };
    const Case cases[] = {
        { 1, scanmode::Packing::Planes, false, 1, false, false },
        { 14, scanmode::Packing::Planes, false, 1, false, false },
        { 15, scanmode::Packing::SubPixels, true, 2, false, true },
        { 16, scanmode::Packing::GreyLevels, false, 1, true, false },
    };
    // Modes 1 and 14 behave alike; 15 is the only case that halves the size, doubles the pixel
    // scale and shows all table colours, and 16 the only one with RGB colours.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(scanmode::PackingOf(c.mode), c.packing);
        EXPECT_EQ(scanmode::HalvesSize(c.mode), c.halves);
        EXPECT_EQ(scanmode::PixelScale(c.mode), c.scale);
        EXPECT_EQ(scanmode::HasRgbColors(c.mode), c.rgb);
        EXPECT_EQ(scanmode::ShowsAllTableColors(c.mode), c.allColors);
    }
}

TEST(EffectCodesTest, FamiliesSplitTheCodes)
{
    EXPECT_EQ(kEffectCount, 59);
    // The loop covers 0 and two codes past 59, so both ends of every range are checked against
    // invalid codes.
    for (int code = 0; code <= 61; ++code) {
        SCOPED_TRACE(code);
        EXPECT_EQ(IsValidEffect(code), code >= 1 && code <= 59);
        EXPECT_EQ(IsFrameEffect(code), code >= 25 && code <= 59);
        EXPECT_EQ(IsMovingEffect(code), code >= 13 && code <= 20);
        EXPECT_EQ(IsScrollEffect(code), code >= 17 && code <= 20);
        // Each bool adds 0 or 1, so the sum counts how many of the three families claim a code:
        // exactly one for 15 to 20, none otherwise.
        const int families = int { IsSidewaysPagedEffect(code) } + IsVerticalScrollEffect(code)
            + IsSidewaysScrollEffect(code);
        EXPECT_EQ(families, code >= 15 && code <= 20 ? 1 : 0);
    }
}

// Each kind's row is what the project file, the tree and the controller
// data rely on.
TEST(ItemKindTraitsTest, RowsHoldEachKindsFacts)
{
    struct Case {
        int kind;
        const char* treeName;
        int areaType;
        const char* suffix;
        bool owns;
        int width;
        bool oneLine;
        size_t relocated;
    };
    const Case cases[] = {
        { kKindSubtitle, "Subtitle", 1, nullptr, false, 144, false, 0 },
        { kKindRichText, "Text", 1, "rtf", true, 144, false, 0 },
        { kKindPicture, "Picture", 1, "png", true, 144, false, 0 },
        { kKindTable, "Table", 1, "tab", true, 144, false, 0 },
        { kKindDial, "Dial", 2, nullptr, false, 64, false, 124 },
        { kKindDate, "Date", 3, nullptr, false, 40, true, 3 },
        { kKindAnimation, "Animation", 4, "gif", false, 40, false, 0 },
        { kKindTiming, "Timing", 5, nullptr, false, 40, true, 1 },
        { kKindLunar, "Lunar", 6, nullptr, false, 80, true, 1 },
    };
    // Beside the row values, three relations must hold for every kind: UsesMediaFile exactly when
    // there is a suffix, oneLine exactly when tooSmallKey and minScreenWidth are both set, and
    // holdsSeveralItems exactly when areaType is 1. Animation has a suffix but owns no media file.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const ItemKindTraits& t = KindTraits(c.kind);
        EXPECT_EQ(TreeNameKey(c.kind), QString::fromLatin1(c.treeName));
        EXPECT_EQ(t.areaType, c.areaType);
        EXPECT_EQ(QString::fromLatin1(t.mediaSuffix), QString::fromLatin1(c.suffix));
        EXPECT_EQ(HasMediaFile(c.kind), c.owns);
        EXPECT_EQ(UsesMediaFile(c.kind), c.suffix != nullptr);
        EXPECT_EQ(DefaultAreaWidth(c.kind), c.width);
        EXPECT_EQ(t.oneLine, c.oneLine);
        EXPECT_EQ(t.oneLine, t.tooSmallKey != nullptr && t.minScreenWidth > 0);
        EXPECT_EQ(t.relocatedFields.size(), c.relocated);
        EXPECT_NE(t.holdsSeveralItems, t.areaType != 1);
    }
    // The screen kind has a tree name but 11 has none, and KindTraits(255) still gives a row, with
    // areaType 0xFF and packsWhole set.
    EXPECT_EQ(TreeNameKey(kKindScreen), QStringLiteral("Screen"));
    EXPECT_EQ(TreeNameKey(11), QString());
    EXPECT_EQ(KindTraits(255).areaType, 0xFF);
    EXPECT_TRUE(KindTraits(255).packsWhole);
}

} // namespace
} // namespace kavet
