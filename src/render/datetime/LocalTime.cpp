#include "render/datetime/LocalTime.h"

#include <climits>

namespace kavet {

std::optional<std::tm> LocalTime(int64_t secondsSince1970)
{
    const std::time_t t = static_cast<std::time_t>(secondsSince1970);
    std::tm local {};
    if (localtime_r(&t, &local) == nullptr) {
        return std::nullopt;
    }
    return local;
}

std::optional<int64_t> LocalMoment(int year, int month, int day, int hour, int minute, int second)
{
    if (year < INT_MIN + 1900 || month == INT_MIN) {
        return std::nullopt;
    }
    std::tm local {};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = -1;
    const std::time_t t = std::mktime(&local);
    if (t == static_cast<std::time_t>(-1)) {
        // -1 is also the moment one second before 1970; tell them apart.
        std::tm check {};
        if (localtime_r(&t, &check) == nullptr || check.tm_year != local.tm_year
            || check.tm_sec != local.tm_sec || check.tm_min != local.tm_min) {
            return std::nullopt;
        }
    }
    return static_cast<int64_t>(t);
}

} // namespace kavet
