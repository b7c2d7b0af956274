#pragma once

#include <cstdint>
#include <ctime>
#include <optional>

namespace kavet {

// The platform's local time (the process's time zone, daylight saving
// included) for seconds since 1970; nothing when it cannot be computed.
std::optional<std::tm> LocalTime(int64_t secondsSince1970);

// Seconds since 1970 of a local date and time, the platform deciding
// daylight saving; out-of-range fields carry over (month 13 is January of
// the next year). Nothing when the moment cannot be represented.
std::optional<int64_t> LocalMoment(int year, int month, int day, int hour, int minute, int second);

} // namespace kavet
