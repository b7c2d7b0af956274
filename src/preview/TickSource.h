#pragma once

#include <cstdint>
#include <map>

namespace kavet {

// The timers a preview runs on. A timer fires every `intervalMs`
// milliseconds until it is stopped; starting a running timer restarts it
// with the new interval. Whoever owns the source calls the preview back
// with the timer's id when it fires.
class TickSource {
public:
    virtual ~TickSource() = default;
    virtual void StartTimer(int id, int intervalMs) = 0;
    virtual void StopTimer(int id) = 0;
};

// A tick source on a simulated clock: time passes only when it is told to,
// and the timers due meanwhile fire in order of their due time (by id when
// due together). For tests and measurements.
class SimulatedTicks : public TickSource {
public:
    using FireFunction = void (*)(void* context, int id);

    void StartTimer(int id, int intervalMs) override;
    void StopTimer(int id) override;

    // Where fired timers go.
    template<class Target> void SetTarget(Target& target)
    {
        context_ = &target;
        fire_ = [](void* context, int id) { static_cast<Target*>(context)->Fire(id); };
    }

    // Lets `ms` milliseconds pass, firing every timer that falls due; at
    // most `maxFirings` firings. Returns the number of firings.
    int Advance(int64_t ms, int maxFirings = 1000000);
    // Fires the timer due next (time jumps to it); false when none runs.
    bool FireNext();

    int64_t Now() const { return now_; }
    bool Running(int id) const { return timers_.count(id) != 0; }
    // The interval of a running timer; 0 when it does not run.
    int Interval(int id) const;
    int RunningCount() const { return static_cast<int>(timers_.size()); }

private:
    struct Timer {
        int interval = 0;
        int64_t due = 0;
    };
    // The timer due next, or timers_.end().
    std::map<int, Timer>::iterator Next();

    std::map<int, Timer> timers_;
    int64_t now_ = 0;
    void* context_ = nullptr;
    FireFunction fire_ = nullptr;
};

} // namespace kavet
