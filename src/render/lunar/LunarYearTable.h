#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace kavet::lunar {

inline constexpr int kFirstTableYear = 1901;
inline constexpr int kLastTableYear = 2100;
// Dates are converted for these years; the rows beside them serve the
// first weeks of 1902 and the end of 2099.
inline constexpr int kFirstYear = 1902;
inline constexpr int kLastYear = 2099;

// One entry per Gregorian year 1901 to 2100 for the lunar year that begins
// in it: bits 0-4 the day and bits 5-6 the month of its New Year, bits 7-19
// the lengths of its months in order (1 = 30 days, 0 = 29), bits 20-23 the
// number of its leap month (0: none). The values are made by
// tools/make_year_table.py.
extern const std::array<uint32_t, kLastTableYear - kFirstTableYear + 1> kYearTable;

// One entry decoded.
struct LunarYear {
    int newYearMonth = 0; // Gregorian month, 1 or 2
    int newYearDay = 0;
    int leapMonth = 0; // 0: none; else the month that is repeated
    int monthCount = 12; // 13 with a leap month
    uint32_t lengthBits = 0;

    // Length in days of the k-th month counted from New Year (1-based).
    int MonthLength(int k) const { return (lengthBits >> (k - 1)) & 1 ? 30 : 29; }
    int DayCount() const;
};

LunarYear DecodeYear(uint32_t entry);
// The entry for a Gregorian year of the table, or nothing outside it.
std::optional<LunarYear> YearOf(int gregorianYear);

} // namespace kavet::lunar
