#pragma once

#include "link/AsioTransport.h"

#include <QString>
#include <asio/ip/udp.hpp>
#include <memory>

namespace kavet::link {

// A UDP socket with broadcast permission, bound to the link's local port,
// sending every write as one datagram to one destination.
class UdpTransport : public AsioTransport {
public:
    // Opens and binds the socket; the destination is `endpoint.target` when
    // set, else `endpoint.broadcastAddress`, port `endpoint.controllerPort`.
    static LinkOutcome Open(
        const LanEndpoint& endpoint, const Cancellation& cancel, std::unique_ptr<UdpTransport>& transport);
    ~UdpTransport() override;

    LinkOutcome Write(ByteView bytes, Millis wait) override;
    LinkOutcome Drain(Millis wait) override;
    LinkOutcome Read(size_t count, Millis wait, Bytes& reply) override;
    void Close() override;

    // The port the socket is bound to (the chosen one when 0 was asked).
    uint16_t LocalPort() const;

private:
    explicit UdpTransport(const Cancellation& cancel);

    asio::ip::udp::socket socket_;
    asio::ip::udp::endpoint destination_;
    QString peerName_; // "address:port" of the controller, for messages
    Bytes buffer_;
};

} // namespace kavet::link
