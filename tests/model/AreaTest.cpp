/*
 * Checks how CAreaInfo estimates its data size, reorders its items, creates items with per-kind
 * defaults and rescales item rectangles, and that the rectangle helpers behind it saturate instead
 * of overflowing. Each test builds a test::TestEnvironment; the first two swap in a factory entry
 * so every item reports a fixed estimate, which makes the expected totals exact sums. Items come
 * from CreateItem on the area, which returns the new CInfo or nullptr, and MoveItem changes the
 * order that Items() then reports.
 */
#include "TestSupport.h"
#include "model/AreaGeometry.h"
#include "model/BorderGeometry.h"
#include "model/CAreaInfo.h"
#include "model/ItemFactory.h"
#include "model/ItemKind.h"

#include <climits>
#include <gtest/gtest.h>

using namespace kavet;

namespace {

// Registers an item kind whose estimate is fixed.
void RegisterFixedSizeItems(ItemFactory& factory, int kind)
{
    // The creator ignores the environment it is given; every item it makes reports 100 from
    // EstimateDataSize, so an area's total is a plain sum of known parts.
    factory.Register(kind, [](const ModelEnvironment&) {
        // A local final type overrides each CInfo virtual with a fixed answer; nothing here draws
        // or generates real data.
        struct Item final : CInfo {
            int Draw() override { return 1; }
            int GenerateData(std::vector<uint8_t>&) override { return 1; }
            void ExchangeStyle(bool) override { }
            int EstimateDataSize() override { return 100; }
        };
        return std::make_unique<Item>();
    });
}

} // namespace

TEST(Area, EstimatedDataSize)
{
    test::TestEnvironment env;
    RegisterFixedSizeItems(env.Items(), kKindPicture);
    CAreaInfo area(kKindPicture, nullptr, env);
    // An empty area estimates 0, so the 13 below is only counted once there is at least one item.
    EXPECT_EQ(area.EstimateAreaDataSize(), 0);
    area.CreateItem(kKindPicture);
    // One item gives 13 + 17 + 100 = 130 and two give 13 + 34 + 200 = 247: 13 once per area, then
    // 17 plus the item's own estimate for each item.
    EXPECT_EQ(area.EstimateAreaDataSize(), 13 + 17 + 100);
    area.CreateItem(kKindPicture);
    EXPECT_EQ(area.EstimateAreaDataSize(), 13 + 34 + 200);
}

TEST(Area, MovesAnItemOnePlaceInThePlayOrder)
{
    test::TestEnvironment env;
    RegisterFixedSizeItems(env.Items(), kKindPicture);
    CAreaInfo area(kKindPicture, nullptr, env);
    const CInfo* a = area.CreateItem(kKindPicture);
    const CInfo* b = area.CreateItem(kKindPicture);
    const CInfo* c = area.CreateItem(kKindPicture);
    struct Case {
        int index;
        int delta;
        bool moved;
        std::vector<const CInfo*> order;
    };
    // Each case starts from the order the one before left.
    for (const Case& m : { Case { 2, -1, true, { a, c, b } }, Case { 1, -1, true, { c, a, b } },
             Case { 0, -1, false, { c, a, b } }, Case { 2, 1, false, { c, a, b } },
             Case { 0, 1, true, { a, c, b } }, Case { 1, 2, false, { a, c, b } },
             Case { 5, -1, false, { a, c, b } }, Case { -1, 1, false, { a, c, b } } }) {
        // MoveItem reports whether the order changed. From a, b, c: (2, -1) swaps c with b; (0,
        // -1) and (2, 1) would leave the ends; (1, 2) is more than one place; indices 5 and -1 are
        // out of range. Each refused move leaves the order untouched.
        EXPECT_EQ(area.MoveItem(m.index, m.delta), m.moved) << m.index << " " << m.delta;
        std::vector<const CInfo*> order;
        // Items() holds owning pointers, so get() gives the same addresses CreateItem returned.
        for (const auto& item : area.Items()) {
            order.push_back(item.get());
        }
        EXPECT_EQ(order, m.order) << m.index << " " << m.delta;
    }
}

TEST(Area, FactoryDefaultsAndItemRects)
{
    test::TestEnvironment env;
    CAreaInfo area(kKindSubtitle, nullptr, env, 2);
    area.rect = Rect { 20, 0, 148, 64 };
    CInfo* first = area.CreateItem(kKindSubtitle);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->kind, kKindSubtitle);
    EXPECT_EQ(first->content, QStringLiteral("请输入字幕"));
    // The new item's rectangle is 64 x 32, not the area's 128 x 64 rectangle.
    EXPECT_EQ(first->itemRect, (Rect { 0, 0, 64, 32 }));
    CInfo* second = area.CreateItem(kKindSubtitle);
    // selected holds the item's position at creation: 0 for the first, 1 for the second.
    EXPECT_EQ(first->selected, 0);
    EXPECT_EQ(second->selected, 1);
    area.SetRect(Rect { 0, 0, 32, 32 }, 2);
    // The item's rectangle scales with the area's width and height separately: width 128 to 32 is
    // a quarter, so 64 becomes 16; height 64 to 32 is a half, so 32 becomes 16.
    EXPECT_EQ(first->itemRect, (Rect { 0, 0, 16, 16 }));

    struct Case {
        int kind;
        uint8_t effect;
        int color;
    } cases[] = { { kKindAnimation, 1, 255 }, { kKindLunar, 1, 0 }, { kKindPicture, 19, 255 } };
    for (const auto& c : cases) {
        CAreaInfo other(static_cast<uint8_t>(c.kind), nullptr, env);
        CInfo* item = other.CreateItem(c.kind);
        EXPECT_EQ(item->effect, c.effect) << c.kind;
        EXPECT_EQ(item->color, c.color) << c.kind;
    }
    // Kinds 11 and 1 yield nullptr rather than a default item.
    EXPECT_EQ(area.CreateItem(11), nullptr);
    EXPECT_EQ(area.CreateItem(1), nullptr);
}

// Rectangles from a damaged file may hold any int: sizes, overlaps, zoom
// rescales and border clipping are computed without overflow and cut to
// the int range (the sanitizer build fails on any signed overflow here).
TEST(Area, AbsurdRectanglesDoNotOverflow)
{
    constexpr int kMax = INT_MAX;
    constexpr int kMin = INT_MIN;
    const struct {
        Rect a;
        Rect b;
        int width;
        int height;
        bool overlap;
    } cases[] = {
        { { -1, -1, kMax, kMax }, { 0, 0, 10, 10 }, kMax, kMax, true },
        { { kMin, kMin, kMax, kMax }, { 0, 0, 10, 10 }, kMax, kMax, true },
        { { kMax, kMax, kMin, kMin }, { 0, 0, 10, 10 }, kMin, kMin, false },
        { { kMax - 10, 0, kMax, 10 }, { kMin, 0, kMin + 10, 10 }, 10, 10, false },
        { { kMin, 0, kMin + 10, 10 }, { kMax - 10, 0, kMax, 10 }, 10, 10, false },
    };
    // Width is right minus left, cut to the int range: -1 to INT_MAX would be INT_MAX + 1 and
    // gives INT_MAX; INT_MAX to INT_MIN gives INT_MIN. Overlap is checked in both argument orders,
    // so it must not depend on which rectangle comes first.
    for (const auto& c : cases) {
        EXPECT_EQ(c.a.Width(), c.width) << c.a.left << "," << c.a.right;
        EXPECT_EQ(c.a.Height(), c.height) << c.a.top << "," << c.a.bottom;
        EXPECT_EQ(RectsOverlap(c.a, c.b), c.overlap) << c.a.left << "," << c.a.right;
        EXPECT_EQ(RectsOverlap(c.b, c.a), c.overlap) << c.a.left << "," << c.a.right;
    }
    // Rescaling either int limit by 6 and 1 stays pinned at that limit instead of wrapping.
    EXPECT_EQ(Rescale(kMax, 6, 1), kMax);
    EXPECT_EQ(Rescale(kMin, 6, 1), kMin);
    EXPECT_EQ(BorderGeometry::VisibleRect({ kMin, 0, kMax, 8 }, 64, 2), (Rect { kMax, 0, kMax, 8 }));
    EXPECT_EQ(BorderGeometry::VisibleRect({ 0, 0, 8, 8 }, kMin, 2), (Rect { 2, 0, kMin, 8 }));
    // A border band higher than half the screen leaves an empty band.
    EXPECT_EQ(BorderGeometry::ClampToBand({ 0, 0, 10, 10 }, 2, 4), (Rect { 0, 4, 10, 4 }));
    // A rectangle passed to DefaultAreaRect comes back unchanged, even one reaching INT_MAX.
    EXPECT_EQ(
        DefaultAreaRect(kKindDial, 64, 32, 6, 0, Rect { 0, 0, kMax, kMax }), (Rect { 0, 0, kMax, kMax }));
    EXPECT_EQ(DefaultAreaRect(kKindSubtitle, 64, 32, 6, kMax, std::nullopt).top, kMax);
}
