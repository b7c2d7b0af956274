#include "link/AsioTransport.h"

#include <asio/post.hpp>
#include <asio/steady_timer.hpp>

namespace kavet::link {

AsioTransport::AsioTransport(const Cancellation& cancel)
    : cancel_(cancel)
{
    registration_ = cancel_.OnCancel([this] {
        asio::post(io_, [this] {
            if (abort_) {
                abort_();
            }
        });
    });
}

AsioTransport::~AsioTransport()
{
    registration_ = {};
}

LinkOutcome AsioTransport::CancelledOutcome() const
{
    return CancelledFailure();
}

AsioTransport::WaitEnd AsioTransport::RunBounded(Millis wait,
    const std::function<void(std::function<void()> finish)>& start, const std::function<void()>& abort)
{
    if (IsCancelled()) {
        return WaitEnd::Cancelled;
    }
    bool finished = false;
    bool timedOut = false;
    io_.restart();
    abort_ = abort;
    start([&finished] { finished = true; });
    // The deadline bounds the reactor's own wait, so no timer is armed and
    // disarmed for every packet.
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (!finished) {
        if (io_.run_one_until(deadline) > 0) {
            continue;
        }
        if (io_.stopped() || std::chrono::steady_clock::now() >= deadline) {
            if (!timedOut) {
                timedOut = true;
                abort();
            }
            // The aborted operation completes at once with an error.
            io_.restart();
            if (io_.run_one() == 0) {
                break;
            }
        }
    }
    // A cancellation posted from now on runs at the start of the next
    // operation, which also sees the flag; `abort` is not called again.
    abort_ = nullptr;
    if (IsCancelled()) {
        return WaitEnd::Cancelled;
    }
    return timedOut ? WaitEnd::TimedOut : WaitEnd::Completed;
}

AsioTransport::WaitEnd AsioTransport::Pause(Millis wait)
{
    asio::steady_timer pause(io_);
    const auto end = RunBounded(
        wait,
        [&pause](std::function<void()> finish) {
            pause.expires_after(std::chrono::hours(24));
            pause.async_wait([finish](const std::error_code&) { finish(); });
        },
        [&pause] { pause.cancel(); });
    return end == WaitEnd::TimedOut ? WaitEnd::Completed : end;
}

} // namespace kavet::link
