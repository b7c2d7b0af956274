/*
 * Parses a leading decimal integer by hand, saturating at the ends of the int range instead of
 * overflowing.
 */
#include "model/LeadingInt.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace kavet {

int ParseLeadingInt(QStringView text, qsizetype* end)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace()) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    const qsizetype digitsFrom = i;
    int64_t magnitude = 0; // held just beyond the int range: no digit count overflows it
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        // Capping at INT_MAX + 1 lets "-2147483648" land exactly on INT_MIN. "99999999999" stops
        // at 2147483648 and is then clamped to INT_MAX.
        magnitude = std::min<int64_t>(magnitude * 10 + (text[i].unicode() - u'0'), int64_t { INT_MAX } + 1);
    }
    // Blanks alone, or a lone sign, leave end at 0.
    if (end) {
        *end = i == digitsFrom ? 0 : i;
    }
    return static_cast<int>(std::clamp<int64_t>(negative ? -magnitude : magnitude, INT_MIN, INT_MAX));
}

} // namespace kavet
