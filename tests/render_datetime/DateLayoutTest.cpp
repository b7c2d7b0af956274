/*
 * Checks how date items turn a moment into date, weekday and time texts, and how LayoutDate places
 * those texts in an area. FakeMeasure makes every width a count of 8- or 16-pixel characters. Each
 * layout test feeds the texts from MakeDateParts into LayoutDate, and any hidden part is left at
 * the default position.
 */
#include "render/datetime/DateLayout.h"

#include "render_datetime/FakeFont.h"

#include <gtest/gtest.h>

namespace kavet::date {
namespace {

// Tuesday 2024-05-07 09:05:03.
const QDateTime kMoment(QDate(2024, 5, 7), QTime(9, 5, 3));

// Turns on the date and the weekday beside the time, which a default DateSettings already shows;
// `multiLine` chooses one row, or one row for each part.
DateSettings AllShown(int multiLine)
{
    DateSettings s;
    s.showDate = 1;
    s.showWeek = 1;
    s.multiLine = multiLine;
    return s;
}

TEST(DateLayout, PartTextsFromTheMoment)
{
    // The default patterns give "YYYY-MM-DD", a Chinese weekday name and "HH:mm". Setting the week
    // format to "Mon" switches to English names, and a hidden time leaves its text empty.
    DateSettings s = AllShown(0);
    DateParts parts = MakeDateParts(s, kMoment);
    EXPECT_EQ(parts.date, QStringLiteral("2024-05-07"));
    EXPECT_EQ(parts.week, QStringLiteral("星期二"));
    EXPECT_EQ(parts.time, QStringLiteral("09:05"));
    s.weekFormat = QStringLiteral("Mon");
    s.showTime = 0;
    parts = MakeDateParts(s, kMoment);
    EXPECT_EQ(parts.week, QStringLiteral("Tue"));
    EXPECT_TRUE(parts.time.isEmpty());
}

TEST(DateLayout, SingleLineTextDropsSpacesOfEmptyParts)
{
    // Parts are joined by one space each, but an empty part takes no space, so three empty parts
    // give an empty string.
    EXPECT_EQ(SingleLineText({ "D", "W", "T" }), QStringLiteral("D W T"));
    EXPECT_EQ(SingleLineText({ "D", "", "T" }), QStringLiteral("D T"));
    EXPECT_EQ(SingleLineText({ "", "", "T" }), QStringLiteral("T"));
    EXPECT_EQ(SingleLineText({ "D", "", "" }), QStringLiteral("D"));
    EXPECT_EQ(SingleLineText({ "", "", "" }), QString());
}

TEST(DateLayout, OneLineCentresVerticallyAndAdvancesByPartAndSpace)
{
    const DateSettings s = AllShown(0);
    const DateLayout layout = LayoutDate(s, MakeDateParts(s, kMoment), test::FakeMeasure(), 32, 16);
    // "2024-05-07 星期二 09:05": 10 + 1 + 1 + 5 narrow and 3 wide characters.
    EXPECT_EQ(layout.contentSize, (Size { 184, 32 }));
    // The area is 32 high and the text 16, so each part sits at y = (32 - 16) / 2 = 8. The weekday
    // starts after the 80-pixel date and a space (88), and the time starts at 88 + 48 + 8 = 144.
    EXPECT_EQ(layout.datePos, (Position { 0, 8 }));
    EXPECT_EQ(layout.weekPos, (Position { 88, 8 }));
    EXPECT_EQ(layout.timePos, (Position { 144, 8 }));
}

TEST(DateLayout, OneLineWidthRoundsUpAndHiddenPartsStayAtOrigin)
{
    const DateSettings s; // a new item: time only
    // Only the time is shown, and its five 6-pixel characters measure 30. The text is taller than
    // the 8-pixel area, so the content keeps the text height of 16 and the time stays at y 0
    // rather than going negative.
    const DateLayout layout = LayoutDate(s, MakeDateParts(s, kMoment), test::FakeMeasure(6), 8, 16);
    EXPECT_EQ(layout.contentSize, (Size { 32, 16 })); // 5 x 6 = 30 -> 32; the area is lower than the text
    EXPECT_EQ(layout.timePos, (Position { 0, 0 }));
    EXPECT_EQ(layout.datePos, (Position {}));
    EXPECT_EQ(layout.weekPos, (Position {}));
}

TEST(DateLayout, MultiLineCentresEachShownPartInItsRow)
{
    DateSettings s = AllShown(1);
    s.showWeek = 0;
    // Content height is the larger of the summed part heights (3 x 16 = 48) and the area height
    // (16). The two shown parts split it into rows of 24, each centred in its row: y = (24 - 16) /
    // 2 = 4 and 24 + 4 = 28. The 40-wide time sits at x = (80 - 40) / 2 = 20.
    const DateLayout layout = LayoutDate(s, MakeDateParts(s, kMoment), test::FakeMeasure(), 16, 16);
    // Widths 80 and 40; heights of all three parts, the empty one included.
    EXPECT_EQ(layout.contentSize, (Size { 80, 48 }));
    // Two rows of 24.
    EXPECT_EQ(layout.datePos, (Position { 0, 4 }));
    EXPECT_EQ(layout.timePos, (Position { 20, 28 }));
    EXPECT_EQ(layout.weekPos, (Position {}));
}

TEST(DateLayout, MultiLineThreeRowsInATallArea)
{
    const DateSettings s = AllShown(1);
    // Here the area height 96 is larger than 48, giving three rows of 32 at y = 8, 40 and 72; the
    // 48-wide weekday is centred at (80 - 48) / 2 = 16.
    const DateLayout layout = LayoutDate(s, MakeDateParts(s, kMoment), test::FakeMeasure(), 96, 16);
    EXPECT_EQ(layout.contentSize, (Size { 80, 96 }));
    EXPECT_EQ(layout.datePos, (Position { 0, 8 }));
    EXPECT_EQ(layout.weekPos, (Position { 16, 40 }));
    EXPECT_EQ(layout.timePos, (Position { 20, 72 }));
}

TEST(DateLayout, NothingShownDrawsNothing)
{
    DateSettings s;
    s.showTime = 0;
    s.multiLine = 1;
    // With no part shown the width is 0, but the height still counts three empty 16-high parts.
    const DateLayout layout = LayoutDate(s, MakeDateParts(s, kMoment), test::FakeMeasure(), 16, 16);
    EXPECT_EQ(layout.contentSize, (Size { 0, 48 }));
    EXPECT_EQ(layout.timePos, (Position {}));
}

} // namespace
} // namespace kavet::date
