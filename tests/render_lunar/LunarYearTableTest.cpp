#include "render/lunar/LunarYearTable.h"

#include <QDate>
#include <gtest/gtest.h>

namespace kavet::lunar {
namespace {

QDate NewYear(int gregorianYear)
{
    const LunarYear year = *YearOf(gregorianYear);
    return QDate(gregorianYear, year.newYearMonth, year.newYearDay);
}

TEST(LunarYearTable, TellingRowsOfThePublishedCalendar)
{
    const struct {
        int year;
        uint32_t entry;
    } rows[] = { { 1901, 0x0003A953 }, { 2000, 0x000349C5 }, { 2023, 0x002AD936 }, { 2024, 0x0003694A },
        { 2025, 0x006752BD }, { 2099, 0x002A4DB5 } };
    for (const auto& row : rows) {
        EXPECT_EQ(kYearTable[static_cast<size_t>(row.year - kFirstTableYear)], row.entry) << row.year;
    }
    // 2099: New Year on January 21, leap month 2, 13 months.
    const LunarYear y2099 = *YearOf(2099);
    EXPECT_EQ(NewYear(2099), QDate(2099, 1, 21));
    EXPECT_EQ(y2099.leapMonth, 2);
    EXPECT_EQ(y2099.monthCount, 13);
}

// Each year's months fill exactly the days up to the next New Year, every
// New Year falls in January or February, and no length bit is set beyond
// the year's months.
TEST(LunarYearTable, MonthsOfEveryYearReachTheNextNewYear)
{
    for (int y = kFirstTableYear; y < kLastTableYear; ++y) {
        const LunarYear year = *YearOf(y);
        const QDate newYear = NewYear(y);
        ASSERT_TRUE(newYear.isValid()) << y;
        EXPECT_TRUE(year.newYearMonth == 1 || year.newYearMonth == 2) << y;
        EXPECT_EQ(newYear.daysTo(NewYear(y + 1)), year.DayCount()) << y;
        EXPECT_EQ(year.lengthBits >> year.monthCount, 0u) << y;
        EXPECT_LE(year.leapMonth, 12) << y;
        EXPECT_TRUE(year.DayCount() == 353 || year.DayCount() == 354 || year.DayCount() == 355
            || year.DayCount() == 383 || year.DayCount() == 384 || year.DayCount() == 385)
            << y;
    }
}

TEST(LunarYearTable, KnownLeapMonthsAndNewYears)
{
    // Leap months and New Year dates that are common knowledge.
    const struct {
        int year;
        int leap;
        QDate newYear;
    } rows[] = { { 1984, 10, QDate(1984, 2, 2) }, { 1987, 6, QDate(1987, 1, 29) },
        { 2012, 4, QDate(2012, 1, 23) }, { 2014, 9, QDate(2014, 1, 31) }, { 2020, 4, QDate(2020, 1, 25) },
        { 2027, 0, QDate(2027, 2, 6) }, { 2030, 0, QDate(2030, 2, 3) }, { 2033, 11, QDate(2033, 1, 31) } };
    for (const auto& row : rows) {
        EXPECT_EQ(YearOf(row.year)->leapMonth, row.leap) << row.year;
        EXPECT_EQ(NewYear(row.year), row.newYear) << row.year;
    }
}

TEST(LunarYearTable, YearsOutsideTheTableHaveNoEntry)
{
    EXPECT_FALSE(YearOf(1900));
    EXPECT_FALSE(YearOf(2101));
    EXPECT_TRUE(YearOf(1901));
    EXPECT_TRUE(YearOf(2100));
}

} // namespace
} // namespace kavet::lunar
