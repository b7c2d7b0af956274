/*
 * Tests how CRenderInfo packs an item for the screen of the item's area. The test item CTestItem
 * fills an area-sized bitmap with its colour index. The fixture links the item to an area on a
 * screen with chosen colours and scan mode, and gives it a 32 x 16 rect and colour 1.
 */
#include "model/CAreaInfo.h"
#include "model/CScreenInfo.h"
#include "model/ModelEnvironment.h"
#include "render/CRenderInfo.h"

#include <gtest/gtest.h>

namespace kavet {
namespace {

// The smallest item kind: its content is one lit area-sized picture.
class CTestItem final : public CRenderInfo {
public:
    int Draw() override
    {
        contentBitmap.Create(itemRect.Width(), itemRect.Height());
        contentBitmap.Fill(ColorFromIndex(color));
        MakeFrameBitmap();
        frameCount = 1;
        return frameCount;
    }
    int GenerateData(std::vector<uint8_t>& out) override
    {
        // Effects from 25 on send the effect's drawn frames; lower effects send the content bitmap
        // once.
        return effect >= 25 ? GenerateEffectFrames(out) : PackBitmap(contentBitmap, out, 1);
    }
    void ExchangeStyle(bool) override { }
};

struct Fixture {
    ModelEnvironment env;
    CScreenInfo screen { env };
    CAreaInfo area { 2, &screen, env };
    CTestItem item;

    Fixture(int colors, int scanMode)
    {
        screen.Colors = static_cast<uint8_t>(colors);
        screen.ScanMode = static_cast<uint8_t>(scanMode);
        item.area = &area;
        item.kind = 2;
        item.itemRect = { 0, 0, 32, 16 };
        item.color = 1;
    }
};

TEST(CRenderInfo, PacksForItsAreasScreen)
{
    Fixture f(1, 1);
    f.item.effect = 1;
    f.item.Draw();
    std::vector<uint8_t> out;
    // A 32 x 16 item takes 64 bytes per one-bit plane.
    EXPECT_EQ(f.item.GenerateData(out), 2 * 64); // red and green planes
    EXPECT_EQ(out[0], 0x00); // green item: red plane dark
    EXPECT_EQ(out[64], 0xFF);
    EXPECT_EQ(f.item.EstimateContentDataSize(), 128);

    f.screen.Pixels = 1; // swaps red and green
    f.item.Draw();
    f.item.GenerateData(out);
    EXPECT_EQ(out[0], 0xFF);

    f.screen.ScanMode = 15;
    f.item.GenerateData(out);
    EXPECT_EQ(out.size(), 4u * 64); // twice as wide and twice as high
}

TEST(CRenderInfo, FrameEffectsSendAreaSizedFrames)
{
    Fixture f(0, 1);
    f.item.effect = 25;
    f.item.Draw();
    std::vector<uint8_t> out;
    const int frames = f.item.EffectFrameCount();
    // The expected count is frames * 64 bytes, with each frame area-sized.
    EXPECT_EQ(frames, 5); // S = 0, 8, ..., 32
    EXPECT_EQ(f.item.GenerateData(out), frames * 64);
    EXPECT_EQ(f.item.EstimateContentDataSize(), frames * 64);
}

TEST(CRenderInfo, NothingToPackWithoutAScreen)
{
    CTestItem loose;
    loose.itemRect = { 0, 0, 8, 8 };
    loose.Draw();
    std::vector<uint8_t> out { 1 };
    // An item with no area has no screen to pack for, so the output is cleared and 0 is returned.
    EXPECT_EQ(loose.GenerateData(out), 0);
    EXPECT_TRUE(out.empty());
}

} // namespace
} // namespace kavet
