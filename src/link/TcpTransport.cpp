/*
 * Wraps one TCP connection to a controller for the link's write, drain and read steps. Connect
 * accepts only a dotted IPv4 host, opens the socket and runs the connect under RunBounded; a
 * transport is returned only after the connection is up, and its stored endpoint names the peer in
 * every message. Write, Drain and Read each run one asio operation bounded by the caller's wait
 * and turn the ending into a LinkOutcome, checking cancellation first, then the timeout, then
 * peer-closed errors, then other errors. After Close every call fails as Closed.
 */
#include "link/TcpTransport.h"

#include "link/TcpLink.h"

#include <asio/connect.hpp>
#include <asio/ip/address_v4.hpp>
#include <asio/read.hpp>
#include <asio/write.hpp>

namespace kavet::link {

namespace {

// Text of an asio error code as a QString for the message arguments.
QString SystemText(const std::error_code& error)
{
    return QString::fromStdString(error.message());
}

// Byte counts as QString arguments of the short-write message.
QString Count(size_t count)
{
    return QString::number(count);
}

} // namespace

TcpTransport::TcpTransport(const Cancellation& cancel)
    : AsioTransport(cancel)
    , socket_(io_)
{
}

// Closing here shuts down and releases the socket when the transport is destroyed without an
// explicit Close.
TcpTransport::~TcpTransport()
{
    Close();
}

// The peer as host and port joined by a colon, used in every technical reason.
std::string TcpTransport::Peer() const
{
    return endpoint_.host + ":" + std::to_string(endpoint_.port);
}

QString TcpTransport::PeerName() const
{
    return QString::fromStdString(Peer());
}

// One failure shared by every call made on a closed socket.
LinkOutcome TcpTransport::Closed() const
{
    return LinkFailure(LinkError::Closed, "the connection to " + Peer() + " is closed",
        keys::kConnectionClosed, { PeerName() });
}

LinkOutcome TcpTransport::Connect(const TcpEndpoint& endpoint, Millis wait, const Cancellation& cancel,
    std::unique_ptr<TcpTransport>& transport)
{
    std::error_code error;
    // No name lookup takes place; a host name fails here as a setting error before any socket
    // exists.
    const auto address = asio::ip::make_address_v4(endpoint.host, error);
    if (error) {
        return LinkFailure(LinkError::Setting, "not an IPv4 address: \"" + endpoint.host + "\"",
            keys::kNotAnIpv4Address, { QString::fromStdString(endpoint.host) });
    }
    // new is used because the constructor is private; `made` is discarded on every failure below,
    // so the caller's `transport` is set only on success.
    std::unique_ptr<TcpTransport> made(new TcpTransport(cancel));
    // Set before any failure so that Peer() can name the endpoint in the messages below.
    made->endpoint_ = endpoint;
    auto& socket = made->socket_;
    if (socket.open(asio::ip::tcp::v4(), error); error) {
        return LinkFailure(
            LinkError::Open, "cannot create a TCP socket: " + error.message(), keys::kSocketNotCreated);
    }
    std::error_code result;
    const auto end = made->RunBounded(
        wait,
        [&](std::function<void()> finish) {
            socket.async_connect(
                asio::ip::tcp::endpoint(address, endpoint.port), [&, finish](const std::error_code& e) {
                    result = e;
                    finish();
                });
        },
        [&socket] {
            std::error_code ignored;
            socket.close(ignored);
        });
    if (end == WaitEnd::Cancelled) {
        return made->CancelledOutcome();
    }
    if (end == WaitEnd::TimedOut) {
        // A timeout is reported with the system's timed-out text, the same form as a refused
        // connection.
        return LinkFailure(LinkError::Open, "connecting to " + made->Peer() + " timed out",
            keys::kControllerNotConnected, { made->PeerName(), SystemText(asio::error::timed_out) });
    }
    if (result) {
        return LinkFailure(LinkError::Open, "cannot connect to " + made->Peer() + ": " + result.message(),
            keys::kControllerNotConnected, { made->PeerName(), SystemText(result) });
    }
    // Turns off Nagle batching so short frames go out at once; a failure here does not fail the
    // connect.
    socket.set_option(asio::ip::tcp::no_delay(true), error);
    transport = std::move(made);
    return LinkOutcome::Success();
}

void TcpTransport::Close()
{
    if (socket_.is_open()) {
        std::error_code ignored;
        // Shuts both directions down before closing; errors are ignored because the socket is
        // discarded either way.
        socket_.shutdown(asio::socket_base::shutdown_both, ignored);
        socket_.close(ignored);
    }
}

LinkOutcome TcpTransport::Write(ByteView bytes, Millis wait)
{
    if (!socket_.is_open()) {
        return Closed();
    }
    std::error_code result;
    size_t written = 0;
    // The handler fills these locals by reference; they are read only after RunBounded returns.
    const auto end = RunBounded(
        wait,
        [&](std::function<void()> finish) {
            asio::async_write(socket_, asio::buffer(bytes.data(), bytes.size()),
                [&, finish](const std::error_code& error, size_t count) {
                    result = error;
                    written = count;
                    finish();
                });
        },
        [this] { socket_.cancel(); });
    if (end == WaitEnd::Cancelled) {
        return CancelledOutcome();
    }
    if (end == WaitEnd::TimedOut) {
        return LinkFailure(LinkError::Timeout,
            "sending to " + Peer() + " did not complete in time (" + std::to_string(written) + " of "
                + std::to_string(bytes.size()) + " bytes)",
            keys::kNotWrittenInTime, { PeerName() });
    }
    // A broken pipe or reset means the controller dropped the connection; it is reported as Closed
    // instead of a plain write error.
    if (result == asio::error::broken_pipe || result == asio::error::connection_reset) {
        return LinkFailure(LinkError::Closed, "the controller at " + Peer() + " closed the connection",
            keys::kConnectionClosed, { PeerName() });
    }
    if (result) {
        return LinkFailure(LinkError::Io, "sending to " + Peer() + " failed: " + result.message(),
            keys::kWriteFailed, { PeerName(), SystemText(result) });
    }
    // A completion with no error but fewer bytes than asked is still a failure.
    if (written != bytes.size()) {
        return LinkFailure(LinkError::Io,
            "only " + std::to_string(written) + " of " + std::to_string(bytes.size()) + " bytes went to "
                + Peer(),
            keys::kNotSentWhole, { Count(written), Count(bytes.size()), PeerName() });
    }
    return LinkOutcome::Success();
}

LinkOutcome TcpTransport::Drain(Millis wait)
{
    if (!socket_.is_open()) {
        return Closed();
    }
    std::error_code result;
    const auto end = RunBounded(
        wait,
        [&](std::function<void()> finish) {
            // Completes once the socket can take more data, which shows room in the send buffer,
            // not that the controller has received the bytes.
            socket_.async_wait(asio::socket_base::wait_write, [&, finish](const std::error_code& error) {
                result = error;
                finish();
            });
        },
        [this] { socket_.cancel(); });
    if (end == WaitEnd::Cancelled) {
        return CancelledOutcome();
    }
    if (end == WaitEnd::TimedOut) {
        // A timeout means the send buffer did not drain within `wait`.
        return LinkFailure(LinkError::Timeout, "the controller at " + Peer() + " stopped taking data",
            keys::kNotWrittenInTime, { PeerName() });
    }
    if (result) {
        return LinkFailure(LinkError::Io, "waiting to send to " + Peer() + " failed: " + result.message(),
            keys::kWriteFailed, { PeerName(), SystemText(result) });
    }
    return LinkOutcome::Success();
}

LinkOutcome TcpTransport::Read(size_t count, Millis wait, Bytes& reply)
{
    // Sizes the buffer first, because async_read writes into existing storage.
    reply.assign(count, 0);
    if (!socket_.is_open()) {
        // A closed socket returns an empty reply.
        reply.clear();
        return Closed();
    }
    std::error_code result;
    size_t received = 0;
    const auto end = RunBounded(
        wait,
        [&](std::function<void()> finish) {
            // transfer_exactly completes only when all `count` bytes are in, or on an error or
            // cancellation.
            asio::async_read(socket_, asio::buffer(reply), asio::transfer_exactly(count),
                [&, finish](const std::error_code& error, size_t n) {
                    result = error;
                    received = n;
                    finish();
                });
        },
        [this] { socket_.cancel(); });
    // Keeps only the bytes that arrived, so a short reply is visible to the caller on every path.
    reply.resize(received);
    if (end == WaitEnd::Cancelled) {
        return CancelledOutcome();
    }
    // The received count, for example 3 of 9 bytes, is appended to the timeout and closed reasons.
    const std::string got = " (" + std::to_string(received) + " of " + std::to_string(count) + " bytes)";
    if (end == WaitEnd::TimedOut) {
        return LinkFailure(LinkError::Timeout, "no reply from the controller in time" + got, keys::kNoAnswer);
    }
    // End of file or a reset before `count` bytes arrived means the controller closed the
    // connection.
    if (result == asio::error::eof || result == asio::error::connection_reset) {
        return LinkFailure(LinkError::Closed, "the controller at " + Peer() + " closed the connection" + got,
            keys::kConnectionClosed, { PeerName() });
    }
    if (result) {
        return LinkFailure(LinkError::Io, "receiving from " + Peer() + " failed: " + result.message(),
            keys::kReadFailed, { PeerName(), SystemText(result) });
    }
    return LinkOutcome::Success();
}

} // namespace kavet::link
