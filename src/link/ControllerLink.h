#pragma once

#include "link/Cancellation.h"
#include "link/LinkOutcome.h"
#include "link/Sinks.h"
#include "link/TransferHeader.h"
#include "link/Transport.h"
#include "link/Upload.h"

#include <memory>

namespace kavet::link {

struct DeviceCommand;

// What the upload engine needs to know of a link besides its transport.
struct UploadPolicy {
    TransferHeaderForm headerForm = TransferHeaderForm::Plain;
    uint8_t flags = 0; // start-header flags for the short and long forms
    int packetSize = 1024;
    Millis headerWrite { 2000 };
    Millis ready { 60000 };
    Millis packetWrite { 2000 };
    Millis done { 60000 };
};

// One link kind (serial, LAN, TCP): how it prepares, how it paces a
// packet, how it carries a device command. Made for one operation; the
// transport exists between Prepare and the end of the operation.
class ControllerLink {
public:
    virtual ~ControllerLink() = default;

    // Opens the port or socket (serial: and probes for a controller).
    // Sets progress 2 when the link reports a found controller.
    virtual LinkOutcome Prepare(ProgressSink& progress, const Cancellation& cancel) = 0;
    virtual UploadPolicy Policy() const = 0;
    // Last check before the start header goes out (TCP: a controller that
    // still has its factory password gets no data).
    virtual LinkOutcome BeforeTransfer() { return LinkOutcome::Success(); }
    // After packet `index` was written: the link's pacing (serial: the
    // transmit buffer drains; LAN: the 80 for every packet but the last).
    virtual LinkOutcome Pace(bool last) = 0;
    // Sends a device command over the prepared link and awaits its answer
    // as the link's rules say.
    virtual LinkOutcome Command(const DeviceCommand& command) = 0;

    virtual Transport& transport() = 0;
    virtual void Close() = 0;
};

// Success when `reply` is exactly the one byte `expected`, else a
// WrongReply naming what came and what was expected (`what`: "ready", ...).
LinkOutcome ExpectReply(ByteView reply, uint8_t expected, const char* what);

// Reads one reply byte within `wait` and checks it is `expected`: on a
// stream the next byte, on UDP a datagram of exactly one byte.
LinkOutcome AwaitReply(Transport& transport, uint8_t expected, Millis wait, const char* what);

// The transfer itself over a prepared link: start header, ready 03, the
// packets with the link's pacing, done 88; progress 3..49 on the way. The
// caller prepares and closes the link and sets 50 on success.
LinkOutcome RunTransfer(ControllerLink& link, const UploadRequest& request, ProgressSink& progress);

// The link for `settings`.
std::unique_ptr<ControllerLink> MakeControllerLink(const LinkSettings& settings);

} // namespace kavet::link
