#include "render/picture/PictureLayout.h"

#include "render/Surface.h"

#include <gtest/gtest.h>

using namespace kavet;
using namespace kavet::PictureLayout;

namespace {

struct PlanCase {
    const char* name;
    int zoomMode;
    int effect;
    Size picture;
    Size content;
    int frameCount;
};

class PlanTest : public ::testing::TestWithParam<PlanCase> { };

TEST_P(PlanTest, ContentSizeAndFrameCount)
{
    const PlanCase& c = GetParam();
    const Plan plan = MakePlan(c.zoomMode, c.effect, c.picture, { 64, 32 }, 0);
    EXPECT_EQ(plan.ContentSize(), c.content);
    EXPECT_EQ(plan.frameCount, c.frameCount);
}

// A 100 x 40 picture in a 64 x 32 area unless named otherwise.
INSTANTIATE_TEST_SUITE_P(Picture, PlanTest,
    ::testing::Values(PlanCase { "OwnSizeStacked", 0, 1, { 100, 40 }, { 64, 128 }, 2 },
        PlanCase { "FitAreaOnePage", 3, 1, { 100, 40 }, { 64, 32 }, 1 },
        PlanCase { "StripOfRows", 0, 19, { 100, 40 }, { 200, 32 }, 2 },
        PlanCase { "StripRoundedToEight", 0, 20, { 101, 40 }, { 208, 32 }, 2 },
        PlanCase { "SideBySide", 0, 15, { 100, 40 }, { 256, 32 }, 2 },
        PlanCase { "FitHeight", 1, 1, { 100, 40 }, { 64, 64 }, 2 },
        PlanCase { "FitWidth", 2, 1, { 100, 40 }, { 64, 64 }, 2 },
        PlanCase { "UnknownZoomIsOwnSize", 7, 1, { 100, 40 }, { 64, 128 }, 2 }),
    [](const ::testing::TestParamInfo<PlanCase>& info) { return std::string(info.param.name); });

TEST(PictureLayoutTest, TooLargeContentDoesNotFit)
{
    // 8000 x 8000 own size in 64 x 32: 125 x 250 pages stacked.
    const Plan plan = MakePlan(0, 1, { 8000, 8000 }, { 64, 32 }, 0);
    EXPECT_EQ(plan.contentHeight, int64_t(125) * 250 * 32);
    EXPECT_FALSE(plan.ContentFits());
    EXPECT_TRUE(MakePlan(0, 1, { 100, 40 }, { 64, 32 }, 0).ContentFits());
}

// A 100 x 40 picture with one marker pixel in each page-sized block.
CSurface Marked()
{
    CSurface s(100, 40);
    s.SetPixel(0, 0, kRed); // page (0, 0)
    s.SetPixel(70, 1, kRed); // page (1, 0)
    s.SetPixel(2, 35, kRed); // page (0, 1)
    s.SetPixel(99, 39, kRed); // page (1, 1)
    return s;
}

bool Lit(const CSurface& s, int x, int y)
{
    return (s.GetPixel(x, y) & 0xFFFFFF) != 0;
}

TEST(PictureLayoutTest, PagesStackedRowByRow)
{
    const CSurface picture = Marked();
    const Plan plan = MakePlan(0, 1, picture.GetSize(), { 64, 32 }, 0);
    CSurface content(64, 128);
    DrawPages(picture, plan, 0, 1, { 64, 32 }, { 0, 0, 64, 32 }, content);
    EXPECT_TRUE(Lit(content, 0, 0));
    EXPECT_TRUE(Lit(content, 70 - 64, 32 + 1));
    EXPECT_TRUE(Lit(content, 2, 64 + 35 - 32));
    EXPECT_TRUE(Lit(content, 99 - 64, 96 + 39 - 32));
    // Beyond the picture's right edge the last column of pages stays black.
    EXPECT_FALSE(Lit(content, 36, 32 + 1));
}

TEST(PictureLayoutTest, StripRowsFollowEachOther)
{
    const CSurface picture = Marked();
    const Plan plan = MakePlan(0, 19, picture.GetSize(), { 64, 32 }, 0);
    CSurface content(200, 32);
    DrawPages(picture, plan, 0, 19, { 64, 32 }, { 0, 0, 64, 32 }, content);
    EXPECT_TRUE(Lit(content, 0, 0));
    EXPECT_TRUE(Lit(content, 70, 1));
    EXPECT_TRUE(Lit(content, 100 + 2, 35 - 32));
    EXPECT_TRUE(Lit(content, 100 + 99, 39 - 32));
}

TEST(PictureLayoutTest, PagesGoToTheVisiblePartOfTheirSlot)
{
    // A border of 2 pixels: each page is squeezed into (2, 2)-(62, 30) of
    // its own 32-row slot.
    CSurface picture(64, 64);
    picture.FillRect({ 0, 0, 64, 64 }, kRed);
    const Plan plan = MakePlan(0, 1, picture.GetSize(), { 64, 32 }, 2);
    CSurface content(64, 64);
    DrawPages(picture, plan, 0, 1, { 64, 32 }, { 2, 2, 62, 30 }, content);
    for (const int slot : { 0, 32 }) {
        EXPECT_FALSE(Lit(content, 1, slot + 2));
        EXPECT_FALSE(Lit(content, 10, slot + 1));
        EXPECT_TRUE(Lit(content, 2, slot + 2));
        EXPECT_TRUE(Lit(content, 61, slot + 29));
        EXPECT_FALSE(Lit(content, 10, slot + 30));
    }
}

} // namespace
