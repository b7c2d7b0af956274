#pragma once

#include "link/Cancellation.h"
#include "link/Transport.h"

#include <asio/io_context.hpp>
#include <asio/steady_timer.hpp>
#include <functional>

namespace kavet::link {

// Shared part of the Asio transports: a private io_context run on the
// calling thread for one bounded operation at a time, a deadline timer,
// and the caller's cancellation, which wakes the running operation at once.
class AsioTransport : public Transport {
public:
    ~AsioTransport() override;

protected:
    explicit AsioTransport(const Cancellation& cancel);

    enum class WaitEnd { Completed, TimedOut, Cancelled };
    // Starts an operation with `start`, which must call the given `finish`
    // from its completion handler, and runs the io_context until it
    // finished, `wait` passed or the caller cancelled. On a time-out or
    // cancellation `abort` cancels the pending operation; the function
    // returns only after its handler ran.
    WaitEnd RunBounded(Millis wait, const std::function<void(std::function<void()> finish)>& start,
        const std::function<void()>& abort);
    // Runs the io_context for `wait` or until cancelled.
    WaitEnd Pause(Millis wait);

    bool IsCancelled() const { return cancel_.IsCancelled(); }
    LinkOutcome CancelledOutcome() const;

    asio::io_context io_;

private:
    asio::steady_timer timer_;
    Cancellation cancel_;
    std::function<void()> abort_;
    Cancellation::Registration registration_; // last: released first
};

} // namespace kavet::link
