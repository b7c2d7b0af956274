#pragma once

#include "render/datetime/TimingSettings.h"

#include <QString>
#include <cstdint>

namespace kavet::timing {

// Language key (section "Prompt") of the message shown when a target is
// 999 days or more away.
inline constexpr const char* kTimeIntervalOver999 = "TimeIntervalOver999";
inline constexpr int64_t kMaxDays = 999;

// The distance between a target and now, without sign.
struct TimingValue {
    int64_t days = 0;
    int64_t hours = 0;
    int64_t minutes = 0;
    int64_t seconds = 0;
    bool overLimit = false; // 999 days or more: shown as 999 days exactly
};

TimingValue ComputeTimingValue(int64_t target, int64_t now);

// When the target is 999 days or more away, moves it to exactly 999 days
// from now on the same side (a count-up stays a count-up) and returns true;
// the caller then shows the "TimeIntervalOver999" message.
bool LimitTarget(TimingSettings& settings, int64_t now);

// The value text, its numbers padded with spaces: days to 3 places, the
// others to 2, down to the finest unit shown (seconds before minutes before
// hours); without units when `showUnits` is 0.
QString TimingValueText(const TimingSettings& settings, const TimingValue& value);

} // namespace kavet::timing
