// Glyphs and text images of the date, timing and lunar payloads are smaller
// than their area; on grey-level screens, which pack area-high pages, they
// must still be packed whole.
#include "model/CAreaInfo.h"
#include "model/CScreenInfo.h"
#include "model/ItemFactory.h"
#include "model/ItemKind.h"
#include "model/ModelEnvironment.h"
#include "system/SystemSetup.h"

#include <gtest/gtest.h>

using namespace kavet;

namespace {

class GreyLevelGlyphsTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override { RegisterItemKinds(env.Items()); }
    void TearDown() override
    {
        for (int kind = kKindSubtitle; kind <= kKindLunar; ++kind) {
            env.Items().Unregister(kind);
        }
    }
    // The payload of a new item of the test's kind in an area `height` high.
    std::vector<uint8_t> Payload(int height)
    {
        CAreaInfo area(static_cast<uint8_t>(GetParam()), &screen, env);
        area.rect = Rect { 0, 0, 128, height };
        CInfo& item = *area.CreateItem(GetParam());
        item.Draw();
        std::vector<uint8_t> out;
        EXPECT_NE(item.GenerateData(out), 0);
        return out;
    }

    ModelEnvironment env;
    CScreenInfo screen { env };
};

} // namespace

TEST_P(GreyLevelGlyphsTest, TallerAreasKeepEveryGlyph)
{
    screen.ScanMode = 16;
    const std::vector<uint8_t> fitting = Payload(16);
    const std::vector<uint8_t> taller = Payload(32);
    EXPECT_GT(fitting.size(), 64u);
    EXPECT_EQ(taller.size(), fitting.size());
}

INSTANTIATE_TEST_SUITE_P(Kinds, GreyLevelGlyphsTest, ::testing::Values(kKindDate, kKindTiming, kKindLunar),
    [](const auto& info) { return std::to_string(info.param); });
