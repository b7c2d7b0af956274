#include "render/lunar/LunarDate.h"

#include "render/lunar/LunarYearTable.h"

#include <QDate>
#include <gtest/gtest.h>

namespace kavet::lunar {
namespace {

struct DateCase {
    const char* name;
    QDate solar;
    QString text;
    friend void PrintTo(const DateCase& c, std::ostream* os) { *os << c.name; }
};

class LunarCanvasText : public ::testing::TestWithParam<DateCase> { };

TEST_P(LunarCanvasText, NamesTheDay)
{
    const DateCase& c = GetParam();
    EXPECT_EQ(CanvasText(SolarToLunar(c.solar.year(), c.solar.month(), c.solar.day())), c.text);
}

INSTANTIATE_TEST_SUITE_P(Dates, LunarCanvasText,
    ::testing::Values(DateCase { "NewYear2024", QDate(2024, 2, 10), QStringLiteral("  正月初一") },
        // The last day of the 2023 year, whose month 3 is the leap month 2:
        // its twelfth month is still named 腊月.
        DateCase { "LastDayOfLeapYear", QDate(2024, 2, 9), QStringLiteral("  腊月三十") },
        DateCase { "LanternFestival", QDate(2024, 2, 24), QStringLiteral("  正月十五") },
        DateCase { "FiveCharactersUnpadded", QDate(2024, 12, 1), QStringLiteral("十一月初一") },
        DateCase { "LeapMonthStart", QDate(2023, 3, 22), QStringLiteral("闰二月初一") },
        DateCase { "MonthAfterLeapMonth", QDate(2023, 4, 20), QStringLiteral("  三月初一") },
        DateCase { "LeapSixth2025", QDate(2025, 7, 25), QStringLiteral("闰六月初一") },
        DateCase { "MidAutumn", QDate(2024, 9, 17), QStringLiteral("  八月十五") },
        DateCase { "BeforeNewYearUsesPreviousRow", QDate(2000, 1, 1), QStringLiteral("十一月廿五") },
        DateCase { "FirstDayOfRange", QDate(1902, 1, 1), QStringLiteral("十一月廿二") },
        DateCase { "BeforeRange", QDate(1901, 12, 31), QStringLiteral("  ") },
        DateCase { "AfterRange", QDate(2100, 1, 1), QStringLiteral("  ") }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LunarDate, InvalidDatesHaveNoLunarDate)
{
    EXPECT_FALSE(SolarToLunar(2023, 2, 29));
    EXPECT_FALSE(SolarToLunar(2024, 13, 1));
    EXPECT_FALSE(SolarToLunar(2024, 1, 0));
}

TEST(LunarDate, DayNames)
{
    EXPECT_EQ(DayName(1), QStringLiteral("初一"));
    EXPECT_EQ(DayName(10), QStringLiteral("初十"));
    EXPECT_EQ(DayName(11), QStringLiteral("十一"));
    EXPECT_EQ(DayName(20), QStringLiteral("二十"));
    EXPECT_EQ(DayName(21), QStringLiteral("廿一"));
    EXPECT_EQ(DayName(29), QStringLiteral("廿九"));
    EXPECT_EQ(DayName(30), QStringLiteral("三十"));
    EXPECT_EQ(DayName(31), QString());
    EXPECT_EQ(MonthName(12), QStringLiteral("腊"));
    EXPECT_EQ(MonthName(13), QString());
}

// Walks every day of the range: each date is the day after the previous
// one, or the first of the month that follows (the leap month after its
// namesake, month 1 after month 12), and every table New Year is 正月初一.
TEST(LunarDate, EveryDayFollowsThePreviousOne)
{
    const QDate first(kFirstYear, 1, 1);
    const QDate last(kLastYear, 12, 31);
    std::optional<LunarDate> previous;
    int leapMonthsSeen = 0;
    for (QDate day = first; day <= last; day = day.addDays(1)) {
        const std::optional<LunarDate> current = SolarToLunar(day.year(), day.month(), day.day());
        ASSERT_TRUE(current) << day.toString(Qt::ISODate).toStdString();
        if (previous) {
            const bool nextDay = current->month == previous->month && current->leap == previous->leap
                && current->day == previous->day + 1;
            const bool leapStarts = current->leap && !previous->leap && current->month == previous->month;
            const bool monthStarts = !current->leap && current->month == previous->month % 12 + 1;
            ASSERT_TRUE(nextDay || (current->day == 1 && previous->day >= 29 && (leapStarts || monthStarts)))
                << day.toString(Qt::ISODate).toStdString();
            leapMonthsSeen += leapStarts ? 1 : 0;
        }
        const LunarYear year = *YearOf(day.year());
        if (day == QDate(day.year(), year.newYearMonth, year.newYearDay)) {
            EXPECT_EQ(*current, (LunarDate { 1, false, 1 })) << day.year();
        }
        previous = current;
    }
    EXPECT_GT(leapMonthsSeen, 70);
}

} // namespace
} // namespace kavet::lunar
