/*
 * Builds and describes LinkOutcome failures. It wraps a message key into a failed outcome, makes
 * the cancelled failure, and replaces a transport's generic no-answer message with one naming the
 * wait. It also gives English texts for the delivery log: hex dumps and error names.
 */
#include "link/LinkOutcome.h"

#include <cstdio>

namespace kavet::link {

LinkOutcome LinkFailure(LinkError error, std::string reason, const char* key, QStringList args)
{
    return LinkOutcome::Failure(error, std::move(reason), MessageOf(key, std::move(args)));
}

LinkOutcome CancelledFailure()
{
    return LinkFailure(LinkError::Cancelled, "the operation was cancelled", keys::kCancelled);
}

LinkOutcome NameTheWait(LinkOutcome outcome, const char* key, QStringList args)
{
    // Only a time-out whose message is exactly the no-answer key is renamed, so a time-out that
    // already names its wait, or any other error, keeps its message.
    if (!outcome && outcome.error == LinkError::Timeout && outcome.message
        && outcome.message->key == QLatin1String(keys::kNoAnswer)) {
        outcome.message = MessageOf(key, std::move(args));
    }
    return outcome;
}

std::string HexBytes(std::span<const uint8_t> bytes)
{
    std::string text;
    for (const uint8_t byte : bytes) {
        char hex[4];
        // Four chars hold an optional space, two hex digits and the terminator. The space precedes
        // every byte but the first: {0x03, 0x88} gives "03 88".
        std::snprintf(hex, sizeof hex, "%s%02X", text.empty() ? "" : " ", byte);
        text += hex;
    }
    return text.empty() ? "nothing" : text;
}

const char* LinkErrorName(LinkError error)
{
    switch (error) {
    case LinkError::None:
        return "none";
    case LinkError::Setting:
        return "setting";
    case LinkError::Open:
        return "open";
    case LinkError::NotFound:
        return "not found";
    case LinkError::Timeout:
        return "timeout";
    case LinkError::WrongReply:
        return "wrong reply";
    case LinkError::Closed:
        return "closed";
    case LinkError::Io:
        return "i/o";
    case LinkError::Cancelled:
        return "cancelled";
    case LinkError::WrongPassword:
        return "wrong password";
    case LinkError::FactoryPassword:
        return "factory password";
    case LinkError::LoginRefused:
        return "login refused";
    }
    // Reached only for a value outside the listed enumerators.
    return "unknown";
}

} // namespace kavet::link
