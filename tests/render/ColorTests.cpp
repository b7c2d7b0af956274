/*
 * Checks ColorFromIndex, CharacterColors and FastRandom with fixed inputs. A ColorModel is given
 * as scan mode and then pixels, in the order the failure message prints them.
 */
#include "render/Color.h"

#include <gtest/gtest.h>
#include <set>

namespace kavet {
namespace {

struct ColorCase {
    int index;
    ColorModel model;
    Rgb expected;
};

TEST(ColorFromIndex, TableSwapAndGreyLevelScreens)
{
    const ColorModel plain { 1, 0 };
    const ColorModel swapped { 1, 1 };
    const ColorModel grey { 16, 0 };
    // With scan mode 1, indices 0 to 6 pick table colours, and 255 and -3 fall back to index 0's
    // colour. Pixels 1 swaps the first two entries, including for the fallback. Scan mode 16 takes
    // the index as the colour itself, except index 0.
    const ColorCase cases[] = {
        { 0, plain, 0x0000FF },
        { 1, plain, 0x00FF00 },
        { 2, plain, 0x00FFFF },
        { 3, plain, 0xFF0000 },
        { 4, plain, 0xFF00FF },
        { 5, plain, 0xFFFF00 },
        { 6, plain, 0xFFFFFF },
        { 255, plain, 0x0000FF },
        { -3, plain, 0x0000FF },
        { 0, swapped, 0x00FF00 },
        { 1, swapped, 0x0000FF },
        { 2, swapped, 0x00FFFF },
        { 6, swapped, 0xFFFFFF },
        { 99, swapped, 0x00FF00 },
        { 0, grey, 0x0000FF },
        { 0x123456, grey, 0x123456 },
        { 3, grey, 3 },
    };
    for (const ColorCase& c : cases) {
        EXPECT_EQ(ColorFromIndex(c.index, c.model), c.expected)
            << "index " << c.index << " scan " << c.model.scanMode << " pixels " << c.model.pixels;
    }
}

TEST(CharacterColors, IndexSevenPicksTableColoursAndRandomPicksAnyNonZeroChannels)
{
    const ColorModel model { 15, 0 };
    // kRandomColorIndex draws only from the seven table colours, and 200 draws with this seed
    // reach all seven.
    CharacterColors table(kRandomColorIndex, false, model, 12345);
    EXPECT_TRUE(table.IsRandom());
    std::set<Rgb> seen;
    for (int i = 0; i < 200; ++i) {
        seen.insert(table.Next());
    }
    const std::set<Rgb> allowed { 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF };
    EXPECT_EQ(seen, allowed);

    // true asks for any colour; every channel of each draw must be at least 1.
    CharacterColors any(0, true, model, 99);
    for (int i = 0; i < 200; ++i) {
        const Rgb c = any.Next();
        EXPECT_GE(RedOf(c), 1);
        EXPECT_GE(GreenOf(c), 1);
        EXPECT_GE(BlueOf(c), 1);
    }

    CharacterColors fixed(1, false, { 1, 1 }, 5);
    EXPECT_FALSE(fixed.IsRandom());
    // Index 1 on a swapped screen gives 0x0000FF, matching the table cases.
    EXPECT_EQ(fixed.Next(), 0x0000FFu);
}

} // namespace
TEST(FastRandom, AheadGivesTheDrawsThatManyCallsLater)
{
    // Ahead(n) must land where n calls to Next do. This is checked over three seeds and counts
    // from 0 to large ones.
    for (uint32_t seed : { 1u, 0u, 0xDEADBEEFu }) {
        for (uint64_t draws : { 0ull, 1ull, 2ull, 31ull, 32ull, 1000ull, 123457ull }) {
            FastRandom walked(seed);
            for (uint64_t i = 0; i < draws; ++i) {
                walked.Next();
            }
            FastRandom ahead = FastRandom(seed).Ahead(draws);
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(ahead.Next(), walked.Next()) << "seed " << seed << " draws " << draws;
            }
        }
    }
}

} // namespace kavet
