#pragma once

#include "link/Cancellation.h"
#include "link/LinkOutcome.h"
#include "link/LinkSettings.h"
#include "link/TcpTransport.h"

#include <memory>

namespace kavet::link {

class ControllerLink;

// Language keys (section "Prompt") of the failures of the TCP link and of
// read-back.
namespace keys {
inline constexpr const char* kControllerNotReachable = "FailedToConnectControlleIP";
inline constexpr const char* kControllerNotConnected = "FailedToConnectToTheController"; // %1 address, %2 why
inline constexpr const char* kLoginRefused = "LoginCommandError";
inline constexpr const char* kWrongPassword = "ControllerPasswordWrong";
inline constexpr const char* kFactoryPassword = "FactoryPasswordMustBeChanged";
inline constexpr const char* kFirmwareTooLarge = "FirmwareFileTooLarge"; // %1 file, %2 size, %3 cap
inline constexpr const char* kReadBackNoData = "ReadBackNoData";
inline constexpr const char* kReadBackLength = "ReadBackLengthTooLarge";
inline constexpr const char* kReadBackConnection = "ReadBackConnectionFailed";
inline constexpr const char* kReadBackReply = "ReadBackReplyError";
inline constexpr const char* kReadBackUndecodable = "ReadBackDecodeFailed";
} // namespace keys

// The TCP link to a controller behind its own access point. No connection
// outlives the operation that made it; every step is bounded by the link's
// timings and ends promptly on cancellation.

// One reachability probe within `timings.probe`: an ICMP echo to the
// endpoint's host when the system allows unprivileged ICMP sockets (and
// the settings ask for it), else a TCP connection to the endpoint.
bool ProbeController(const TcpLinkSettings& settings, const Cancellation& cancel = {});

// Probes up to `timings.probeAttempts` times, `timings.probeInterval`
// apart; success at the first answer. Fails with "FailedToConnectControlleIP"
// when none answered.
LinkOutcome WaitForController(const TcpLinkSettings& settings, const Cancellation& cancel = {});

// The login step on a fresh connection: with an empty password nothing is
// sent. Else the login frame goes out and its 9-byte reply is read within
// `timings.login`: A1 / A2 close the connection, wait, and connect again
// (the new connection is authorised); A3 is WrongPassword; A0, another
// answer or a reply whose byte 6 is not 51 is LoginRefused
// ("LoginCommandError"); a missing or short reply a Timeout or Closed.
// `transport` holds the authorised connection on success.
LinkOutcome ConnectController(
    const TcpLinkSettings& settings, const Cancellation& cancel, std::unique_ptr<TcpTransport>& transport);

// Waits `wait` unless cancelled first; false when cancelled.
bool PauseUnlessCancelled(Millis wait, const Cancellation& cancel);

// The TCP link for the upload engine and the device commands: Prepare
// waits for the controller and connects with login; an upload with the
// factory password closes before any header (FactoryPassword).
std::unique_ptr<ControllerLink> MakeTcpLink(const TcpLinkSettings& settings);

} // namespace kavet::link
