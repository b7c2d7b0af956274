#pragma once

// Every link failure a person can meet carries a Message: build it with
// LinkFailure(error, reason, keys::k..., args); transports report a time-out of a
// reply as keys::kNoAnswer, and the engine names the wait with NameTheWait().

#include "model/MessageSink.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace kavet::link {

// Language keys (section "Prompt") of the failures of controller links.
namespace keys {

// Settings the link cannot work with.
inline constexpr const char* kPacketSizeNotPositive = "ThePacketSizeIsNotAPositiveNumber";
inline constexpr const char* kPacketSizeTooLarge = "ThePacketSizeIsTooLarge";
inline constexpr const char* kDataTooLarge = "TheDataIsTooLargeForOneTransfer";
inline constexpr const char* kNotAnIpv4Address = "TheAddressIsNotAnIPv4Address";
// Ports and sockets.
inline constexpr const char* kSerialPortNotOpened = "FailedToOpenSerialPort";
inline constexpr const char* kSerialPortNotConfigured = "FailedToConfigureSerialPort";
inline constexpr const char* kSerialPortInUse = "TheSerialPortIsInUse";
inline constexpr const char* kBaudRateNotSupported = "TheSerialPortCannotRunAtThisBaudRate";
inline constexpr const char* kSocketNotCreated = "FailedToCreateSocket";
inline constexpr const char* kBroadcastNotAllowed = "SetSocketBroadcastTypeError";
inline constexpr const char* kLocalPortNotBound = "FailedToBindTheLocalPort";
inline constexpr const char* kControllerNotFound = "CanNotFindController";
// The exchange with the controller.
inline constexpr const char* kNoAnswer = "TheControllerDidNotAnswerInTime";
inline constexpr const char* kNoReady = "TheControllerDidNotGetReadyInTime";
inline constexpr const char* kNoAcknowledgement = "TheControllerDidNotAcknowledgeThePacketInTime";
inline constexpr const char* kNoDone = "TheControllerDidNotConfirmTheDataInTime";
inline constexpr const char* kWrongAnswer = "TheControllerGaveAnUnexpectedAnswer";
inline constexpr const char* kWrongAnswerLength = "TheControllerAnsweredWithTheWrongLength";
inline constexpr const char* kNotWrittenInTime = "TheDataCouldNotBeWrittenInTime";
inline constexpr const char* kNotSentWhole = "TheDataWasNotSentWhole";
inline constexpr const char* kWriteFailed = "WritingToTheControllerFailed";
inline constexpr const char* kReadFailed = "ReadingFromTheControllerFailed";
inline constexpr const char* kConnectionClosed = "TheConnectionToTheControllerWasClosed";
inline constexpr const char* kCancelled = "TheOperationWasCancelled";

} // namespace keys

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
// failure. `reason` is a readable English sentence for the delivery log;
// `message` is what a person reads, as a language key with its arguments
// (shown in the configured language). Every failure of the links sets it.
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

// A failure with its English `reason` and the message of `key` with `args`.
LinkOutcome LinkFailure(LinkError error, std::string reason, const char* key, QStringList args = {});

// The failure of an operation the caller cancelled.
LinkOutcome CancelledFailure();

// `outcome` with its message naming the wait that ran out: a time-out that a
// transport reported as keys::kNoAnswer gets the message of `key` with
// `args` ("packet 3 of 10 was not acknowledged"). Other outcomes pass as
// they are.
LinkOutcome NameTheWait(LinkOutcome outcome, const char* key, QStringList args = {});

// "03", "88 88": bytes as upper-case hex pairs, "nothing" when empty.
std::string HexBytes(std::span<const uint8_t> bytes);

// Short English name of `error` ("timeout", "wrong reply", ...).
const char* LinkErrorName(LinkError error);

} // namespace kavet::link
