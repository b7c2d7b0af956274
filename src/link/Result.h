#pragma once

#include "model/MessageSink.h"

#include <optional>
#include <string>
#include <utility>

namespace kavet::link {

// A value or the readable reason why there is none, with the message a
// person reads when the failure reaches one (a setting that is refused).
// Builders and parsers of the controller link return it instead of throwing.
template<typename T> class Result {
public:
    static Result Ok(T value)
    {
        Result r;
        r.value_ = std::move(value);
        return r;
    }
    static Result Fail(std::string reason, std::optional<Message> message = {})
    {
        Result r;
        r.error_ = std::move(reason);
        r.message_ = std::move(message);
        return r;
    }

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }

    // Only when ok().
    const T& value() const& { return *value_; }
    T& value() & { return *value_; }
    T&& value() && { return std::move(*value_); }
    const T& operator*() const& { return *value_; }
    const T* operator->() const { return &*value_; }

    // Empty when ok().
    const std::string& error() const { return error_; }
    // The message of the failure, when it has one.
    const std::optional<Message>& message() const { return message_; }

private:
    Result() = default;
    std::optional<T> value_;
    std::string error_;
    std::optional<Message> message_;
};

} // namespace kavet::link
