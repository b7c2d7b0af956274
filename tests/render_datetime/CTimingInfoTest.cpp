#include "render/datetime/CTimingInfo.h"

#include "model/CAreaInfo.h"
#include "model/CScreenInfo.h"
#include "model/ItemFactory.h"
#include "model/ItemKind.h"
#include "model/MessageSink.h"
#include "model/ModelEnvironment.h"
#include "render_datetime/FakeFont.h"

#include <QDateTime>
#include <gtest/gtest.h>

using namespace kavet;

namespace {

// Noon of 2024-03-01 in the tests' local time (set before it is read).
int64_t Now()
{
    return QDateTime(QDate(2024, 3, 1), QTime(12, 0, 0)).toSecsSinceEpoch();
}

class CTimingInfoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::UseChinaTime();
        now = Now();
        RegisterTimingItem(env.Items());
    }
    void TearDown() override { env.Items().Unregister(kKindTiming); }
    CTimingInfo& NewItem()
    {
        area.rect = Rect { 0, 0, 64, 16 };
        auto& item = static_cast<CTimingInfo&>(*area.CreateItem(kKindTiming));
        item.SetClock([t = now] { return t; });
        item.settings.target = now + 30 * 86400;
        return item;
    }

    int64_t now = 0;
    ModelEnvironment env;
    CScreenInfo screen { env };
    CAreaInfo area { kKindTiming, &screen, env };
};

} // namespace

TEST_F(CTimingInfoTest, NewItemCountsDownThirtyDays)
{
    CTimingInfo& item = NewItem();
    ASSERT_EQ(item.Draw(), 1);
    EXPECT_EQ(item.frameCount, 1);
    EXPECT_EQ(item.ContentSize().height, 16);
    EXPECT_GT(item.ContentSize().width, 0);
    std::vector<uint8_t> out;
    ASSERT_EQ(item.GenerateData(out), 1);
    EXPECT_EQ(out[0], 0x18); // days and units shown
    EXPECT_EQ(out[28], 36); // the digit glyphs follow the 36-byte description
    // Target 2024-03-31 12:00:00: second, minute, hour, day, month, weekday + 1, year byte.
    EXPECT_EQ(std::vector<uint8_t>(out.begin() + 29, out.begin() + 36),
        (std::vector<uint8_t> { 0, 0, 12, 31, 3, 1, 24 }));
    // Ten digit cells of the size of "1" (8 x 16), then the four 16 x 16 unit images.
    EXPECT_EQ(out.size(), 36u + 10 * 16 + 4 * 32);
}

TEST_F(CTimingInfoTest, TargetsTooFarAwayAreLimitedWithAMessage)
{
    CTimingInfo& item = NewItem();
    ASSERT_EQ(item.Draw(), 1);
    EXPECT_FALSE(item.DrawMessage().has_value());
    item.settings.target = now + 2000LL * 86400;
    ASSERT_EQ(item.Draw(), 1);
    EXPECT_EQ(item.settings.target, now + 999LL * 86400);
    ASSERT_TRUE(item.DrawMessage().has_value());
    EXPECT_EQ(item.DrawMessage()->key, "TimeIntervalOver999");
    // The message stays with the drawing that raised it.
    item.settings.target = now + 30 * 86400;
    ASSERT_EQ(item.Draw(), 1);
    EXPECT_FALSE(item.DrawMessage().has_value());
}

TEST_F(CTimingInfoTest, NewItemsHaveEffectOne)
{
    EXPECT_EQ(NewItem().effect, 1);
}

TEST_F(CTimingInfoTest, StyleFieldsRoundTrip)
{
    CTimingInfo& item = NewItem();
    item.settings.title = QStringLiteral("距离新年");
    item.ExchangeStyle(true);
    ASSERT_EQ(item.styleFields.size(), 20);
    CTimingInfo& other = NewItem();
    other.styleFields = item.styleFields;
    other.ExchangeStyle(false);
    EXPECT_EQ(other.settings.title, QStringLiteral("距离新年"));
    EXPECT_EQ(other.settings.target, item.settings.target);
}
