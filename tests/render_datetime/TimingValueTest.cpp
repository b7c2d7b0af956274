#include "render/datetime/TimingValue.h"

#include <gtest/gtest.h>

namespace kavet::timing {
namespace {

constexpr int64_t kNow = 1715056496; // 2024-05-07 12:34:56 in China
constexpr int64_t kDay = kSecondsPerDay;

struct ValueCase {
    const char* name;
    int64_t distance; // target - now
    int hours, minutes, seconds, units;
    QString text;
    friend void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.name; }
};

class TimingText : public ::testing::TestWithParam<ValueCase> { };

TEST_P(TimingText, PadsWithSpacesDownToTheFinestUnit)
{
    const ValueCase& c = GetParam();
    TimingSettings s;
    s.target = kNow + c.distance;
    s.showHours = c.hours;
    s.showMinutes = c.minutes;
    s.showSeconds = c.seconds;
    s.showUnits = c.units;
    EXPECT_EQ(TimingValueText(s, ComputeTimingValue(s.target, kNow)), c.text);
}

INSTANTIATE_TEST_SUITE_P(Values, TimingText,
    ::testing::Values(ValueCase { "ThirtyDays", kNewTargetDistance, 0, 0, 0, 1, QStringLiteral(" 30天") },
        ValueCase { "OneSecondLess", kNewTargetDistance - 1, 0, 0, 0, 1, QStringLiteral(" 29天") },
        ValueCase { "TwoDaysPastHasNoSign", -2 * kDay, 0, 0, 0, 1, QStringLiteral("  2天") },
        ValueCase { "SecondsRuleWins", kDay + 2 * 3600 + 3 * 60 + 4, 1, 0, 1, 1,
            QStringLiteral("  1天 2时 3分 4秒") },
        ValueCase { "MinutesWithoutSeconds", kDay + 2 * 3600 + 3 * 60 + 4, 0, 1, 0, 1,
            QStringLiteral("  1天 2时 3分") },
        ValueCase { "HoursOnly", 10 * kDay + 23 * 3600 + 59, 1, 0, 0, 1, QStringLiteral(" 10天23时") },
        ValueCase { "PastWithAllUnits", -(kDay + 2 * 3600 + 3 * 60 + 4), 1, 1, 1, 1,
            QStringLiteral("  1天 2时 3分 4秒") },
        ValueCase { "NoUnits", 5 * kDay + 12 * 3600, 1, 0, 0, 0, QStringLiteral("  512") }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TimingValue, NineHundredNinetyNineDaysIsTheLimit)
{
    TimingValue v = ComputeTimingValue(kNow + 998 * kDay + 86399, kNow);
    EXPECT_FALSE(v.overLimit);
    EXPECT_EQ(v.days, 998);
    v = ComputeTimingValue(kNow + 999 * kDay + 5, kNow);
    EXPECT_TRUE(v.overLimit);
    EXPECT_EQ(v.days, 999);
    EXPECT_EQ(v.hours + v.minutes + v.seconds, 0);
}

TEST(TimingValue, LimitMovesTheTargetTo999DaysOnItsOwnSide)
{
    TimingSettings s;
    s.target = kNow + 2000 * kDay;
    EXPECT_TRUE(LimitTarget(s, kNow));
    EXPECT_EQ(s.target, kNow + 86313600);
    // A count-up stays a count-up.
    s.target = kNow - 1500 * kDay;
    EXPECT_TRUE(LimitTarget(s, kNow));
    EXPECT_EQ(s.target, kNow - 86313600);
    s.target = kNow + 30 * kDay;
    EXPECT_FALSE(LimitTarget(s, kNow));
    EXPECT_EQ(s.target, kNow + 30 * kDay);
    EXPECT_STREQ(kTimeIntervalOver999, "TimeIntervalOver999");
}

} // namespace
} // namespace kavet::timing
