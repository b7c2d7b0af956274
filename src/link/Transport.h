#pragma once

#include "link/Bytes.h"
#include "link/LinkOutcome.h"
#include "link/LinkSettings.h"

namespace kavet::link {

// A byte channel to a controller, open for one operation. Every call is
// bounded by its wait and ends early when the operation is cancelled.
class Transport {
public:
    virtual ~Transport() = default;

    // Writes all of `bytes` within `wait` (one datagram on UDP); a short
    // or failed write fails.
    virtual LinkOutcome Write(ByteView bytes, Millis wait) = 0;
    // Waits until everything written has left the device (the transmit
    // buffer is empty), within `wait`. Nothing to wait for on UDP.
    virtual LinkOutcome Drain(Millis wait) = 0;
    // Reads one reply of exactly `count` bytes into `reply` within `wait`.
    // On a stream it collects bytes until `count` arrived, however the peer
    // split them; on UDP it takes the next datagram, which must be exactly
    // `count` bytes long. A silent peer is a Timeout, a closed one Closed.
    virtual LinkOutcome Read(size_t count, Millis wait, Bytes& reply) = 0;
    // Releases the device or socket; later calls fail.
    virtual void Close() = 0;
};

} // namespace kavet::link
