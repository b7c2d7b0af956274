#pragma once

#include "link/Bytes.h"

#include <ctime>
#include <optional>

namespace kavet::link {

// A local date and time broken down as the controller's clock takes it.
struct CalendarTime {
    int year = 2000; // full year, e.g. 2026
    int month = 1; // 1..12
    int day = 1; // 1..31
    int weekday = 0; // 0 = Sunday .. 6 = Saturday
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// Breaks `moment` down in the PC's local time zone; nothing when the system
// cannot (a moment outside its calendar).
std::optional<CalendarTime> LocalCalendarTime(std::time_t moment);

// How the weekday byte counts. Controllers on the direct channels take
// 0 = Sunday .. 6; a WAN controller that has just registered takes
// 1 = Monday .. 7 = Sunday.
enum class WeekdayNumbering { SundayZero, MondayOne };

// Time calibration frame (07): second, minute, hour, day, month, weekday,
// year within the century, 04; 15 bytes. Without a time the clock fields
// and the weekday are FF and the date fields 00, so the controller can tell
// that the PC had no time to give.
Bytes BuildTimeCalibrationFrame(
    const std::optional<CalendarTime>& time, WeekdayNumbering numbering = WeekdayNumbering::SundayZero);

} // namespace kavet::link
