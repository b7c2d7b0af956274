/*
 * Keeps the timers in a map by id, each with its interval and next due time, and fires the one due
 * earliest. Ties go to the lowest id, because min_element keeps the first of equal elements and
 * the map iterates in ascending id order. Time moves only in FireNext and Advance.
 */
#include "preview/TickSource.h"

#include <algorithm>

namespace kavet {

void SimulatedTicks::StartTimer(int id, int intervalMs)
{
    // At least 1 ms, so every firing moves the due time forward.
    const int interval = std::max(intervalMs, 1);
    // A restart counts its first interval from the current time.
    timers_[id] = { interval, now_ + interval };
}

void SimulatedTicks::StopTimer(int id)
{
    timers_.erase(id);
}

int SimulatedTicks::Interval(int id) const
{
    const auto it = timers_.find(id);
    return it == timers_.end() ? 0 : it->second.interval;
}

std::map<int, SimulatedTicks::Timer>::iterator SimulatedTicks::Next()
{
    return std::min_element(timers_.begin(), timers_.end(),
        [](const auto& a, const auto& b) { return a.second.due < b.second.due; });
}

bool SimulatedTicks::FireNext()
{
    const auto next = Next();
    if (next == timers_.end()) {
        return false;
    }
    // max keeps time from going back when a timer is overdue.
    now_ = std::max(now_, next->second.due);
    // Rescheduled before the callback, so a StartTimer or StopTimer made from inside it takes
    // precedence.
    next->second.due += next->second.interval;
    if (fire_ != nullptr) {
        fire_(context_, next->first);
    }
    return true;
}

int SimulatedTicks::Advance(int64_t ms, int maxFirings)
{
    const int64_t end = now_ + ms;
    int firings = 0;
    while (firings < maxFirings) {
        const auto next = Next();
        // A timer due exactly at the end still fires; when the firing cap is reached, time still
        // moves to the end.
        if (next == timers_.end() || next->second.due > end) {
            break;
        }
        FireNext();
        ++firings;
    }
    now_ = end;
    return firings;
}

} // namespace kavet
