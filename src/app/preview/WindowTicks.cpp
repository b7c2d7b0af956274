/*
 * Backs each preview timer id with its own QTimer, made on first start and kept in a map for the
 * object's life. Starting again reuses that timer, stopping only halts it, and each timeout calls
 * fire_ with the id.
 */
#include "app/preview/WindowTicks.h"

#include <algorithm>

namespace kavet::app {

void WindowTicks::StartTimer(int id, int intervalMs)
{
    std::unique_ptr<QTimer>& timer = timers_[id];
    if (!timer) {
        timer = std::make_unique<QTimer>();
        timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(timer.get(), &QTimer::timeout, [this, id] { fire_(id); });
    }
    // An interval of zero or less becomes 1 ms, so such a timer fires at most once per millisecond
    // instead of on every event loop pass.
    timer->start(std::max(intervalMs, 1));
}

void WindowTicks::StopTimer(int id)
{
    if (const auto it = timers_.find(id); it != timers_.end()) {
        it->second->stop();
    }
}

bool WindowTicks::Running(int id) const
{
    const auto it = timers_.find(id);
    return it != timers_.end() && it->second->isActive();
}

} // namespace kavet::app
