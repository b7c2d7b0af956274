#pragma once

#include "link/AsioTransport.h"

#include <asio/ip/tcp.hpp>
#include <memory>

namespace kavet::link {

// One TCP connection to a controller, made for one operation (or one step
// of it: an accepted login asks for a new connection). Replies are read by
// byte count within a deadline, however the stream splits them.
class TcpTransport : public AsioTransport {
public:
    // Connects to `endpoint` within `wait`. A host that is not an IPv4
    // address is a Setting failure; a refused or late connection an Open
    // failure.
    static LinkOutcome Connect(const TcpEndpoint& endpoint, Millis wait, const Cancellation& cancel,
        std::unique_ptr<TcpTransport>& transport);
    ~TcpTransport() override;

    LinkOutcome Write(ByteView bytes, Millis wait) override;
    // Waits until the socket can take more bytes: the send buffer has room
    // again, so the controller keeps up.
    LinkOutcome Drain(Millis wait) override;
    LinkOutcome Read(size_t count, Millis wait, Bytes& reply) override;
    void Close() override;

private:
    explicit TcpTransport(const Cancellation& cancel);
    std::string Peer() const;
    QString PeerName() const;
    LinkOutcome Closed() const;

    asio::ip::tcp::socket socket_;
    TcpEndpoint endpoint_;
};

} // namespace kavet::link
