/*
 * Builds the controller frames that carry one text. Each public builder passes its text and a
 * label for messages to one helper, which encodes the text, puts its byte length in front and
 * wraps the result in a command frame.
 */
#include "link/TextCommands.h"

#include "link/CommandFrame.h"
#include "link/ControllerText.h"

namespace kavet::link {

namespace {

Result<Bytes> BuildTextFrame(CommandCode code, const QString& text, std::string_view what)
{
    // An encoding failure is returned unchanged; `what` names the field in its message.
    auto encoded = EncodeControllerText(text, what);
    if (!encoded) {
        return encoded;
    }
    // The payload is a length byte followed by the encoded bytes, so an empty text gives the
    // payload of a single 0.
    Bytes payload { static_cast<uint8_t>(encoded->size()) };
    Append(payload, *encoded);
    return Result<Bytes>::Ok(BuildCommandFrame(code, payload));
}

} // namespace

Result<Bytes> BuildSetPasswordFrame(const QString& password)
{
    return BuildTextFrame(CommandCode::SetPassword, password, "password");
}

Result<Bytes> BuildSetNameFrame(const QString& name)
{
    return BuildTextFrame(CommandCode::SetName, name, "controller name");
}

Result<Bytes> BuildLoginFrame(const QString& password)
{
    if (password.isEmpty()) {
        return Result<Bytes>::Fail("login needs a password; without one the controller takes no login");
    }
    return BuildTextFrame(CommandCode::Login, password, "password");
}

} // namespace kavet::link
