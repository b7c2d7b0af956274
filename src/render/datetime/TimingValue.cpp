#include "render/datetime/TimingValue.h"

#include <cstdlib>

namespace kavet::timing {

TimingValue ComputeTimingValue(int64_t target, int64_t now)
{
    const int64_t d = target - now;
    TimingValue v;
    v.days = std::llabs(d / kSecondsPerDay);
    if (v.days >= kMaxDays) {
        v.days = kMaxDays;
        v.overLimit = true;
        return v;
    }
    v.hours = std::llabs(d / 3600 - (d / kSecondsPerDay) * 24);
    v.minutes = std::llabs(d / 60 - (d / 3600) * 60);
    v.seconds = std::llabs(d - (d / 60) * 60);
    return v;
}

bool LimitTarget(TimingSettings& s, int64_t now)
{
    if (!ComputeTimingValue(s.target, now).overLimit) {
        return false;
    }
    const int64_t limit = kMaxDays * kSecondsPerDay;
    s.target = s.target >= now ? now + limit : now - limit;
    return true;
}

QString TimingValueText(const TimingSettings& s, const TimingValue& v)
{
    const bool units = s.showUnits != 0;
    const auto number = [](int64_t value, int places) { return QStringLiteral("%1").arg(value, places); };
    QString text = number(v.days, 3) + (units ? s.dayUnit : QString());
    const bool toHours = s.showHours != 0 || s.showMinutes != 0 || s.showSeconds != 0;
    const bool toMinutes = s.showMinutes != 0 || s.showSeconds != 0;
    if (toHours) {
        text += number(v.hours, 2) + (units ? s.hourUnit : QString());
    }
    if (toMinutes) {
        text += number(v.minutes, 2) + (units ? s.minuteUnit : QString());
    }
    if (s.showSeconds != 0) {
        text += number(v.seconds, 2) + (units ? s.secondUnit : QString());
    }
    return text;
}

} // namespace kavet::timing
