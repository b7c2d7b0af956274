/*
 * Talks to the controller through one asio UDP socket. Open chooses the destination, then creates
 * the socket, allows broadcast and binds it before it hands the transport over. A caller therefore
 * gets a transport only when every step has succeeded. Write and Read each start one asynchronous
 * operation and wait for it through RunBounded, passing socket_.cancel() as the way to stop it.
 * The completion handler copies its results into locals, which are checked only after the wait has
 * ended in completion. Close does nothing on a closed socket, and the destructor calls it too.
 */
#include "link/UdpTransport.h"

#include <asio/ip/address_v4.hpp>

namespace kavet::link {

namespace {

QString SystemText(const std::error_code& error)
{
    return QString::fromStdString(error.message());
}

} // namespace

// socket_ is built on io_, which comes from the base class, and the base class is constructed
// first.
UdpTransport::UdpTransport(const Cancellation& cancel)
    : AsioTransport(cancel)
    , socket_(io_)
{
}

UdpTransport::~UdpTransport()
{
    Close();
}

LinkOutcome UdpTransport::Open(
    const LanEndpoint& endpoint, const Cancellation& cancel, std::unique_ptr<UdpTransport>& transport)
{
    // An empty target sends to the broadcast address, so that one datagram reaches every
    // controller on that port.
    const std::string& address = endpoint.target.empty() ? endpoint.broadcastAddress : endpoint.target;
    std::error_code error;
    // Only IPv4 address text parses here; a host name fails instead of being resolved.
    const auto destination = asio::ip::make_address_v4(address, error);
    if (error) {
        return LinkFailure(LinkError::Setting, "not an IPv4 address: \"" + address + "\"",
            keys::kNotAnIpv4Address, { QString::fromStdString(address) });
    }
    // The transport owns the socket from here on. On any failure below, `made` is destroyed, its
    // destructor closes the socket, and `transport` is left untouched.
    std::unique_ptr<UdpTransport> made(new UdpTransport(cancel));
    made->destination_ = asio::ip::udp::endpoint(destination, endpoint.controllerPort);
    made->peerName_
        = QStringLiteral("%1:%2").arg(QString::fromStdString(address)).arg(endpoint.controllerPort);
    auto& socket = made->socket_;
    if (socket.open(asio::ip::udp::v4(), error); error) {
        return LinkFailure(
            LinkError::Open, "cannot create a UDP socket: " + error.message(), keys::kSocketNotCreated);
    }
    if (socket.set_option(asio::socket_base::broadcast(true), error); error) {
        return LinkFailure(LinkError::Open, "cannot allow broadcast on the UDP socket: " + error.message(),
            keys::kBroadcastNotAllowed);
    }
    // Binding to any local address on localPort gives replies a known port; port 0 lets the system
    // choose a port, which LocalPort then reports.
    if (socket.bind(asio::ip::udp::endpoint(asio::ip::address_v4::any(), endpoint.localPort), error); error) {
        return LinkFailure(LinkError::Open,
            "cannot bind local UDP port " + std::to_string(endpoint.localPort) + ": " + error.message(),
            keys::kLocalPortNotBound, { QString::number(endpoint.localPort), SystemText(error) });
    }
    transport = std::move(made);
    return LinkOutcome::Success();
}

uint16_t UdpTransport::LocalPort() const
{
    std::error_code error;
    const auto local = socket_.local_endpoint(error);
    // Returns 0 when the socket is closed or its endpoint cannot be read.
    return error ? 0 : local.port();
}

void UdpTransport::Close()
{
    std::error_code ignored;
    // The is_open check makes a second call, such as the one from the destructor, do nothing;
    // close errors are dropped because Close returns nothing.
    if (socket_.is_open()) {
        socket_.close(ignored);
    }
}

LinkOutcome UdpTransport::Write(ByteView bytes, Millis wait)
{
    if (!socket_.is_open()) {
        return LinkFailure(
            LinkError::Closed, "the UDP socket is closed", keys::kConnectionClosed, { peerName_ });
    }
    std::error_code result;
    size_t sent = 0;
    const auto end = RunBounded(
        wait,
        [&](std::function<void()> finish) {
            socket_.async_send_to(asio::buffer(bytes.data(), bytes.size()), destination_,
                [&, finish](const std::error_code& error, size_t count) {
                    result = error;
                    sent = count;
                    finish();
                });
        },
        [this] { socket_.cancel(); });
    // A Cancelled or TimedOut end returns before `result` and `sent` are read, so only a completed
    // send is judged by them.
    if (end == WaitEnd::Cancelled) {
        return CancelledOutcome();
    }
    if (end == WaitEnd::TimedOut) {
        return LinkFailure(LinkError::Timeout, "the datagram could not be sent in time",
            keys::kNotWrittenInTime, { peerName_ });
    }
    if (result) {
        return LinkFailure(LinkError::Io,
            "sending a datagram of " + std::to_string(bytes.size()) + " bytes failed: " + result.message(),
            keys::kWriteFailed, { peerName_, SystemText(result) });
    }
    if (sent != bytes.size()) {
        return LinkFailure(LinkError::Io,
            "sending a datagram of " + std::to_string(bytes.size()) + " bytes failed (" + std::to_string(sent)
                + " bytes sent)",
            keys::kNotSentWhole, { QString::number(sent), QString::number(bytes.size()), peerName_ });
    }
    return LinkOutcome::Success();
}

// UDP has nothing buffered to wait for, so Drain succeeds at once, whatever the wait.
LinkOutcome UdpTransport::Drain(Millis)
{
    return LinkOutcome::Success();
}

LinkOutcome UdpTransport::Read(size_t count, Millis wait, Bytes& reply)
{
    reply.clear();
    if (!socket_.is_open()) {
        return LinkFailure(
            LinkError::Closed, "the UDP socket is closed", keys::kConnectionClosed, { peerName_ });
    }
    // Room for more than asked, so that a longer datagram shows as such.
    buffer_.resize(std::max<size_t>(count + 1, 16));
    std::error_code result;
    size_t received = 0;
    asio::ip::udp::endpoint sender;
    const auto end = RunBounded(
        wait,
        [&](std::function<void()> finish) {
            socket_.async_receive_from(
                asio::buffer(buffer_), sender, [&, finish](const std::error_code& error, size_t n) {
                    result = error;
                    received = n;
                    finish();
                });
        },
        [this] { socket_.cancel(); });
    if (end == WaitEnd::Cancelled) {
        return CancelledOutcome();
    }
    if (end == WaitEnd::TimedOut) {
        return LinkFailure(LinkError::Timeout, "no reply from the controller in time", keys::kNoAnswer);
    }
    // A refused port is reported as Closed rather than Io.
    if (result == asio::error::connection_refused) {
        return LinkFailure(
            LinkError::Closed, "the controller's port is closed", keys::kConnectionClosed, { peerName_ });
    }
    if (result) {
        return LinkFailure(LinkError::Io, "receiving a reply failed: " + result.message(), keys::kReadFailed,
            { peerName_, SystemText(result) });
    }
    // The received bytes stay in `reply` even when the length is wrong. For example, count 4 sizes
    // the buffer to 16, and a 6-byte datagram is then kept whole and fails as WrongReply with 6
    // bytes where 4 were expected.
    reply.assign(buffer_.begin(), buffer_.begin() + static_cast<ptrdiff_t>(received));
    if (received != count) {
        return LinkFailure(LinkError::WrongReply,
            "the controller answered " + std::to_string(received) + " bytes where " + std::to_string(count)
                + " were expected",
            keys::kWrongAnswerLength, { QString::number(received), QString::number(count) });
    }
    return LinkOutcome::Success();
}

} // namespace kavet::link
