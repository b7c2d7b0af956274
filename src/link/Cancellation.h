#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace kavet::link {

// Lets a caller end a running operation. Copies share one state; a link
// registers a callback that wakes its waits, so cancelling ends them at
// once instead of at their deadline. Thread-safe.
class Cancellation {
public:
    Cancellation();

    void Cancel();
    bool IsCancelled() const;

    // Runs `callback` on Cancel (at once when already cancelled) until the
    // returned registration is destroyed. The callback runs on the
    // cancelling thread and must not block.
    class Registration {
    public:
        Registration() = default;
        Registration(Registration&&) noexcept;
        Registration& operator=(Registration&&) noexcept;
        Registration(const Registration&) = delete;
        Registration& operator=(const Registration&) = delete;
        ~Registration();

    private:
        friend class Cancellation;
        void Release();
        struct State;
        std::shared_ptr<State> state_;
        uint64_t id_ = 0;
    };
    Registration OnCancel(std::function<void()> callback) const;

private:
    std::shared_ptr<Registration::State> state_;
};

} // namespace kavet::link
