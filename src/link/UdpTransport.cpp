#include "link/UdpTransport.h"

#include <asio/ip/address_v4.hpp>

namespace kavet::link {

namespace {

LinkOutcome Fail(LinkError error, std::string reason, const char* key = nullptr)
{
    return LinkOutcome::Failure(
        error, std::move(reason), key ? std::optional<Message>(MessageOf(key)) : std::optional<Message>());
}

} // namespace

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
    const std::string& address = endpoint.target.empty() ? endpoint.broadcastAddress : endpoint.target;
    std::error_code error;
    const auto destination = asio::ip::make_address_v4(address, error);
    if (error) {
        return Fail(LinkError::Setting, "not an IPv4 address: \"" + address + "\"");
    }
    std::unique_ptr<UdpTransport> made(new UdpTransport(cancel));
    made->destination_ = asio::ip::udp::endpoint(destination, endpoint.controllerPort);
    auto& socket = made->socket_;
    if (socket.open(asio::ip::udp::v4(), error); error) {
        return Fail(
            LinkError::Open, "cannot create a UDP socket: " + error.message(), "FailedToCreateSocket");
    }
    if (socket.set_option(asio::socket_base::broadcast(true), error); error) {
        return Fail(LinkError::Open, "cannot allow broadcast on the UDP socket: " + error.message(),
            "SetSocketBroadcastTypeError");
    }
    if (socket.bind(asio::ip::udp::endpoint(asio::ip::address_v4::any(), endpoint.localPort), error); error) {
        return Fail(LinkError::Open,
            "cannot bind local UDP port " + std::to_string(endpoint.localPort) + ": " + error.message());
    }
    transport = std::move(made);
    return LinkOutcome::Success();
}

uint16_t UdpTransport::LocalPort() const
{
    std::error_code error;
    const auto local = socket_.local_endpoint(error);
    return error ? 0 : local.port();
}

void UdpTransport::Close()
{
    std::error_code ignored;
    if (socket_.is_open()) {
        socket_.close(ignored);
    }
}

LinkOutcome UdpTransport::Write(ByteView bytes, Millis wait)
{
    if (!socket_.is_open()) {
        return Fail(LinkError::Closed, "the UDP socket is closed");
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
    if (end == WaitEnd::Cancelled) {
        return CancelledOutcome();
    }
    if (end == WaitEnd::TimedOut) {
        return Fail(LinkError::Timeout, "the datagram could not be sent in time");
    }
    if (result || sent != bytes.size()) {
        return Fail(LinkError::Io,
            "sending a datagram of " + std::to_string(bytes.size()) + " bytes failed"
                + (result ? ": " + result.message() : " (" + std::to_string(sent) + " bytes sent)"));
    }
    return LinkOutcome::Success();
}

LinkOutcome UdpTransport::Drain(Millis)
{
    return LinkOutcome::Success();
}

LinkOutcome UdpTransport::Read(size_t count, Millis wait, Bytes& reply)
{
    reply.clear();
    if (!socket_.is_open()) {
        return Fail(LinkError::Closed, "the UDP socket is closed");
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
        return Fail(LinkError::Timeout, "no reply from the controller in time");
    }
    if (result == asio::error::connection_refused) {
        return Fail(LinkError::Closed, "the controller's port is closed");
    }
    if (result) {
        return Fail(LinkError::Io, "receiving a reply failed: " + result.message());
    }
    reply.assign(buffer_.begin(), buffer_.begin() + static_cast<ptrdiff_t>(received));
    if (received != count) {
        return Fail(LinkError::WrongReply,
            "the controller answered " + std::to_string(received) + " bytes where " + std::to_string(count)
                + " were expected");
    }
    return LinkOutcome::Success();
}

} // namespace kavet::link
