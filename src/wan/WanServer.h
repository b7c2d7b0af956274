#pragma once

#include "link/Bytes.h"
#include "model/MessageSink.h"
#include "wan/DeviceStore.h"
#include "wan/WanProtocol.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kavet::wan {

// Seconds since 1970; the server asks it for "now" so tests can move time.
using WanClock = std::function<int64_t()>;
int64_t SystemSeconds();

struct WanServerSettings {
    // Address the listening socket binds ("0.0.0.0": every local address).
    std::string host = "0.0.0.0";
    uint16_t port = 10002; // 0: a free port, see WanServer::Port()
    uint8_t defaultHeartbeat = 60; // seconds, for controllers without a table row
    int packetSize = 1024; // bytes of each piece of a transfer
    QString queueFolder; // Project/WAN: the data that waits for each controller
    WanTimings timings;
    WanLimits limits;
};

// One controller as the server knows it, copied out of the server.
struct WanDeviceState {
    DeviceRow row;
    bool online = false;
    bool jobRunning = false;
    std::string contentStamp; // stamp of the data last prepared for it
    uint8_t resends = 0; // automatic resends since the user last sent
    int64_t lastHeard = 0;
};

// What the server tells its listeners.
struct WanEvent {
    enum class Kind {
        DeviceOnline,
        DeviceOffline,
        SendStatusChanged,
        TableReadFailed, // the device table could not be read in full at start
        TableWriteFailed, // the device table refused a change; the record is as before
        QueueFileFailed, // the data for a controller could not be written
        ConnectionRefused, // too many connections that have not registered
        RegistrationTimedOut, // a connection did not register in time and was closed
    };
    Kind kind = Kind::DeviceOnline;
    WanDeviceState device; // the device concerned (empty serial number for connections)
    std::optional<Message> failure;
};
const char* EventName(WanEvent::Kind kind);

// The server that WAN controllers connect to. One event loop on its own
// thread owns every connection and device record; each connection is read
// continuously through its own envelope stream decoder and has a queue of
// pending writes, and the jobs run as state machines on that loop, so a
// reply and a heartbeat that arrive together are both handled. Files of the
// queue folder are read and written on a worker thread; listeners are called
// on a thread of their own with copies, so the loop never waits for them.
//
// The public functions may be called from any thread except the listeners'
// and the loop's own; those that return a result wait for the loop.
class WanServer {
public:
    // `store` (may be null: no device table) must outlive the server.
    WanServer(WanServerSettings settings, DeviceStore* store, WanClock clock = {});
    ~WanServer();
    WanServer(const WanServer&) = delete;
    WanServer& operator=(const WanServer&) = delete;

    // Called on the listeners' thread for every event, in order. Add
    // listeners before Start.
    void AddListener(std::function<void(const WanEvent&)> listener);

    // Loads the device table and starts listening. True at once when already
    // listening. On failure nothing runs and `failure` says why
    // ("FailedToCreateListeningSocket", "FailedToBlind", "ListeningError").
    bool Start(Message* failure);
    // Cancels the running jobs (their devices keep the status a failed job
    // leaves, already in the table), closes every connection and forgets the
    // device records. Start loads them again.
    bool Stop();
    bool IsListening() const;
    // The port listened on (the chosen one when the settings asked for 0).
    uint16_t Port() const;

    std::vector<WanDeviceState> Devices();
    std::optional<WanDeviceState> FindDevice(const link::Bytes& serialNumber);

    // The user sends `data` (screen data of `screenName`) to a controller:
    // the data is written to the queue folder, the content stamp becomes the
    // data's, the resends start again, and the data goes out at once when the
    // controller is online, else on its next heartbeat (status Queued, kept in
    // the table). A controller not known yet gets a record and a table row.
    // False when the controller has a running job or the file or the table
    // refused the change (reported as an event too).
    bool QueueOrStart(const link::Bytes& serialNumber, const QString& screenName, link::Bytes data);

    // Starts a job for an online controller without a running job; the
    // payload is wrapped into an envelope to it. False when the job cannot
    // start.
    bool StartJob(
        const link::Bytes& serialNumber, WanJobType type, link::Bytes payload, bool showStatus = true);

    // Runs one pass of the offline detection now (it also runs on a timer).
    void DetectOfflineNow();

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace kavet::wan
