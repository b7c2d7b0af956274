#pragma once

#include "model/MessageSink.h"

#include <optional>
#include <string>

namespace kavet::link {

// Why an operation on a controller link ended without success.
enum class LinkError {
    None,
    Setting, // a setting is unusable (packet size, baud rate, address)
    Open, // the port or socket could not be opened, configured or bound
    NotFound, // no controller answered the probe
    Timeout, // a reply did not arrive within its wait
    WrongReply, // a reply arrived but is not the expected one
    Closed, // the peer closed the connection or the device went away
    Io, // a write or read failed or went out short
    Cancelled, // the caller cancelled the operation
    WrongPassword, // the controller refused the login password (asked again)
    FactoryPassword, // the controller still has its factory password: no data is sent
    LoginRefused, // the controller answered the login with an error
};

// The result of an upload or a device command: success, or the reason of
// failure. `reason` is a readable English sentence for logs and the command
// line; `message`, when set, is what a person must read, as a language key
// (the editor shows it in the configured language).
struct LinkOutcome {
    bool ok = false;
    LinkError error = LinkError::None;
    std::string reason;
    std::optional<Message> message;

    static LinkOutcome Success() { return { true, LinkError::None, {}, {} }; }
    static LinkOutcome Failure(LinkError error, std::string reason, std::optional<Message> message = {})
    {
        return { false, error, std::move(reason), std::move(message) };
    }
    explicit operator bool() const { return ok; }
};

// Short English name of `error` ("timeout", "wrong reply", ...).
const char* LinkErrorName(LinkError error);

} // namespace kavet::link
