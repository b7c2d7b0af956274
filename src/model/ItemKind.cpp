/*
 * Holds the single trait table, one row per node kind from the screen (0) through the lunar area
 * (10), and the lookup into it. A row names only the fields that differ from the defaults of
 * ItemKindTraits. The relocated-field lists are namespace-scope constexpr arrays, and the rows
 * keep spans into them, so the lists outlive every row that points at them.
 */
#include "model/ItemKind.h"

#include "model/EffectCodes.h"
#include "model/MessageKeys.h"

#include <array>

namespace kavet {

namespace {

// The dial's data: the face image, the three hand image tables and the 120
// hand images.
constexpr std::array<uint32_t, 124> DialFields()
{
    // The braces set slots 0 to 3 to 0, 12, 16 and 20. The loop fills slots 4 to 123 four bytes
    // apart, so slot 4 is 34 and slot 123 is 34 + 4 * 119 = 510.
    std::array<uint32_t, 124> fields { 0, 12, 16, 20 };
    for (uint32_t i = 0; i < 120; ++i) {
        fields[4 + i] = 34 + 4 * i;
    }
    return fields;
}

// This is computed at compile time, so the Dial row's span points into a constant with static
// storage.
constexpr std::array<uint32_t, 124> kDialFields = DialFields();
constexpr std::array<uint32_t, 3> kDateFields { 9, 13, 17 };
constexpr std::array<uint32_t, 1> kTimingFields { 25 };
constexpr std::array<uint32_t, 1> kLunarFields { 4 };

// One row a kind, in kind order from the screen on.
constexpr std::array<ItemKindTraits, kLastItemKind + 1> kRows = { {
    { .treeName = "Screen" },
    { .treeName = "Program" },
    { .treeName = "Subtitle", .areaType = 1, .holdsSeveralItems = true, .startsWithDefaultText = true },
    { .treeName = "Text",
        .areaType = 1,
        .mediaSuffix = "rtf",
        .ownsMediaFile = true,
        .holdsSeveralItems = true },
    { .treeName = "Picture",
        .areaType = 1,
        .mediaSuffix = "png",
        .ownsMediaFile = true,
        .holdsSeveralItems = true,
        .thresholdPacking = true },
    { .treeName = "Table",
        .areaType = 1,
        .mediaSuffix = "tab",
        .ownsMediaFile = true,
        .holdsSeveralItems = true },
    { .treeName = "Dial",
        .areaType = 2,
        .itemWithArea = true,
        .defaultWidth = 64,
        .packsWhole = true,
        .relocatedFields = kDialFields },
    { .treeName = "Date",
        .areaType = 3,
        .itemWithArea = true,
        .defaultWidth = 40,
        .oneLine = true,
        .minScreenWidth = 64,
        .tooSmallKey = keys::kScreenTooSmallForDate,
        .fit = AreaFit::WidthAndHeight,
        .packsWhole = true,
        .relocatedFields = kDateFields },
    { .treeName = "Animation",
        .areaType = 4,
        .mediaSuffix = "gif",
        .defaultWidth = 40,
        .thresholdPacking = true,
        .packsWhole = true,
        .newItemEffect = kImmediateEffect },
    { .treeName = "Timing",
        .areaType = 5,
        .itemWithArea = true,
        .defaultWidth = 40,
        .oneLine = true,
        .minScreenWidth = 40,
        .tooSmallKey = keys::kScreenTooSmallForTiming,
        .fit = AreaFit::WidthAndHeight,
        .packsWhole = true,
        .relocatedFields = kTimingFields },
    { .treeName = "Lunar",
        .areaType = 6,
        .itemWithArea = true,
        .defaultWidth = 80,
        .oneLine = true,
        .minScreenWidth = 80,
        .tooSmallKey = keys::kScreenTooSmallForLunar,
        .fit = AreaFit::Width,
        .packsWhole = true,
        .newItemEffect = kImmediateEffect,
        .newItemColor = 0,
        .relocatedFields = kLunarFields },
} };

// Content that is no item (a program background).
constexpr ItemKindTraits kNoItem { .packsWhole = true };

} // namespace

const ItemKindTraits& KindTraits(int kind)
{
    // The row index is the kind itself, so kRows must stay in ItemKind order. A negative kind, or
    // one above 10, gets kNoItem, whose only non-default trait is packsWhole.
    return kind >= 0 && kind <= kLastItemKind ? kRows[static_cast<size_t>(kind)] : kNoItem;
}

} // namespace kavet
