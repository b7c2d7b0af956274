/*
 * Tests LayoutTiming, which places a timing item's title and value on one row or on two.
 * FakeMeasure makes a narrow character 8 (or 6) pixels wide and a wide one twice that. With the
 * default measure the value " 30天" is 3 x 8 + 16 = 40 wide.
 */
#include "render/datetime/TimingLayout.h"

#include "render_datetime/FakeFont.h"

#include <gtest/gtest.h>

namespace kavet::timing {
namespace {

TEST(TimingLayout, OneLineValueStartsAtTheRoundedTitleWidth)
{
    TimingSettings s;
    s.title = QStringLiteral("倒计时");
    // The title 倒计时 is three wide characters (48 pixels), so the value starts at 48 and the
    // content is 48 + 40 = 88 wide.
    const TimingLayout layout = LayoutTiming(s, QStringLiteral(" 30天"), test::FakeMeasure());
    EXPECT_EQ(layout.contentSize, (Size { 88, 16 }));
    EXPECT_EQ(layout.titlePos, (Position { 0, 0 }));
    EXPECT_EQ(layout.valuePos, (Position { 48, 0 }));
}

TEST(TimingLayout, OneLineContentHoldsTheValuePastTheRounding)
{
    TimingSettings s;
    s.title = QStringLiteral("ABC"); // 18 wide: the value starts at 24
    // With 6-pixel characters the title is 18 wide, rounded up to 24, and the value is 3 x 6 + 12
    // = 30 wide.
    const TimingLayout layout = LayoutTiming(s, QStringLiteral(" 30天"), test::FakeMeasure(6));
    EXPECT_EQ(layout.valuePos, (Position { 24, 0 }));
    // 18 + 30 = 48 for the text as a whole; the value drawn at 24 ends at 54.
    EXPECT_EQ(layout.contentSize.width, 56);
}

TEST(TimingLayout, OneLineWithoutTitle)
{
    // Without a title the content is just the value, which starts at the origin.
    const TimingLayout layout = LayoutTiming(TimingSettings {}, QStringLiteral(" 30天"), test::FakeMeasure());
    EXPECT_EQ(layout.contentSize, (Size { 40, 16 }));
    EXPECT_EQ(layout.valuePos, (Position { 0, 0 }));
}

TEST(TimingLayout, TwoLinesAlignTheTitleAndRightAlignTheValue)
{
    TimingSettings s;
    s.twoLines = 1;
    s.title = QStringLiteral("AB");
    // The title's x within the 40-wide content is 0 for left, (40 - 16) / 2 = 12 for centre and 40
    // - 16 = 24 for right; the unknown value 7 falls back to left. The 40-wide value fills the
    // second row, so right-aligned it sits at x 0.
    const struct {
        int align;
        int titleX;
    } cases[] = { { kAlignLeft, 0 }, { kAlignCentre, 12 }, { kAlignRight, 24 }, { 7, 0 } };
    for (const auto& c : cases) {
        s.titleAlign = c.align;
        const TimingLayout layout = LayoutTiming(s, QStringLiteral(" 30天"), test::FakeMeasure());
        EXPECT_EQ(layout.contentSize, (Size { 40, 32 })) << c.align;
        EXPECT_EQ(layout.titlePos, (Position { c.titleX, 0 })) << c.align;
        EXPECT_EQ(layout.valuePos, (Position { 0, 16 })) << c.align;
    }
    s.title = QStringLiteral("距离开业还有");
    // The 96-wide title widens the content, and the value is right-aligned in it at 96 - 40 = 56.
    const TimingLayout wide = LayoutTiming(s, QStringLiteral(" 30天"), test::FakeMeasure());
    EXPECT_EQ(wide.contentSize, (Size { 96, 32 }));
    EXPECT_EQ(wide.valuePos, (Position { 56, 16 }));
}

TEST(TimingLayout, TwoLinesWithAnEmptyTitleKeepTheRowHeight)
{
    TimingSettings s;
    s.twoLines = 1;
    // This measure gives 0 x 0 for empty text, yet the title row still takes 16 pixels, so the
    // value stays on the second row at y 16.
    const auto collapsingMeasure
        = [](const QString& text) { return text.isEmpty() ? Size {} : test::FakeMeasure()(text); };
    const TimingLayout layout = LayoutTiming(s, QStringLiteral(" 30天"), collapsingMeasure);
    EXPECT_EQ(layout.contentSize, (Size { 40, 32 }));
    EXPECT_EQ(layout.valuePos, (Position { 0, 16 }));
}

} // namespace
} // namespace kavet::timing
