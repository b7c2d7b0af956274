#include "render/lunar/CLunarInfo.h"

#include "model/CAreaInfo.h"
#include "model/CScreenInfo.h"
#include "model/ItemFactory.h"
#include "model/ItemKind.h"
#include "model/ModelEnvironment.h"

#include <gtest/gtest.h>

using namespace kavet;

namespace {

class CLunarInfoTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterLunarItem(env.Items()); }
    void TearDown() override { env.Items().Unregister(kKindLunar); }
    CLunarInfo& NewItem()
    {
        area.rect = Rect { 0, 0, 80, 16 };
        return static_cast<CLunarInfo&>(*area.CreateItem(kKindLunar));
    }

    ModelEnvironment env;
    CScreenInfo screen { env };
    CAreaInfo area { kKindLunar, &screen, env };
};

} // namespace

TEST_F(CLunarInfoTest, CanvasShowsTheLunarDateOfTheDay)
{
    EXPECT_EQ(CLunarInfo::TextFor(QDate(2024, 2, 10)), QStringLiteral("  正月初一"));
    EXPECT_EQ(CLunarInfo::TextFor(QDate(1850, 1, 1)), QStringLiteral("  "));
    CLunarInfo& item = NewItem();
    item.SetClock([] { return QDate(2024, 2, 10); });
    EXPECT_EQ(item.Draw(), 1);
    EXPECT_EQ(item.frameCount, 1);
    EXPECT_EQ(item.contentSize.height, 16);
    EXPECT_EQ(item.contentSize.width % 8, 0);
    EXPECT_GE(item.contentSize.width, 64); // two spaces and four 16-pixel characters
    EXPECT_EQ(item.ContentSize(), item.contentSize);
}

TEST_F(CLunarInfoTest, PayloadIsTheHeaderAndThirteenGlyphs)
{
    CLunarInfo& item = NewItem();
    item.Draw();
    std::vector<uint8_t> out;
    ASSERT_EQ(item.GenerateData(out), 1);
    ASSERT_EQ(out.size(), 9u + 13 * (16 * 16 / 8));
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 9),
        (std::vector<uint8_t> { 0x00, 0x10, 0x00, 0x10, 0x00, 0x00, 0x00, 0x09, 0x01 }));
    // "月" lights pixels; no glyph is blank.
    for (int g = 0; g < 13; ++g) {
        const auto begin = out.begin() + 9 + g * 32;
        EXPECT_TRUE(std::any_of(begin, begin + 32, [](uint8_t b) { return b != 0; })) << g;
    }
    EXPECT_EQ(item.EstimateDataSize(), 13 * 1 * (16 * 16 / 8) + 9);

    screen.ScanMode = 15;
    ASSERT_EQ(item.GenerateData(out), 1);
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 4),
        (std::vector<uint8_t> { 0x00, 0x20, 0x00, 0x20 }));
    EXPECT_EQ(out[8], 1);
}

TEST_F(CLunarInfoTest, StyleFieldsRoundTrip)
{
    CLunarInfo& item = NewItem();
    item.color = 2;
    item.font.weight = 700;
    item.ExchangeStyle(true);
    EXPECT_EQ(item.styleFields.size(), 6);
    CLunarInfo& other = NewItem();
    other.styleFields = item.styleFields;
    other.ExchangeStyle(false);
    EXPECT_EQ(other.color, 2);
    EXPECT_EQ(other.font.weight, 700);
}
