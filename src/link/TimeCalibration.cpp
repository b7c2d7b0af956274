/*
 * Breaks a moment into local calendar fields, then packs those fields into the controller's time
 * calibration frame in the weekday numbering the target expects. A missing time yields a fixed
 * payload that marks the time as unknown.
 */
#include "link/TimeCalibration.h"

#include "link/CommandFrame.h"

namespace kavet::link {

std::optional<CalendarTime> LocalCalendarTime(std::time_t moment)
{
    std::tm broken {};
    // localtime_r is the reentrant form, so concurrent calls do not share a static result; it
    // fails for a moment it cannot break down.
    if (localtime_r(&moment, &broken) == nullptr) {
        return std::nullopt;
    }
    CalendarTime t;
    // struct tm counts years from 1900 and months from 0, hence the offsets; tm_wday is already 0
    // = Sunday.
    t.year = broken.tm_year + 1900;
    t.month = broken.tm_mon + 1;
    t.day = broken.tm_mday;
    t.weekday = broken.tm_wday;
    t.hour = broken.tm_hour;
    t.minute = broken.tm_min;
    t.second = broken.tm_sec;
    return t;
}

namespace {

uint8_t WeekdayByte(int sundayZero, WeekdayNumbering numbering)
{
    if (numbering == WeekdayNumbering::MondayOne) {
        // Sunday (0) becomes 7, and Monday to Saturday keep 1 to 6.
        return static_cast<uint8_t>(sundayZero == 0 ? 7 : sundayZero);
    }
    return static_cast<uint8_t>(sundayZero);
}

} // namespace

Bytes BuildTimeCalibrationFrame(const std::optional<CalendarTime>& time, WeekdayNumbering numbering)
{
    if (!time) {
        const Bytes unknown { 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0xFF, 0x00 };
        return BuildCommandFrame(CommandCode::TimeCalibration, unknown);
    }
    // A year before 2000 would give a negative remainder; the controller
    // counts within the century, so take the positive one.
    const int yearInCentury = ((time->year % 100) + 100) % 100;
    // The second comes first and the year last; the year byte is 2026 → 26, 1999 → 99.
    const Bytes payload {
        static_cast<uint8_t>(time->second),
        static_cast<uint8_t>(time->minute),
        static_cast<uint8_t>(time->hour),
        static_cast<uint8_t>(time->day),
        static_cast<uint8_t>(time->month),
        WeekdayByte(time->weekday, numbering),
        static_cast<uint8_t>(yearInCentury),
    };
    return BuildCommandFrame(CommandCode::TimeCalibration, payload);
}

} // namespace kavet::link
