#include "TestSupport.h"
#include "model/CAreaInfo.h"
#include "model/ItemFactory.h"
#include "model/ItemKind.h"

#include <gtest/gtest.h>

using namespace kavet;

namespace {

// An item kind whose estimate is fixed, registered for the test's lifetime.
class FixedSizeItems {
public:
    explicit FixedSizeItems(int kind)
        : kind_(kind)
    {
        ItemFactory::Global().Register(kind, [](const ModelEnvironment&) {
            struct Item final : CInfo {
                int Draw() override { return 1; }
                int GenerateData(std::vector<uint8_t>&) override { return 1; }
                void ExchangeStyle(bool) override { }
                int EstimateDataSize() override { return 100; }
            };
            return std::make_unique<Item>();
        });
    }
    ~FixedSizeItems() { ItemFactory::Global().Unregister(kind_); }

private:
    int kind_;
};

} // namespace

TEST(Area, EstimatedDataSize)
{
    test::TestEnvironment env;
    FixedSizeItems fixed(kKindPicture);
    CAreaInfo area(kKindPicture, nullptr, env);
    EXPECT_EQ(area.EstimateAreaDataSize(), 0);
    area.CreateItem(kKindPicture);
    EXPECT_EQ(area.EstimateAreaDataSize(), 13 + 17 + 100);
    area.CreateItem(kKindPicture);
    EXPECT_EQ(area.EstimateAreaDataSize(), 13 + 34 + 200);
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
    EXPECT_EQ(first->itemRect, (Rect { 0, 0, 64, 32 }));
    CInfo* second = area.CreateItem(kKindSubtitle);
    EXPECT_EQ(first->selected, 0);
    EXPECT_EQ(second->selected, 1);
    area.SetRect(Rect { 0, 0, 32, 32 }, 2);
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
    EXPECT_EQ(area.CreateItem(11), nullptr);
    EXPECT_EQ(area.CreateItem(1), nullptr);
}
