// The year table checked day by day against an independent implementation
// of the Chinese calendar: ICU's, which computes new moons and solar terms
// on its own at the Chinese meridian (UTC+8).

#include "render/lunar/LunarDate.h"
#include "render/lunar/LunarYearTable.h"

#include <QDate>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/simpletz.h>
#include <vector>

namespace kavet::lunar {
namespace {

// A lunar date with the Gregorian year in which its lunar year begins.
struct YearDate {
    int year = 0;
    LunarDate date;
    bool operator==(const YearDate&) const = default;
};

QString Text(const YearDate& d)
{
    return QStringLiteral("%1 %2%3/%4")
        .arg(d.year)
        .arg(d.date.leap ? QStringLiteral("leap ") : QString())
        .arg(d.date.month)
        .arg(d.date.day);
}

// ICU's Chinese calendar, asked at noon Beijing time of a Gregorian date.
class IcuChineseCalendar {
public:
    IcuChineseCalendar()
    {
        UErrorCode status = U_ZERO_ERROR;
        calendar_.reset(icu::Calendar::createInstance(
            new icu::SimpleTimeZone(kBeijingOffsetMs, icu::UnicodeString("UTC+8")),
            icu::Locale("zh_CN@calendar=chinese"), status));
        if (U_FAILURE(status) || !calendar_ || std::string(calendar_->getType()) != "chinese") {
            calendar_.reset();
        }
    }

    bool IsValid() const { return calendar_ != nullptr; }

    std::optional<YearDate> At(const QDate& date) const
    {
        constexpr int64_t kUnixEpochJulianDay = 2440588;
        constexpr double kMsPerDay = 86400000.0;
        // 12:00 at UTC+8 is 04:00 UTC.
        const double noon = static_cast<double>(date.toJulianDay() - kUnixEpochJulianDay) * kMsPerDay
            + 12 * 3600000.0 - kBeijingOffsetMs;
        UErrorCode status = U_ZERO_ERROR;
        calendar_->setTime(noon, status);
        YearDate result;
        // Extended year 4661 is the lunar year that begins in 2024.
        result.year = calendar_->get(UCAL_EXTENDED_YEAR, status) - 2637;
        result.date.month = calendar_->get(UCAL_MONTH, status) + 1;
        result.date.leap = calendar_->get(UCAL_IS_LEAP_MONTH, status) != 0;
        result.date.day = calendar_->get(UCAL_DATE, status);
        if (U_FAILURE(status)) {
            return std::nullopt;
        }
        return result;
    }

private:
    static constexpr int32_t kBeijingOffsetMs = 8 * 3600 * 1000;
    std::unique_ptr<icu::Calendar> calendar_;
};

TEST(LunarCalendarIcu, TheIndependentCalendarKnowsTheTellingDates)
{
    const IcuChineseCalendar icu;
    ASSERT_TRUE(icu.IsValid());
    EXPECT_EQ(icu.At(QDate(2024, 2, 10)), (YearDate { 2024, { 1, false, 1 } }));
    EXPECT_EQ(icu.At(QDate(2024, 2, 9)), (YearDate { 2023, { 12, false, 30 } }));
    EXPECT_EQ(icu.At(QDate(2023, 4, 19)), (YearDate { 2023, { 2, true, 29 } }));
}

// A run of consecutive days on which ICU and the table differ.
struct DayRun {
    QDate first;
    QDate last;
    bool operator==(const DayRun&) const = default;
};

// ICU computes new moons and solar terms to within a few minutes. Where the
// moment that decides a month lies within minutes of midnight in Beijing,
// it may date it on the other side of midnight than the published calendar,
// which the table follows; these are all such runs (Beijing times as the
// table's generator computes them).
const DayRun kCloseCalls[] = {
    { QDate(1917, 3, 23), QDate(1917, 5, 20) }, // sun at 30 deg 1917-04-20 23:56: leap month 2
    { QDate(1922, 6, 25), QDate(1922, 8, 22) }, // sun at 120 deg 1922-07-23 23:58: leap month 5
    { QDate(1954, 2, 3), QDate(1954, 3, 4) }, // new moon 1954-02-03 23:55: New Year on February 3
    { QDate(1955, 2, 22), QDate(1955, 3, 23) }, // new moon 1955-02-22 23:54
    { QDate(1987, 7, 26), QDate(1987, 9, 22) }, // sun at 150 deg 1987-08-24 00:09: leap month 6
    { QDate(1999, 1, 17), QDate(1999, 2, 15) }, // new moon 1999-01-17 23:46
    { QDate(2012, 8, 17), QDate(2012, 9, 15) }, // new moon 2012-08-17 23:54
    { QDate(2018, 11, 7), QDate(2018, 12, 6) }, // new moon 2018-11-08 00:02
    { QDate(2027, 2, 6), QDate(2027, 3, 7) }, // new moon 2027-02-06 23:56: New Year on February 6
    { QDate(2030, 2, 2), QDate(2030, 3, 3) }, // new moon 2030-02-03 00:07: New Year on February 3
    { QDate(2070, 3, 12), QDate(2070, 4, 10) }, // new moon 2070-03-12 23:52
};

// Walks every day of the lunar years of the table from the New Year of 1901
// on, and compares each Gregorian day of 1902 to 2099 with ICU: the lunar
// year, the month's number, the leap flag and the day. They agree on every
// day but those of the close calls above. The conversion the canvas uses
// gives the table's date on every day.
TEST(LunarCalendarIcu, TheWholeTableAgreesEveryDayFrom1902To2099)
{
    const IcuChineseCalendar icu;
    ASSERT_TRUE(icu.IsValid());
    const QDate first(kFirstYear, 1, 1), last(kLastYear, 12, 31);
    std::vector<DayRun> runs;
    QStringList told; // the first day of each run, both ways
    int64_t compared = 0;
    for (int y = kFirstTableYear; y < kLastTableYear; ++y) {
        const LunarYear year = *YearOf(y);
        QDate day(y, year.newYearMonth, year.newYearDay);
        for (int k = 1; k <= year.monthCount; ++k) {
            // A leap month repeats the number of the month before it.
            const bool leap = year.leapMonth != 0 && k == year.leapMonth + 1;
            const int number = year.leapMonth != 0 && k > year.leapMonth ? k - 1 : k;
            for (int d = 1; d <= year.MonthLength(k); ++d, day = day.addDays(1)) {
                if (day < first || day > last) {
                    continue;
                }
                ++compared;
                const YearDate table { y, { number, leap, d } };
                EXPECT_EQ(SolarToLunar(day.year(), day.month(), day.day()), table.date)
                    << day.toString(Qt::ISODate).toStdString();
                const std::optional<YearDate> expected = icu.At(day);
                if (expected && *expected == table) {
                    continue;
                }
                if (!runs.empty() && runs.back().last.daysTo(day) == 1) {
                    runs.back().last = day;
                    continue;
                }
                runs.push_back({ day, day });
                told << QStringLiteral("%1: table %2, ICU %3")
                            .arg(day.toString(Qt::ISODate), Text(table),
                                expected ? Text(*expected) : QStringLiteral("none"));
            }
        }
    }
    EXPECT_EQ(compared, first.daysTo(last) + 1);
    EXPECT_EQ(runs, std::vector<DayRun>(std::begin(kCloseCalls), std::end(kCloseCalls)))
        << "runs of differing days, by their first day:\n"
        << told.join(u'\n').toStdString();
}

} // namespace
} // namespace kavet::lunar
