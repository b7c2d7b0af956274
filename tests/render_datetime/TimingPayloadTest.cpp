#include "render/datetime/TimingPayload.h"

#include "render/datetime/LocalTime.h"
#include "render_datetime/FakeFont.h"

#include <gtest/gtest.h>

namespace kavet::timing {
namespace {

using payload::Bytes;
using test::BE16At;
using test::BE32At;

class TimingPayload : public ::testing::Test {
protected:
    void SetUp() override { test::UseChinaTime(); }

    static TimingGlyphs Glyphs()
    {
        TimingGlyphs g;
        g.narrow = { 8, 16 };
        g.titleWidth = 64;
        g.unitWidths = { 16, 16, 16, 16 };
        g.digitGlyphs = test::FakeGlyphs(10, 16, 0x10);
        g.titleImage = test::FakeGlyphs(1, 128, 0x60);
        g.unitImages = test::FakeGlyphs(4, 32, 0x40);
        return g;
    }
};

TEST_F(TimingPayload, NewItemWithoutTitle)
{
    TimingSettings s;
    s.target = *LocalMoment(2024, 5, 7, 12, 34, 56);
    s.valuePos = { 0, 0 };
    const TimingGlyphs glyphs = Glyphs();
    Bytes out { 0xAA };
    BuildTimingPayload(s, 1, glyphs, out);

    EXPECT_EQ(out[0], 0x18);
    EXPECT_EQ(BE16At(out, 1), 8);
    EXPECT_EQ(BE16At(out, 3), 16);
    EXPECT_EQ(out[5], 1);
    EXPECT_EQ(out[6], 1);
    EXPECT_EQ(BE16At(out, 15), 0); // no title, whatever its measured width
    EXPECT_EQ(BE16At(out, 17), 16);
    EXPECT_EQ(BE16At(out, 23), 16);
    EXPECT_EQ(BE32At(out, kDigitOffsetSlot), 0x24u);
    // 12:34:56 on Tuesday 2024-05-07.
    const Bytes target { 56, 34, 12, 7, 5, 3, 24 };
    EXPECT_TRUE(std::equal(target.begin(), target.end(), out.begin() + 29));
    ASSERT_EQ(out.size(), 36 + glyphs.digitGlyphs.size() + glyphs.unitImages.size());
    EXPECT_TRUE(std::equal(glyphs.digitGlyphs.begin(), glyphs.digitGlyphs.end(), out.begin() + 36));
    EXPECT_TRUE(std::equal(glyphs.unitImages.begin(), glyphs.unitImages.end(), out.begin() + 36 + 160));
}

TEST_F(TimingPayload, TitleImageBetweenDigitsAndUnits)
{
    TimingSettings s;
    s.title = QStringLiteral("距离开业");
    s.titleColor = 2;
    s.valueColor = 5;
    s.titlePos = { 0, 0 };
    s.valuePos = { 64, 0 };
    const TimingGlyphs glyphs = Glyphs();
    Bytes out;
    BuildTimingPayload(s, 1, glyphs, out);
    EXPECT_EQ(out[0], 0x38);
    EXPECT_EQ(out[5], 3);
    EXPECT_EQ(out[6], 6);
    EXPECT_EQ(BE16At(out, 11), 64);
    EXPECT_EQ(BE16At(out, 15), 64);
    const size_t title = 36 + glyphs.digitGlyphs.size();
    EXPECT_TRUE(std::equal(glyphs.titleImage.begin(), glyphs.titleImage.end(), out.begin() + title));
    EXPECT_EQ(out.size(), title + glyphs.titleImage.size() + glyphs.unitImages.size());
}

TEST_F(TimingPayload, ScanMode15DoublesAndKeepsEvenX)
{
    TimingSettings s;
    s.title = QStringLiteral("T");
    s.twoLines = 1;
    s.titleColor = 4;
    s.titlePos = { 3, 0 };
    s.valuePos = { 7, 16 };
    Bytes out;
    BuildTimingPayload(s, 2, Glyphs(), out);
    EXPECT_EQ(out[0], 0x78);
    EXPECT_EQ(BE16At(out, 1), 16);
    EXPECT_EQ(BE16At(out, 3), 32);
    EXPECT_EQ(out[5], 1);
    EXPECT_EQ(BE16At(out, 7), 4);
    EXPECT_EQ(BE16At(out, 11), 12);
    EXPECT_EQ(BE16At(out, 13), 32);
    EXPECT_EQ(BE16At(out, 15), 128);
    EXPECT_EQ(s.titlePos, (Position { 2, 0 }));
    EXPECT_EQ(s.valuePos, (Position { 6, 16 }));
}

TEST_F(TimingPayload, FlagsFollowTheShownParts)
{
    TimingSettings s;
    EXPECT_EQ(TimingFlags(s), 0x18);
    s.showHours = 1;
    s.showSeconds = 1;
    s.showUnits = 0;
    EXPECT_EQ(TimingFlags(s), 0x0D);
    s.showMinutes = 1;
    s.twoLines = 1;
    s.title = QStringLiteral("x");
    EXPECT_EQ(TimingFlags(s), 0x6F);
}

TEST_F(TimingPayload, TargetBytesAndTheirFailureValues)
{
    EXPECT_EQ(TargetBytes(LocalTime(*LocalMoment(2024, 5, 7, 0, 0, 0))).back(), 24);
    // 2000-01-01 was a Saturday: weekday byte 7, year byte 0.
    EXPECT_EQ(TargetBytes(LocalTime(*LocalMoment(2000, 1, 1, 23, 59, 58))),
        (std::array<uint8_t, 7> { 58, 59, 23, 1, 1, 7, 0 }));
    EXPECT_EQ(TargetBytes(LocalTime(*LocalMoment(2255, 12, 31, 0, 0, 0))).back(), 255);
    EXPECT_EQ(TargetBytes(std::nullopt), (std::array<uint8_t, 7> { 255, 255, 255, 0, 0, 0, 48 }));
    // A moment the platform cannot turn into a local time.
    EXPECT_FALSE(LocalTime(INT64_MAX));
    TimingSettings s;
    s.target = INT64_MAX;
    Bytes out;
    BuildTimingPayload(s, 1, TimingGlyphs {}, out);
    const Bytes failure { 255, 255, 255, 0, 0, 0, 48 };
    EXPECT_TRUE(std::equal(failure.begin(), failure.end(), out.begin() + 29));
}

TEST_F(TimingPayload, DigitTexts)
{
    EXPECT_EQ(TimingDigitTexts().join(QString()), QStringLiteral("0123456789"));
}

} // namespace
} // namespace kavet::timing
