/*
 * Reaches a controller over TCP: probes whether it answers, connects, optionally logs in, and
 * wraps the result as a ControllerLink for uploads and device commands. Probing uses an ICMP echo
 * built and checked here when an unprivileged echo socket exists and the settings allow it, else a
 * short TCP connect. Login goes over a first connection that is always closed; after an accepted
 * login the link pauses and connects again, and that second connection is the one kept. TcpLink
 * holds that connection in transport_, which Prepare fills and the later calls use, so Prepare
 * must succeed before Pace, Command or transport() are called.
 */
#include "link/TcpLink.h"

#include "link/ControllerLink.h"
#include "link/DeviceCommand.h"
#include "link/Replies.h"
#include "link/TextCommands.h"

#include <arpa/inet.h>
#include <condition_variable>
#include <mutex>
#include <netinet/in.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kavet::link {

namespace {

// ICMP message types: 8 asks for an echo, 0 is the echo reply.
constexpr uint8_t kEchoRequest = 8;
constexpr uint8_t kEchoReply = 0;
// The echo carries "Hello" and its terminating zero.
constexpr char kEchoPayload[] = "Hello";

// Ones'-complement sum of 16-bit big-endian words, with an odd last byte taken as a high byte; for
// bytes 01 02 03 the sum is 0x0102 + 0x0300 = 0x0402 and the result is 0xFBFD.
uint16_t InternetChecksum(const uint8_t* bytes, size_t size)
{
    uint32_t sum = 0;
    for (size_t i = 0; i + 1 < size; i += 2) {
        sum += uint32_t(bytes[i] << 8 | bytes[i + 1]);
    }
    if (size % 2 != 0) {
        sum += uint32_t(bytes[size - 1] << 8);
    }
    // Folds the carries above 16 bits back into the low half until none remain.
    while (sum >> 16) {
        sum = (sum & 0xFFFF) + (sum >> 16);
    }
    return static_cast<uint16_t>(~sum);
}

// An unprivileged ICMP echo socket, or -1 where the system allows none.
int OpenEchoSocket()
{
    // A datagram ICMP socket needs no raw-socket privilege; non-blocking because the reply is
    // awaited with poll.
    return ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
}

// One echo over `fd` to `host`, answered within `wait`.
bool EchoAnswered(int fd, const std::string& host, Millis wait)
{
    sockaddr_in address {};
    address.sin_family = AF_INET;
    // Only a dotted IPv4 address is accepted; a host name makes the probe fail without sending.
    if (::inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1) {
        return false;
    }
    // An 8-byte ICMP header followed by the payload and its zero, 14 bytes in all.
    uint8_t request[8 + sizeof kEchoPayload] {};
    request[0] = kEchoRequest;
    request[7] = 1; // sequence 1; the system sets the identifier
    std::copy(std::begin(kEchoPayload), std::end(kEchoPayload), request + 8);
    // The checksum is computed while its own field is still zero, then stored big-endian in bytes
    // 2 and 3.
    const uint16_t checksum = InternetChecksum(request, sizeof request);
    request[2] = static_cast<uint8_t>(checksum >> 8);
    request[3] = static_cast<uint8_t>(checksum);
    // A send shorter than the request counts as no answer.
    if (::sendto(fd, request, sizeof request, 0, reinterpret_cast<const sockaddr*>(&address), sizeof address)
        != static_cast<ssize_t>(sizeof request)) {
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + wait;
    // Room for the echo and more; a reply of another kind is skipped.
    uint8_t reply[64];
    for (;;) {
        const auto left = std::chrono::duration_cast<Millis>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        pollfd watched { fd, POLLIN, 0 };
        // A poll timeout or error ends the probe as unanswered.
        if (::poll(&watched, 1, static_cast<int>(left.count())) <= 0) {
            return false;
        }
        const ssize_t n = ::recv(fd, reply, sizeof reply, 0);
        // At least a full header and type 0 counts as the answer; any other datagram is read and
        // dropped, and the loop waits out the remaining time.
        if (n >= 8 && reply[0] == kEchoReply) {
            return true;
        }
        // A failed recv ends the probe unless it is only "try again" or an interrupted call, which
        // loop back to poll.
        if (n < 0 && errno != EAGAIN && errno != EINTR) {
            return false;
        }
    }
}

// Login failures that are neither a wrong password nor a transport error share this kind and key.
LinkOutcome LoginRefused(const std::string& reason)
{
    return LinkFailure(LinkError::LoginRefused, reason, keys::kLoginRefused);
}

} // namespace

// Wakes early through the cancellation callback; `cancelled` is set and tested under the same
// mutex, so a cancel between the test and the sleep is not lost.
bool PauseUnlessCancelled(Millis wait, const Cancellation& cancel)
{
    std::mutex lock;
    std::condition_variable woken;
    bool cancelled = false;
    const auto registration = cancel.OnCancel([&] {
        std::lock_guard guard(lock);
        cancelled = true;
        woken.notify_all();
    });
    std::unique_lock guard(lock);
    // The predicate also guards against spurious wake-ups, so an early return happens only on
    // cancellation.
    woken.wait_for(guard, wait, [&] { return cancelled; });
    return !cancelled;
}

bool ProbeController(const TcpLinkSettings& settings, const Cancellation& cancel)
{
    // An echo socket that opens decides the probe alone, with no TCP fallback; only when none
    // opens, or the settings ask for TcpConnect, is a TCP connection tried.
    if (settings.probe != ReachabilityProbe::TcpConnect) {
        const int fd = OpenEchoSocket();
        if (fd >= 0) {
            const bool answered = EchoAnswered(fd, settings.endpoint.host, settings.timings.probe);
            ::close(fd);
            return answered;
        }
    }
    std::unique_ptr<TcpTransport> probe;
    // The test connection closes when `probe` goes out of scope.
    return TcpTransport::Connect(settings.endpoint, settings.timings.probe, cancel, probe).ok;
}

LinkOutcome WaitForController(const TcpLinkSettings& settings, const Cancellation& cancel)
{
    const auto& t = settings.timings;
    // max makes at least one probe even when probeAttempts is zero or negative; with 3 attempts
    // the sequence is probe, pause, probe, pause, probe.
    for (int attempt = 0; attempt < std::max(t.probeAttempts, 1); ++attempt) {
        // No pause before the first probe; a cancellation during a pause stops the loop.
        if (attempt > 0 && !PauseUnlessCancelled(t.probeInterval, cancel)) {
            break;
        }
        if (ProbeController(settings, cancel)) {
            return LinkOutcome::Success();
        }
        if (cancel.IsCancelled()) {
            break;
        }
    }
    // A cancellation reports as cancelled, never as an unreachable controller.
    if (cancel.IsCancelled()) {
        return CancelledFailure();
    }
    return LinkOutcome::Failure(LinkError::NotFound,
        "no controller answers at " + settings.endpoint.host + " (" + std::to_string(t.probeAttempts)
            + " probes)",
        MessageOf(keys::kControllerNotReachable));
}

LinkOutcome ConnectController(
    const TcpLinkSettings& settings, const Cancellation& cancel, std::unique_ptr<TcpTransport>& transport)
{
    const auto& t = settings.timings;
    std::unique_ptr<TcpTransport> connection;
    // Connection failures come back unchanged.
    if (auto connected = TcpTransport::Connect(settings.endpoint, t.connect, cancel, connection);
        !connected) {
        return connected;
    }
    // Without a password the first connection is the working one.
    if (settings.password.isEmpty()) {
        transport = std::move(connection);
        return LinkOutcome::Success();
    }
    // A password that cannot be framed is a setting error, reported with the builder's reason and
    // message.
    const auto frame = BuildLoginFrame(settings.password);
    if (!frame) {
        return LinkOutcome::Failure(LinkError::Setting, frame.error(), frame.message());
    }
    Bytes reply;
    // The read runs only when the write succeeded; `exchanged` carries whichever step failed.
    auto exchanged = connection->Write(*frame, t.headerWrite);
    if (exchanged) {
        exchanged = connection->Read(kLoginReplySize, t.login, reply);
    }
    // The login connection is closed on every path, also after an accepted login, because the work
    // goes over a new connection.
    connection->Close();
    if (!exchanged) {
        // Prefixes the reason so a transport failure during login is told apart from one during
        // the transfer.
        exchanged.reason = "login: " + exchanged.reason;
        return exchanged;
    }
    switch (ClassifyLoginReply(reply)) {
    case LoginOutcome::Accepted:
        // The controller authorises the next connection from this PC.
        if (!PauseUnlessCancelled(t.reconnectPause, cancel)) {
            return CancelledFailure();
        }
        // The authorised connection goes straight into the caller's `transport`.
        return TcpTransport::Connect(settings.endpoint, t.connect, cancel, transport);
    case LoginOutcome::WrongPassword:
        return LinkOutcome::Failure(LinkError::WrongPassword, "the controller refused the login password",
            MessageOf(keys::kWrongPassword));
    case LoginOutcome::CommandError:
        return LoginRefused("the controller answered the login with a command error (A0)");
    case LoginOutcome::Failed:
        break;
    }
    // A Failed classification, and any value the switch does not name, ends up here.
    return LoginRefused("the controller answered the login with an unknown reply");
}

namespace {

class TcpLink : public ControllerLink {
public:
    explicit TcpLink(TcpLinkSettings settings)
        : settings_(std::move(settings))
    {
    }

    // The progress sink is not used; this link reports no steps of its own.
    LinkOutcome Prepare(ProgressSink&, const Cancellation& cancel) override
    {
        // The controller must answer a probe before a connection is tried.
        if (auto found = WaitForController(settings_, cancel); !found) {
            return found;
        }
        return ConnectController(settings_, cancel, transport_);
    }

    // With an empty password no login was made, so the rule cannot match.
    LinkOutcome BeforeTransfer() override
    {
        if (!settings_.password.isEmpty() && settings_.password == settings_.factoryPassword) {
            // Closes the connection before any header is sent, so nothing reaches a controller
            // still on its factory password.
            Close();
            return LinkOutcome::Failure(LinkError::FactoryPassword,
                "the controller still has its factory password; change it before sending",
                MessageOf(keys::kFactoryPassword));
        }
        return LinkOutcome::Success();
    }

    UploadPolicy Policy() const override
    {
        const auto& t = settings_.timings;
        // The header form follows whether a login was made: Short without a password, Long with
        // one.
        const auto form = settings_.password.isEmpty() ? TransferHeaderForm::Short : TransferHeaderForm::Long;
        return { form, settings_.flags, settings_.packetSize, t.headerWrite, t.ready, t.packetWrite, t.done };
    }

    // Each packet waits until the socket can take more bytes.
    LinkOutcome Pace(bool) override { return transport_->Drain(settings_.timings.packetWrite); }

    LinkOutcome Command(const DeviceCommand& command) override
    {
        // Every command frame is written within headerWrite, whether or not it expects an answer.
        if (auto sent = transport_->Write(command.frame, settings_.timings.headerWrite); !sent) {
            return sent;
        }
        if (!AwaitsAnswer(command.kind)) {
            return LinkOutcome::Success();
        }
        // Commands that expect an answer wait up to commandAnswer for the done reply.
        return AwaitReply(*transport_, kReplyDone, settings_.timings.commandAnswer, "done");
    }

    // Dereferences transport_, so it needs a successful Prepare first.
    Transport& transport() override { return *transport_; }
    void Close() override
    {
        // Before Prepare has made a connection, Close does nothing.
        if (transport_) {
            transport_->Close();
        }
    }

private:
    TcpLinkSettings settings_;
    std::unique_ptr<TcpTransport> transport_;
};

} // namespace

// The settings are copied into the link, which owns them from here on.
std::unique_ptr<ControllerLink> MakeTcpLink(const TcpLinkSettings& settings)
{
    return std::make_unique<TcpLink>(settings);
}

} // namespace kavet::link
