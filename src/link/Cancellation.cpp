/*
 * Shares one State among copies of a Cancellation and the registrations they hand out. The mutex
 * guards the callback list and the id counter, while the atomic flag lets IsCancelled read without
 * locking.
 */
#include "link/Cancellation.h"

#include <algorithm>

namespace kavet::link {

struct Cancellation::Registration::State {
    std::atomic<bool> cancelled { false };
    std::mutex lock;
    uint64_t nextId = 1;
    std::vector<std::pair<uint64_t, std::function<void()>>> callbacks;
};

Cancellation::Cancellation()
    : state_(std::make_shared<Registration::State>())
{
}

void Cancellation::Cancel()
{
    std::lock_guard guard(state_->lock);
    // exchange makes only the first Cancel run the callbacks; later calls return at once.
    if (state_->cancelled.exchange(true)) {
        return;
    }
    // Callbacks run under the lock so that a registration being destroyed
    // waits for its callback to finish; they only post work and never block.
    for (auto& [id, callback] : state_->callbacks) {
        callback();
    }
}

bool Cancellation::IsCancelled() const
{
    return state_->cancelled.load();
}

Cancellation::Registration Cancellation::OnCancel(std::function<void()> callback) const
{
    Registration registration;
    std::lock_guard guard(state_->lock);
    // The flag is checked under the lock, so a callback is either run here or registered before
    // Cancel walks the list, and is never missed. A registration returned from here holds no state
    // and releases nothing.
    if (state_->cancelled.load()) {
        callback();
        return registration;
    }
    registration.state_ = state_;
    registration.id_ = state_->nextId++;
    state_->callbacks.emplace_back(registration.id_, std::move(callback));
    return registration;
}

Cancellation::Registration::Registration(Registration&& other) noexcept
    : state_(std::move(other.state_))
    , id_(other.id_)
{
}

Cancellation::Registration& Cancellation::Registration::operator=(Registration&& other) noexcept
{
    if (this != &other) {
        // The old registration is removed before this object takes over the other's, so its
        // callback stops being called.
        Release();
        state_ = std::move(other.state_);
        id_ = other.id_;
    }
    return *this;
}

Cancellation::Registration::~Registration()
{
    Release();
}

void Cancellation::Registration::Release()
{
    if (!state_) {
        return;
    }
    std::lock_guard guard(state_->lock);
    auto& callbacks = state_->callbacks;
    // Removes by id. Ids count up from 1 and are never reused, so other registrations' entries are
    // untouched.
    callbacks.erase(std::remove_if(callbacks.begin(), callbacks.end(),
                        [this](const auto& entry) { return entry.first == id_; }),
        callbacks.end());
    state_.reset();
}

} // namespace kavet::link
