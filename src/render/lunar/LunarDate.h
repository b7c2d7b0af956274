#pragma once

#include <QString>
#include <optional>

namespace kavet::lunar {

// A date of the Chinese lunar calendar.
struct LunarDate {
    int month = 0; // 1 to 12, the month's own number
    bool leap = false; // the leap month that repeats `month`
    int day = 0; // 1 to 30
    bool operator==(const LunarDate&) const = default;
};

// The lunar date of a Gregorian date of the years 1902 to 2099; nothing
// outside them or for a date that does not exist.
std::optional<LunarDate> SolarToLunar(int year, int month, int day);

// "正" to "十", "十一", "腊" for months 1 to 12.
QString MonthName(int month);
// "初一" to "初十", "十一" to "十九", "二十", "廿一" to "廿九", "三十".
QString DayName(int day);

// The canvas text: the month's name (a leap month with "闰" in front), "月"
// and the day's name; a text of another length than 5 characters gets two
// spaces in front, so no date at all gives two spaces.
QString CanvasText(const std::optional<LunarDate>& date);

} // namespace kavet::lunar
