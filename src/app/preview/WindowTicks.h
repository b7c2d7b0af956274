#pragma once

#include "preview/TickSource.h"

#include <QTimer>
#include <functional>
#include <map>
#include <memory>

namespace kavet::app {

// Preview timers as window timers: each fires on the window thread and
// calls `fire` with its id.
class WindowTicks : public TickSource {
public:
    explicit WindowTicks(std::function<void(int id)> fire)
        : fire_(std::move(fire))
    {
    }
    void StartTimer(int id, int intervalMs) override;
    void StopTimer(int id) override;
    bool Running(int id) const;

private:
    std::function<void(int)> fire_;
    std::map<int, std::unique_ptr<QTimer>> timers_;
};

} // namespace kavet::app
