#include "link/AsioTransport.h"

#include <asio/post.hpp>

namespace kavet::link {

AsioTransport::AsioTransport(const Cancellation& cancel)
    : timer_(io_)
    , cancel_(cancel)
{
    registration_ = cancel_.OnCancel([this] {
        asio::post(io_, [this] {
            timer_.cancel();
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
    return LinkOutcome::Failure(LinkError::Cancelled, "the operation was cancelled");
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
    timer_.expires_after(wait);
    timer_.async_wait([&](const std::error_code& error) {
        if (!error && !finished) {
            timedOut = true;
            abort();
        }
    });
    while (!finished && io_.run_one() > 0) { }
    timer_.cancel();
    // Lets the timer's handler (and a cancellation posted meanwhile) run
    // before the locals it refers to go away.
    io_.run();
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
